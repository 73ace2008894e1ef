/*
 * Exports the current zone to an exchange file, and imports zones from chosen files or a whole
 * folder into the open project. Export asks for a path, looks up the zone again after the dialog,
 * writes it, then notes the export in the project's change record and calls RecordNoted. Both
 * import commands gather paths and pass them to ImportFiles, which turns any exception into a
 * message. Its worker, importFiles, hands the files to ImportZoneFiles with a date maker and a
 * trace sink, then refreshes the list, selects the last zone and shows the report.
 */
#include "ui/commands/exchange_commands.h"

#include "core/io/zone_batch.h"
#include "core/io/zone_exchange.h"
#include "core/model/rebound_file.h"
#include "platform/locale_dates.h"
#include "ui/base/app_texts.h"
#include "ui/base/command_guard.h"
#include "ui/base/gbk_text.h"
#include "ui/base/prompter.h"
#include "ui/base/trace.h"
#include "ui/commands/command_context.h"
#include "ui/commands/file_commands.h"
#include "ui/dialogs/import_report_dialog.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace rebound {

namespace {

// A non-empty reason becomes a second line under the headline; an empty one leaves the headline as
// it is.
QString WithReason(const QString &headline, const std::string &why)
{
    return why.empty() ? headline : headline + QLatin1Char('\n') + QString::fromStdString(why);
}

// Each refusal starts with the fixed headline "[PATH]测区导入失败！"; in a
// message box its reason goes on a line of its own.
QString ImportReportText(const std::string &report)
{
    // With MultilineOption, ^ matches at the start of every line, so each refusal in a multi-line
    // report is split. The lookahead (?!$) skips a headline that already ends its line, so no
    // blank line is added.
    static const QRegularExpression headline(QStringLiteral("^(\\[.*\\]测区导入失败！)(?!$)"),
                                             QRegularExpression::MultilineOption);
    // The replacement puts the captured headline back and follows it with a newline, so the reason
    // after it starts a line of its own.
    return QString::fromStdString(report).replace(headline, QStringLiteral("\\1\n"));
}

} // namespace

void ExchangeCommands::act_export_componentExecute()
{
    Prompter &prompter = context_.prompter();
    // Nothing to export: say so before asking for a file name.
    const ComponentInfo *zone = context_.currentZone();
    if (!zone) {
        prompter.inform(QStringLiteral("未选择测区"));
        return;
    }
    const QString path = AskSavePath(prompter, ZoneFilter(), QStringLiteral(".xcmp"));
    if (path.isEmpty())
        return;
    // The save dialog ran an event loop, so the zone is fetched again: it may have been removed
    // meanwhile.
    zone = context_.currentZone();
    if (!zone) {
        prompter.inform(QStringLiteral("未选择测区"));
        return;
    }
    const IoResult written = ExportZone(*zone, path.toStdString());
    if (!written.ok) {
        prompter.inform(WithReason(QStringLiteral("文件保存失败！"), written.message));
        return;
    }
    // The exchange file has no room for the record; the project notes
    // where its zone went.
    NoteZoneExport(context_.project(), static_cast<std::size_t>(context_.current_item()),
                   QFileInfo(path).fileName().toStdString(), context_.recordStamp());
    context_.RecordNoted();
}

void ExchangeCommands::act_import_componentExecute()
{
    const QStringList paths = context_.prompter().openFiles(DeviceFilter());
    if (paths.isEmpty())
        return;
    ImportFiles(paths);
}

void ExchangeCommands::ImportFiles(const QStringList &paths, const QStringList &passed_over, bool folder)
{
    // A std::bad_alloc adds its failure text under the headline, and any other exception shows the
    // headline alone. No exception leaves this method.
    try {
        importFiles(paths, passed_over, folder);
    } catch (const std::bad_alloc &) {
        context_.prompter().inform(QStringLiteral("测区导入失败！\n") + FailureText(std::current_exception()));
    } catch (...) {
        context_.prompter().inform(QStringLiteral("测区导入失败！"));
    }
}

void ExchangeCommands::act_import_folderExecute()
{
    const QString dir = context_.prompter().openDirectory();
    if (dir.isEmpty())
        return;
    std::vector<std::string> files;
    std::vector<std::string> others;
    // Splits the folder's entries into zone files and other files. A listing failure shows its
    // message and imports nothing.
    if (const IoResult listed = ZoneFilesIn(dir.toStdString(), files, &others); !listed) {
        context_.prompter().inform(QString::fromStdString(listed.message));
        return;
    }
    QStringList paths;
    for (const std::string &file : files)
        paths << QString::fromStdString(file);
    QStringList passed_over;
    for (const std::string &file : others)
        passed_over << QString::fromStdString(file);
    // `folder` is true so the report is shown even when every file came in.
    ImportFiles(paths, passed_over, true);
}

void ExchangeCommands::importFiles(const QStringList &paths, const QStringList &passed_over, bool folder)
{
    ReboundFile &project = context_.project();
    std::vector<std::string> files;
    for (const QString &path : paths)
        files.push_back(path.toStdString());
    const LocaleDates &dates = dates_;
    // An instrument file's zone is dated by the file's creation, whatever
    // date the instrument wrote into it.
    ZoneBatchResult result = ImportZoneFiles(
        project, files,
        [&dates](const std::string &file) {
            // Called once per file: the file's creation date (today's date is passed to
            // FileCreationDate as well) is formatted in the locale's short form and becomes the
            // zone's date bytes.
            return EditedBytes(dates.formatShort(FileCreationDate(file, QDate::currentDate())), {});
        },
        [](std::string_view line) { trace("%.*s", static_cast<int>(line.size()), line.data()); },
        context_.recordStamp());
    // A folder's non-zone files join the result's own list, so one report names them beside the
    // files the import refused.
    for (const QString &path : passed_over)
        result.not_zone_files.push_back(path.toStdString());
    // The list is rebuilt only when something came in. Imported zones are appended, so the last
    // row (ComponentCount − 1) is one of them.
    if (result.imported > 0) {
        context_.RefreshComponentList();
        context_.SelectZoneRow(static_cast<int>(project.ComponentCount()) - 1);
    }
    // A folder is imported blind, so its report always says what came in.
    if (folder || !result.Details().empty()) {
        // The summary heads the report, and the details follow with each refusal's reason on its
        // own line.
        ImportReportDialog report(QString::fromStdString(result.Summary()), ImportReportText(result.Details()));
        context_.prompter().runDialog(report);
    }
}

} // namespace rebound
