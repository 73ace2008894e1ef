// A failure inside a command, running out of memory included, becomes a
// message; the window goes on working.

#include "tests/support/qt_files.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"

#include <QFile>
#include <QTest>

#include <new>
#include <stdexcept>

using namespace uitest;

// Checks that an exception thrown while a command runs is caught and becomes a single message,
// after which the window keeps working. Each slot uses fail_next, a callable on the fixture's
// prompter that throws either std::bad_alloc or std::runtime_error. Out of memory gets its own
// wording; a runtime_error's text follows the general failure wording. Save and Save As put the
// save-failure line before either one. After the failure, each slot proves the window still
// responds: another action still succeeds, a close is refused, or an import reports as a whole.
class GuardTest : public QObject {
    Q_OBJECT
private slots:
    void failuresBecomeMessages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("out_of_memory");
        QTest::addColumn<QString>("message");
        QTest::newRow("new, out of memory") << "FileNew1" << true << "内存不足，操作未能完成。";
        QTest::newRow("open, error") << "FileOpen1" << false << "操作未能完成：磁盘出错";
        QTest::newRow("save, out of memory") << "FileSave1" << true << "工程文件保存失败！\n内存不足，操作未能完成。";
        QTest::newRow("save as, error") << "FileSaveAs1" << false << "工程文件保存失败！\n操作未能完成：磁盘出错";
        QTest::newRow("import, out of memory") << "act_import_component" << true << "内存不足，操作未能完成。";
        QTest::newRow("export, error") << "act_export_component" << false << "操作未能完成：磁盘出错";
        QTest::newRow("random, out of memory") << "act_create_random_area" << true << "内存不足，操作未能完成。";
        QTest::newRow("about, error") << "HelpAbout1" << false << "操作未能完成：磁盘出错";
    }
    void failuresBecomeMessages()
    {
        QFETCH(QString, action);
        QFETCH(bool, out_of_memory);
        QFETCH(QString, message);
        Fixture f;
        f.prompter.fail_next = [out_of_memory] {
            if (out_of_memory)
                throw std::bad_alloc();
            throw std::runtime_error("磁盘出错");
        };
        // trigger takes a C string, and the action names are ASCII object names, so toLatin1 keeps
        // them intact.
        f.trigger(action.toLatin1().constData());
        QCOMPARE(f.prompter.messages, QStringList{message});
        // The window still works.
        f.trigger("act_create_area");
        QCOMPARE(f.grid()->model()->rowCount(), 2);
    }

    void failureWhileClosingKeepsTheWindowOpen()
    {
        Fixture f;
        f.trigger("act_create_component");
        f.prompter.fail_next = [] { throw std::bad_alloc(); };
        // close() returns false: the failure during closing is reported and the window stays
        // visible.
        QVERIFY(!f.window().close());
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("内存不足，操作未能完成。")});
        QVERIFY(f.window().isVisible());
    }

    void failureInsideTheImportLoopIsAnImportFailure()
    {
        Fixture f;
        f.prompter.save_answers << f.path("z");
        f.trigger("act_export_component");
        // Not the zone just exported, which would be skipped as already there.
        f.project().GetComponent(0)->component_name = "other";
        QVERIFY(rebound::test::WriteFile(f.path("x.dat")));
        // The second file fails, and reporting that fails too.
        f.prompter.open_many_answers << QStringList{f.path("z.xcmp"), f.path("x.dat"), f.path("z.xcmp")};
        // fail_after is set to 1 so that the failure falls on the second file, as the comment
        // above describes.
        f.prompter.fail_after = 1;
        f.prompter.fail_next = [] { throw std::runtime_error("显示失败"); };
        f.trigger("act_import_component");
        // Only the import-failure message is recorded, and the failed display adds nothing. One
        // zone came in before the failure, so the project holds two.
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("测区导入失败！")});
        QCOMPARE(f.project().ComponentCount(), 2u);
    }
};

REBOUND_UI_TEST_GROUP(GuardTest);

#include "guard_test.moc"
