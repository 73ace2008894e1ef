#include "ui/commands/report_commands.h"

#include "core/config/report_config.h"
#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_run.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"
#include "ui/commands/report_printer.h"
#include "ui/dialogs/report_print_preview.h"
#include "ui/dialogs/report_setting_form.h"

#include <algorithm>

namespace rebound {

ReportCommands::ReportCommands(CommandContext &context, Rebound_Tester_Config &config, QWidget &dialog_parent,
                               std::function<bool()> calculate)
    : context_(context), config_(config), dialog_parent_(dialog_parent), calculate_(std::move(calculate)),
      printer_(std::make_unique<QtReportPrinter>())
{}

ReportCommands::~ReportCommands() = default;

void ReportCommands::setPrinter(std::unique_ptr<ReportPrinter> printer)
{
    printer_ = std::move(printer);
}

bool ReportCommands::Prepare(ReportKind kind)
{
    // The typed header goes into the project even when the report stops.
    context_.CommitProjectPanel();
    if (context_.project().ComponentCount() == 0) {
        context_.prompter().inform(QStringLiteral("没有要打印的数据！"));
        return false;
    }
    TReport_Print_Preview *preview = preview_;
    if (!preview)
        return false;
    preview->SetProjectFile(context_.file_name());
    const TemplateLookup found = LookUpTemplate(config_, kind);
    if (!found.found) {
        context_.prompter().inform(QString::fromStdString(MissingTemplateText(kind, found.name)) +
                                   QStringLiteral("，请在[报表设置]中选择其他模版。"));
        return false;
    }
    // A template that does not load would leave the previous template and
    // its bindings in place and print the wrong report: say why and stop.
    const report::LoadResult loaded = LoadReport(preview->Grid_Report(), found.path, kind, preview->fetcher());
    if (!loaded.ok) {
        context_.prompter().inform(loaded.message);
        return false;
    }
    return true;
}

bool ReportCommands::ForEachReport(const std::function<bool()> &each)
{
    const ReportKind kind = config_.GetReportKind();
    if (!Prepare(kind))
        return false;
    // Each report named for itself: its print job, the PDF the preview proposes.
    return RunNamedReports(preview_->Grid_Report(), preview_->fetcher(), context_.project(), kind, each);
}

bool ReportCommands::ResultsReady()
{
    // A report of results the readings no longer give is printed only when
    // the user says so.
    if (CheckResults(context_.project()) != ResultsState::Stale)
        return true;
    switch (context_.prompter().ask(QStringLiteral("结果未重新计算，是否先计算？"), Buttons::YesNoCancel)) {
    case Answer::Yes:
        return calculate_ && calculate_();
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void ReportCommands::act_print_previewExecute()
{
    if (!ResultsReady())
        return;
    // One preview per zone; the next opens when the user closes the one
    // before.
    TReport_Print_Preview *preview = preview_;
    (void)ForEachReport([&] {
        context_.prompter().runDialog(*preview);
        return true;
    });
}

void ReportCommands::act_printExecute()
{
    if (!ResultsReady())
        return;
    TReport_Print_Preview *preview = preview_;
    QList<std::shared_ptr<const report::Document>> docs;
    QString error;
    bool failed = false;
    const bool all = ForEachReport([&] {
        auto doc = preview->GenerateDocument(&error);
        failed = !doc;
        if (doc)
            docs << doc;
        return !failed;
    });
    if (failed)
        context_.prompter().inform(error);
    if (all)
        PrintDocuments(docs);
}

void ReportCommands::PrintDocuments(const QList<std::shared_ptr<const report::Document>> &docs)
{
    if (docs.isEmpty() || !printer_)
        return;
    int pages = 0;
    for (const auto &doc : docs)
        pages = std::max(pages, doc->PageCount());
    // The printer is chosen once; every report is a job of its own.
    if (!printer_->choosePrinter(&dialog_parent_, *docs.front(), pages))
        return;
    for (const auto &doc : docs) {
        QString error;
        if (!printer_->printJob(*doc, &error)) {
            context_.prompter().inform(error);
            return;
        }
    }
}

void ReportCommands::T1Click()
{
    if (TReport_Setting_Form *settings = settings_) {
        settings->ListTemplatesAgain();
        context_.prompter().runDialog(*settings);
    }
}

} // namespace rebound
