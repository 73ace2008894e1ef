#pragma once
// The change record's report (the shipped template "修改记录"): one record
// per row of the change record (the positions' sources, then every
// recorded change), with the report number, the project name and the
// record's state on the first.

#include "core/config/report_config.h"
#include "export/record_rows.h"
#include "reports/engine/report.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rebound {

// The report's fields, as templates spell them: "报告编号", "工程名称",
// "记录状态" (first record, the report's own values), "序号", "类别",
// "时间", "人员", "测区", "测位", "项目", "原值", "新值", "说明" (every
// record), "页眉", "页脚".
inline constexpr std::size_t kRecordFieldCount = 15;

// The fetch state of the record report. The configuration is not owned
// (the page header and footer are read at each record).
class RecordReportFetcher {
public:
    explicit RecordReportFetcher(const Rebound_Tester_Config &config) : config_(config) {}

    // Looks the fields up in `report`, just loaded, the first record's
    // marked as the report's own values (Field::MarkReportWide).
    void Bind(const report::Report &report);
    // The rows to print, with the first record's texts; starts again at
    // the first record.
    void SetRows(ChangeRecordTable table, std::string report_serial, std::string project_name);
    void Rewind() { record_counter_ = 0; }
    // The record event.
    void Fetch(bool &eof);

private:
    const Rebound_Tester_Config &config_;
    std::array<report::FieldHandle, kRecordFieldCount> fields_{};
    ChangeRecordTable table_;
    std::string report_serial_;
    std::string project_name_;
    std::size_t record_counter_ = 0;
};

// Loads the template at `path` (UTF-8) into `report`, binds `fetcher` to
// it with `table`'s rows and names the pages RecordDocumentName. A failed
// load changes neither and says why. The report's record event is the
// caller's to route to fetcher.Fetch.
report::LoadResult LoadRecordReport(report::Report &report, RecordReportFetcher &fetcher, const std::string &path,
                                    const ReboundFile &project, ChangeRecordTable table);

} // namespace rebound
