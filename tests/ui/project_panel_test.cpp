// The header panel: typed text reaches the project only by a commit, dates
// survive a commit and a refresh in every locale, texts GBK cannot hold are
// refused, untouched bytes stay as they were.

#include "tests/support/gbk.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/gbk_text.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/project_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace uitest;
using rebound::TansyString;
using rebound::test::Gbk;

// Exercises the project header panel: typing into its fields, committing with CommitProjectPanel,
// refreshing with RefreshProjectPanel, and the limits of GBK. Project fields are compared as GBK
// bytes through Gbk(), DisplayText and GbkToUtf8. Typed keys reach the project at once, and each
// field edited is one undo step. Dates and the project class are written only when the user picks
// them, so stored text that does not parse, or bytes that are not valid GBK, survive a commit
// unchanged. Later slots cover the results mark after a recalculation, the zone-count field and
// the tab order through the panel.
class ProjectPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Each key typed is in the project at once, so that steps keep the
    // order they were made in; each field typed is a step of its own.
    void typedTextReachesTheProjectAtOnce()
    {
        Fixture f;
        auto *name = f.window().findChild<QLineEdit *>("txt_project_name");
        auto *part = f.window().findChild<QLineEdit *>("Edit_CeshiBuwei");
        // selectAll makes the typed name replace the fixture's default instead of adding to it.
        name->selectAll();
        TypeText(name, QStringLiteral("教学楼"));
        TypeText(part, QStringLiteral("二层墙体"));
        QCOMPARE(f.project().project_name, Gbk("教学楼"));
        QCOMPARE(f.project().test_part, Gbk("二层墙体"));
        QVERIFY(f.window().HasUnsavedChanges());
        QVERIFY(!f.window().projectPanel()->hasUncommittedChanges(f.project()));
        // Two fields were typed, so there are two undo steps, however many keys each took.
        QCOMPARE(f.window().history().UndoCount(), 2u);
    }

    // The stored text follows the locale: slashes for zh_CN, en_US and C, dots for de_DE.
    void committedDateShowsUnchangedAfterRefresh_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("stored");
        QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << "2016/03/05";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "2016/03/05";
        QTest::newRow("C") << QLocale::c() << "2016/03/05";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "2016.03.05";
    }
    void committedDateShowsUnchangedAfterRefresh()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, stored);
        // The fixture is built with the locale, so the pickers and f.dates format with it.
        Fixture f(locale);
        const QDate picked(2016, 3, 5);
        auto *construction = f.window().findChild<rebound::DatePicker *>("dt_construction_date");
        construction->setDate(picked);
        f.window().CommitProjectPanel();
        QCOMPARE(rebound::DisplayText(f.project().construction_date), stored);
        // The other date was not picked: its text stays as it was.
        QCOMPARE(rebound::DisplayText(f.project().agent_date), f.dates.formatShort(kToday));

        // The refresh parses the stored text back, and it must give the same day in this locale.
        f.window().RefreshProjectPanel();
        QCOMPARE(construction->date(), picked);
        QCOMPARE(f.window().findChild<rebound::DatePicker *>("dt_agent_date")->date(), kToday);

        // And through a project file.
        f.prompter.save_answers << f.path("dates.prj");
        f.trigger("FileSave1");
        f.prompter.answers << rebound::Answer::No;
        f.trigger("FileNew1");
        f.prompter.open_answers << f.path("dates.prj");
        // Reopening the saved file must restore the picked date without any message.
        f.trigger("FileOpen1");
        QCOMPARE(construction->date(), picked);
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join('\n')));
    }

    void dateTextThatDoesNotParseStopsNothing()
    {
        Fixture f;
        rebound::ReboundFile &project = f.project();
        project.construction_date = "not a date";
        project.agent_date = Gbk("2015/7/1");
        project.examine_reason = Gbk("委托检测");
        project.assessed_strength = 7.25f;
        f.window().RefreshProjectPanel();

        auto *construction = f.window().findChild<rebound::DatePicker *>("dt_construction_date");
        // Text that does not parse leaves the picker without a date rather than stopping the
        // refresh. "2015/7/1", without leading zeros, still parses.
        QVERIFY(!construction->hasDate());
        QCOMPARE(f.window().findChild<QDateEdit *>("dt_agent_date")->date(), QDate(2015, 7, 1));
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_examine_reason")->text(), QStringLiteral("委托检测"));
        // 7.25 is shown with one decimal as "7.3".
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_Fn")->text(), QStringLiteral("7.3"));

        // Until the user picks a date the stored text stays.
        f.window().CommitProjectPanel();
        QCOMPARE(project.construction_date, TansyString("not a date"));
        QCOMPARE(project.agent_date, Gbk("2015/7/1"));
        construction->setDate(QDate(2020, 1, 2));
        f.window().CommitProjectPanel();
        // A picked date is written zero-padded, so 2 January 2020 becomes "2020/01/02" in the
        // default locale.
        QCOMPARE(project.construction_date, TansyString("2020/01/02"));
    }

    void untouchedFieldsKeepTheirBytes()
    {
        Fixture f;
        // Bytes that are no valid GBK show replacement characters; nobody
        // edits them, so they are written back unchanged.
        const TansyString odd("\x81\x20\xFF", 3);
        f.project().design_unit = odd;
        f.window().RefreshProjectPanel();
        f.window().CommitProjectPanel();
        QCOMPARE(f.project().design_unit, odd);

        // Editing such a field is still possible.
        auto *design = f.window().findChild<QLineEdit *>("txt_design_unit");
        // end(false) moves the cursor past the odd characters without selecting them, so the typed
        // character is appended and the earlier bytes stay in front.
        design->end(false);
        TypeText(design, QStringLiteral("院"));
        QVERIFY(f.prompter.messages.isEmpty());
        f.window().CommitProjectPanel();
        QVERIFY(rebound::GbkToUtf8(f.project().design_unit).ends_with("院"));
    }

    void characterGbkCannotHoldIsRefusedAtOnce()
    {
        Fixture f;
        auto *address = f.window().findChild<QLineEdit *>("txt_project_address");
        TypeText(address, QStringLiteral("北京"));
        TypeText(address, QStringLiteral("한"));
        Flush();
        QCOMPARE(address->text(), QStringLiteral("北京"));
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("不能输入字符“한”：报表和工程文件无法保存它。")});

        // Pasted text is judged the same way.
        f.prompter.clear();
        address->setFocus();
        // A pasted string is refused as a whole: "路" could be held but is dropped with the emoji.
        // The message names only the character that cannot be held.
        address->insert(QStringLiteral("路😀"));
        Flush();
        QCOMPARE(address->text(), QStringLiteral("北京"));
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("不能输入字符“😀”：报表和工程文件无法保存它。")});
    }

    void projectClassShowsAndWritesOnlyWhenPicked()
    {
        Fixture f;
        auto *combo = f.window().findChild<QComboBox *>("ComboBox_ProjectClass");
        QCOMPARE(combo->itemText(0), QStringLiteral("在建或新建砌体工程"));
        QCOMPARE(combo->itemText(1), QStringLiteral("既有砌体工程"));

        // 5 matches neither entry yet shows as the second item. The commit keeps 5 because nothing
        // was picked.
        f.project().project_class = 5;
        f.window().RefreshProjectPanel();
        QCOMPARE(combo->currentText(), QStringLiteral("既有砌体工程"));
        f.window().CommitProjectPanel();
        QCOMPARE(f.project().project_class, 5);

        combo->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, the pick signal the panel writes on, so the
        // test emits it itself.
        emit combo->activated(1);
        QCOMPARE(f.project().project_class, 1);
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        QCOMPARE(f.project().project_class, 0);
    }

    void calculationShowsResultsAndKeepsTypedText()
    {
        Fixture f;
        f.trigger("act_create_component");
        auto *name = f.window().findChild<QLineEdit *>("txt_project_name");
        name->selectAll();
        TypeText(name, QStringLiteral("未保存的名称"));
        f.prompter.answers << rebound::Answer::Yes;
        // The Yes answers the calculation's question. The calculation refreshes the panel but
        // keeps the name just typed, and the zone count reads 2.
        f.trigger("act_single_caculate");
        QCOMPARE(name->text(), QStringLiteral("未保存的名称"));
        QCOMPARE(f.window().findChild<QLineEdit *>("Edit_AreaNum")->text(), QStringLiteral("2"));
    }

    void resultsOfOtherReadingsAreMarked()
    {
        Fixture f;
        auto *mark = f.window().findChild<QLabel *>("ResultsMark");
        auto *status = f.window().findChild<QLabel *>("StatusResults");
        auto *mean = f.window().findChild<QLineEdit *>("Edit_CequPinjun");
        auto *assessed = f.window().findChild<QLineEdit *>("txt_Fn");
        // One zone: nothing to calculate, nothing to mark.
        QVERIFY(mark->isHidden());
        f.trigger("act_create_component");
        f.prompter.answers << rebound::Answer::Yes;
        f.trigger("act_single_caculate");
        QVERIFY(mark->isHidden());
        QVERIFY(status->text().isEmpty());
        // These texts are kept so that undo can be compared against the values calculated here.
        const QString calculated_mean = mean->text();
        const QString calculated_assessed = assessed->text();

        // A zone more: the stored statistics stay, marked; the mean and the
        // minimum would come from other zones, so they are left empty.
        f.trigger("act_create_component");
        QVERIFY(!mark->isHidden());
        QCOMPARE(status->text(), QStringLiteral("需重新计算"));
        QVERIFY(mean->text().isEmpty());
        QCOMPARE(assessed->text(), calculated_assessed);

        // Undo removes the second zone, so the mark goes and the mean shows again. Redo followed
        // by a recalculation clears the mark for good.
        f.trigger("EditUndo1");
        QVERIFY(mark->isHidden());
        QCOMPARE(mean->text(), calculated_mean);
        f.trigger("EditRedo1");
        f.prompter.answers << rebound::Answer::Yes;
        f.trigger("act_single_caculate");
        QVERIFY(mark->isHidden());
        QVERIFY(status->text().isEmpty());
        QVERIFY(!mean->text().isEmpty());
    }

    void zoneCountFollowsEveryChangeOfTheZones()
    {
        Fixture f;
        const auto count = [&f] { return f.window().findChild<QLineEdit *>("Edit_AreaNum")->text(); };
        QCOMPARE(count(), QStringLiteral("1"));
        f.trigger("act_create_component");
        QCOMPARE(count(), QStringLiteral("2"));
        f.prompter.save_answers << f.path("z");
        f.trigger("act_export_component");
        // Neither zone is the exported one any more.
        f.project().GetComponent(0)->component_name = "A";
        f.project().GetComponent(1)->component_name = "B";
        f.prompter.open_many_answers << QStringList{f.path("z.xcmp")};
        f.trigger("act_import_component");
        QCOMPARE(f.project().ComponentCount(), 3u);
        QCOMPARE(count(), QStringLiteral("3"));
        // After the removal and after undo, the field is compared with the project's own count
        // instead of a fixed number.
        f.trigger("act_remove_component");
        QCOMPARE(count(), QString::number(f.project().ComponentCount()));
        f.trigger("EditUndo1");
        QCOMPARE(count(), QString::number(f.project().ComponentCount()));
    }

    void tabGoesLineByLineWithOneStopPerField()
    {
        Fixture f;
        f.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
        f.window().findChild<QLineEdit *>("txt_project_name")->setFocus();
        // The field that has the focus: a date's own line edit stands for its picker.
        const auto focused = [] {
            QWidget *w = QApplication::focusWidget();
            while (w && w->objectName().isEmpty())
                w = w->parentWidget();
            return w ? w->objectName() : QString();
        };
        QStringList seen{focused()};
        // Seventeen presses from the name field visit eighteen fields, one stop each; the
        // eighteenth press leaves the line edits for the project-class combo.
        for (int i = 0; i < 17; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << focused();
        }
        const QStringList expected{
            "txt_project_name",     "txt_report_serial",  "txt_constructor",       "dt_construction_date",
            "txt_examine_serial",   "txt_examine_reason", "txt_examine_basis",     "txt_examine_condition",
            "txt_agent_unit",       "dt_agent_date",      "txt_project_address",   "txt_design_unit",
            "txt_supervision_unit", "txt_monitor",        "txt_concrete_producer", "Edit_DesignPower",
            "Edit_Yuanliao",        "Edit_CeshiBuwei",
        };
        QCOMPARE(seen, expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("ComboBox_ProjectClass"));
    }
};

REBOUND_UI_TEST_GROUP(ProjectPanelTest);

#include "project_panel_test.moc"
