/*
 * Shows the project's change record in a dialog, exports its table as CSV, previews it as a
 * printed report, and edits the record options. The dialog gets a row source for the zone it
 * shows, and its export and print signals run through RunGuarded, so a failure becomes a message.
 * The preview reads the record's rows through fetcher_, built from the tester config, and that
 * source is detached when the preview closes. Options are stored in memory and then written to
 * options_path_ after an accepted dialog.
 */
#include "ui/commands/record_commands.h"

#include "core/io/atomic_write.h"
#include "core/io/program_dirs.h"
#include "core/model/rebound_file.h"
#include "export/record_rows.h"
#include "reports/binding/report_run.h"
#include "ui/base/command_guard.h"
#include "ui/base/gbk_text.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"
#include "ui/commands/file_commands.h"
#include "ui/dialogs/change_record_dialog.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/record_options_dialog.h"
#include "ui/dialogs/report_print_preview.h"

namespace rebound {

RecordCommands::RecordCommands(CommandContext &context, const Rebound_Tester_Config &config, RecordOptions &options,
                               QString options_path)
    : context_(context), config_(config), options_(options), options_path_(std::move(options_path)), fetcher_(config)
{}

void RecordCommands::act_change_recordExecute()
{
    // Committed first, so header text typed but not yet committed is part of the project the rows
    // are built from.
    context_.CommitProjectPanel();
    const ReboundFile &project = context_.project();
    QStringList zones;
    // One entry per zone: its 1-based number and its name, for example index 2 becomes "3 "
    // followed by the name.
    for (std::size_t i = 0; i < project.ComponentCount(); ++i)
        zones << QStringLiteral("%1 %2").arg(i + 1).arg(DisplayText(project.GetComponent(i)->component_name));
    // The dialog passes the chosen zone, or no zone, and the rows are built afresh from the
    // project on each call.
    ChangeRecordDialog dialog([&project](std::optional<std::size_t> zone) { return ChangeRecordRows(project, zone); },
                              zones);
    // The dialog is the connections' context object, so they end with it.
    QObject::connect(&dialog, &ChangeRecordDialog::exportRequested, &dialog,
                     [this, &dialog] { RunGuarded(context_.prompter(), [&] { ExportCsv(dialog.table()); }); });
    QObject::connect(&dialog, &ChangeRecordDialog::printRequested, &dialog,
                     [this, &dialog] { RunGuarded(context_.prompter(), [&] { PreviewReport(dialog.table()); }); });
    context_.prompter().runDialog(dialog);
}

void RecordCommands::ExportCsv(const ChangeRecordTable &table)
{
    // Beside the project, named as its change record's report.
    const QString start =
        BesideProject(context_.file_name(), RecordDocumentName(context_.project()) + QStringLiteral(".csv"));
    const QString path =
        AskSavePath(context_.prompter(), QStringLiteral("CSV文件(*.csv)"), QStringLiteral(".csv"), start);
    if (path.isEmpty())
        return;
    const IoResult written = WriteFileAtomically(path.toStdString(), ChangeRecordCsv(table));
    if (!written.ok)
        context_.prompter().inform(QStringLiteral("文件[%1]导出失败！\n").arg(path) +
                                   QString::fromStdString(written.message));
}

void RecordCommands::PreviewReport(const ChangeRecordTable &table)
{
    TReport_Print_Preview *preview = preview_;
    // Without an attached preview, print does nothing.
    if (!preview)
        return;
    if (table.rows.empty()) {
        context_.prompter().inform(QStringLiteral("没有要打印的修改记录！"));
        return;
    }
    // The record template is looked up in the config's base directory and in the shipped data
    // directory beside the executable. When neither has it, the path in the result is named in the
    // message.
    const TemplateLookup found = LookUpRecordTemplate(config_.GetBaseDir(), ShippedDataDir(ExecutableDir()));
    if (!found.found) {
        context_.prompter().inform(QStringLiteral("修改记录模版[%1]不存在").arg(QString::fromStdString(found.path)));
        return;
    }
    const report::LoadResult loaded =
        LoadRecordReport(preview->Grid_Report(), fetcher_, found.path, context_.project(), table);
    if (!loaded.ok) {
        context_.prompter().inform(loaded.message);
        return;
    }
    // The preview fetches the record's rows while it shows them, then the
    // project's again for the other reports (which load their own template).
    preview->SetRecordSource([this](bool &eof) { fetcher_.Fetch(eof); }, [this] { fetcher_.Rewind(); });
    preview->SetProjectFile(context_.file_name());
    // When this method returns or throws, the record source is cleared, so the preview no longer
    // reads the record's rows through fetcher_.
    struct Restore {
        TReport_Print_Preview *preview;
        ~Restore() { preview->SetRecordSource({}, {}); }
    } restore{preview};
    context_.prompter().runDialog(*preview);
}

void RecordCommands::act_record_optionsExecute()
{
    RecordOptionsDialog dialog(options_);
    // Any result but Accepted leaves the options as they were.
    if (context_.prompter().runDialog(dialog) != QDialog::Accepted)
        return;
    // The new options apply in memory even when writing them to the file fails.
    options_ = dialog.options();
    if (!options_.Save(options_path_))
        context_.prompter().inform(QStringLiteral("选项保存失败！\n无法写入文件[%1]").arg(options_path_));
}

} // namespace rebound
