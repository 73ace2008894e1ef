// What the program entry relies on: the project file named on the command
// line, Qt's own texts in Chinese, file types told from names alone, and
// the user guide behind the help menu.

#include "tests/support/qt_files.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/user_guide.h"
#include "ui/window/startup.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFile>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTextBrowser>
#include <QTranslator>

using namespace uitest;

// Tests the pieces the program entry uses alongside the main window: taking the project file from
// the argument list, loading Qt's Chinese translation, naming file types for the file dialogs from
// the file name alone, and opening the user guide. Only the user-guide slot builds a Fixture; the
// others call the functions directly with fixed inputs.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void projectFileArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList{"rebound"} << "";
        QTest::newRow("a file") << QStringList{"rebound", "/home/u/工程.prj"} << "/home/u/工程.prj";
        // Options are skipped and only the first file name is returned, so b.prj is ignored.
        QTest::newRow("options first") << QStringList{"rebound", "--verbose", "a.prj", "b.prj"} << "a.prj";
        // After "--", even a name that begins with a dash counts as the file. A lone "--" yields
        // no file.
        QTest::newRow("after --") << QStringList{"rebound", "--", "-odd.prj"} << "-odd.prj";
        QTest::newRow("-- alone") << QStringList{"rebound", "--"} << "";
    }
    void projectFileArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QCOMPARE(rebound::ProjectFileArgument(arguments), file);
    }

    void qtsOwnTextsAreChinese()
    {
        const QLocale before;
        QVERIFY2(rebound::InstallQtTranslation(*QCoreApplication::instance()), "qtbase_zh_CN is not installed");
        QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        const QString open = buttons.button(QDialogButtonBox::Open)->text();
        const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
        QCalendarWidget calendar;
        // Month 1 in the calendar's locale must come out as 一月 once the translation is installed.
        const QString month = calendar.locale().standaloneMonthName(1);

        // The translators are removed and the locale is restored before any check runs. A failed
        // check therefore leaves no Chinese translation behind for the tests that follow.
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(translator);
        QLocale::setDefault(before);
        QVERIFY2(open.contains(QStringLiteral("打开")), qPrintable(open));
        QVERIFY2(cancel.contains(QStringLiteral("取消")), qPrintable(cancel));
        QCOMPARE(month, QStringLiteral("一月"));
    }

    // Contents that would fool a guess from the first bytes: the type shown
    // must follow the name.
    void fileTypesComeFromNamesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        const QByteArray pcx("\x0a\x05\x01\x08\0\0\0\0\x7f\x02\xdf\x01", 12);
        const QMimeDatabase mime;
        QTest::newRow("project that starts like a PCX image") << "p.prj" << pcx << "工程文件";
        QTest::newRow("upper-case project") << "P.PRJ" << pcx << "工程文件";
        QTest::newRow("zone file") << "z.xcmp" << QByteArray("%PDF-1.4") << "测区文件";
        QTest::newRow("instrument file") << "d.KST" << QByteArray("GIF89a") << "设备文件";
        // Named as the program takes it: an upper-case .XCMP is not opened as a zone file.
        QTest::newRow("not a zone file") << "z.XCMP" << QByteArray("%PDF-1.4") << "XCMP 文件";
        QTest::newRow("no extension, PDF inside") << "notes" << QByteArray("%PDF-1.4\n") << "文件";
        QTest::newRow("unknown extension") << "x.zzq" << QByteArray("GIF89a") << "zzq 文件";
        // For a known extension, the expected type is the MIME database's own comment for that
        // type, so this row follows the system's wording.
        QTest::newRow("PDF named as text")
            << "a.txt" << QByteArray("%PDF-1.4\n") << mime.mimeTypeForName(QStringLiteral("text/plain")).comment();
    }
    void fileTypesComeFromNamesOnly()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        // Each file is really written to disk, so the provider could read its contents. The type
        // must still follow the name, every file must get an icon, and the directory itself is
        // called 文件夹.
        QTemporaryDir dir;
        QVERIFY(rebound::test::WriteFile(dir.filePath(name), bytes));
        const rebound::FileTypeProvider provider;
        QCOMPARE(provider.type(QFileInfo(dir.filePath(name))), type);
        QVERIFY(!provider.icon(QFileInfo(dir.filePath(name))).isNull());
        QCOMPARE(provider.type(QFileInfo(dir.path())), QStringLiteral("文件夹"));
    }

    void userGuideOpensFromTheHelpMenu()
    {
        Fixture f;
        // The test program has no installed guide beside it: the menu says so
        // instead of doing nothing.
        f.trigger("HelpGuide1");
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages.front().contains(QStringLiteral("使用说明")));

        // The dialog lives while it is shown.
        QString text;
        // The handler reads the guide's text while the dialog is still alive, then rejects the
        // dialog instead of waiting.
        f.prompter.on_dialog = [&text](QDialog &dialog) {
            if (auto *guide = qobject_cast<rebound::UserGuideDialog *>(&dialog))
                text = guide->browser()->toPlainText();
            return int(QDialog::Rejected);
        };
        // The guide from the source tree is shown directly, and its text must mention each topic
        // in the list below.
        rebound::ShowUserGuide(f.prompter, &f.window(), QStringLiteral(REBOUND_SOURCE_DIR "/docs/使用说明.md"));
        QCOMPARE(f.prompter.dialogs.size(), 1);
        for (const char *topic : {"新建工程", "录入回弹值", "导入仪器文件", "计算", "打印", "报表模版"})
            QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);

        // A missing guide file adds a second message that names the missing path.
        const QString missing = f.path("没有这个文件.md");
        rebound::ShowUserGuide(f.prompter, &f.window(), missing);
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY(f.prompter.messages.back().contains(missing));
    }
};

REBOUND_UI_TEST_GROUP(StartupTest);

#include "startup_test.moc"
