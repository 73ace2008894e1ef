/*
 * Implements the record's helpers. Sources are numbered from 1 (0 meaning none), and each kind has
 * a people's text and a JSON key. Entry fields map to and from their stored labels, with
 * SetEntryField and FieldOfEntry both going through EntryFieldLabel, so a label is written and
 * recognised in one place. Texts entering the record are checked or cleaned one UTF-8 character at
 * a time with Utf8CharLength and ControlLength. Terminal input is decoded by its locale's code
 * set. File sources and zone-export entries are built for the callers that import and export
 * zones.
 */
#include "core/model/change_record.h"

#include "core/digest/sha256.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"
#include "core/model/tansy_string.h"
#include "core/model/zone_texts.h"

#include <algorithm>

namespace rebound {

// Sharing uses the defaulted ==, so a source is reused only when every field matches, time and
// seed included. Example: with 2 sources, a new distinct one is appended and gets 3.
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
    // The pointer points into the vector, so an AddSource that appends may invalidate it.
    return index == 0 || index > sources.size() ? nullptr : &sources[index - 1];
}

namespace {

// Indexed by the kinds' numbers (the file's values).
constexpr std::array<const char *, kLastSourceKind + 1> kSourceTexts = {"未知", "仪器文件", "测区文件", "手工输入",
                                                                        "随机生成"};
// These tables follow the enum's numbering, which is the file's values; the keys run parallel to
// the texts above.
constexpr std::array<const char *, kLastSourceKind + 1> kSourceKeys = {"unknown", "instrument", "zone_file", "typed",
                                                                       "generated"};
// EntryKind starts at 1, so slot 0 is only the fallback.
constexpr std::array<const char *, kLastEntryKind + 1> kEntryTexts = {"?",        "修改",     "删除测位",    "删除测区",
                                                                      "导出测区", "外部修改", "记录无法读取"};
constexpr std::array<const char *, kLastEntryKind + 1> kEntryKeys = {
    "?", "amended", "position_deleted", "zone_deleted", "zone_exported", "outside_change", "record_unreadable"};

template <std::size_t N>
const char *Named(const std::array<const char *, N> &names, std::uint8_t kind)
{
    // A number past the table falls back to slot 0. Example: kind 9 gives "未知", "unknown" or "?".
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
    // Each byte gives its high nibble, then its low one: 0x3A becomes "3a". The reserve of 64
    // matches a 32-byte digest.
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
    // Example: 25 positions name the first 20, joined by "、", then append "等25个测位", which counts
    // all of them. An empty list gives "".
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
    // The brackets are full-width, and nothing is appended for an empty `where`.
    return std::string(kOutsideChangeNotice) + (where.empty() ? "" : "（" + where + "）");
}

namespace {

// The label of a header or zone text, by its row.
std::string TextLabel(const RecordEntry &entry, int index)
{
    const auto row = static_cast<std::size_t>(index);
    // Zone 0 means a header entry, so its index is a header row, and any other zone uses the
    // zone-text rows; an index out of range gives an empty label.
    if (entry.zone == 0)
        return row < HeaderFields().size() ? HeaderFields()[row].label : "";
    return row < kZoneTexts.size() ? kZoneTexts[row].label : "";
}

// The row of `rows` (the header fields or the zone texts) labelled `label`.
template <typename Rows>
EntryField TextFieldOf(const Rows &rows, const std::string &label, FieldKind text_kind)
{
    // The first row with an equal label wins, and a date row gets kind Date instead of
    // `text_kind`. No match gives kind None.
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
        // The index is printed as stored, 1-based, so reading 3 is "回弹值3".
        return "回弹值" + std::to_string(target.index);
    case FieldKind::CarbonationCode:
        // The same kind has two labels: a position's code when position > 0, otherwise the zone's.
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
    // The label is derived from the entry's current zone and position, which must already be set.
    entry.field = EntryFieldLabel(entry, target);
    entry.target = target;
}

EntryField FieldOfEntry(const RecordEntry &entry)
{
    // Entries other than Amended get their field from their kind alone; the stored label is not
    // consulted.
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
    // The code is tested first, since EntryFieldLabel already picks the position's or the zone's
    // label by this entry's position.
    if (entry.field == EntryFieldLabel(entry, code))
        return code;
    if (entry.position > 0) {
        for (int r = 1; r <= static_cast<int>(kReadingCount); ++r) {
            if (entry.field == EntryFieldLabel(entry, {FieldKind::Reading, r}))
                return {FieldKind::Reading, r};
        }
        // A position-level label that is neither a code nor reading 1 to kReadingCount gives kind
        // None, even if it matches a text row.
        return {};
    }
    if (entry.zone == 0)
        return TextFieldOf(HeaderFields(), entry.field, FieldKind::HeaderText);
    return TextFieldOf(kZoneTexts, entry.field, FieldKind::ZoneText);
}

// Works from `target`, not the label, so a read entry needs FieldOfEntry's result in `target`
// first.
std::string EntryFieldKey(const RecordEntry &entry)
{
    const auto row = static_cast<std::size_t>(entry.target.index);
    switch (entry.target.kind) {
    case FieldKind::Reading:
        // Converted to 0-based: target index 3 gives "readings[2]".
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
    // The zone's own carbonation code (position 0) and deletions are excluded, as is any entry
    // that is not Amended.
    return entry.kind == EntryKind::Amended && observation && entry.zone > 0 && entry.position > 0;
}

std::size_t Utf8CharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // ASCII is one byte; a stray continuation byte (0x80 to 0xBF) or lead 0xC0, 0xC1 or above 0xF4
    // falls to the final else and gives 0.
    if (lead < 0x80)
        return 1;
    // The second byte's range rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // 0xE0 needs a second byte from 0xA0 (no overlong forms) and 0xED one up to 0x9F (no
        // surrogates); 0xF0 needs at least 0x90, and 0xF4 caps at 0x8F for U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A truncated sequence gives 0, like an invalid one. Bytes after the second are checked only
    // for the 10xxxxxx pattern.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

namespace {

bool IsUtf8(std::string_view text)
{
    // Empty text counts as UTF-8.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// U+0000-U+001F, U+007F and U+0080-U+009F (C2 80 - C2 9F): what a terminal
// acts on, a line break among them.
std::size_t ControlLength(std::string_view text)
{
    // Reads text[0], so the text must not be empty. Callers pass a non-empty rest that
    // Utf8CharLength already accepted, so after C2 the next byte is at least 0x80.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x20 || lead == 0x7F)
        return 1;
    if (lead == 0xC2 && text.size() > 1 && static_cast<unsigned char>(text[1]) < 0xA0)
        return 2;
    return 0;
}

} // namespace

bool IsCleanRecordText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        // Empty text is clean.
        if (length == 0 || ControlLength(text.substr(i)) != 0)
            return false;
        i += length;
    }
    return true;
}

std::string CleanRecordText(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        const std::size_t length = Utf8CharLength(rest);
        // An invalid byte costs only one byte, so decoding picks up again at the next: "a\xFFb"
        // becomes "a", U+FFFD, "b".
        if (length == 0) {
            clean += "\xEF\xBF\xBD"; // U+FFFD
            ++i;
        } else if (ControlLength(rest) != 0) {
            // A two-byte C1 control still becomes one space, and a line break likewise.
            clean += ' ';
            i += length;
        } else {
            clean.append(rest.substr(0, length));
            i += length;
        }
    }
    return clean;
}

namespace {

// "zh_CN.GBK" → "GBK", upper case without '-' and '_'; a name without a
// code set keeps glibc's default for it (Chinese: GB2312).
std::string CodesetOf(std::string_view locale)
{
    // Example: "zh_CN.gb18030@x" gives "GB18030", "en_US.UTF-8" gives "UTF8", and "C" gives "".
    const std::size_t dot = locale.find('.');
    std::string_view set;
    if (dot != std::string_view::npos) {
        set = locale.substr(dot + 1);
        set = set.substr(0, set.find('@'));
    } else if (locale.rfind("zh_CN", 0) == 0 || locale.rfind("zh_SG", 0) == 0) {
        set = "GB2312";
    }
    std::string name;
    for (const char c : set) {
        if (c != '-' && c != '_')
            name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return name;
}

} // namespace

bool TerminalRecordText(std::string_view bytes, std::string_view locale, std::string &text, std::string &why)
{
    const std::string codeset = CodesetOf(locale);
    std::string utf8;
    // Decoding succeeds only if re-encoding gives back the same bytes, so any byte sequence the
    // round trip changes is refused.
    if (codeset == "GBK" || codeset == "GB2312" || codeset == "GB18030" || codeset == "EUCCN" || codeset == "CP936") {
        // Strict: bytes that do not decode are refused, not replaced.
        utf8 = GbkToUtf8(bytes);
        if (const GbkEncoding back = Utf8ToGbk(utf8); !back.ok || back.bytes != bytes) {
            why = "不是" + codeset + "编码的文字";
            return false;
        }
    } else if (IsUtf8(bytes)) {
        utf8 = std::string(bytes);
    } else {
        why = "不是UTF-8编码的文字（终端的编码" + (codeset.empty() ? std::string("未知") : codeset) + "）";
        return false;
    }
    if (!IsCleanRecordText(utf8)) {
        why = "含有换行或控制字符";
        return false;
    }
    // `text` is written only on success; on failure it is left as it was.
    text = std::move(utf8);
    return true;
}

PositionSource FileSource(SourceKind kind, const std::string &path, std::string_view file_bytes,
                          const std::string &time)
{
    PositionSource source;
    source.kind = kind;
    // Only '/' separates directories here. The name is kept when it is UTF-8, otherwise read as
    // GBK, then cleaned.
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    source.file_name = CleanRecordText(IsUtf8(base) ? base : GbkToUtf8(base));
    // The hash covers exactly `file_bytes` as passed; seed and range keep their defaults.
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
    // Each reading is followed by one space, then "/ " and the code as a number.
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
    // Converted to 1-based. A zone number the project does not have still gets an entry, with an
    // empty old_value.
    entry.zone = static_cast<int>(zone + 1);
    if (const ComponentInfo *exported = project.GetComponent(zone))
        entry.old_value = GbkToUtf8(exported->component_name);
    // Called after zone is set, since the label comes from the entry's place; the label is "测区".
    SetEntryField(entry, {FieldKind::Zone, 0});
    entry.new_value = file_name;
    project.change_record.entries.push_back(std::move(entry));
}

} // namespace rebound
