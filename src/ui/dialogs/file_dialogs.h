#pragma once
// The program's file dialogs, and the names and icons for the file dialogs' lists, told from the file's name
// alone. Qt's own provider opens each file to guess its type from the first
// bytes: a project file came out as a "PCX image", and a file that blocks
// when read (/proc/kmsg) froze the dialog and with it the unsaved project.

#include <QFileDialog>
#include <QFileIconProvider>
#include <QStringList>

namespace rebound {

class FileTypeProvider final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

} // namespace rebound

namespace rebound {

// Runs Qt's own file dialog (never the desktop's: it speaks the program's
// Chinese and names types with FileTypeProvider) starting at `start` (a
// directory, or a file name to suggest). It never asks about replacing a
// file: the program asks that itself, in its own words, once it knows the
// final name. The chosen paths; empty when cancelled.
QStringList RunFileDialog(QWidget *parent, const QString &title, QFileDialog::AcceptMode mode,
                          QFileDialog::FileMode file_mode, const QString &start, const QString &filter);

// Where an export's dialog starts: `name` beside the project's file, or
// `name` alone (the folder last used) for a project not saved yet.
QString BesideProject(const QString &project_file, const QString &name);

} // namespace rebound
