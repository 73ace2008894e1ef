/*
 * Turns one step of the undo history into change-record entries and amended-mark changes.
 * FindAmendments reads the header and zone snapshots back into scratch objects that share the
 * project's dates. A single Finder then compares header fields, zone texts, the zone's carbonation
 * code and the positions, and appends everything to one Amendments. A changed value gets an entry
 * only when its old value was not blank: not empty, a placeholder, or today for a date field, and
 * not a default reading or code 0 unless the position came from a file. Zones and positions pair
 * in order, and the surplus old ones become deletion entries.
 */
#include "core/model/amendments.h"

#include "core/evaluation/strength.h"
#include "core/model/header_fields.h"
#include "core/model/snapshot.h"
#include "core/model/zone_texts.h"

#include <algorithm>
#include <string>

namespace rebound {

namespace {

// Only readings and carbonation code decide equality here; a position's source and amended mark
// are ignored, so a re-sourced position with the same values still pairs as unchanged.
bool SameObservations(const AreaData &a, const AreaData &b)
{
    return a.readings == b.readings && a.carbonation_code == b.carbonation_code;
}

// One Finder serves one FindAmendments call: it reads sources and dates from `project_` and only
// appends to `out_`, never removing what an earlier step added.
class Finder {
public:
    Finder(const ReboundFile &project, Amendments &out) : project_(project), out_(out) {}

    void Header(const std::string &before, const std::string &after);
    void Zone(const ComponentInfo &before, const ComponentInfo &after, std::size_t zone);
    void ZoneDeleted(const ComponentInfo &before, std::size_t zone);

private:
    // Whether `old_text` counts as no value: empty, a new zone's or
    // project's placeholder, or a date field's today.
    bool IsBlank(std::string_view old_text, bool is_date) const;
    bool FromFile(std::uint32_t source) const;
    void Add(EntryKind kind, std::size_t zone, std::size_t position, EntryField field, std::string old_value,
             std::string new_value);
    void Positions(const ComponentInfo &before, const ComponentInfo &after, std::size_t zone);
    bool Position(const AreaData &before, const AreaData &after, std::size_t j, std::size_t zone);

