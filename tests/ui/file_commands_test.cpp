// New, Open, Save, Save As and closing: file names, the ".prj" rule, the
// questions about unsaved work and replacing files, and every failure.

#include "tests/support/as_user.h"
#include "tests/support/qt_files.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/gbk_text.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace uitest;
using rebound::Answer;

namespace {

// The exact unsaved-work question; tests compare the recorded questions against this text, so the
// window's wording and this constant must change together.
const QString kAskSave = QStringLiteral("是否保存当前工程？");

// Selects all text in the project name field first, so the typed name replaces the old one instead
// of being appended to it.
void TypeProjectName(Fixture &f, const QString &name)
{
    auto *edit = f.window().findChild<QLineEdit *>("txt_project_name");
    edit->selectAll();
    TypeText(edit, name);
}

// Reads the project name back through a fresh ReboundFile, so the check sees what is on disk
// rather than what the window shows. A failed load returns "<unreadable>", which no expected name
// equals, so the comparison fails with a readable value.
QString StoredName(const QString &path)
{
    const rebound::FixedDateProvider today("2026/12/11");
    rebound::ReboundFile read(today);
    const rebound::IoResult loaded = read.Load(path.toStdString());
    return loaded.ok ? rebound::DisplayText(read.project_name) : QStringLiteral("<unreadable>");
}

} // namespace

