#include "ui/commands/export_commands.h"

#include "core/model/rebound_file.h"
#include "export/project_export.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"
#include "ui/commands/file_commands.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/widgets/strength_chart.h"

#include <QFileInfo>

namespace rebound {

namespace {

QString ExportFailure(const QString &headline, const std::string &why)
{
    return why.empty() ? headline : headline + QLatin1Char('\n') + QString::fromStdString(why);
}

} // namespace

QString ExportCommands::askPath(const QString &filter, const QString &extension)
{
    // Beside the project, under its name; a project not saved yet has
    // neither, and the dialog starts where the user last was.
    const QString file = context_.file_name();
    const QString start =
        file.isEmpty() ? QString() : BesideProject(file, QFileInfo(file).completeBaseName() + extension);
    return AskSavePath(context_.prompter(), filter, extension, start);
}

void ExportCommands::act_export_xlsxExecute()
{
    const QString path = askPath(QStringLiteral("电子表格(*.xlsx)"), QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    // What the header panel shows is what the file gets, as for a save.
    context_.CommitProjectPanel();
    const IoResult written = ExportXlsx(context_.project(), path.toStdString());
    if (!written.ok)
        context_.prompter().inform(ExportFailure(QStringLiteral("文件[%1]导出失败！").arg(path), written.message));
    else if (!written.notice.empty())
        context_.prompter().inform(QString::fromStdString(written.notice)); // a text cut to fit its cell
}

void ExportCommands::act_export_csvExecute()
{
    const QString path = askPath(QStringLiteral("CSV文件(*.csv)"), QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    context_.CommitProjectPanel();
    const IoResult written = ExportCsv(context_.project(), path.toStdString());
    if (!written.ok)
        context_.prompter().inform(ExportFailure(QStringLiteral("文件[%1]导出失败！").arg(path), written.message));
}

void ExportCommands::act_export_chartExecute()
{
    const QString path = askPath(QStringLiteral("PNG图片(*.png)"), QStringLiteral(".png"));
    if (path.isEmpty())
        return;
    const IoResult written = chart_.savePng(path);
    if (!written.ok)
        context_.prompter().inform(ExportFailure(QStringLiteral("文件[%1]导出失败！").arg(path), written.message));
}

} // namespace rebound
