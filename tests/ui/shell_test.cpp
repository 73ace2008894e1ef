// Start-up state, the commands' captions, hints and shortcuts, the menus,
// the tool bar, the context menus, the About box and the edit commands.

#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/trace.h"
#include "ui/dialogs/about_box.h"
#include "ui/widgets/component_panel.h"
#include "ui/widgets/project_panel.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace uitest;

// Checks the main window as a Fixture builds it: the default project with one zone and its grid
// row, each command's caption, status hint, shortcut and icon, the order of the menus, tool bar
// and context menus, the About dialog, how focus enables cut, copy and paste, the header's fit in
// a small window, and the trace logging category. Each slot builds its own Fixture, so no state
// carries from one slot to the next. Dialogs and messages go to the fixture's scripted prompter
// instead of being shown, and the slots then inspect what the prompter recorded.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    // A new window holds one component, current item 0, selected_area() of -1 and no file name.
    // Its grid has one position row of twelve readings of 10, so the mean is 10.0, and carbonation
    // and strength are both 0.0. The header fields show their defaults.
    void startsWithOneDefaultZone()
    {
        Fixture f;
        rebound::MainWindow &w = f.window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kestrel 砂浆回弹仪处理软件"));
        QCOMPARE(f.project().ComponentCount(), 1u);
        QCOMPARE(w.current_item(), 0);
        QCOMPARE(w.selected_area(), -1);
        QVERIFY(w.file_name().isEmpty());

        QCOMPARE(f.list()->model()->rowCount(), 1);
        // The four list cells are compared as one list, so a failure shows the whole row at once.
        const QStringList list_row = {f.listCell(0, 0), f.listCell(0, 1), f.listCell(0, 2), f.listCell(0, 3)};
        QCOMPARE(list_row, (QStringList{"1", "新测区", "1", "2026/12/11"}));

        QCOMPARE(f.grid()->model()->rowCount(), 1);
        QStringList titles;
        // There are sixteen columns: a sequence number in 0, twelve readings in 1 to 12, then
        // carbonation, mean and strength in 13 to 15.
        for (int c = 0; c < 16; ++c)
            titles << f.grid()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"序号", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "碳化(mm)",
                                      "平均回弹", "砂浆强度(MPa)"}));
        QCOMPARE(f.cell(0, 0), QStringLiteral("1"));
        for (int c = 1; c <= 12; ++c)
            QCOMPARE(f.cell(0, c), QStringLiteral("10"));
        QCOMPARE(f.cell(0, 13), QStringLiteral("0.0"));
        QCOMPARE(f.cell(0, 14), QStringLiteral("10.0"));
        QCOMPARE(f.cell(0, 15), QStringLiteral("0.0"));

        QCOMPARE(w.findChild<QLineEdit *>("txt_project_name")->text(), QStringLiteral("新工程"));
        QCOMPARE(w.findChild<QDateEdit *>("dt_construction_date")->date(), kToday);
        QCOMPARE(w.findChild<QDateEdit *>("dt_agent_date")->date(), kToday);
        QCOMPARE(w.findChild<QLineEdit *>("Edit_AreaNum")->text(), QStringLiteral("1"));
        QCOMPARE(w.findChild<QLineEdit *>("txt_Fn")->text(), QStringLiteral("0.0"));
        QCOMPARE(w.findChild<QLineEdit *>("txt_sfcu")->text(), QStringLiteral("0.00"));
        QCOMPARE(w.findChild<QComboBox *>("ComboBox_ProjectClass")->currentIndex(), 0);
        QCOMPARE(w.findChild<QLineEdit *>("txt_component_name")->text(), QStringLiteral("新测区"));
        QCOMPARE(w.findChild<QLineEdit *>("txt_area_number")->text(), QStringLiteral("1"));
        QCOMPARE(w.findChild<QLineEdit *>("Edit_FNI")->text(), QStringLiteral("0.00"));
        QCOMPARE(w.findChild<QLineEdit *>("txt_dev_vision")->text(), QStringLiteral("xxx"));
        QCOMPARE(w.findChild<QDateEdit *>("dt_examine_date")->date(), kToday);
        // Starting up must not show any message through the prompter.
        QVERIFY(f.prompter.messages.isEmpty());
        // The settings file now exists under the base directory.
        QVERIFY(QFileInfo::exists(f.path("Setting/Config.ini")));
    }

    // Each row is tagged with an action's object name, and actionsCarryTheirTexts looks the action
    // up by that tag. A renamed action therefore fails the lookup rather than the text comparison.
    void actionsCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("FileNew1") << "新建(&N)"
                                  << "新建工程文件"
                                  << "Ctrl+N";
        QTest::newRow("FileOpen1") << "打开(&O)"
                                   << "打开工程文件"
                                   << "Ctrl+O";
        QTest::newRow("FileSave1") << "保存(&S)"
                                   << "保存工程文件"
                                   << "Ctrl+S";
        QTest::newRow("FileSaveAs1") << "另存为(&A)..."
                                     << "另存工程文件"
                                     << "Ctrl+Shift+S";
        QTest::newRow("FileExit1") << "退出(&X)"
                                   << "退出"
                                   << "Ctrl+Q";
        QTest::newRow("act_print") << "打印(&P)"
                                   << "打印"
                                   << "Ctrl+P";
        // An empty string makes an empty QKeySequence, so rows like this one require that the
        // action has no shortcut at all.
        QTest::newRow("act_print_preview") << "打印预览(&V)"
                                           << "打印预览"
                                           << "";
        QTest::newRow("T1") << "报表设置(&T)"
                            << "报表设置"
                            << "";
        QTest::newRow("EditCut1") << "剪切(&T)"
                                  << "剪切"
                                  << "Ctrl+X";
        QTest::newRow("EditCopy1") << "复制(&C)"
                                   << "拷贝"
                                   << "Ctrl+C";
        QTest::newRow("EditPaste1") << "粘贴(&P)"
                                    << "粘贴"
                                    << "Ctrl+V";
        QTest::newRow("act_create_component") << "新建构件(&C)"
                                              << "新建构件"
                                              << "";
        QTest::newRow("act_import_component") << "导入构件(&I)"
                                              << "导入构件"
                                              << "";
        QTest::newRow("act_export_component") << "导出构件(&E)"
                                              << "导出构件"
                                              << "";
        QTest::newRow("act_remove_component") << "删除构件(&D)"
                                              << "删除构件"
                                              << "";
        QTest::newRow("act_create_area") << "新建测区(&A)"
                                         << "新建测区"
                                         << "";
        QTest::newRow("act_remove_area") << "删除测区(&R)"
                                         << "删除测区"
                                         << "";
        QTest::newRow("act_create_random_area") << "新建随机测区"
                                                << "新建随机测区"
                                                << "";
        QTest::newRow("act_single_caculate") << "计算构件(&S)"
                                             << "计算"
                                             << "F9";
        QTest::newRow("HelpGuide1") << "使用说明(&G)"
                                    << "使用说明"
                                    << "F1";
        QTest::newRow("HelpAbout1") << "关于(&A)"
                                    << "关于"
                                    << "";
    }
    void actionsCarryTheirTexts()
    {
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcut);
        Fixture f;
        // currentDataTag() is the row name from the _data slot, used here as the action's object
        // name.
        auto *action = f.window().findChild<QAction *>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->statusTip(), hint);
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        // Every action must carry an icon except T1 and HelpGuide1.
        QVERIFY(!action->icon().isNull() || action->objectName() == "T1" || action->objectName() == "HelpGuide1");
    }

    // A key that two commands of the main window share runs neither: Qt
    // reports it as ambiguous. (The preview window is a window of its own,
    // with its own keys.)
    void noTwoCommandsShareAKey()
    {
        Fixture f;
        QMap<QKeySequence, QString> owner;
        // An action is skipped only when its parent is a widget in another top-level window.
        // Actions with no parent, or with a parent that is not a widget, are still counted.
        for (QAction *action : f.window().findChildren<QAction *>()) {
            const auto *holder = qobject_cast<QWidget *>(action->parent());
            if (holder && holder->window() != &f.window())
                continue;
            for (const QKeySequence &key : action->shortcuts()) {
                // On a clash, the failure message names the key and the object names of both
                // actions.
                QVERIFY2(!owner.contains(key), qPrintable(key.toString() + QStringLiteral(": ") + owner.value(key) +
                                                          QStringLiteral(", ") + action->objectName()));
                owner.insert(key, action->objectName());
            }
        }
        // The map must also contain F9, so a window with no shortcuts cannot pass this test.
        QVERIFY(owner.contains(QKeySequence(Qt::Key_F9)));
    }

    void menusToolBarAndContextMenusAreInOrder()
    {
        Fixture f;
        // Separators are written as "|", so each menu's order and grouping are compared as one
        // list.
        const auto texts = [](const QList<QAction *> &actions) {
            QStringList out;
            for (QAction *a : actions)
                out << (a->isSeparator() ? QStringLiteral("|") : a->text());
            return out;
        };
        const QList<QAction *> menus = f.window().menuBar()->actions();
        QCOMPARE(texts(menus), (QStringList{"文件(&F)", "编辑(&E)", "数据(&D)", "帮助(&H)"}));
        QCOMPARE(texts(menus[0]->menu()->actions()),
                 (QStringList{"新建(&N)", "打开(&O)", "保存(&S)", "另存为(&A)...", "|", "多工程汇总…", "|", "打印(&P)",
                              "报表设置(&T)", "选项(&I)…", "打印预览(&V)", "|", "退出(&X)"}));
        QCOMPARE(texts(menus[1]->menu()->actions()),
                 (QStringList{"撤销(&U)", "重做(&R)", "|", "剪切(&T)", "复制(&C)", "粘贴(&P)"}));
        QCOMPARE(texts(menus[2]->menu()->actions()),
                 (QStringList{"新建构件(&C)", "导入构件(&I)", "导入文件夹…", "导出构件(&E)", "删除构件(&D)", "|",
                              "新建测区(&A)", "删除测区(&R)", "新建随机测区", "|", "计算构件(&S)", "|",
                              "导出电子表格(.xlsx)…", "导出CSV…", "导出图表PNG…", "|", "修改记录(&L)…"}));
        QCOMPARE(texts(menus[3]->menu()->actions()), (QStringList{"使用说明(&G)", "关于(&A)"}));
        // The status bar's hint of each menu is Chinese, as every other.
        QCOMPARE(menus[0]->statusTip(), QStringLiteral("新建、打开、保存、打印工程"));
        for (QAction *menu : menus) {
            QVERIFY2(!menu->statusTip().isEmpty(), qPrintable(menu->text()));
            // A Latin letter anywhere in a menu's hint fails the check and prints that hint.
            QVERIFY2(!menu->statusTip().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                     qPrintable(menu->statusTip()));
        }

        QStringList tool_hints;
        // Tool buttons are compared by their tool tips, with separators again written as "|".
        for (QAction *a : f.window().findChild<QToolBar *>("ToolBar1")->actions())
            tool_hints << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
        QCOMPARE(tool_hints, (QStringList{"新建工程文件",
                                          "打开工程文件",
                                          "保存工程文件",
                                          "|",
                                          "撤销",
                                          "重做",
                                          "|",
                                          "打印",
                                          "打印预览",
                                          "|",
                                          "新建测区",
                                          "删除测区",
                                          "新建测位",
                                          "删除测位",
                                          "导入测区",
                                          "导出测区",
                                          "|",
                                          "计算",
                                          "|",
                                          "退出"}));

        auto *zone_menu = f.window().findChild<QMenu *>("PopupMenu_Component");
        auto *position_menu = f.window().findChild<QMenu *>("PopupMenu_AreaData");
        // Both context menus are found by object name and must exist before their items are
        // compared.
        QVERIFY(zone_menu && position_menu);
        QCOMPARE(texts(zone_menu->actions()),
                 (QStringList{"导入测区(&I)", "导出测区(&E)", "|", "新建测区(&C)", "删除测区(&D)"}));
        QCOMPARE(texts(position_menu->actions()), (QStringList{"新建测位(&A)", "删除测位(&R)", "新建随机测位"}));
        // A context menu item runs its command.
        position_menu->actions()[0]->trigger();
        // One position added through the position menu makes component 0 hold two areas.
        QCOMPARE(f.project().GetComponent(0)->AreaCount(), 2u);
        // Index 3 skips the separator at index 2, so it is the zone menu's create item, and it
        // adds a second component.
        zone_menu->actions()[3]->trigger();
        QCOMPARE(f.project().ComponentCount(), 2u);
    }

    void aboutBoxSaysWhatTheProgramIs()
    {
        Fixture f;
        // The About command hands its dialog to the prompter, which accepts it by default. The
        // dialog is then checked through the pointer the prompter recorded.
        f.trigger("HelpAbout1");
        QCOMPARE(f.prompter.dialogs.size(), 1);
        auto *about = qobject_cast<rebound::AboutBox *>(f.prompter.dialogs.front());
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("关于..."));
        // The size is compared exactly, so any change to the dialog's fixed size fails here.
        QCOMPARE(about->size(), QSize(544, 358));
        QCOMPARE(about->findChild<QLabel *>("ProductName")->text(), QStringLiteral("Kestrel 砂浆回弹仪处理软件"));
        QCOMPARE(about->findChild<QLabel *>("Version")->text(), QStringLiteral("v 1.2  20161223"));
        const QString comments = about->findChild<QLabel *>("Comments")->text();
        QVERIFY(comments.contains(QStringLiteral("砂浆")) && comments.contains(QStringLiteral("1.0.0.1")));
    }

    // Cut, copy and paste follow the widget with focus. Paste needs a writable field or the grid,
    // cut and copy need selected text, and a read-only field allows copy only.
    void editCommandsFollowTheFocusedField()
    {
        Fixture f;
        rebound::MainWindow &w = f.window();
        // The window is activated first, so the setFocus calls below change which widget has
        // focus.
        w.activateWindow();
        // A known clipboard text gives paste something to insert and gives the cut something to
        // compare against.
        QApplication::clipboard()->setText(QStringLiteral("工地"));
        auto *cut = w.findChild<QAction *>("EditCut1");
        auto *copy = w.findChild<QAction *>("EditCopy1");
        auto *paste = w.findChild<QAction *>("EditPaste1");

        // The grid itself is no edit field; it takes pasted readings.
        f.grid()->setFocus();
        Flush();
        QVERIFY(!cut->isEnabled() && !copy->isEnabled() && paste->isEnabled());

        auto *name = w.findChild<QLineEdit *>("txt_project_address");
        name->setFocus();
        Flush();
        // With focus in an empty writable field, paste is on, but cut and copy are off because
        // nothing is selected.
        QVERIFY(!cut->isEnabled() && !copy->isEnabled() && paste->isEnabled());
        paste->trigger();
        QCOMPARE(name->text(), QStringLiteral("工地"));
        name->selectAll();
        // Selecting all enables cut and copy. Cutting then empties the field and leaves 工地 on the
        // clipboard.
        QVERIFY(cut->isEnabled() && copy->isEnabled());
        cut->trigger();
        QCOMPARE(name->text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("工地"));

        // A read-only field can be copied from, never cut or pasted into.
        auto *result = w.findChild<QLineEdit *>("Edit_AreaNum");
        result->setFocus();
        result->selectAll();
        Flush();
        QVERIFY(!cut->isEnabled() && copy->isEnabled() && !paste->isEnabled());

        // The grid's cell editor is an edit field too.
        const QModelIndex cell = f.grid()->model()->index(0, 1);
        f.grid()->setCurrentIndex(cell);
        f.grid()->edit(cell);
        Flush();
        // Only paste is checked while the cell editor is open.
        QVERIFY(paste->isEnabled());
    }

    void headerFitsAScreenOf1366By768()
    {
        Fixture f;
        rebound::MainWindow &w = f.window();
        // The panel's preferred width must leave 30 pixels of a 1366-wide screen. The scroll area
        // holding it must keep at least 150 pixels of height, and the grid more than 200.
        w.resize(1366, 740);
        Flush();
        auto *panel = w.projectPanel();
        // Six lines wide enough for the screen; what does not fit in height
        // scrolls.
        QVERIFY2(panel->sizeHint().width() <= 1366 - 30, qPrintable(QString::number(panel->sizeHint().width())));
        // A widget set in a QScrollArea has the viewport as its parent, so the panel's grandparent
        // is the scroll area itself.
        auto *area = qobject_cast<QScrollArea *>(panel->parentWidget()->parentWidget());
        QVERIFY(area);
        QVERIFY(area->height() >= 150);
        QVERIFY(f.grid()->height() > 200);
    }

    void traceCategoryIsOffByDefault()
    {
        // No fixture is built here. The category returned by lcTrace() must have debug output off
        // and be named rebound.trace.
        QVERIFY(!rebound::lcTrace().isDebugEnabled());
        QCOMPARE(QString::fromLatin1(rebound::lcTrace().categoryName()), QStringLiteral("rebound.trace"));
    }
};

// Registers the class under its own name, so the test main and the per-group ctest entries can
// find it.
REBOUND_UI_TEST_GROUP(ShellTest);

#include "shell_test.moc"
