#include "ui/commands/report_commands.h"

#include "core/config/report_config.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_binding.h"
#include "ui/base/gbk_text.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"
#include "ui/commands/report_printer.h"
#include "ui/dialogs/report_print_preview.h"
#include "ui/dialogs/report_setting_form.h"

#include <QFileInfo>

#include <algorithm>

namespace rebound {

ReportCommands::ReportCommands(CommandContext &context, Rebound_Tester_Config &config, ReportFieldHandles &fields,
                               QWidget &dialog_parent)
    : context_(context), config_(config), fields_(fields), dialog_parent_(dialog_parent),
      printer_(std::make_unique<QtReportPrinter>())
{}

ReportCommands::~ReportCommands() = default;

void ReportCommands::setPrinter(std::unique_ptr<ReportPrinter> printer)
{
    printer_ = std::move(printer);
}

bool ReportCommands::ZoneReports() const
{
    return config_.GetReportKind() != 0;
}

bool ReportCommands::Prepare(ReportKind kind)
{
    // The typed header goes into the project even when the report stops.
    context_.CommitProjectPanel();
    ReboundFile &project = context_.project();
    if (project.ComponentCount() == 0) {
        context_.prompter().inform(QStringLiteral("没有要打印的数据！"));
        return false;
    }
    TReport_Print_Preview *preview = preview_;
    if (!preview)
        return false;
    const Rebound_Tester_Config &config = config_;
    const bool unit = kind == ReportKind::Unit;
    const TansyString &name = unit ? config.GetUnitTemplate() : config.GetZoneTemplate();
    const QString path = QString::fromStdString(TemplatePath(config.GetBaseDir(), kind, GbkToUtf8(name)));
    if (!QFileInfo(path).isFile()) {
        const QString text = unit ? QStringLiteral("构件打印模版[%1]不存在，请在[报表设置]中选择其他模版。")
                                  : QStringLiteral("测区打印模版[%1]不存在，请在[报表设置]中选择其他模版。");
        context_.prompter().inform(text.arg(DisplayText(name)));
        return false;
    }
    // A template that does not load would leave the previous template and
    // its bindings in place and print the wrong report: say why and stop.
    const report::LoadResult loaded = preview->Grid_Report().LoadFromFile(path);
    if (!loaded.ok) {
        context_.prompter().inform(loaded.message);
        return false;
    }
    preview->Rewind();
    if (unit)
        BindUnitReportFields(fields_, preview->Grid_Report());
    else
        BindZoneReportFields(fields_, preview->Grid_Report());
    return true;
}

bool ReportCommands::PrepareUnitReport()
{
    return Prepare(ReportKind::Unit);
}

bool ReportCommands::PrepareZoneReport()
{
    return Prepare(ReportKind::Zone);
}

bool ReportCommands::ForEachReport(const std::function<bool()> &each)
{
    TReport_Print_Preview *preview = preview_;
    if (!ZoneReports()) {
        if (!PrepareUnitReport())
            return false;
        preview->SetFetchMode(ReportFetcher::kUnitRecords);
        preview->Grid_Report().SetDocumentName(ReportDocumentName(context_.project(), nullptr));
        return each();
    }
    if (!PrepareZoneReport())
        return false;
    preview->SetFetchMode(ReportFetcher::kZoneRecords);
    ReboundFile &project = context_.project();
    bool all = true;
    for (std::size_t i = 0; all && i < project.ComponentCount(); ++i) {
        preview->SetComponent(project.GetComponent(i));
        preview->Grid_Report().SetDocumentName(ReportDocumentName(project, project.GetComponent(i)));
        all = each();
    }
    preview->SetComponent(nullptr);
    return all;
}

void ReportCommands::act_print_previewExecute()
{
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
    if (TReport_Setting_Form *settings = settings_)
        context_.prompter().runDialog(*settings);
}

} // namespace rebound
