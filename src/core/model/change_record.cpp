#include "core/model/change_record.h"

#include "core/digest/sha256.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"
#include "core/model/tansy_string.h"
#include "core/model/zone_texts.h"

#include <algorithm>

namespace rebound {

std::uint32_t ChangeRecord::AddSource(const PositionSource &source)
{
    const auto found = std::find(sources.begin(), sources.end(), source);
    if (found != sources.end())
        return static_cast<std::uint32_t>(found - sources.begin()) + 1;
    sources.push_back(source);
    return static_cast<std::uint32_t>(sources.size());
}

const PositionSource *ChangeRecord::SourceOf(std::uint32_t index) const
{
    return index == 0 || index > sources.size() ? nullptr : &sources[index - 1];
}

namespace {

// Indexed by the kinds' numbers (the file's values).
constexpr std::array<const char *, kLastSourceKind + 1> kSourceTexts = {"未知", "仪器文件", "测区文件", "手工输入",
                                                                        "随机生成"};
constexpr std::array<const char *, kLastSourceKind + 1> kSourceKeys = {"unknown", "instrument", "zone_file", "typed",
                                                                       "generated"};
constexpr std::array<const char *, kLastEntryKind + 1> kEntryTexts = {"?",        "修改",     "删除测位",    "删除测区",
                                                                      "导出测区", "外部修改", "记录无法读取"};
constexpr std::array<const char *, kLastEntryKind + 1> kEntryKeys = {
    "?", "amended", "position_deleted", "zone_deleted", "zone_exported", "outside_change", "record_unreadable"};

template <std::size_t N>
const char *Named(const std::array<const char *, N> &names, std::uint8_t kind)
{
    return kind < N ? names[kind] : names[0];
}

} // namespace

const char *SourceKindText(SourceKind kind)
{
    return Named(kSourceTexts, static_cast<std::uint8_t>(kind));
}

const char *SourceKindKey(SourceKind kind)
{
    return Named(kSourceKeys, static_cast<std::uint8_t>(kind));
}

const char *EntryKindText(EntryKind kind)
{
    return Named(kEntryTexts, static_cast<std::uint8_t>(kind));
}

const char *EntryKindKey(EntryKind kind)
{
    return Named(kEntryKeys, static_cast<std::uint8_t>(kind));
}

std::string Sha256Hex(const Sha256 &digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const std::uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

std::string OutsideChangePositionsText(const std::vector<ZonePosition> &positions)
{
    constexpr std::size_t kNamed = 20;
    std::string text;
    for (std::size_t i = 0; i < positions.size() && i < kNamed; ++i) {
        text += (i ? "、" : "") + std::string("测区") + std::to_string(positions[i].zone) + "测位" +
                std::to_string(positions[i].position);
    }
    if (positions.size() > kNamed)
        text += "等" + std::to_string(positions.size()) + "个测位";
    return text;
}

std::string OutsideChangeNoticeText(const std::string &where)
{
    return std::string(kOutsideChangeNotice) + (where.empty() ? "" : "（" + where + "）");
}

namespace {

// The label of a header or zone text, by its row.
std::string TextLabel(const RecordEntry &entry, int index)
{
    const auto row = static_cast<std::size_t>(index);
    if (entry.zone == 0)
        return row < HeaderFields().size() ? HeaderFields()[row].label : "";
    return row < kZoneTexts.size() ? kZoneTexts[row].label : "";
}

// The row of `rows` (the header fields or the zone texts) labelled `label`.
template <typename Rows>
EntryField TextFieldOf(const Rows &rows, const std::string &label, FieldKind text_kind)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (label == rows[i].label)
            return {rows[i].is_date ? FieldKind::Date : text_kind, static_cast<int>(i)};
    }
    return {};
}

} // namespace

std::string EntryFieldLabel(const RecordEntry &entry, EntryField target)
{
    switch (target.kind) {
    case FieldKind::Reading:
        return "回弹值" + std::to_string(target.index);
    case FieldKind::CarbonationCode:
        return entry.position > 0 ? "碳化深度" : "测区碳化深度";
    case FieldKind::HeaderText:
    case FieldKind::ZoneText:
    case FieldKind::Date:
        return TextLabel(entry, target.index);
    case FieldKind::Position:
        return "测位";
    case FieldKind::Zone:
        return "测区";
    case FieldKind::None:
    case FieldKind::OutsideChange:
    case FieldKind::UnreadableRecord:
        break;
    }
    return {};
}

