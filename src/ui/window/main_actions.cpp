/*
 * Builds each command of the main window as a QAction owned by the window, then places those same
 * actions on the menu bar, the tool bar and two context menus. MakeAction gives an action its
 * object name, caption, status tip, tool tip, optional icon and optional shortcut. PopupItem makes
 * context menu items that have their own caption but forward their trigger to a command action, so
 * a handler bound to that action runs from any of the places it is offered. The constructor fills
 * every pointer of the struct before placing any of them, so each menu and bar refers to actions
 * that already exist.
 */
#include "ui/window/main_actions.h"

#include "ui/base/svg_icon.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace rebound {

namespace {

// The hint serves as both status tip and tool tip. A null icon name gives no icon, and the default
// empty shortcut leaves the action without one. For icon "new" the resource path is
// :/icons/new.svg.
QAction *MakeAction(QMainWindow &window, const char *name, const char *caption, const char *hint, const char *icon,
                    const QKeySequence &shortcut = {})
{
    // Parented to the window, so the window owns and deletes every action.
    auto *action = new QAction(QString::fromUtf8(caption), &window);
    // The Latin-1 object name lets other code find the action by name with findChild.
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QString::fromUtf8(hint));
    action->setToolTip(QString::fromUtf8(hint));
    if (icon)
        action->setIcon(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(icon))));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// A context menu item: its own caption and hint, running `command`.
QAction *PopupItem(QMenu &menu, const char *name, const char *caption, const char *hint, QAction *command)
{
    // The menu creates and owns the item, which gets the command's icon as that icon is at this
    // moment.
    QAction *item = menu.addAction(command->icon(), QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    // A null hint leaves the item without any tips, as the random position item below is.
    if (hint) {
        item->setStatusTip(QString::fromUtf8(hint));
        item->setToolTip(QString::fromUtf8(hint));
    }
    // The item only forwards to the command's trigger(), so whatever is connected to the command's
    // triggered signal does the work.
    QObject::connect(item, &QAction::triggered, command, &QAction::trigger);
    return item;
}

} // namespace

