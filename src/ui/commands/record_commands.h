#pragma once
// The change record in the window: 数据 → 修改记录… (the list, its zone
// filter, the CSV file and the 修改记录 report in the print preview) and
// 选项… (the 检测人员 name and the reason question).

#include "reports/binding/record_report.h"
#include "ui/base/record_options.h"

#include <QString>

namespace rebound {

class CommandContext;
class Rebound_Tester_Config;
class TReport_Print_Preview;

class RecordCommands {
public:
    // `options` are the window's, kept at `options_path`.
    RecordCommands(CommandContext &context, const Rebound_Tester_Config &config, RecordOptions &options,
                   QString options_path);

    void attachPreview(TReport_Print_Preview *preview) { preview_ = preview; }

    void act_change_recordExecute();
    void act_record_optionsExecute();

    // The rows as a CSV file (UTF-8 with a byte order mark, like the
    // project's CSV); asks for the file.
    void ExportCsv(const ChangeRecordTable &table);
    // The rows as the 修改记录 report in the print preview, from where they
    // print or go to a PDF or Word file.
    void PreviewReport(const ChangeRecordTable &table);

private:
    CommandContext &context_;
    const Rebound_Tester_Config &config_;
    RecordOptions &options_;
    QString options_path_;
    TReport_Print_Preview *preview_ = nullptr;
    RecordReportFetcher fetcher_;
};

} // namespace rebound
