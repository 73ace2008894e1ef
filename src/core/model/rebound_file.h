#pragma once
// The project model: a project (ReboundFile) owns its test zones
// (ComponentInfo), each zone owns its test positions (AreaData).
//
// The members that read and write files are defined with the file formats
// in core/io, not in rebound_file.cpp: the records, WriteTo, ReadFrom, Save
// and Load in core/io/project_file.cpp, ReadDeviceRecord in
// core/io/instrument_file.cpp.

#include "core/base/io_result.h"
#include "core/base/trace_sink.h"
#include "core/model/change_record.h"
#include "core/model/date_provider.h"
#include "core/model/tansy_string.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rebound {

class BinaryReader;
class BinaryWriter;

// Mortar kind texts (UTF-8), indexed by ComponentInfo::mortar_kind.
extern const std::array<const char *, 9> mortar_kind_names;
// The text for any index; an index past the table shows as its decimal value.
std::string MortarKindText(std::uint8_t kind);

// Sizes of the file records.
inline constexpr std::size_t kPositionRecordSize = 27;
// A position record begins with its observations: the 12 readings, then the
// carbonation code. The change record's block keeps the same 13 bytes, and
// two positions observed alike have them equal.
inline constexpr std::size_t kReadingCount = 12;
inline constexpr std::size_t kCarbonationCodeOffset = kReadingCount;
inline constexpr std::size_t kObservationSize = kReadingCount + 1;
// A zone record: its nine texts, then these fixed fields: the tick (u8), the
// carbonation code (u8), the standard deviation (f32), the mortar kind (u8),
// k1, k2, the mean strength and the variation coefficient (f32), and the
// position count (u32) before the position records.
inline constexpr std::size_t kZoneFixedFieldsSize = 3 * 1 + 5 * 4 + 4;
inline constexpr std::size_t kZoneCarbonationCodeOffset = 1;
inline constexpr std::size_t kZonePositionCountOffset = kZoneFixedFieldsSize - 4;
// Nine empty texts, the one-byte and float values and the position count.
inline constexpr std::size_t kMinZoneRecordSize = 9 * 4 + kZoneFixedFieldsSize;
inline constexpr std::size_t kDeviceHeaderSize = 84;
inline constexpr std::size_t kDevicePositionRecordSize = 24;
// The instrument keeps at most this many positions in one file.
inline constexpr std::size_t kMaxDevicePositions = 50;

// What a new position, zone and project hold before anything is observed
// (texts in GBK, like every model text). The change record counts a change
// from one of them as a first observation, not an amendment.
inline constexpr std::uint8_t kNewReading = 10;
inline constexpr std::string_view kNewZoneName = "\xD0\xC2\xB2\xE2\xC7\xF8";    // 新测区
inline constexpr std::string_view kNewDeviceText = "xxx";                       // version, type, serial, calibration
inline constexpr std::string_view kNewProjectName = "\xD0\xC2\xB9\xA4\xB3\xCC"; // 新工程
// Whether `text` is one of the placeholder texts above.
inline bool IsPlaceholderText(std::string_view text)
{
    return text == kNewZoneName || text == kNewDeviceText || text == kNewProjectName;
}

// Tag for a zone or project that a file read is about to fill. Its date
// fields start empty instead of holding today's date, so reading a file
// never asks for the date (on a large project that was one clock and
// time-zone lookup per zone, and for rebound-cli it would load the locale
// support). A read that fails fills the date fields it did not reach with
// today's date, so the outcome is the same as starting from the defaults.
struct DatesFromFile {
    explicit DatesFromFile() = default;
};
inline constexpr DatesFromFile kDatesFromFile{};

struct AreaData {
    std::array<std::uint8_t, 12> readings{};
    std::uint8_t carbonation_code = 0;
    // Not in the 27-byte record (kept in the change record's block): a
    // reading or code of this position was amended.
    bool amended = false;
    float avg_rebound = 10.0f;
    float strength = 0.0f;
    std::uint8_t reserved_a = 0;
    std::uint8_t reserved_b = 0;
    float corrected_rebound = 10.0f;
    // Not in the record: where the readings came from, 0 for unknown, n for
    // the project's change_record.sources[n-1].
    std::uint32_t source = 0;

    AreaData() { Reset(); }
    bool operator==(const AreaData &) const = default;
    void Reset();
    // The position copy rule: every field but reserved_b, which becomes 0
    // (the source and the amended mark travel with the position).
    void Assign(const AreaData &other);

    void WriteRecord(BinaryWriter &out) const;
    // Reads one 27-byte position record; fails when fewer bytes remain.
    IoResult ReadRecord(BinaryReader &in);
};

class ComponentInfo {
public:
    explicit ComponentInfo(const DateProvider &dates);
    ComponentInfo(const DateProvider &dates, DatesFromFile);
    ComponentInfo(const ComponentInfo &) = delete;
    ComponentInfo &operator=(const ComponentInfo &) = delete;

    TansyString component_name;
    TansyString device_version;
    TansyString device_type;
    TansyString device_serial;
    TansyString examine_date;
    TansyString extra_date;
    TansyString extra_text;
    TansyString component_condition;
    TansyString check_num;
    std::uint8_t stored_tick = 1;
    std::uint8_t mortar_kind = 0;
    std::uint8_t carbonation_code = 0;
    float strength_std_dev = 0.0f;
    float k1 = 1.17f;
    float k2 = 1.06f;
    float mean_strength = 0.0f;
    float variation_coefficient = 0.0f;
    std::vector<AreaData> areas;
    bool marked = false;

