/*
 * Adds menu items to the main window. DataExports puts three export actions in the 数据 menu, each
 * bound to a method of the ExportCommands it owns. RecentProjects owns the recent list, which it
 * loads once when built, and the RecentProjectsMenu that shows it. A pick runs guarded by the
 * prompter and goes to openRecent and then to `open`. rememberProject and a missing file both
 * rebuild the menu after changing the list.
 */
#include "ui/window/window_extras.h"

#include "ui/base/prompter.h"
#include "ui/base/svg_icon.h"
#include "ui/base/trace.h"
#include "ui/commands/action_binding.h"
#include "ui/commands/export_commands.h"
#include "ui/window/recent_project_list.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>

namespace rebound {

namespace {

// The hint serves as both status tip and tool tip; an icon is loaded from :/icons/<icon>.svg only
// when a name is given.
QAction *MenuAction(QObject *owner, const char *name, const char *caption, const char *hint, const char *icon)
{
    auto *action = new QAction(QString::fromUtf8(caption), owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QString::fromUtf8(hint));
    action->setToolTip(QString::fromUtf8(hint));
    if (icon)
        action->setIcon(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(icon))));
    return action;
}

} // namespace

DataExports::DataExports(QMenu &data_menu, CommandContext &context, StrengthChart &chart, QObject *parent)
    : QObject(parent), exports_(std::make_unique<ExportCommands>(context, chart))
{
    QAction *act_export_xlsx =
        MenuAction(&data_menu, "act_export_xlsx", "导出电子表格(.xlsx)…", "导出电子表格", "export");
    QAction *act_export_csv = MenuAction(&data_menu, "act_export_csv", "导出CSV…", "导出CSV文件", nullptr);
    QAction *act_export_chart = MenuAction(&data_menu, "act_export_chart", "导出图表PNG…", "导出强度图表图片", nullptr);
    ExportCommands &exports = *exports_;
    BindAction(act_export_xlsx, this, context, [&exports] { exports.act_export_xlsxExecute(); });
    BindAction(act_export_csv, this, context, [&exports] { exports.act_export_csvExecute(); });
    BindAction(act_export_chart, this, context, [&exports] { exports.act_export_chartExecute(); });
    data_menu.addSeparator();
    data_menu.addActions({act_export_xlsx, act_export_csv, act_export_chart});
}

DataExports::~DataExports() = default;

RecentProjects::RecentProjects(QMenu &file_menu, QAction *exit, const QString &setting_dir, CommandContext &context,
                               std::function<void(const QString &path)> open, QObject *parent)
    : QObject(parent), context_(context), open_(std::move(open)),
      recent_(std::make_unique<RecentProjectList>(QDir(setting_dir).filePath(RecentProjectList::FileName())))
{
    // A failed load is only traced. The list, already cleared by load, stays empty and is written
    // again at the next add.
    if (const IoResult loaded = recent_->load(); !loaded.ok)
        trace("%s", loaded.message.c_str());
    // The menu is made after the load, so its first rebuild shows the loaded paths.
    menu_ = new RecentProjectsMenu(
        file_menu, exit, *recent_,
        [this](const QString &path) { RunGuarded(context_.prompter(), [this, path] { openRecent(path); }); }, this);
}

RecentProjects::~RecentProjects() = default;

void RecentProjects::openRecent(const QString &path)
{
    // A cell being edited is committed first, so its value is in the project before the open or
    // the removal.
    context_.CommitCellEditor();
    if (!QFileInfo::exists(path)) {
        // Nothing to save the open project for: say so at once and forget it.
        context_.prompter().inform(
            QStringLiteral("工程文件[%1]导入失败！\n文件不存在，已从最近打开的文件中移除。").arg(path));
        (void)recent_->remove(path);
        // A failed rewrite of the list is ignored; the menu still rebuilds from the list in
        // memory.
        menu_->rebuild();
        return;
    }
    open_(path);
}

void RecentProjects::rememberProject()
{
    const QString &path = context_.file_name();
    if (path.isEmpty())
        return;
    // The list is a convenience: a settings directory that cannot be written
    // keeps it for this run only and bothers nobody.
    if (const IoResult saved = recent_->add(path); !saved.ok)
        trace("%s", saved.message.c_str());
    menu_->rebuild();
}

} // namespace rebound
