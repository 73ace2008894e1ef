#pragma once
// Every command reaches the user through this interface: messages, questions
// and file dialogs. The program uses QtPrompter; the tests answer in place of
// a person.

#include <QString>
#include <QStringList>

class QDialog;

namespace rebound {

enum class Answer { Yes, No, Cancel };
enum class Buttons { YesNo, YesNoCancel };

class Prompter {
public:
    virtual ~Prompter() = default;

    // Information or a failure, in a box titled with the application title.
    virtual void inform(const QString &text) = 0;
    // A question in a box titled "提示".
    virtual Answer ask(const QString &text, Buttons buttons) = 0;
    // File dialogs; `filter` in Qt's syntax ("描述(*.a *.b);;…"). An empty
    // result means the user cancelled.
    virtual QString openFile(const QString &filter) = 0;
    virtual QStringList openFiles(const QString &filter) = 0;
    // A folder to read from; empty when cancelled.
    virtual QString openDirectory() = 0;
    // `dialog_confirmed_overwrite` is set when the dialog itself asked
    // whether to replace the file at the returned path.
    virtual QString saveFile(const QString &filter, bool &dialog_confirmed_overwrite) = 0;
    // The same, titled `title` and starting at `start`: a path to suggest
    // (an export beside its project), or a bare name to suggest in the
    // folder last used.
    virtual QString saveFileAt(const QString &title, const QString &start, const QString &filter,
                               bool &dialog_confirmed_overwrite)
    {
        (void)title;
        (void)start;
        return saveFile(filter, dialog_confirmed_overwrite);
    }
    // A question answered with a line of text (which may be left empty);
    // `text` holds the answer. False when the user cancelled.
    virtual bool askText(const QString &question, QString &text) = 0;
    // Shows one of the program's dialogs modally; its result code.
    virtual int runDialog(QDialog &dialog) = 0;
};

} // namespace rebound