    void Reset();
    // The zone copy rule: fields copied, positions moved out of `source`.
    void Assign(ComponentInfo &source);
    AreaData &AddArea(const AreaData &area);
    bool RemoveArea(long long index);
    std::size_t AreaCount() const { return areas.size(); }

    void WriteRecord(BinaryWriter &out) const;
    // The number of bytes WriteRecord writes.
    std::size_t StoredSize() const;
    // Reads one zone record. On failure the zone holds what was read so far
    // and the message names the field, the length and what remained.
    IoResult ReadRecord(BinaryReader &in);
    // Fills the zone from an instrument data file (84-byte header, then
    // 24-byte position records). The record count goes to `trace` as
    // "TestAreaNum: N". A count above kMaxDevicePositions, or a file shorter
    // than its header and records, is refused.
    IoResult ReadDeviceRecord(BinaryReader &in, const TraceSink &trace = {});

    const DateProvider &dates() const { return *dates_; }

private:
    // Reset, except that the two date fields are left empty.
    void ResetExceptDates();

    const DateProvider *dates_;
};

class ReboundFile {
public:
    explicit ReboundFile(const DateProvider &dates);
    ReboundFile(const DateProvider &dates, DatesFromFile);
    ReboundFile(const ReboundFile &) = delete;
    ReboundFile &operator=(const ReboundFile &) = delete;

    TansyString project_name;
    TansyString project_address;
    TansyString construction_date;
    TansyString construction_unit;
    TansyString design_unit;
    TansyString supervision_unit;
    TansyString monitor_unit;
    TansyString concrete_producer;
    TansyString agent_unit;
    TansyString agent_date;
    TansyString report_serial;
    TansyString examine_serial;
    TansyString examine_reason;
    TansyString examine_basis;
    TansyString examine_condition;
    TansyString design_strength;
    TansyString raw_material;
    TansyString test_part;
    std::uint8_t reserved = 0;
    float assessed_strength = 0.0f;
    float strength_std_dev = 0.0f;
    float variation_coefficient = 0.0f;
    std::uint8_t project_class = 0;
    float zone_strength_mean = 0.0f;
    float zone_strength_min = 0.0f;
    // Not stored: how many bytes after the last zone the last Load could
    // not read (an extension block of another version, or a damaged one).
    // A save leaves them out, so whoever saves over the file asks first.
    std::size_t unread_tail_bytes = 0;
    // Where the positions came from and the amendments (the RBND.LOG block).
    ChangeRecord change_record;

    void Reset();
    ComponentInfo &AddComponent(ComponentInfo &zone);
    void RemoveComponent(std::size_t index);
    // A fresh default zone (no positions) at `index` (at most the count).
    ComponentInfo &InsertZone(std::size_t index);
    ComponentInfo *GetComponent(std::size_t index);
    const ComponentInfo *GetComponent(std::size_t index) const;
    std::size_t ComponentCount() const { return components_.size(); }

    // A fresh zone with the defaults, owned by the caller (to be handed to
    // AddComponent): the way every command builds a zone.
    ComponentInfo NewZone() const { return ComponentInfo(*dates_); }
    // Appends one default zone holding one default position, as start-up and
    // the new-project command do.
    ComponentInfo &AddDefaultZone();
    // Whether `zone` is still exactly what AddDefaultZone made today (its
    // position's source aside): a placeholder nobody has observed, whose
    // twelve readings of 10 must not be assessed as if measured.
    bool IsUntouchedDefaultZone(const ComponentInfo &zone) const;
    // Whether the project holds nothing but that placeholder zone.
    bool HoldsOnlyDefaultZone() const;

    // Moves the header texts, the stored values, the zones and the change
    // record of `other` into this project; the two unstored results keep
    // this project's values.
    void TakeStoredFieldsFrom(ReboundFile &other);

    // Project file (defined in core/io/project_file.cpp). Save writes atomically: the old file stays intact when
    // anything fails. Load reads into a fresh project and changes this one
    // only on success, then sets the unit's mean and minimum from the zones.
    // Messages name the file, and for a damaged file the zone, the field, the
    // length and the bytes that remained.
    //
    // After the last zone an extension block may follow, holding the header
    // texts the established record has no place for (原材料, 测试部位); it is
    // written only when one of them is not empty. A block that does not check
    // out (tag, version, lengths against the bytes left) is ignored: the
    // project reads as one without it and the result's notice says so.
    //
    // After that a change record block may follow (RBND.LOG), written only
    // when the record holds anything. A damaged one opens the project with
    // an empty record, a notice and a RecordUnreadable entry, and its bytes
    // count in unread_tail_bytes. When the observations no longer match the
    // record's, the notice says "此文件的测试数据在本程序之外被修改过" (and
    // which positions differ), record.outside_change is set and an OutsideChange
    // entry is added. Entries a load adds carry `stamp`, or the local time
    // and DefaultPerson() without one; the entries the file held count as
    // saved.
    IoResult Save(const std::string &path) const;
    IoResult Load(const std::string &path, const RecordStamp *stamp = nullptr);
    void WriteTo(BinaryWriter &out) const;
    // The number of bytes WriteTo writes.
    std::size_t StoredSize() const;
    // Resets the project, then reads a whole project and the extension
    // block; on failure it holds what was read so far.
    IoResult ReadFrom(BinaryReader &in);

    const DateProvider &dates() const { return *dates_; }

private:
    // Reset, except that the two date fields are left empty.
    void ResetExceptDates();
    // ReadFrom without the dates of a failed read; counts the texts read.
    IoResult ReadFields(BinaryReader &in, int &texts_read);

    const DateProvider *dates_;
    std::vector<std::unique_ptr<ComponentInfo>> components_;
};

} // namespace rebound
