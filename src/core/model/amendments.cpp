#include "core/model/amendments.h"

#include "core/evaluation/strength.h"
#include "core/io/binary_io.h"
#include "core/model/header_fields.h"
#include "core/model/zone_texts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace rebound {

namespace {

constexpr std::size_t kMarkSize = 5;

// A zone as the history keeps it, seen in place.
struct ZoneView {
    std::array<std::string_view, kZoneTexts.size()> texts; // in the record's order
    std::uint8_t carbonation_code = 0;
    std::uint32_t count = 0;
    const unsigned char *positions = nullptr; // count position records
    const unsigned char *marks = nullptr;     // count marks, or nullptr

    const unsigned char *Position(std::size_t k) const { return positions + k * kPositionRecordSize; }
    std::uint32_t Source(std::size_t k) const { return marks ? GetU32(marks + k * kMarkSize) : 0; }
    bool Amended(std::size_t k) const { return marks && marks[k * kMarkSize + 4] != 0; }
    bool SameObservations(std::size_t k, const ZoneView &other, std::size_t j) const
    {
        return std::memcmp(Position(k), other.Position(j), kObservationSize) == 0;
    }
};

bool ReadView(std::string_view bytes, ZoneView &view)
{
    // The history's own records: a record that does not parse is never
    // written, but nothing is trusted beyond its bytes all the same.
    BinaryReader in(bytes);
    std::string_view data;
    for (std::string_view &text : view.texts) {
        std::uint32_t length = 0;
        if (!in.ReadU32(length) || !in.ReadBytes(length, data))
            return false;
        text = data;
    }
    if (!in.ReadBytes(kZoneFixedFieldsSize, data))
        return false;
    const auto *fixed = reinterpret_cast<const unsigned char *>(data.data());
    view.carbonation_code = fixed[kZoneCarbonationCodeOffset];
    view.count = GetU32(fixed + kZonePositionCountOffset);
    if (view.count > in.remaining() / kPositionRecordSize)
        return false;
    view.positions = in.Take(view.count * kPositionRecordSize);
    std::uint8_t marked = 0;
    (void)in.ReadU8(marked);
    view.marks = in.remaining() >= view.count * kMarkSize && view.count > 0 ? in.Take(0) : nullptr;
    return true;
}

class Finder {
public:
    Finder(const ReboundFile &project, Amendments &out) : project_(project), out_(out) {}

    void Header(const std::string &before, const std::string &after);
    void Zone(const ZoneView &before, const ZoneView &after, std::size_t zone);
    void ZoneDeleted(const ZoneView &before, std::size_t zone);

private:
    // Whether `old_text` counts as no value: empty, a new zone's or
    // project's placeholder, or a date field's today.
    bool IsBlank(std::string_view old_text, bool is_date) const;
    bool FromFile(std::uint32_t source) const;
    void Add(EntryKind kind, std::size_t zone, std::size_t position, EntryField field, std::string old_value,
             std::string new_value);
    void Positions(const ZoneView &before, const ZoneView &after, std::size_t zone);
    bool Position(const ZoneView &before, std::size_t k, const ZoneView &after, std::size_t j, std::size_t zone);

