#pragma once
// New, Open, Save, Save As and Exit, and the question about unsaved work
// that New, Open and closing the window ask.

#include <QString>

#include <functional>

namespace rebound {

class CommandContext;
class Prompter;

// Asks for a file name to save to. The name gets `extension` appended unless
// it already ends with it exactly (case counts). A file the dialog did not
// already offer to replace is replaced only after a question. Empty when the
// user cancelled. The dialog starts at `start` (Prompter::saveFileAt), else
// in the folder last used.
QString AskSavePath(Prompter &prompter, const QString &filter, const QString &extension, const QString &start = {});

class FileCommands {
public:
    // `close_window` closes the window (Exit), which asks about unsaved work
    // through MayClose.
    FileCommands(CommandContext &context, std::function<void()> close_window)
        : context_(context), close_window_(std::move(close_window))
    {}

    void FileNew1Execute();
    void FileOpen1Execute();
    void FileSave1Execute();
    void FileSaveAs1Execute();
    void FileExit1Execute();
    // Opens the project file at `path` as Open does once its dialog has
    // given the path (the unsaved-work question comes first): the recent
    // files and a file dropped on the window. True when it was read.
    bool OpenProjectFile(const QString &path);
    // Opens a recovery copy as an unsaved project bound to `original` (its
    // file, or none): Save writes there, and the work is marked unsaved.
    bool OpenRecoveryCopy(const QString &copy, const QString &original);
    // Asked when the window is about to close: false keeps it open.
    bool MayClose();

    enum class SaveOutcome { Saved, Cancelled, Failed };
    // Writes the project to file_name, asking for a name while it has none.
    SaveOutcome SaveProject(QString &failure);
    // Always asks for a name first.
    SaveOutcome SaveProjectAs(QString &failure);

private:
    SaveOutcome writeTo(QString &failure);
    bool load(const QString &path, const QString &bound_to, bool saved);
    // "是否保存当前工程？": true to go on (the project was saved or the user
    // chose not to save it), false to stop.
    bool offerToSave();
    void reportSaveFailure(const QString &failure);
    // Says that saving over the open file drops the bytes its last load
    // could not read.
    QString unreadTailText() const;

    CommandContext &context_;
    std::function<void()> close_window_;
};

} // namespace rebound