void SetEntryField(RecordEntry &entry, EntryField target)
{
    entry.field = EntryFieldLabel(entry, target);
    entry.target = target;
}

EntryField FieldOfEntry(const RecordEntry &entry)
{
    switch (entry.kind) {
    case EntryKind::OutsideChange:
        return {FieldKind::OutsideChange, 0};
    case EntryKind::RecordUnreadable:
        return {FieldKind::UnreadableRecord, 0};
    case EntryKind::PositionDeleted:
        return {FieldKind::Position, 0};
    case EntryKind::ZoneDeleted:
    case EntryKind::ZoneExported:
        return {FieldKind::Zone, 0};
    case EntryKind::Amended:
        break;
    }
    // The stored label is compared with the label each field is written
    // with (EntryFieldLabel), so writing and reading share one table. Should
    // a label ever be renamed, its old spelling must be matched here too, or
    // the entries of older files lose their field.
    const EntryField code{FieldKind::CarbonationCode, 0};
    if (entry.field == EntryFieldLabel(entry, code))
        return code;
    if (entry.position > 0) {
        for (int r = 1; r <= static_cast<int>(kReadingCount); ++r) {
            if (entry.field == EntryFieldLabel(entry, {FieldKind::Reading, r}))
                return {FieldKind::Reading, r};
        }
        return {};
    }
    if (entry.zone == 0)
        return TextFieldOf(HeaderFields(), entry.field, FieldKind::HeaderText);
    return TextFieldOf(kZoneTexts, entry.field, FieldKind::ZoneText);
}

std::string EntryFieldKey(const RecordEntry &entry)
{
    const auto row = static_cast<std::size_t>(entry.target.index);
    switch (entry.target.kind) {
    case FieldKind::Reading:
        return "readings[" + std::to_string(entry.target.index - 1) + "]";
    case FieldKind::CarbonationCode:
        return "carbonation_code";
    case FieldKind::HeaderText:
    case FieldKind::ZoneText:
    case FieldKind::Date:
        if (entry.zone == 0)
            return row < HeaderFields().size() ? HeaderFields()[row].key : "";
        return row < kZoneTexts.size() ? kZoneTexts[row].key : "";
    case FieldKind::Position:
        return "areas";
    case FieldKind::Zone:
        return "components";
    case FieldKind::None:
    case FieldKind::OutsideChange:
    case FieldKind::UnreadableRecord:
        break;
    }
    return {};
}

bool IsObservationChange(const RecordEntry &entry)
{
    const bool observation = entry.target.kind == FieldKind::Reading || entry.target.kind == FieldKind::CarbonationCode;
    return entry.kind == EntryKind::Amended && observation && entry.zone > 0 && entry.position > 0;
}

namespace {

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

PositionSource FileSource(SourceKind kind, const std::string &path, std::string_view file_bytes,
                          const std::string &time)
{
    PositionSource source;
    source.kind = kind;
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    source.file_name = IsUtf8(base) ? base : GbkToUtf8(base);
    source.sha256 = Sha256Of(file_bytes);
    source.time = time;
    return source;
}

void SetZoneSource(ComponentInfo &zone, std::uint32_t source)
{
    for (AreaData &area : zone.areas) {
        area.source = source;
        area.amended = false;
    }
}

std::string ObservationText(const AreaData &area)
{
    std::string text;
    text.reserve(64);
    for (const std::uint8_t reading : area.readings) {
        text += std::to_string(reading);
        text += ' ';
    }
    text += "/ ";
    text += std::to_string(area.carbonation_code);
    return text;
}

void NoteZoneExport(ReboundFile &project, std::size_t zone, const std::string &file_name, const RecordStamp &stamp)
{
    RecordEntry entry;
    entry.kind = EntryKind::ZoneExported;
    entry.time = stamp.time;
    entry.person = stamp.person;
    entry.zone = static_cast<int>(zone + 1);
    if (const ComponentInfo *exported = project.GetComponent(zone))
        entry.old_value = GbkToUtf8(exported->component_name);
    SetEntryField(entry, {FieldKind::Zone, 0});
    entry.new_value = file_name;
    project.change_record.entries.push_back(std::move(entry));
}

} // namespace rebound