    const ReboundFile &project_;
    Amendments &out_;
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

bool Finder::FromFile(std::uint32_t source) const
{
    const PositionSource *found = project_.record.SourceOf(source);
    return found && (found->kind == SourceKind::InstrumentFile || found->kind == SourceKind::ZoneFile);
}

void Finder::Add(EntryKind kind, std::size_t zone, std::size_t position, EntryField field, std::string old_value,
                 std::string new_value)
{
    RecordEntry entry;
    entry.kind = kind;
    entry.zone = static_cast<int>(zone);
    entry.position = static_cast<int>(position);
    SetEntryField(entry, field);
    entry.old_value = std::move(old_value);
    entry.new_value = std::move(new_value);
    out_.entries.push_back(std::move(entry));
}

void Finder::Header(const std::string &before, const std::string &after)
{
    BinaryReader old_in(before);
    BinaryReader new_in(after);
    for (std::size_t i = 0; i < HeaderFields().size(); ++i) {
        const HeaderField &field = HeaderFields()[i];
        TansyString old_text;
        TansyString new_text;
        if (!old_in.ReadText(old_text, "") || !new_in.ReadText(new_text, ""))
            return;
        const EntryField target{field.is_date ? FieldKind::Date : FieldKind::HeaderText, static_cast<int>(i)};
        if (old_text != new_text && !IsBlank(old_text, field.is_date))
            Add(EntryKind::Amended, 0, 0, target, GbkToUtf8(old_text), GbkToUtf8(new_text));
    }
}

void Finder::ZoneDeleted(const ZoneView &before, std::size_t zone)
{
    Add(EntryKind::ZoneDeleted, zone + 1, 0, {FieldKind::Zone, 0}, GbkToUtf8(before.texts[0]), {});
}

bool Finder::Position(const ZoneView &before, std::size_t k, const ZoneView &after, std::size_t j, std::size_t zone)
{
    if (before.SameObservations(k, after, j))
        return false;
    const unsigned char *old_record = before.Position(k);
    const unsigned char *new_record = after.Position(j);
    // A fresh position holds the defaults; typing over them is the first
    // observation, unless the position came from a file.
    const bool from_file = FromFile(before.Source(k));
    bool amended = false;
    for (std::size_t r = 0; r < kReadingCount; ++r) {
        if (old_record[r] == new_record[r] || (old_record[r] == kNewReading && !from_file))
            continue;
        Add(EntryKind::Amended, zone + 1, j + 1, {FieldKind::Reading, static_cast<int>(r + 1)},
            std::to_string(old_record[r]), std::to_string(new_record[r]));
        amended = true;
    }
    const std::uint8_t old_code = old_record[kCarbonationCodeOffset];
    const std::uint8_t new_code = new_record[kCarbonationCodeOffset];
    if (old_code != new_code && (old_code != 0 || from_file)) {
        Add(EntryKind::Amended, zone + 1, j + 1, {FieldKind::CarbonationCode, 0}, CarbonationText(old_code),
            CarbonationText(new_code));
        amended = true;
    }
    return amended;
}

void Finder::Positions(const ZoneView &before, const ZoneView &after, std::size_t zone)
{
    const std::size_t p = before.count;
    const std::size_t q = after.count;
    // Positions kept at both ends line up; in the middle they pair in order,
    // and what the old zone has more was deleted.
    std::size_t prefix = 0;
    std::size_t suffix = 0;
    if (p != q) {
        while (prefix < p && prefix < q && before.SameObservations(prefix, after, prefix))
            ++prefix;
        while (suffix < p - prefix && suffix < q - prefix &&
               before.SameObservations(p - 1 - suffix, after, q - 1 - suffix))
            ++suffix;
    }
    const std::size_t paired = std::min(p - prefix - suffix, q - prefix - suffix);
    for (std::size_t i = 0; i < p; ++i) {
        const bool in_middle = i >= prefix && i < p - suffix;
        const std::size_t j = i < p - suffix ? i : i + q - p; // the suffix moves by the difference
        if (in_middle && i - prefix >= paired) {
            AreaData area;
            std::copy_n(before.Position(i), kReadingCount, area.readings.begin());
            area.carbonation_code = before.Position(i)[kCarbonationCodeOffset];
            Add(EntryKind::PositionDeleted, zone + 1, i + 1, {FieldKind::Position, 0}, ObservationText(area), {});
            continue;
        }
        // An amended position stays amended; typing a value back clears
        // only the mark the same step set.
        const bool amended = Position(before, i, after, j, zone) || before.Amended(i);
        if (amended != after.Amended(j))
            out_.marks.push_back({zone, j, amended});
    }
}

void Finder::Zone(const ZoneView &before, const ZoneView &after, std::size_t zone)
{
    for (std::size_t t = 0; t < kZoneTexts.size(); ++t) {
        const std::string_view old_text = before.texts[t];
        const EntryField target{kZoneTexts[t].is_date ? FieldKind::Date : FieldKind::ZoneText, static_cast<int>(t)};
        if (old_text != after.texts[t] && !IsBlank(old_text, kZoneTexts[t].is_date))
            Add(EntryKind::Amended, zone + 1, 0, target, GbkToUtf8(old_text), GbkToUtf8(after.texts[t]));
    }
    if (before.carbonation_code != after.carbonation_code && before.carbonation_code != 0) {
        Add(EntryKind::Amended, zone + 1, 0, {FieldKind::CarbonationCode, 0}, CarbonationText(before.carbonation_code),
            CarbonationText(after.carbonation_code));
    }
    Positions(before, after, zone);
}

} // namespace

Amendments FindAmendments(const ReboundFile &project, const std::string &header_before, const std::string &header_after,
                          std::size_t first, const std::vector<std::string> &zones_before,
                          std::span<const std::string> zones_after)
{
    Amendments out;
    Finder finder(project, out);
    if (!header_before.empty() && !header_after.empty())
        finder.Header(header_before, header_after);
    // Zones pair in order; what the old run has more was deleted. (The
    // history already set aside the zones that stayed at both ends.)
    const std::size_t paired = zones_after.empty() ? 0 : std::min(zones_before.size(), zones_after.size());
    for (std::size_t i = 0; i < zones_before.size(); ++i) {
        ZoneView before;
        if (!ReadView(zones_before[i], before))
            continue;
        if (i >= paired) {
            finder.ZoneDeleted(before, first + i);
            continue;
        }
        ZoneView after;
        if (ReadView(zones_after[i], after))
            finder.Zone(before, after, first + i);
    }
    return out;
}

std::size_t PositionMarksSize(const ComponentInfo &zone)
{
    const bool any = std::any_of(zone.areas.begin(), zone.areas.end(),
                                 [](const AreaData &area) { return area.source != 0 || area.amended; });
    return any ? zone.areas.size() * kMarkSize : 0;
}

void WritePositionMarks(const ComponentInfo &zone, std::string &out)
{
    if (PositionMarksSize(zone) == 0)
        return;
    const std::size_t at = out.size();
    out.resize(at + zone.areas.size() * kMarkSize);
    auto *mark = reinterpret_cast<unsigned char *>(out.data() + at);
    for (const AreaData &area : zone.areas) {
        mark = PutU32(mark, area.source);
        *mark++ = area.amended ? 1 : 0;
    }
}

void ReadPositionMarks(ComponentInfo &zone, std::string_view marks)
{
    const bool present = marks.size() >= zone.areas.size() * kMarkSize;
    const auto *mark = reinterpret_cast<const unsigned char *>(marks.data());
    for (AreaData &area : zone.areas) {
        area.source = present ? GetU32(mark) : 0;
        area.amended = present && mark[4] != 0;
        if (present)
            mark += kMarkSize;
    }
}

} // namespace rebound
