/*
 * Keeps the recent project paths in a text file and shows them as numbered actions in a menu.
 * RecentProjectList holds the paths in memory: load fills them from the file, and add and remove
 * change them and rewrite the whole file through WriteFileAtomically. RecentProjectsMenu reads the
 * list by reference and does not watch it, so rebuild must be called after each change for the
 * menu to show that change.
 */
#include "ui/window/recent_project_list.h"

#include "core/io/atomic_write.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace rebound {

namespace {

// More than the list ever holds; a larger file is not ours to read whole.
constexpr qint64 kMaxListBytes = 64 * 1024;
// Menu texts longer than this are shortened in the middle.
constexpr int kMaxShownChars = 70;

// absoluteFilePath resolves a relative path against the working directory, and cleanPath folds
// ".", ".." and doubled separators. Symbolic links are kept as they are.
QString Normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A path over 70 characters keeps its first and last 34 characters with an ellipsis between, 69 in
// all. Each '&' is doubled so Qt shows it instead of taking it as a mnemonic, and the leading "&N"
// makes the digit the accelerator.
QString MenuText(int number, const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kMaxShownChars) {
        const int keep = (kMaxShownChars - 1) / 2;
        shown = shown.left(keep) + QStringLiteral("…") + shown.right(keep);
    }
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

} // namespace

IoResult RecentProjectList::load()
{
    // The list is cleared first, so any failure below leaves it empty.
    paths_.clear();
    QFile file(list_path_);
    if (!file.exists())
        return IoResult::Success();
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's reason is English; the ones a user meets here, in Chinese.
        const QFileInfo info(list_path_);
        const char *reason = info.isDir() ? "这是一个目录" : !info.isReadable() ? "没有访问权限" : "无法打开";
        return IoResult::Failure("无法读取文件[" + list_path_.toStdString() + "]：" + reason);
    }
    QByteArray bytes = file.read(kMaxListBytes);
    // A cut-off last line is no path.
    if (!file.atEnd()) {
        const qsizetype end = bytes.lastIndexOf('\n');
        // Everything after the last newline is dropped, and all of it is dropped when the part
        // read holds no newline.
        bytes.truncate(end < 0 ? 0 : end);
    }
    for (const QByteArray &line : bytes.split('\n')) {
        const QString path = QString::fromUtf8(line).trimmed();
        // Repeats are matched as written, without normalising, and reading stops once kLimit paths
        // are held.
        if (path.isEmpty() || paths_.contains(path))
            continue;
        paths_ << path;
        if (paths_.size() == kLimit)
            break;
    }
    return IoResult::Success();
}

IoResult RecentProjectList::add(const QString &path)
{
    const QString entry = Normalised(path);
    // Every earlier copy is removed, so the path appears once, at the front; the file is rewritten
    // even when nothing moved.
    paths_.removeAll(entry);
    paths_.prepend(entry);
    while (paths_.size() > kLimit)
        paths_.removeLast();
    return save();
}

IoResult RecentProjectList::remove(const QString &path)
{
    paths_.removeAll(path);
    // Lines read by load are not normalised, so both the given form and the normalised form are
    // removed.
    paths_.removeAll(Normalised(path));
    return save();
}

IoResult RecentProjectList::save() const
{
    QByteArray bytes;
    // Each path ends with '\n', so an empty list writes an empty file.
    for (const QString &path : paths_)
        bytes += path.toUtf8() + '\n';
    return WriteFileAtomically(list_path_.toStdString(),
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

RecentProjectsMenu::RecentProjectsMenu(QMenu &menu, QAction *before, const RecentProjectList &list,
                                       std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent), menu_(menu), before_(before), list_(list), open_(std::move(open))
{
    // The menu and the list are held by reference and must outlive this object; the menu is filled
    // at once.
    rebuild();
}

void RecentProjectsMenu::rebuild()
{
    for (QAction *item : items_) {
        menu_.removeAction(item);
        // The item may be the one whose pick is running.
        item->setObjectName(QString());
        item->deleteLater();
    }
    items_.clear();
    const QStringList &paths = list_.paths();
    // Without recent files the menu is as it always was.
    if (paths.isEmpty() && separator_) {
        // The separator goes when the list empties and is inserted before `before_` when paths
        // appear. The menu order is therefore the items, then the separator, then `before_`.
        menu_.removeAction(separator_);
        delete separator_;
        separator_ = nullptr;
    } else if (!paths.isEmpty() && !separator_) {
        separator_ = menu_.insertSeparator(before_);
        separator_->setObjectName(QStringLiteral("RecentFilesSeparator"));
    }
    for (int i = 0; i < paths.size(); ++i) {
        // Each action is owned by the menu. The lambda captures its own copy of the path, so later
        // changes to the list do not change what an old item opens.
        auto *item = new QAction(MenuText(i + 1, paths[i]), &menu_);
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setStatusTip(paths[i]);
        item->setToolTip(paths[i]);
        const QString path = paths[i];
        connect(item, &QAction::triggered, this, [this, path] { open_(path); });
        menu_.insertAction(separator_, item);
        items_ << item;
    }
}

} // namespace rebound
