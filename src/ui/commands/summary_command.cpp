/*
 * Builds a summary of several projects: the user picks project files, then a target file that gets
 * .xlsx unless it already ends in .xlsx or .csv. The rows of every picked file are written in one
 * go, and files that did not open are listed afterwards from their rows' last cell.
 */
#include "ui/commands/summary_command.h"

#include "export/project_summary.h"
#include "ui/base/app_texts.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"

#include <QFileInfo>
#include <QStringList>

namespace rebound {

void SummaryCommand::act_project_summaryExecute()
{
    Prompter &prompter = context_.prompter();
    const QStringList files = prompter.openFiles(ProjectFilter());
    if (files.isEmpty())
        return;
    bool dialog_confirmed = false;
    const QString chosen = prompter.saveFile(QStringLiteral("电子表格(*.xlsx);;CSV文件(*.csv)"), dialog_confirmed);
    if (chosen.isEmpty())
        return;
    // A name without either extension becomes a spreadsheet.
    QString path = chosen;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // The replace question is skipped only when the save dialog reported the name confirmed and
    // the name is unchanged; once .xlsx is appended, say summary becoming summary.xlsx, an
    // existing file is still asked about.
    if (QFileInfo::exists(path) && !(dialog_confirmed && path == chosen) &&
        prompter.ask(QStringLiteral("文件[%1]已存在，是否替换它？").arg(path), Buttons::YesNo) != Answer::Yes)
        return;

    std::vector<std::string> paths;
    for (const QString &file : files)
        paths.push_back(file.toStdString());
    int failed = 0;
    // Named relative to the folder the picked files share.
    const std::vector<exporting::Row> rows = SummaryRows(paths, dates_, &failed, RelativeToCommonFolder(paths));
    const IoResult written = ExportSummary(rows, path.toStdString());
    if (!written) {
        prompter.inform(QStringLiteral("文件[%1]导出失败！\n").arg(path) + QString::fromStdString(written.message));
        return;
    }
    // With no failed file, the only message is the notice of a text cut to fit its cell, if there
    // is one.
    if (failed == 0) {
        if (!written.notice.empty())
            prompter.inform(QString::fromStdString(written.notice)); // a text cut to fit its cell
        return;
    }
    QString text = QStringLiteral("汇总已写入[%1]，以下工程文件未能打开（原因写在表中）：").arg(path);
    for (const exporting::Row &row : rows) {
        // A row whose last cell holds text is one whose file did not open; that text is its
        // reason.
        if (!row.back().text.empty())
            text += QLatin1Char('\n') + QString::fromStdString(row.back().text);
    }
    if (!written.notice.empty())
        text += QLatin1Char('\n') + QString::fromStdString(written.notice);
    prompter.inform(text);
}

} // namespace rebound
