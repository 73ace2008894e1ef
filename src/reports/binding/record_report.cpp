/*
 * Fills the change record report's fields one record per row of a ChangeRecordTable.
 * LoadRecordReport loads the template, has the fetcher look its fields up by name and hands it the
 * rows and the first record's texts. Each record event then calls Fetch, which walks the table
 * with record_counter_ and signals eof once it passes the last row. Bind marks the report number,
 * project name and state fields as report-wide, since Fetch fills them on the first record only.
 */
#include "reports/binding/record_report.h"

#include "reports/binding/report_binding.h"

namespace rebound {

namespace {

enum Row : std::size_t {
    kSerial,
    kProjectName,
    kState,
    kNumber,
    kKind,
    kTime,
    kPerson,
    kZone,
    kPosition,
    kField,
    kOldValue,
    kNewValue,
    kNote,
    kPageHeader,
    kPageFooter,
};

// Indexed by Row, so the order here must match the enum's: kNames[kKind] is "类别", kNames[kNote] is
// "说明".
const std::array<const char *, kRecordFieldCount> kNames = {
    "报告编号", "工程名称", "记录状态", "序号", "类别", "时间", "人员", "测区",
    "测位",     "项目",     "原值",     "新值", "说明", "页眉", "页脚",
};

} // namespace

report::LoadResult LoadRecordReport(report::Report &report, RecordReportFetcher &fetcher, const std::string &path,
                                    const ReboundFile &project, ChangeRecordTable table)
{
    const report::LoadResult loaded = report.LoadFromFile(QString::fromStdString(path));
    if (!loaded.ok)
        return loaded;
    fetcher.Bind(report);
    fetcher.SetRows(std::move(table), GbkToUtf8(project.report_serial), GbkToUtf8(project.project_name));
    report.SetDocumentName(RecordDocumentName(project));
    return loaded;
}

void RecordReportFetcher::Bind(const report::Report &report)
{
    for (std::size_t row = 0; row < kRecordFieldCount; ++row)
        fields_[row] = report.FieldByName(QString::fromUtf8(kNames[row]));
    for (const Row row : {kSerial, kProjectName, kState}) {
        if (fields_[row])
            fields_[row]->MarkReportWide();
    }
}

void RecordReportFetcher::SetRows(ChangeRecordTable table, std::string report_serial, std::string project_name)
{
    table_ = std::move(table);
    report_serial_ = std::move(report_serial);
    project_name_ = std::move(project_name);
    record_counter_ = 0;
}

void RecordReportFetcher::Fetch(bool &eof)
{
    // The counter moves on even at the end. With 3 rows the calls at 0, 1 and 2 fill records, and
    // every later call reports eof until SetRows or Rewind resets it.
    const std::size_t k = record_counter_++;
    eof = k >= table_.rows.size();
    if (eof)
        return;
    const auto text = [this](std::size_t row, const std::string &value) {
        if (const report::FieldHandle &field = fields_[row])
            field->SetText(QString::fromStdString(value));
    };
    for (const auto &[row, value] :
         {std::pair{kPageHeader, PageHeaderText(config_)}, std::pair{kPageFooter, PageFooterText(config_)}}) {
        if (const report::FieldHandle &field = fields_[row])
            field->SetText(value);
    }
    if (const report::FieldHandle &field = fields_[kNumber])
        field->SetInteger(static_cast<qint64>(k) + 1);
    // The row's cells in the dialog's and the CSV's column order, which the
    // fields from 类别 to 说明 follow.
    const std::vector<std::string> cells = ChangeRecordCells(table_.rows[k]);
    // ChangeRecordCells gives nine texts and kKind to kNote spans nine rows (4 to 12), so cell i
    // lands in row kKind + i. The kNote bound keeps any extra cell out of 页眉 and 页脚.
    for (std::size_t i = 0; i < cells.size() && kKind + i <= kNote; ++i)
        text(kKind + i, cells[i]);
    if (k == 0) {
        text(kSerial, report_serial_);
        text(kProjectName, project_name_);
        text(kState, table_.state);
    }
}

} // namespace rebound
