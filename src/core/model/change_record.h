#pragma once
// The change record of a project: where every position's readings came
// from, and every amendment made to a value that already had one. It is
// kept in the optional RBND.LOG block after the last zone (core/io/
// project_file.cpp, docs/file-formats.md); a project that never recorded
// anything has an empty record and no block.
//
// Texts in the record are UTF-8 (header and zone texts are converted from
// the file's GBK when an entry is made).

#include "core/digest/sha256.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rebound {

class ReboundFile;
class ComponentInfo;
struct AreaData;

// Where a position's readings came from.
enum class SourceKind : std::uint8_t {
    Unknown = 0,        // a file that carries no record
    InstrumentFile = 1, // imported from an instrument data file
    ZoneFile = 2,       // imported from a zone exchange file
    Typed = 3,          // typed in the window
    Generated = 4,      // made by the random-position command
};
inline constexpr std::uint8_t kLastSourceKind = 4;

struct PositionSource {
    SourceKind kind = SourceKind::Unknown;
    std::string file_name; // base name, UTF-8 (files only)
    Sha256 sha256{};       // of the whole file (files only)
    std::string time;      // local, with UTC offset: "2026-12-13T09:10:11+08:00"
    std::uint64_t seed = 0;
    std::string range; // the generator's range text (generated only)
    bool operator==(const PositionSource &) const = default;
};

enum class EntryKind : std::uint8_t {
    Amended = 1,          // a value that had one now differs
    PositionDeleted = 2,  // old_value: the position's readings and code
    ZoneDeleted = 3,      // old_value: the zone's name
    ZoneExported = 4,     // new_value: the exchange file's base name
    OutsideChange = 5,    // the observations no longer match the record (found on open)
    RecordUnreadable = 6, // the file's record block could not be read (found on open)
};
inline constexpr std::uint8_t kLastEntryKind = 6;

// What an entry is about. The file keeps only the field's label; a read
// derives this from the label, the entry's kind and its place (FieldOfEntry),
// so code asks the kind, never the label's wording.
enum class FieldKind : std::uint8_t {
    None,             // an entry that names no field
    Reading,          // of a position; index: the reading's number, 1-12
    CarbonationCode,  // of a position, or of a zone (position 0)
    HeaderText,       // index: the row of HeaderFields()
    ZoneText,         // index: the row of kZoneTexts
    Date,             // a header date (zone 0, index as HeaderText) or a zone's (index as ZoneText)
    Position,         // a whole position (deleted)
    Zone,             // a whole zone (deleted, exported)
    OutsideChange,    // the observations changed outside this program
    UnreadableRecord, // the file's record block could not be read
};

struct EntryField {
    FieldKind kind = FieldKind::None;
    int index = 0;
    bool operator==(const EntryField &) const = default;
};

struct RecordEntry {
    EntryKind kind = EntryKind::Amended;
    std::string time; // local, with UTC offset
    std::string person;
    int zone = 0;      // 1-based, 0 for none (a header text)
    int position = 0;  // 1-based, 0 for none (a zone or header text)
    std::string field; // the field's label, as the window names it ("回弹值3", "碳化深度", "工程名称")
    EntryField target; // what `field` names (not stored: derived from it on read)
    std::string old_value;
    std::string new_value;
    std::string reason;
    bool operator==(const RecordEntry &) const = default;
};

// A position whose observations differ from the record's last saved ones.
struct ZonePosition {
    int zone = 0;     // 1-based
    int position = 0; // 1-based
    bool operator==(const ZonePosition &) const = default;
};

// Who and when, for the entries an action adds.
struct RecordStamp {
    std::string time;
    std::string person;
};

struct ChangeRecord {
    std::vector<PositionSource> sources; // AreaData::source n is sources[n-1]
    std::vector<RecordEntry> entries;    // append-only across saves
    // How many of `entries` the project's file holds: those are never removed.
    std::size_t saved_entries = 0;
    // Not stored: set by a load whose observations differ from the record's
    // (the window's notice lists `outside_change_positions`, which may be
    // empty when the zones or positions no longer line up, or a header text
    // changed). The record's hash has no key: it shows that the data were
    // changed by another program, not by whom or why.
    bool outside_change = false;
    std::vector<ZonePosition> outside_change_positions;
    // Not stored: set by a load whose record block could not be read.
    bool unreadable = false;