    const ReboundFile &project_;
    Amendments &out_;
    // Filled on the first date check and reused afterwards, so every date field of one call is
    // compared with the same today.
    mutable std::string today_;
};

bool Finder::IsBlank(std::string_view old_text, bool is_date) const
{
    if (old_text.empty() || IsPlaceholderText(old_text))
        return true;
    if (!is_date)
        return false;
    if (today_.empty())
        today_ = project_.dates().Today();
    return old_text == today_;
}

// A source number of 0, or one past the table, yields nullptr and so counts as not from a file;
// only instrument and zone-file sources count.
bool Finder::FromFile(std::uint32_t source) const
{
    const PositionSource *found = project_.change_record.SourceOf(source);
    return found && (found->kind == SourceKind::InstrumentFile || found->kind == SourceKind::ZoneFile);
}

void Finder::Add(EntryKind kind, std::size_t zone, std::size_t position, EntryField field, std::string old_value,
                 std::string new_value)
{
    RecordEntry entry;
    entry.kind = kind;
    entry.zone = static_cast<int>(zone);
    entry.position = static_cast<int>(position);
    // Must follow setting zone and position: the label depends on them, for example a position's
    // carbonation code against the zone's.
    SetEntryField(entry, field);
    entry.old_value = std::move(old_value);
    entry.new_value = std::move(new_value);
    out_.entries.push_back(std::move(entry));
}

// Entries for header fields use zone 0 and position 0. The texts are compared as GBK and stored
// converted to UTF-8.
void Finder::Header(const std::string &before, const std::string &after)
{
    ReboundFile old_header(project_.dates(), kDatesFromFile);
    ReboundFile new_header(project_.dates(), kDatesFromFile);
    RestoreHeader(old_header, before);
    RestoreHeader(new_header, after);
    for (std::size_t i = 0; i < HeaderFields().size(); ++i) {
        const HeaderField &field = HeaderFields()[i];
        const TansyString &old_text = old_header.*field.member;
        const TansyString &new_text = new_header.*field.member;
        const EntryField target{field.is_date ? FieldKind::Date : FieldKind::HeaderText, static_cast<int>(i)};
        // Filling an empty field (old "", new "X") records nothing, because that is the first
        // value rather than an amendment.
        if (old_text != new_text && !IsBlank(old_text, field.is_date))
            Add(EntryKind::Amended, 0, 0, target, GbkToUtf8(old_text), GbkToUtf8(new_text));
    }
}

void Finder::ZoneDeleted(const ComponentInfo &before, std::size_t zone)
{
    // Zone numbers become 1-based here. The deleted zone's name goes in old_value, and new_value
    // stays empty.
    Add(EntryKind::ZoneDeleted, zone + 1, 0, {FieldKind::Zone, 0}, GbkToUtf8(before.component_name), {});
}

// Returns whether this pair added any entry, which Positions uses for the amended mark.
bool Finder::Position(const AreaData &before, const AreaData &after, std::size_t j, std::size_t zone)
{
    if (SameObservations(before, after))
        return false;
    // A fresh position holds the defaults; typing over them is the first
    // observation, unless the position came from a file.
    const bool from_file = FromFile(before.source);
    bool amended = false;
    for (std::size_t r = 0; r < kReadingCount; ++r) {
        const std::uint8_t old_reading = before.readings[r];
        const std::uint8_t new_reading = after.readings[r];
        // For a typed position, a reading still equal to kNewReading that is now overwritten is
        // its first observation and is skipped; from an instrument or zone file, the same change
        // is recorded.
        if (old_reading == new_reading || (old_reading == kNewReading && !from_file))
            continue;
        Add(EntryKind::Amended, zone + 1, j + 1, {FieldKind::Reading, static_cast<int>(r + 1)},
            std::to_string(old_reading), std::to_string(new_reading));
        amended = true;
    }
    const std::uint8_t old_code = before.carbonation_code;
    const std::uint8_t new_code = after.carbonation_code;
    // Code 0 plays the role kNewReading plays for readings: leaving it is recorded only for a
    // position that came from a file.
    if (old_code != new_code && (old_code != 0 || from_file)) {
        Add(EntryKind::Amended, zone + 1, j + 1, {FieldKind::CarbonationCode, 0}, CarbonationText(old_code),
            CarbonationText(new_code));
        amended = true;
    }
    return amended;
}

// Additions are never recorded: the loop visits only old positions, so positions that only the new
// zone has get neither an entry nor a mark.
void Finder::Positions(const ComponentInfo &before, const ComponentInfo &after, std::size_t zone)
{
    const std::vector<AreaData> &old_areas = before.areas;
    const std::vector<AreaData> &new_areas = after.areas;
    const std::size_t p = old_areas.size();
    const std::size_t q = new_areas.size();
    // Positions kept at both ends line up; in the middle they pair in order,
    // and what the old zone has more was deleted.
    std::size_t prefix = 0;
    std::size_t suffix = 0;
    // With equal counts, prefix and suffix stay 0 and every position pairs index for index.
    if (p != q) {
        while (prefix < p && prefix < q && SameObservations(old_areas[prefix], new_areas[prefix]))
            ++prefix;
        // Both bounds keep the suffix from overlapping the prefix in either vector.
        while (suffix < p - prefix && suffix < q - prefix &&
               SameObservations(old_areas[p - 1 - suffix], new_areas[q - 1 - suffix]))
            ++suffix;
    }
    // Example: old A B C D E, new A B D E gives prefix 2, suffix 2, paired min(1, 0) = 0, so C
    // (position 3) is deleted and old D at i=3 pairs with new j=2.
    const std::size_t paired = std::min(p - prefix - suffix, q - prefix - suffix);
    for (std::size_t i = 0; i < p; ++i) {
        const bool in_middle = i >= prefix && i < p - suffix;
        const std::size_t j = i < p - suffix ? i : i + q - p; // the suffix moves by the difference
        // The deleted position is numbered by its old place (i+1), and its readings and code are
        // kept in old_value.
        if (in_middle && i - prefix >= paired) {
            Add(EntryKind::PositionDeleted, zone + 1, i + 1, {FieldKind::Position, 0}, ObservationText(old_areas[i]),
                {});
            continue;
        }
        // An amended position stays amended; typing a value back clears
        // only the mark the same step set.
        const bool amended = Position(old_areas[i], new_areas[j], j, zone) || old_areas[i].amended;
        // Marks use 0-based zone and position in the new zone. A mark is pushed only where the
        // computed mark differs from the one the new snapshot already holds.
        if (amended != new_areas[j].amended)
            out_.marks.push_back({zone, j, amended});
    }
}

void Finder::Zone(const ComponentInfo &before, const ComponentInfo &after, std::size_t zone)
{
    for (std::size_t t = 0; t < kZoneTexts.size(); ++t) {
        const TansyString &old_text = before.*kZoneTexts[t].member;
        const TansyString &new_text = after.*kZoneTexts[t].member;
        const EntryField target{kZoneTexts[t].is_date ? FieldKind::Date : FieldKind::ZoneText, static_cast<int>(t)};
        if (old_text != new_text && !IsBlank(old_text, kZoneTexts[t].is_date))
            Add(EntryKind::Amended, zone + 1, 0, target, GbkToUtf8(old_text), GbkToUtf8(new_text));
    }
    // The zone's own carbonation code treats 0 as blank, with no exception for files.
    if (before.carbonation_code != after.carbonation_code && before.carbonation_code != 0) {
        Add(EntryKind::Amended, zone + 1, 0, {FieldKind::CarbonationCode, 0}, CarbonationText(before.carbonation_code),
            CarbonationText(after.carbonation_code));
    }
    Positions(before, after, zone);
}

} // namespace

// Zones that only `zones_after` has are not visited. Zone numbers in entries are first+i+1, and in
// marks first+i.
Amendments FindAmendments(const ReboundFile &project, const std::string &header_before, const std::string &header_after,
                          std::size_t first, const std::vector<std::string> &zones_before,
                          std::span<const std::string> zones_after)
{
    Amendments out;
    Finder finder(project, out);
    // An empty header record on either side means the header did not change, so no header entries
    // are made.
    if (!header_before.empty() && !header_after.empty())
        finder.Header(header_before, header_after);
    // Zones pair in order; what the old run has more was deleted. (The
    // history already set aside the zones that stayed at both ends.)
    const std::size_t paired = zones_after.empty() ? 0 : std::min(zones_before.size(), zones_after.size());
    // Each zone is read back through the snapshot's own reader; the dates a
    // read would fill in do not matter, every text comes from the bytes.
    for (std::size_t i = 0; i < zones_before.size(); ++i) {
        ComponentInfo before(project.dates(), kDatesFromFile);
        RestoreZone(before, zones_before[i]);
        if (i >= paired) {
            finder.ZoneDeleted(before, first + i);
            continue;
        }
        ComponentInfo after(project.dates(), kDatesFromFile);
        RestoreZone(after, zones_after[i]);
        finder.Zone(before, after, first + i);
    }
    return out;
}

} // namespace rebound
