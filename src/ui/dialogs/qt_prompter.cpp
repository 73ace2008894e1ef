#include "ui/dialogs/qt_prompter.h"

#include "ui/base/app_texts.h"
#include "ui/dialogs/file_dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace rebound {

namespace {

// A message box is as wide as its text; a short text under a longer caption
// would have its caption cut by the title bar's buttons. The box keeps room
// for the caption and those buttons.
void FitCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) * 5 / 4 + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

void QtPrompter::inform(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, parent_);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    FitCaption(box);
    box.exec();
}

Answer QtPrompter::ask(const QString &text, Buttons buttons)
{
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == Buttons::YesNoCancel)
        shown |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::NoIcon, QuestionTitle(), text, shown, parent_);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    if (buttons == Buttons::YesNoCancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Yes);
    FitCaption(box);
    // Closing the box without a button counts as the safest answer.
    box.setEscapeButton(buttons == Buttons::YesNoCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
    }
}

QStringList QtPrompter::runFileDialog(QFileDialog::AcceptMode mode, QFileDialog::FileMode file_mode,
                                      const QString &filter)
{
    const QString title = mode == QFileDialog::AcceptSave ? QStringLiteral("另存为") : QStringLiteral("打开");
    const QStringList paths = RunFileDialog(parent_, title, mode, file_mode, last_dir_, filter);
    if (!paths.isEmpty())
        last_dir_ = QFileInfo(paths.front()).absolutePath();
    return paths;
}

QString QtPrompter::openFile(const QString &filter)
{
    const QStringList paths = runFileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter);
    return paths.isEmpty() ? QString() : paths.front();
}

QStringList QtPrompter::openFiles(const QString &filter)
{
    return runFileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, filter);
}

QString QtPrompter::openDirectory()
{
    // Qt's own dialog like the others, so it speaks Chinese and never reads
    // a file's contents to guess its type.
    const QStringList dirs = RunFileDialog(parent_, QStringLiteral("选择文件夹"), QFileDialog::AcceptOpen,
                                           QFileDialog::Directory, last_dir_, QString());
    if (dirs.isEmpty())
        return QString();
    last_dir_ = dirs.front();
    return dirs.front();
}

QString QtPrompter::saveFile(const QString &filter, bool &dialog_confirmed_overwrite)
{
    dialog_confirmed_overwrite = false;
    const QStringList paths = runFileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, filter);
    return paths.isEmpty() ? QString() : paths.front();
}

QString QtPrompter::saveFileAt(const QString &title, const QString &start, const QString &filter,
                               bool &dialog_confirmed_overwrite)
{
    dialog_confirmed_overwrite = false;
    // A bare name goes into the folder last used, else the home folder:
    // never the folder the program happened to be started from.
    QString at = start;
    if (!at.isEmpty() && QFileInfo(at).isRelative())
        at = QDir(last_dir_.isEmpty() ? QDir::homePath() : last_dir_).filePath(at);
    const QStringList paths =
        RunFileDialog(parent_, title.isEmpty() ? QStringLiteral("另存为") : title, QFileDialog::AcceptSave,
                      QFileDialog::AnyFile, at.isEmpty() ? last_dir_ : at, filter);
    if (paths.isEmpty())
        return QString();
    last_dir_ = QFileInfo(paths.front()).absolutePath();
    return paths.front();
}

bool QtPrompter::askText(const QString &question, QString &text)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QuestionTitle());
    dialog.setLabelText(question);
    dialog.setTextValue(text);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

int QtPrompter::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace rebound
