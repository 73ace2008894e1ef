/*
 * Names and icons for the file dialogs' lists, taken from file names and suffixes alone, and a
 * runner for Qt's non-native dialog with that provider installed; BesideProject places a suggested
 * export name next to the project file.
 */
#include "ui/dialogs/file_dialogs.h"

#include "core/io/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace rebound {

namespace {

// The program's own files, which the system's type list may not know or
// may know as something else: named as the program would take them.
QString OwnTypeName(const QFileInfo &info)
{
    // The program's own kinds get fixed names; Other falls through to the generic lookup.
    switch (FileKindOf(QFile::encodeName(info.fileName()).toStdString())) {
    case FileKind::Project:
        return QStringLiteral("工程文件");
    case FileKind::ZoneExchange:
        return QStringLiteral("测区文件");
    case FileKind::Instrument:
        return QStringLiteral("设备文件");
    case FileKind::Other:
        break;
    }
    return {};
}

} // namespace

QIcon FileTypeProvider::icon(const QFileInfo &info) const
{
    // Only the generic drive, folder and file icons are returned, so no file is opened to pick
    // one.
    if (info.isRoot())
        return QFileIconProvider::icon(Drive);
    if (info.isDir())
        return QFileIconProvider::icon(Folder);
    return QFileIconProvider::icon(File);
}

QString FileTypeProvider::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("驱动器");
    if (info.isDir())
        return QStringLiteral("文件夹");
    const QString own = OwnTypeName(info);
    if (!own.isEmpty())
        return own;
    static const QMimeDatabase database;
    // MatchExtension limits the lookup to the name; an unknown suffix gives the default type and
    // falls to the suffix text, so data.xyz shows as "xyz 文件".
    const QMimeType mime = database.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!mime.isDefault())
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix() + QStringLiteral(" 文件");
}

QString BesideProject(const QString &project_file, const QString &name)
{
    if (project_file.isEmpty())
        return name;
    // For /work/a.prj and out.csv the dialog starts at /work/out.csv.
    return QFileInfo(project_file).absoluteDir().filePath(name);
}

QStringList RunFileDialog(QWidget *parent, const QString &title, QFileDialog::AcceptMode mode,
                          QFileDialog::FileMode file_mode, const QString &start, const QString &filter)
{
    QFileDialog dialog(parent, title, start, filter);
    FileTypeProvider types;
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    // types lives on this stack frame until exec returns, so the provider the dialog points to
    // outlasts the dialog's use of it.
    dialog.setIconProvider(&types);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(file_mode);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace rebound
