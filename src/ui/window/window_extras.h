#pragma once
// Two parts of the main window that add items to its menus: the exports of
// the 数据 menu (spreadsheet, CSV, chart picture) and the recent projects in
// the 文件 menu.

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace rebound {

class CommandContext;
class ExportCommands;
class RecentProjectList;
class RecentProjectsMenu;
class StrengthChart;

// 数据: the exports after the calculation.
class DataExports final : public QObject {
    Q_OBJECT
public:
    DataExports(QMenu &data_menu, CommandContext &context, StrengthChart &chart, QObject *parent = nullptr);
    ~DataExports() override;

private:
    std::unique_ptr<ExportCommands> exports_;
};

// 文件: the projects opened or saved last, above 退出; the list lives in the
// settings directory.
class RecentProjects final : public QObject {
    Q_OBJECT
public:
    // `open` opens a listed project that still exists (the unsaved-work
    // question first).
    RecentProjects(QMenu &file_menu, QAction *exit, const QString &setting_dir, CommandContext &context,
                   std::function<void(const QString &path)> open, QObject *parent = nullptr);
    ~RecentProjects() override;

    // The project's file joins the list (after a save or an open).
    void rememberProject();

private:
    void openRecent(const QString &path);

    CommandContext &context_;
    std::function<void(const QString &path)> open_;
    std::unique_ptr<RecentProjectList> recent_;
    RecentProjectsMenu *menu_ = nullptr;
};

} // namespace rebound
