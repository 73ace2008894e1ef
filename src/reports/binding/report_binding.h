#pragma once
// Delivers the project's values into the fields of a loaded report
// template, record by record, from the report's record event. Two reports:
// the unit report (one record per test zone of the project) and the zone
// report (one record per test position of one zone). Every value crosses as
// text (GBK converted to Unicode, numbers formatted printf-style) or, for
// the record numbers, as an integer; the report never sees the model.
//
// Shared by the window and rebound-cli; no widgets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/config/report_config.h"
#include "reports/engine/report.h"

namespace rebound {

class ComponentInfo;
class ReboundFile;

enum class ReportFieldKind { Unit, Zone, Both };
// Summary: first record only. Record: every record, from its zone or
// position. Page: every record. None: looked up, never given a value.
enum class ReportFieldLevel { Summary, Record, Page, None };

struct ReportFieldRow {
    const char *name; // UTF-8, exactly as templates spell it
    ReportFieldKind kind;
    ReportFieldLevel level;
};

inline constexpr std::size_t kReportFieldCount = 59;

// The fields in their fixed order: 0-32 the unit report (29-32 looked up
// only), 33-53 the zone report, 54 "页眉" and 55 "页脚" both; 56 the
// project's report number in the zone report, so that every page of a zone
// report can carry it as the unit report's pages do; 57 and 58 a position's
// source and whether it was amended, in the zone report.
const std::array<ReportFieldRow, kReportFieldCount> &ReportFieldTable();

// Rows of the table by what they hold.
namespace field_row {
inline constexpr std::size_t kUnitFirst = 0;
inline constexpr std::size_t kUnitLast = 32;
inline constexpr std::size_t kPageHeader = 54;
inline constexpr std::size_t kPageFooter = 55;
inline constexpr std::size_t kZoneReportSerial = 56;
inline constexpr std::size_t kPositionSource = 57;
inline constexpr std::size_t kPositionAmended = 58;

// The unit report. Rows 0-15, 17 and 18 print the header texts; the
// binding finds them by name through the header field table.
inline constexpr std::size_t kProjectClass = 16;
inline constexpr std::size_t kZoneCount = 19;
inline constexpr std::size_t kZoneStrengthMean = 20;
inline constexpr std::size_t kZoneStrengthMin = 21;
inline constexpr std::size_t kAssessedStrength = 22;
inline constexpr std::size_t kUnitStdDev = 23;
inline constexpr std::size_t kUnitVariation = 24;
inline constexpr std::size_t kUnitRecordNumber = 25;
inline constexpr std::size_t kUnitZoneName = 26;
inline constexpr std::size_t kUnitPositionCount = 27;
inline constexpr std::size_t kUnitZoneStrength = 28;

// The zone report.
inline constexpr std::size_t kZoneName = 33;
inline constexpr std::size_t kZoneDate = 34;
inline constexpr std::size_t kDeviceVersion = 35;
inline constexpr std::size_t kDeviceType = 36;
inline constexpr std::size_t kDeviceSerial = 37;
inline constexpr std::size_t kCheckNum = 38;
inline constexpr std::size_t kPositionCount = 39;
inline constexpr std::size_t kMortarKind = 40;
inline constexpr std::size_t kZoneCarbonation = 41;
inline constexpr std::size_t kK1 = 42;
inline constexpr std::size_t kK2 = 43;
inline constexpr std::size_t kZoneStrength = 44;
inline constexpr std::size_t kZoneStdDev = 45;
inline constexpr std::size_t kZoneVariation = 46;
inline constexpr std::size_t kHomogeneity = 47;
inline constexpr std::size_t kPositionNumber = 48;
inline constexpr std::size_t kReadings = 49;
inline constexpr std::size_t kCarbonation = 50;
inline constexpr std::size_t kAvgRebound = 51;
inline constexpr std::size_t kCorrectedRebound = 52;
inline constexpr std::size_t kStrength = 53;
} // namespace field_row

// The unit report row that prints a header text (by its report name), or
// kReportFieldCount when none does.
std::size_t UnitRowOf(const char *report_name);

// What the page header and footer fields print: the configured text when
// its switch is exactly "1", else nothing (every report reads them afresh
// on every record).
QString PageHeaderText(const Rebound_Tester_Config &config);
QString PageFooterText(const Rebound_Tester_Config &config);

// One handle per row of ReportFieldTable(); empty where the template bound
// last for that row has no field of the name.
using ReportFieldHandles = std::array<report::FieldHandle, kReportFieldCount>;

// Whether the zone report may print the zone's 强度标准差, 变异系数 and
// 砂浆匀质性: no calculation gives them, only an instrument file does, so
// they stand only while the change record says every position of the zone
// came from one instrument file and none was amended or changed outside the
// program since. Otherwise they print as "—" (the stored values stay).
bool ZoneFiguresFromInstrument(const ReboundFile &project, const ComponentInfo &zone);

// The name of one report, for the print job, the PDF's title and the file
// the preview proposes: "<报告编号 or 工程名称>-单元报告" for the unit report
// (`zone` null), "…-测区报告-<测区编号>" for a zone's report. Characters a
// file name cannot hold become "_", and an overlong number or name is cut.
QString ReportDocumentName(const ReboundFile &project, const ComponentInfo *zone);
// The same for the change record's report: "<报告编号 or 工程名称>-修改记录".
QString RecordDocumentName(const ReboundFile &project);

// The fields of the unit and zone reports, the fetch state of the record
// event and the two record producers. The project and the configuration are
// not owned; the project must not change while a report fetches.
class ReportFetcher {
public:
    ReportFetcher(const ReboundFile &project, const Rebound_Tester_Config &config);

    // Looks up the fields of `kind` in `report`, just loaded: rows 0-32 for
    // the unit report, 33-53 and 56-58 for the zone report, and the page
    // rows 54 and 55; the other rows keep what they hold. The summary rows
    // found are marked as the report's own values (Field::MarkReportWide).
    // Then the fetch mode is `kind`, from the first record.
    void Bind(const report::Report &report, ReportKind kind);
    // The report fields as bound last, one handle per row of ReportFieldTable().
    const ReportFieldHandles &tagGridReportFieldPtr() const { return tagGridReportFieldPtr_; }

    std::int64_t record_counter() const { return record_counter_; }
    const ComponentInfo *current_component() const { return current_component_; }

    // fetch_mode := the records of `kind`, record_counter := 0.
    void SetFetchMode(ReportKind kind);
    // current_component := zone, record_counter := 0.
    void SetComponent(const ComponentInfo *zone);
    // record_counter := 0, so the next fetch starts again at the first record.
    void Rewind() { record_counter_ = 0; }

    // The record event: FetchUnitRecord or FetchZoneRecord, by fetch_mode.
    void Grid_ReportFetchRecord(bool &eof);
    // One record per zone of the project; the summary on the first.
    void FetchUnitRecord(bool &eof);
    // One record per position of current_component; its summary on the first.
    void FetchZoneRecord(bool &eof);

private:
    void DeliverPageTexts();
    // Counts the next record and gives its index, with the page texts
    // delivered; none once `count` records were given.
    std::optional<std::size_t> NextRecord(std::size_t count);

    const ReboundFile &project_;
    const Rebound_Tester_Config &config_;
    ReportFieldHandles tagGridReportFieldPtr_{};
    ReportKind fetch_mode_ = ReportKind::Unit;
    std::int64_t record_counter_ = 0;
    const ComponentInfo *current_component_ = nullptr;
};

} // namespace rebound