    // Whether the file gets a record block: a source or an entry.
    bool HasAnything() const { return !sources.empty() || !entries.empty(); }
    bool HasUnsavedEntries() const { return entries.size() > saved_entries; }
    void Clear() { *this = ChangeRecord(); }

    // The source's number for AreaData::source: an equal source already in
    // the table is shared, otherwise it is appended.
    std::uint32_t AddSource(const PositionSource &source);
    // The source of number `index`, or nullptr for 0 and numbers past the table.
    const PositionSource *SourceOf(std::uint32_t index) const;
};

// What a load says when the observations no longer match the record.
inline constexpr const char *kOutsideChangeNotice = "此文件的测试数据在本程序之外被修改过";
// "测区1测位2、测区3测位1" (the first 20, then "等N个测位"); empty for none.
std::string OutsideChangePositionsText(const std::vector<ZonePosition> &positions);
// kOutsideChangeNotice, then `where` (OutsideChangePositionsText) in brackets unless empty.
std::string OutsideChangeNoticeText(const std::string &where);

// The entry's field: its label (stored in `field`) and what it is
// (`target`), both from `target`; zone and position are set before.
void SetEntryField(RecordEntry &entry, EntryField target);
// The field kind of a read entry, from its kind, place and stored label;
// kind None for a label this program never wrote.
EntryField FieldOfEntry(const RecordEntry &entry);
// The field's label for `target` at the entry's place ("回弹值3", "测区碳化深度").
std::string EntryFieldLabel(const RecordEntry &entry, EntryField target);
// The field's machine key, as `info --json` names it: "project_name",
// "readings[2]" (0-based, as in the readings array), "carbonation_code",
// "component_name", "areas" for a position, "components" for a zone; empty
// for what names no field.
std::string EntryFieldKey(const RecordEntry &entry);
// A change to a position's reading or carbonation code: what an auditor asks
// the reason of.
bool IsObservationChange(const RecordEntry &entry);

// Texts for people (UTF-8).
const char *SourceKindText(SourceKind kind); // "仪器文件", "测区文件", "手工输入", "随机生成", "未知"
const char *SourceKindKey(SourceKind kind);  // JSON: "instrument", "zone_file", "typed", "generated", "unknown"
const char *EntryKindText(EntryKind kind); // "修改", "删除测位", "删除测区", "导出测区", "外部修改", "记录无法读取"
const char *EntryKindKey(EntryKind kind);    // JSON: "amended", "position_deleted", ...
std::string Sha256Hex(const Sha256 &digest); // 64 lowercase hex digits

// Texts entering the record (a person, a reason, a file name, a value) are
// UTF-8 without control characters, so that neither the plain lines of the
// record nor its JSON can be broken by one.
//
// The length of the UTF-8 character `text` begins with (overlong forms,
// surrogates and code points past U+10FFFF are not characters); 0 for none.
std::size_t Utf8CharLength(std::string_view text);
// Whether `text` is UTF-8 without C0, DEL or C1 control characters.
bool IsCleanRecordText(std::string_view text);
// `text` made clean: a byte that is not UTF-8 becomes U+FFFD, a control
// character a space.
std::string CleanRecordText(std::string_view text);
// Text typed on a terminal whose locale is `locale` ("zh_CN.GBK",
// "zh_CN.UTF-8", "C"): decoded to UTF-8 into `text`; false, with `why`
// ("含有换行或控制字符"), when its bytes are not of the locale's code set or
// it holds a line break or another control character.
bool TerminalRecordText(std::string_view bytes, std::string_view locale, std::string &text, std::string &why);

// A file as a source (kind InstrumentFile or ZoneFile): its base name from
// `path` (converted to UTF-8 when it is GBK), the SHA-256 of `file_bytes`.
PositionSource FileSource(SourceKind kind, const std::string &path, std::string_view file_bytes,
                          const std::string &time);

// Sets the source of every position of `zone` (and clears amended): for a
// zone just read from a file, before it joins the project.
void SetZoneSource(ComponentInfo &zone, std::uint32_t source);

// The readings and code of a position as an entry shows them: "30 31 … 42 / 2".
std::string ObservationText(const AreaData &area);

// Appends a ZoneExported entry for zone `zone` (0-based) written to `file_name`.
void NoteZoneExport(ReboundFile &project, std::size_t zone, const std::string &file_name, const RecordStamp &stamp);

} // namespace rebound