// Each slot builds its own Fixture and queues dialog paths and question answers on the prompter
// before triggering a command. It then compares the questions, messages and dialog count that the
// prompter recorded.
class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Only a name ending in exactly ".prj" is kept as it is. Case matters: "report.PRJ" becomes
    // "report.PRJ.prj", and "report.txt" keeps ".txt" with ".prj" added after it.
    void saveAsAppliesTheProjectExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "report"
                                      << "report.prj";
        QTest::newRow(".prj") << "report.prj"
                              << "report.prj";
        QTest::newRow(".txt") << "report.txt"
                              << "report.txt.prj";
        QTest::newRow(".PRJ") << "report.PRJ"
                              << "report.PRJ.prj";
    }
    void saveAsAppliesTheProjectExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Fixture f;
        TypeProjectName(f, QStringLiteral("另存"));
        f.prompter.save_answers << f.path(chosen);
        f.trigger("FileSaveAs1");
        QCOMPARE(f.window().file_name(), f.path(written));
        QCOMPARE(StoredName(f.path(written)), QStringLiteral("另存"));
        // One entry in filters means exactly one dialog was opened, and this compares the filter
        // string it was given.
        QCOMPARE(f.prompter.filters, QStringList{QStringLiteral("工程文件(*.prj);;所有文件(*.*)")});
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(!f.window().HasUnsavedChanges());
    }

    // Trace: the cancelled first Save counts one dialog. The second Save opens a dialog and names
    // the project, making two. The third Save writes a.prj with no dialog, so the count stays at
    // 2.
    void saveAsksForANameOnlyOnce()
    {
        Fixture f;
        // No save answer is queued, so the dialog returns no path. The window treats that as a
        // cancel: it keeps no name and shows no message.
        f.trigger("FileSave1"); // dialog cancelled
        QVERIFY(f.window().file_name().isEmpty());
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(f.prompter.file_dialogs, 1);

        f.prompter.save_answers << f.path("a");
        f.trigger("FileSave1");
        QCOMPARE(f.window().file_name(), f.path("a.prj"));
        TypeProjectName(f, QStringLiteral("第二次"));
        f.trigger("FileSave1");
        QCOMPARE(f.prompter.file_dialogs, 2);
        QCOMPARE(StoredName(f.path("a.prj")), QStringLiteral("第二次"));
    }

    // The replace question is asked only when the extension rule turned the chosen name into an
    // existing file. When the dialog itself returned that file with save_dialog_confirmed set, the
    // dialog is taken to have asked already.
    void replacingAFileTheDialogDidNotOfferIsAsked()
    {
        Fixture f;
        QVERIFY(rebound::test::WriteFile(f.path("x.prj"), "keep me"));

        // The dialog returned "x"; the rule made it x.prj, which exists.
        f.prompter.save_answers << f.path("x");
        // With No, x.prj keeps "keep me" and the window still has no file name.
        f.prompter.answers << Answer::No;
        f.trigger("FileSaveAs1");
        QCOMPARE(f.prompter.questions,
                 QStringList{QStringLiteral("文件[%1]已存在，是否替换它？").arg(f.path("x.prj"))});
        QFile old(f.path("x.prj"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("keep me"));
        old.close();
        QVERIFY(f.window().file_name().isEmpty());

        // Clears what the prompter recorded in the first phase, so the checks that follow see only
        // this phase's questions.
        f.prompter.clear();
        f.prompter.save_answers << f.path("x");
        f.prompter.answers << Answer::Yes;
        f.trigger("FileSaveAs1");
        QCOMPARE(StoredName(f.path("x.prj")), QStringLiteral("新工程"));

        // The dialog itself asked about x.prj: no second question.
        f.prompter.clear();
        f.prompter.save_dialog_confirmed = true;
        f.prompter.save_answers << f.path("x.prj");
        f.trigger("FileSaveAs1");
        QVERIFY(f.prompter.questions.isEmpty());
    }

    // The folder does not exist, so the write fails. One message starts with the failure line and
    // a newline, yet the window still takes the path as its file name.
    void failedSaveIsReportedAndKeepsTheName()
    {
        Fixture f;
        const QString path = f.path("missing/dir/p.prj");
        f.prompter.save_answers << path;
        f.trigger("FileSave1");
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages.front().startsWith(QStringLiteral("工程文件保存失败！\n")));
        QCOMPARE(f.window().file_name(), path);
    }

    // A project file the user may not write: Save says so and offers Save
    // As; the file keeps its bytes whatever the answer. (Run as root, the
    // test acts as an ordinary user for the save.)
    void saveOverAReadOnlyFileOffersSaveAs_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("save as") << int(Answer::Yes);
        QTest::newRow("keep") << int(Answer::No);
    }
    // The first Save writes locked.prj with the test's own rights and captures its bytes. Only
    // then is the file made read-only.
    void saveOverAReadOnlyFileOffersSaveAs()
    {
        QFETCH(int, answer);
        Fixture f;
        const QString path = f.path("locked.prj");
        f.prompter.save_answers << path;
        f.trigger("FileSave1");
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        written.close();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The ordinary user reaches the folder and may write in it.
        QVERIFY(QFile::setPermissions(f.path("."), QFileDevice::Permissions(0x7777)));

        TypeProjectName(f, QStringLiteral("改过"));
        f.prompter.answers << Answer(answer);
        // copy.prj is used only if the answer leads to Save As; in the "keep" row it stays queued
        // and unused.
        f.prompter.save_answers << f.path("copy.prj");
        {
            // The guard lasts only for this block, so setup before it and the file checks after it
            // run with the test's own rights.
            const rebound::test::ActingUnprivileged acting;
            f.trigger("FileSave1");
        }
        QCOMPARE(f.prompter.questions,
                 QStringList{QStringLiteral("文件[%1]是只读的。\n是否另存为其他文件？").arg(path)});
        // A read-only target is handled through the question alone, with no failure message.
        QVERIFY(f.prompter.messages.isEmpty());
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
        const bool saved_as = Answer(answer) == Answer::Yes;
        QCOMPARE(QFile::exists(f.path("copy.prj")), saved_as);
        QCOMPARE(f.window().file_name(), saved_as ? f.path("copy.prj") : path);
        // After No, the renamed project was written nowhere, so it stays unsaved. After Yes,
        // copy.prj holds it.
        QCOMPARE(f.window().HasUnsavedChanges(), !saved_as);
        if (saved_as)
            QCOMPARE(StoredName(f.path("copy.prj")), QStringLiteral("改过"));
    }

    void newAsksAndFollowsTheAnswer()
    {
        Fixture f;
        // A second zone, so a component count of 2 later shows that the old project is still
        // loaded.
        f.trigger("act_create_component");
        TypeProjectName(f, QStringLiteral("旧工程"));

        f.prompter.answers << Answer::Cancel;
        f.trigger("FileNew1");
        QCOMPARE(f.prompter.questions, QStringList{kAskSave});
        QCOMPARE(f.project().ComponentCount(), 2u);

        // Yes on an untitled project asks for a name; cancelling abandons New.
        f.prompter.answers << Answer::Yes;
        f.trigger("FileNew1");
        QCOMPARE(f.project().ComponentCount(), 2u);
        QVERIFY(f.prompter.messages.isEmpty());

        // A save that fails is reported, and New stops.
        f.prompter.answers << Answer::Yes;
        // The missing folder makes the save fail, so New stops with the project intact.
        f.prompter.save_answers << f.path("none/x.prj");
        f.trigger("FileNew1");
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages.front().startsWith(QStringLiteral("工程文件保存失败！")));
        QCOMPARE(f.project().ComponentCount(), 2u);

        // A good save: the typed name is in the file, then the new project.
        f.window().setFileName(QString());
        f.prompter.answers << Answer::Yes;
        f.prompter.save_answers << f.path("old.prj");
        f.trigger("FileNew1");
        QCOMPARE(StoredName(f.path("old.prj")), QStringLiteral("旧工程"));
        // A new project has one zone, and its header returns to the default name and the first
        // project class.
        QCOMPARE(f.project().ComponentCount(), 1u);
        QVERIFY(f.window().file_name().isEmpty());
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_project_name")->text(), QStringLiteral("新工程"));
        QCOMPARE(f.window().findChild<QComboBox *>("ComboBox_ProjectClass")->currentIndex(), 0);

        // No discards without saving.
        TypeProjectName(f, QStringLiteral("丢弃"));
        // No discards the renamed project without writing; old.prj still holds "旧工程".
        f.prompter.answers << Answer::No;
        f.trigger("FileNew1");
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_project_name")->text(), QStringLiteral("新工程"));
        QCOMPARE(StoredName(f.path("old.prj")), QStringLiteral("旧工程"));
    }

    void openShowsTheFile()
    {
        Fixture f;
        // These values are set on the project model directly, then saved, so Open must bring back
        // each one.
        f.project().project_class = 1;
        f.project().assessed_strength = 4.56f;
        f.project().AddDefaultZone();
        f.project().GetComponent(1)->component_name = rebound::TansyString("B");
        f.prompter.save_answers << f.path("two.prj");
        f.trigger("FileSave1");

        f.prompter.answers << Answer::No;
        f.trigger("FileNew1");
        f.prompter.open_answers << f.path("two.prj");
        f.trigger("FileOpen1");
        // The single recorded question came from New, so Open over the untouched new project asked
        // nothing.
        QVERIFY(f.prompter.questions.size() == 1); // only New asked
        QCOMPARE(f.window().file_name(), f.path("two.prj"));
        QCOMPARE(f.list()->model()->rowCount(), 2);
        QCOMPARE(f.listCell(1, 1), QStringLiteral("B"));
        QCOMPARE(f.window().current_item(), 0);
        QCOMPARE(f.window().findChild<QComboBox *>("ComboBox_ProjectClass")->currentText(),
                 QStringLiteral("既有砌体工程"));
        // 4.56 is shown with one decimal, as "4.6".
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_Fn")->text(), QStringLiteral("4.6"));
        QCOMPARE(f.window().findChild<QLineEdit *>("Edit_AreaNum")->text(), QStringLiteral("2"));
        QVERIFY(!f.window().HasUnsavedChanges());
    }

    void newAndOpenShowOnlyTheirOwnProject()
    {
        // Another project's unit mean and minimum, 原材料 or 测试部位 next to
        // this project's assessed value would be a wrong report.
        Fixture f;
        f.project().GetComponent(0)->mean_strength = 23.5f;
        f.project().AddDefaultZone();
        f.project().GetComponent(1)->mean_strength = 16.0f;
        auto *raw = f.window().findChild<QLineEdit *>("Edit_Yuanliao");
        auto *part = f.window().findChild<QLineEdit *>("Edit_CeshiBuwei");
        TypeText(raw, QStringLiteral("水泥砂浆"));
        TypeText(part, QStringLiteral("一层墙体"));
        f.prompter.save_answers << f.path("two.prj");
        f.trigger("FileSave1");

        const auto shown = [&f](const char *name) { return f.window().findChild<QLineEdit *>(name)->text(); };
        // Values from no saved project; if New leaked them, the fields would show them instead of
        // "0.00".
        f.project().zone_strength_mean = 76.36f;
        f.project().zone_strength_min = 0.52f;
        f.prompter.answers << Answer::No;
        f.trigger("FileNew1");
        QCOMPARE(shown("Edit_CequPinjun"), QStringLiteral("0.00"));
        QCOMPARE(shown("Edit_MinCequ"), QStringLiteral("0.00"));
        QCOMPARE(raw->text(), QString());
        QCOMPARE(part->text(), QString());
        QVERIFY(f.project().raw_material.empty());

        // The same foreign values are set again, so Open must replace them rather than keep them.
        f.project().zone_strength_mean = 76.36f;
        f.project().zone_strength_min = 0.52f;
        f.prompter.open_answers << f.path("two.prj");
        f.trigger("FileOpen1");
        // The file's zones were never calculated: its stored statistics show
        // with the mark, and the mean and minimum, which the file does not
        // keep, stay empty rather than come from other zones.
        QVERIFY(!f.window().findChild<QLabel *>("ResultsMark")->isHidden());
        QCOMPARE(shown("Edit_CequPinjun"), QString());
        QCOMPARE(shown("Edit_MinCequ"), QString());
        // 19.75 = (23.5 + 16.0) / 2 comes from the reopened file's zones, not from the 76.36 set
        // before Open.
        QCOMPARE(f.project().zone_strength_mean, 19.75f);
        QCOMPARE(raw->text(), QStringLiteral("水泥砂浆"));
        QCOMPARE(part->text(), QStringLiteral("一层墙体"));
        QVERIFY(!f.window().HasUnsavedChanges());
    }

    void failedOpenKeepsTheProjectAndItsName_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        // The explicit length of 6 keeps the embedded zero bytes, which would otherwise end the
        // literal after its first byte.
        QTest::newRow("truncated") << QByteArray("\x04\x00\x00\x00"
                                                 "ab",
                                                 6);
    }
    void failedOpenKeepsTheProjectAndItsName()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        f.prompter.save_answers << f.path("kept.prj");
        f.trigger("FileSave1");
        f.trigger("act_create_component");
        const QString bad = f.path("bad.prj");
        if (!content.isEmpty())
            QVERIFY(rebound::test::WriteFile(bad, content));
        f.prompter.answers << Answer::No;
        f.prompter.open_answers << bad;
        f.trigger("FileOpen1");
        QCOMPARE(f.prompter.messages.size(), 1);
        // The failure message has exactly two lines: the line naming the file and a reason that is
        // not empty.
        const QStringList lines = f.prompter.messages.front().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("工程文件[%1]导入失败！").arg(bad));
        QVERIFY(!lines[1].isEmpty());
        // The failed Open keeps the old name, both zones and both list rows.
        QCOMPARE(f.window().file_name(), f.path("kept.prj"));
        QCOMPARE(f.project().ComponentCount(), 2u);
        QCOMPARE(f.list()->model()->rowCount(), 2);
    }

    // A project whose tail the program could not read: Save asks and offers
    // Save As; the original keeps its bytes unless the user says otherwise.
    void saveOverAFileWithAnUnreadableBlockAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("save as") << int(Answer::Yes);
        QTest::newRow("drop") << int(Answer::No);
        QTest::newRow("cancel") << int(Answer::Cancel);
    }
    void saveOverAFileWithAnUnreadableBlockAsks()
    {
        QFETCH(int, answer);
        Fixture f;
        // A file with nothing after its extension block: no change record.
        f.project().change_record.Clear();
        f.project().GetComponent(0)->areas[0].source = 0;
        const QString plain = f.path("plain.prj");
        f.prompter.save_answers << plain;
        f.trigger("FileSave1");
        QFile file(plain);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray established = file.readAll();
        file.close();
        const QByteArray newer = established + QByteArray("RBND.EXT\x02\0\0\0newer", 17);
        const QString path = f.path("newer.prj");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(newer);
        out.close();

        f.prompter.open_answers << path;
        f.trigger("FileOpen1");
        // Open reports the bytes it set aside in one message and still opens the file.
        QCOMPARE(f.prompter.messages.size(), 1); // the load says what it set aside
        // Queued only after Open, so only Save's question can take this answer.
        f.prompter.answers << Answer(answer);
        f.prompter.save_answers << f.path("copy.prj");
        f.trigger("FileSave1");
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY(f.prompter.questions.front().startsWith(
            QStringLiteral("工程文件[%1]最后一个测区之后有17字节无法识别").arg(path)));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        // No rewrites newer.prj without the unrecognised tail, so it equals the plain file's
        // bytes. Yes and Cancel leave the original untouched.
        QCOMPARE(again.readAll(), Answer(answer) == Answer::No ? established : newer);
        QCOMPARE(QFile::exists(f.path("copy.prj")), Answer(answer) == Answer::Yes);
        QCOMPARE(f.window().file_name(), Answer(answer) == Answer::Yes ? f.path("copy.prj") : path);

        // Once saved, the open file holds no such bytes: no more questions.
        f.prompter.questions.clear();
        f.trigger("FileSave1");
        // After Yes the window holds copy.prj, and after No the tail was dropped; either way a
        // second Save asks nothing. Cancel wrote nothing, so it asks again.
        QCOMPARE(f.prompter.questions.size(), Answer(answer) == Answer::Cancel ? 1 : 0);
    }

    void untouchedProjectIsNotOffered()
    {
        Fixture f;
        // Untouched: neither Open nor Close asks.
        f.trigger("FileOpen1");
        QVERIFY(f.prompter.questions.isEmpty());
        QVERIFY(f.window().close());
        QVERIFY(f.prompter.questions.isEmpty());
        QVERIFY(f.window().closing());
    }

    void unsavedWorkQuestion_data()
    {
        QTest::addColumn<QString>("change"); // "grid", "panel" or "zone"
        QTest::addColumn<int>("answer");
        QTest::newRow("grid, cancel") << "grid" << int(Answer::Cancel);
        QTest::newRow("panel, cancel") << "panel" << int(Answer::Cancel);
        QTest::newRow("zone, no") << "zone" << int(Answer::No);
        QTest::newRow("panel, yes") << "panel" << int(Answer::Yes);
    }
    void unsavedWorkQuestion()
    {
        QFETCH(QString, change);
        QFETCH(int, answer);
        // Each command gets a fresh Fixture, so queued answers and recorded counts never carry
        // over from one run to the next.
        for (const char *command : {"FileOpen1", "close"}) {
            Fixture f;
            // This first Save names the project, so a later Yes writes without a dialog and the
            // dialog count starts at 1.
            f.prompter.save_answers << f.path("saved.prj");
            f.trigger("FileSave1");
            if (change == "grid")
                f.typeIntoCell(0, 1, QStringLiteral("33"));
            else if (change == "panel")
                TypeProjectName(f, QStringLiteral("改名"));
            else
                f.trigger("act_create_component");
            f.prompter.answers << Answer(answer);
            bool closed = false;
            if (QByteArray(command) == "close")
                closed = f.window().close();
            else
                f.trigger(command);
            QCOMPARE(f.prompter.questions, QStringList{kAskSave});
            const bool goes_on = Answer(answer) != Answer::Cancel;
            QCOMPARE(closed, QByteArray(command) == "close" && goes_on);
            // Trace: Cancel stops everything, giving 1. Open after Yes or No shows its own dialog,
            // giving 2. Closing opens none, giving 1.
            QCOMPARE(f.prompter.file_dialogs, 1 + (QByteArray(command) == "FileOpen1" && goes_on ? 1 : 0));
            if (Answer(answer) == Answer::Yes && change == "panel")
                QCOMPARE(StoredName(f.path("saved.prj")), QStringLiteral("改名"));
            if (Answer(answer) == Answer::Cancel)
                QVERIFY(f.window().HasUnsavedChanges());
        }
    }

    void readingStillInItsEditorIsSaved()
    {
        Fixture f;
        f.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
        f.grid()->setFocus();
        const QModelIndex cell = f.grid()->model()->index(0, 2);
        f.grid()->setCurrentIndex(cell);
        f.grid()->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The text sits uncommitted in the editor; Save must take it into the project before
        // writing.
        editor->setText(QStringLiteral("47"));
        // Pressing the Save button leaves the editor open.
        f.prompter.save_answers << f.path("pending.prj");
        f.trigger("FileSave1");
        const rebound::FixedDateProvider today("2026/12/11");
        rebound::ReboundFile read(today);
        QVERIFY(read.Load(f.path("pending.prj").toStdString()).ok);
        // The value typed in column 2 of row 0 must appear in the file as readings[1] of zone 0's
        // first area.
        QCOMPARE(int(read.GetComponent(0)->areas[0].readings[1]), 47);
    }

    void exitClosesTheWindow()
    {
        Fixture f;
        f.trigger("FileExit1");
        QVERIFY(!f.window().isVisible());
    }

    void summaryOfManyProjectsNamesTheOnesThatDoNotOpen()
    {
        Fixture f;
        f.prompter.save_answers << f.path("a.prj");
        f.trigger("FileSave1");
        QVERIFY(rebound::test::WriteFile(f.path("bad.prj"), "short"));

        // Both files are read; the bad one is written short on purpose.
        f.prompter.open_many_answers << QStringList{f.path("a.prj"), f.path("bad.prj")};
        f.prompter.save_answers << f.path("sum.csv");
        f.trigger("act_project_summary");
        QFile csv(f.path("sum.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Three CRLF-separated lines: one ahead of the two project rows. The bad file's row keeps
        // its name with empty fields after it.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].startsWith(QStringLiteral("a.prj,新工程,,在建或新建砌体工程,,1,")));
        QVERIFY(lines[2].startsWith(QStringLiteral("bad.prj,,,")));
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages.front().contains(f.path("bad.prj")));

        // Without an extension the summary is a spreadsheet.
        f.prompter.open_many_answers << QStringList{f.path("a.prj")};
        // Without an extension the summary is written as "sum.xlsx". The message count stays at 1
        // because the prompter was not cleared and this run added no message.
        f.prompter.save_answers << f.path("sum");
        f.trigger("act_project_summary");
        QVERIFY(QFile::exists(f.path("sum.xlsx")));
        QCOMPARE(f.prompter.messages.size(), 1);
    }
};

REBOUND_UI_TEST_GROUP(FileCommandsTest);

#include "file_commands_test.moc"