MainActions::MainActions(QMainWindow &window)
{
    FileNew1 =
        MakeAction(window, "FileNew1", "新建(&N)", "新建工程文件", "new", QKeySequence(QStringLiteral("Ctrl+N")));
    FileOpen1 =
        MakeAction(window, "FileOpen1", "打开(&O)", "打开工程文件", "open", QKeySequence(QStringLiteral("Ctrl+O")));
    FileSave1 =
        MakeAction(window, "FileSave1", "保存(&S)", "保存工程文件", "save", QKeySequence(QStringLiteral("Ctrl+S")));
    // The desktop's usual keys where the commands had none.
    FileSaveAs1 = MakeAction(window, "FileSaveAs1", "另存为(&A)...", "另存工程文件", "save_as",
                             QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    FileExit1 = MakeAction(window, "FileExit1", "退出(&X)", "退出", "exit", QKeySequence(QStringLiteral("Ctrl+Q")));
    act_print = MakeAction(window, "act_print", "打印(&P)", "打印", "print", QKeySequence(QStringLiteral("Ctrl+P")));
    // Print preview and report settings get no shortcut.
    act_print_preview = MakeAction(window, "act_print_preview", "打印预览(&V)", "打印预览", "preview");
    T1 = MakeAction(window, "T1", "报表设置(&T)", "报表设置", "settings");
    EditUndo1 = MakeAction(window, "EditUndo1", "撤销(&U)", "撤销", "undo", QKeySequence(QStringLiteral("Ctrl+Z")));
    // Created without a shortcut and then given two: Ctrl+Y, the first, is the primary one.
    // EditActions keeps both keys away from a focused line edit's own redo, because it checks the
    // whole shortcuts() list.
    EditRedo1 = MakeAction(window, "EditRedo1", "重做(&R)", "重做", "redo");
    EditRedo1->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    EditCut1 = MakeAction(window, "EditCut1", "剪切(&T)", "剪切", "cut", QKeySequence(QStringLiteral("Ctrl+X")));
    EditCopy1 = MakeAction(window, "EditCopy1", "复制(&C)", "拷贝", "copy", QKeySequence(QStringLiteral("Ctrl+C")));
    EditPaste1 = MakeAction(window, "EditPaste1", "粘贴(&P)", "粘贴", "paste", QKeySequence(QStringLiteral("Ctrl+V")));
    act_create_component = MakeAction(window, "act_create_component", "新建构件(&C)", "新建构件", "zone_new");
    act_import_component = MakeAction(window, "act_import_component", "导入构件(&I)", "导入构件", "import");
    // No icon name: these two are offered only in the menus, never on the tool bar.
    act_import_folder =
        MakeAction(window, "act_import_folder", "导入文件夹…", "导入文件夹中的全部设备文件和测区文件", nullptr);
    act_project_summary =
        MakeAction(window, "act_project_summary", "多工程汇总…", "把多个工程的单元结果汇总成一张表", nullptr);
    act_export_component = MakeAction(window, "act_export_component", "导出构件(&E)", "导出构件", "export");
    act_remove_component = MakeAction(window, "act_remove_component", "删除构件(&D)", "删除构件", "zone_delete");
    act_create_area = MakeAction(window, "act_create_area", "新建测区(&A)", "新建测区", "position_new");
    act_remove_area = MakeAction(window, "act_remove_area", "删除测区(&R)", "删除测区", "position_delete");
    act_create_random_area = MakeAction(window, "act_create_random_area", "新建随机测区", "新建随机测区", "random");
    // The action's own caption is "计算单个构件(&S)"; the menu shows it as
    // "计算构件(&S)", and a Qt action has one caption.
    act_single_caculate =
        MakeAction(window, "act_single_caculate", "计算构件(&S)", "计算", "calculate", QKeySequence(Qt::Key_F9));
    // The icon text holds the full name, while the caption stays the menu's shorter wording.
    act_single_caculate->setIconText(QStringLiteral("计算单个构件"));
    // F1 opens the guide; the action has no icon.
    HelpGuide1 = MakeAction(window, "HelpGuide1", "使用说明(&G)", "使用说明", nullptr, QKeySequence(Qt::Key_F1));
    HelpAbout1 = MakeAction(window, "HelpAbout1", "关于(&A)", "关于", "about");

    // menuBar() creates the window's menu bar on its first call.
    QMenuBar *bar = window.menuBar();
    QMenu *file = File1 = bar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("File1"));
    // The menu title's status tip shows in the status bar while the title is hovered.
    file->menuAction()->setStatusTip(QStringLiteral("新建、打开、保存、打印工程"));
    file->addActions({FileNew1, FileOpen1, FileSave1, FileSaveAs1});
    file->addSeparator();
    // The multi-project summary gets its own group between the save commands and the print
    // commands.
    file->addAction(act_project_summary);
    file->addSeparator();
    file->addActions({act_print, T1, act_print_preview});
    file->addSeparator();
    file->addAction(FileExit1);

    QMenu *edit = Edit1 = bar->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->menuAction()->setStatusTip(QStringLiteral("撤销、重做、剪切、复制、粘贴"));
    edit->addActions({EditUndo1, EditRedo1});
    edit->addSeparator();
    edit->addActions({EditCut1, EditCopy1, EditPaste1});

    QMenu *data = Data1 = bar->addMenu(QStringLiteral("数据(&D)"));
    data->setObjectName(QStringLiteral("Data1"));
    data->menuAction()->setStatusTip(QStringLiteral("构件、测区、计算和修改记录"));
    // The import-folder command sits in the Data menu only, next to the single-zone import.
    data->addActions(
        {act_create_component, act_import_component, act_import_folder, act_export_component, act_remove_component});
    data->addSeparator();
    data->addActions({act_create_area, act_remove_area, act_create_random_area});
    data->addSeparator();
    data->addAction(act_single_caculate);

    QMenu *help = Help1 = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("Help1"));
    help->menuAction()->setStatusTip(QStringLiteral("使用说明和程序信息"));
    help->addActions({HelpGuide1, HelpAbout1});

    // The tool bar words the zone and position commands as 测区 and 测位.
    toolBar = window.addToolBar(QStringLiteral("ToolBar1"));
    // QMainWindow::saveState needs an object name to tell tool bars apart.
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // The bar can be neither dragged nor torn off.
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(24, 24));
    // With icons only, the caption is never shown on the bar; a user reads the command only from
    // its tool tip.
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // PreventContextMenu stops a right click on the bar from reaching the main window, so the
    // window's default tool bar menu does not appear.
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // setToolTip changes the action itself, so this tip also replaces the MakeAction hint in every
    // other place the action appears. The status tip keeps the original hint.
    // act_create_component's tool tip becomes 新建测区, while its status tip stays 新建构件.
    const auto tool = [this](QAction *action, const char *hint) {
        toolBar->addAction(action);
        action->setToolTip(QString::fromUtf8(hint));
    };
    tool(FileNew1, "新建工程文件");
    tool(FileOpen1, "打开工程文件");
    tool(FileSave1, "保存工程文件");
    toolBar->addSeparator();
    // Undo and redo are added without tool() and keep the hints MakeAction gave them.
    toolBar->addActions({EditUndo1, EditRedo1});
    toolBar->addSeparator();
    tool(act_print, "打印");
    tool(act_print_preview, "打印预览");
    toolBar->addSeparator();
    tool(act_create_component, "新建测区");
    tool(act_remove_component, "删除测区");
    tool(act_create_area, "新建测位");
    tool(act_remove_area, "删除测位");
    tool(act_import_component, "导入测区");
    tool(act_export_component, "导出测区");
    toolBar->addSeparator();
    tool(act_single_caculate, "计算");
    toolBar->addSeparator();
    tool(FileExit1, "退出");

    // Both context menus are owned by the window. MainWindow pops them up at the cursor when the
    // zone list or the position grid asks for a context menu.
    PopupMenu_Component = new QMenu(&window);
    PopupMenu_Component->setObjectName(QStringLiteral("PopupMenu_Component"));
    // The items use the tool bar's wording, not the menu captions of the commands they run.
    PopupItem(*PopupMenu_Component, "PopupImportComponent", "导入测区(&I)", "导入测区", act_import_component);
    PopupItem(*PopupMenu_Component, "PopupExportComponent", "导出测区(&E)", "导出测区", act_export_component);
    PopupMenu_Component->addSeparator();
    PopupItem(*PopupMenu_Component, "PopupCreateComponent", "新建测区(&C)", "新建测区", act_create_component);
    PopupItem(*PopupMenu_Component, "PopupRemoveComponent", "删除测区(&D)", "删除测区", act_remove_component);

    PopupMenu_AreaData = new QMenu(&window);
    PopupMenu_AreaData->setObjectName(QStringLiteral("PopupMenu_AreaData"));
    PopupItem(*PopupMenu_AreaData, "PopupCreateArea", "新建测位(&A)", "新建测位", act_create_area);
    PopupItem(*PopupMenu_AreaData, "PopupRemoveArea", "删除测位(&R)", "删除测位", act_remove_area);
    // A null hint: this item has no status tip or tool tip of its own.
    PopupItem(*PopupMenu_AreaData, "PopupCreateRandomArea", "新建随机测位", nullptr, act_create_random_area);
}

} // namespace rebound
