/*
 * Runs the project's file life cycle: New, Open, Save, Save As, Exit, and the save question asked
 * before work would be dropped. Every way of opening (menu, recent or dropped file, recovery copy)
 * ends in load, which changes the project only after a full read and then starts a fresh history.
 * Saving goes from SaveProject to SaveProjectAs when a new name is needed, then to writeTo, whose
 * success marks the history saved. SaveOutcome keeps a cancelled save apart from a failed one, so
 * only failures are reported. AskSavePath is shared with the export and record commands.
 */
#include "ui/commands/file_commands.h"

#include "core/base/io_result.h"
#include "core/evaluation/assessment.h"
#include "core/io/atomic_write.h"
#include "core/io/file_names.h"
#include "core/model/rebound_file.h"
#include "ui/base/app_texts.h"
#include "ui/base/command_guard.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"
#include "ui/commands/position_commands.h"

#include <QFileInfo>

namespace rebound {

namespace {

QString Reason(const QString &headline, const std::string &why)
{
    return why.empty() ? headline : headline + QLatin1Char('\n') + QString::fromStdString(why);
}

} // namespace

QString AskSavePath(Prompter &prompter, const QString &filter, const QString &extension, const QString &start)
{
    // saveFileAt sets this when its dialog has already offered to replace the file it returns.
    bool dialog_confirmed = false;
    const QString chosen = prompter.saveFileAt(QString(), start, filter, dialog_confirmed);
    if (chosen.isEmpty())
        return {};
    const QString path = QString::fromStdString(WithExtension(chosen.toStdString(), extension.toStdString()));
    // The dialog's confirmation counts only when the extension changed nothing. For example, "a"
    // chosen with ".prj" becomes "a.prj", a file the dialog never saw, so an existing a.prj is
    // asked about here.
    if (QFileInfo::exists(path) && !(dialog_confirmed && path == chosen)) {
        const QString question = QStringLiteral("文件[%1]已存在，是否替换它？").arg(path);
        if (prompter.ask(question, Buttons::YesNo) != Answer::Yes)
            return {};
    }
    return path;
}

bool FileCommands::offerToSave()
{
    // Yes commits the panel and goes on only when the save really happened; a cancelled Save As
    // also stops. No goes on without saving. Cancel, and any answer not handled here, stops.
    switch (context_.prompter().ask(QStringLiteral("是否保存当前工程？"), Buttons::YesNoCancel)) {
    case Answer::Yes: {
        context_.CommitProjectPanel();
        QString failure;
        const SaveOutcome outcome = SaveProject(failure);
        if (outcome == SaveOutcome::Failed)
            reportSaveFailure(failure);
        return outcome == SaveOutcome::Saved;
    }
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void FileCommands::reportSaveFailure(const QString &failure)
{
    context_.prompter().inform(failure.isEmpty() ? QStringLiteral("工程文件保存失败！")
                                                 : QStringLiteral("工程文件保存失败！\n") + failure);
}

FileCommands::SaveOutcome FileCommands::writeTo(QString &failure)
{
    // On a failed write nothing below runs, so the unread tail and the unsaved record entries
    // still count.
    const IoResult written = context_.project().Save(context_.file_name().toStdString());
    if (!written.ok) {
        failure = QString::fromStdString(written.message);
        return SaveOutcome::Failed;
    }
    // The file now holds what the project holds, and nothing more: no
    // bytes left unread, every entry of the record.
    ReboundFile &project = context_.project();
    project.unread_tail_bytes = 0;
    project.change_record.saved_entries = project.change_record.entries.size();
    context_.MarkSaved();
    return SaveOutcome::Saved;
}

QString FileCommands::unreadTailText() const
{
    return QStringLiteral(
               "工程文件[%1]最后一个测区之后有%2字节无法识别（如较新版本写的扩展块），保存到这个文件会丢掉它们。")
        .arg(context_.file_name())
        .arg(context_.project().unread_tail_bytes);
}

FileCommands::SaveOutcome FileCommands::SaveProject(QString &failure)
{
    if (context_.file_name().isEmpty())
        return SaveProjectAs(failure);
    // A file the user may not write is not replaced (as the shell would
    // not): another name keeps the work.
    if (IsReadOnlyFile(context_.file_name().toStdString())) {
        const QString question = QStringLiteral("文件[%1]是只读的。\n是否另存为其他文件？").arg(context_.file_name());
        if (context_.prompter().ask(question, Buttons::YesNo) != Answer::Yes)
            return SaveOutcome::Cancelled;
        return SaveProjectAs(failure);
    }
    // Bytes this program could not read are never dropped without asking:
    // another file keeps the original whole.
    if (context_.project().unread_tail_bytes > 0) {
        const QString question =
            unreadTailText() + QStringLiteral("\n是否另存为其他文件？（选“否”仍然保存到这个文件）");
        // Yes saves to another file. No falls through and writes over this file, dropping the
        // tail. Cancel stops with nothing written.
        switch (context_.prompter().ask(question, Buttons::YesNoCancel)) {
        case Answer::Yes:
            return SaveProjectAs(failure);
        case Answer::No:
            break;
        case Answer::Cancel:
            return SaveOutcome::Cancelled;
        }
    }
    return writeTo(failure);
}

FileCommands::SaveOutcome FileCommands::SaveProjectAs(QString &failure)
{
    const QString path = AskSavePath(context_.prompter(), ProjectFilter(), QStringLiteral(".prj"));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    // A Save As that picks the very file loaded drops the tail as well, so the question is asked
    // again. Canonical paths make two spellings of one file compare equal.
    if (context_.project().unread_tail_bytes > 0 && !context_.file_name().isEmpty() &&
        QFileInfo(path).canonicalFilePath() == QFileInfo(context_.file_name()).canonicalFilePath() &&
        context_.prompter().ask(unreadTailText() + QStringLiteral("\n是否仍然保存？"), Buttons::YesNo) != Answer::Yes)
        return SaveOutcome::Cancelled;
    // The name stays, whether or not the write succeeds.
    context_.setFileName(path);
    return writeTo(failure);
}

void FileCommands::FileNew1Execute()
{
    // New asks every time, changed or not.
    if (!offerToSave())
        return;
    ReboundFile &project = context_.project();
    // The project becomes one default zone, stamped as typed now, with no file name.
    project.Reset();
    context_.setFileName(QString());
    SetZoneSource(project.AddDefaultZone(), TypedSource(context_));
    // The unit's mean and minimum are this project's, not the last one's.
    SetZoneStrengthSummary(project);
    // The history starts at the project as shown. StartHistory leaves no saved mark, so MarkSaved
    // must come after it, or a fresh project would count as unsaved.
    context_.RefreshAll();
    context_.StartHistory();
    context_.MarkSaved();
}

void FileCommands::FileOpen1Execute()
{
    // Unlike New, Open asks only when there is unsaved work.
    if (context_.HasUnsavedChanges() && !offerToSave())
        return;
    const QString path = context_.prompter().openFile(ProjectFilter());
    if (path.isEmpty())
        return;
    load(path, path, true);
}

bool FileCommands::OpenProjectFile(const QString &path)
{
    if (context_.HasUnsavedChanges() && !offerToSave())
        return false;
    return load(path, path, true);
}

bool FileCommands::OpenRecoveryCopy(const QString &copy, const QString &original)
{
    if (context_.HasUnsavedChanges() && !offerToSave())
        return false;
    // The copy is read, but the project is bound to the original's name. With `saved` false, no
    // saved mark is set, so the loaded work counts as unsaved.
    return load(copy, original, false);
}

bool FileCommands::load(const QString &path, const QString &bound_to, bool saved)
{
    // The reader changes the project only when the whole file has been read:
    // a failure leaves the open project and its name as they were.
    const RecordStamp stamp = context_.recordStamp();
    const IoResult loaded = context_.project().Load(path.toStdString(), &stamp);
    if (!loaded.ok) {
        context_.prompter().inform(Reason(QStringLiteral("工程文件[%1]导入失败！").arg(path), loaded.message));
        return false;
    }
    // The name, the display and then the history, so the history starts at the project just
    // loaded.
    context_.setFileName(bound_to);
    context_.RefreshAll();
    context_.StartHistory();
    if (saved) {
        // What the load added to the record (an outside change found) is
        // not in the file yet: it stays unsaved work.
        context_.MarkSaved();
        if (context_.project().change_record.HasUnsavedEntries())
            context_.RecordNoted();
    }
    if (!loaded.notice.empty())
        context_.prompter().inform(QString::fromStdString(loaded.notice));
    return true;
}

void FileCommands::FileSave1Execute()
{
    context_.CommitProjectPanel();
    QString failure;
    SaveOutcome outcome = SaveOutcome::Failed;
    try {
        // An exception is turned into failure text. `outcome` stays Failed, so it is reported like
        // a failed write.
        outcome = SaveProject(failure);
    } catch (...) {
        failure = FailureText(std::current_exception());
    }
    if (outcome == SaveOutcome::Failed)
        reportSaveFailure(failure);
}

void FileCommands::FileSaveAs1Execute()
{
    context_.CommitProjectPanel();
    QString failure;
    SaveOutcome outcome = SaveOutcome::Failed;
    try {
        outcome = SaveProjectAs(failure);
    } catch (...) {
        failure = FailureText(std::current_exception());
    }
    if (outcome == SaveOutcome::Failed)
        reportSaveFailure(failure);
}

void FileCommands::FileExit1Execute()
{
    // The unsaved-work question is asked by MayClose as the window closes, not here.
    close_window_();
}

bool FileCommands::MayClose()
{
    // With no unsaved work the window closes at once; otherwise the save question decides.
    return !context_.HasUnsavedChanges() || offerToSave();
}

} // namespace rebound
