// Dates typed into the date fields: read whole on Enter or when the focus
// leaves, never mixed with the date that was there, refused with a message
// when they name no real day.

#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/gbk_text.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/project_panel.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

using namespace uitest;
using rebound::DatePicker;

namespace {

DatePicker *Picker(Fixture &f, const char *name)
{
    return f.window().findChild<DatePicker *>(QString::fromLatin1(name));
}

// Puts the keyboard focus in a date field of the active window.
void FocusPicker(Fixture &f, DatePicker *picker)
{
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    picker->setFocus();
}

// Types into a date field as a person does, key by key; "\t" leaves the
// field for the next one instead of pressing Enter.
void TypeDate(Fixture &f, DatePicker *picker, const QString &keys, bool by_enter = true)
{
    FocusPicker(f, picker);
    Flush();
    QTest::keyClicks(picker, keys);
    if (by_enter)
        QTest::keyClick(picker, Qt::Key_Return);
    else
        f.window().findChild<QLineEdit *>("txt_project_name")->setFocus();
    Flush();
}

} // namespace

class DateEntryTest : public QObject {
    Q_OBJECT
private slots:
    void typedDateIsReadWhole_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        const QLocale zh(QLocale::Chinese, QLocale::China);
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("zh slashes") << zh << "2016/03/05" << true;
        QTest::newRow("zh dashes, short") << zh << "2016-3-5" << true;
        QTest::newRow("zh eight digits") << zh << "20160305" << true;
        QTest::newRow("zh short form, focus leaves") << zh << "2016/3/5" << false;
        QTest::newRow("en short form") << en << "3/5/2016" << true;
        QTest::newRow("en eight digits, focus leaves") << en << "20160305" << false;
        QTest::newRow("en slashes") << en << "2016/03/05" << true;
    }
    void typedDateIsReadWhole()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        Fixture f(locale);
        DatePicker *agent = Picker(f, "dt_agent_date");
        QCOMPARE(agent->date(), kToday);
        TypeDate(f, agent, typed, byEnter);
        QCOMPARE(agent->date(), QDate(2016, 3, 5));
        QVERIFY(!agent->typing());
        f.window().CommitProjectPanel();
        QCOMPARE(rebound::DisplayText(f.project().agent_date), QStringLiteral("2016/03/05"));
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join('\n')));
    }

    // The keys that used to keep the old month and day: 2016, Right, 03,
    // Right, 05 over 2026/12/11.
    void sectionKeysDoNotKeepTheOldDate()
    {
        Fixture f;
        DatePicker *agent = Picker(f, "dt_agent_date");
        FocusPicker(f, agent);
        QTest::keyClicks(agent, QStringLiteral("2016"));
        QTest::keyClick(agent, Qt::Key_Right);
        QTest::keyClicks(agent, QStringLiteral("03"));
        QTest::keyClick(agent, Qt::Key_Right);
        QTest::keyClicks(agent, QStringLiteral("05"));
        QTest::keyClick(agent, Qt::Key_Return);
        Flush();
        QCOMPARE(agent->date(), QDate(2016, 3, 5));
    }

    // The calendar stays: its button opens it over half-typed text, which it
    // drops for the date that was there.
    void calendarOpensWhileTyping()
    {
        Fixture f;
        DatePicker *agent = Picker(f, "dt_agent_date");
        FocusPicker(f, agent);
        QTest::keyClicks(agent, QStringLiteral("2016"));
        // A modifier alone is no text: the field neither takes it nor loops.
        QTest::keyClick(agent, Qt::Key_Shift);
        QVERIFY(agent->typing());
        QCOMPARE(agent->text(), QStringLiteral("2016"));
        QTest::mouseClick(agent, Qt::LeftButton, {}, QPoint(agent->width() - 6, agent->height() / 2));
        Flush();
        QVERIFY(agent->calendarWidget()->isVisible());
        QVERIFY(!agent->typing());
        QCOMPARE(agent->text(), f.dates.formatShort(kToday));
        agent->calendarWidget()->window()->close();
        Flush();
        QCOMPARE(agent->date(), kToday);
    }

    void dateThatIsNoRealDayIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("30 February") << "2016/02/30";
        QTest::newRow("month 13") << "20161305";
        QTest::newRow("part of a date") << "2016";
        QTest::newRow("words") << "明天";
    }
    void dateThatIsNoRealDayIsRefused()
    {
        QFETCH(QString, typed);
        Fixture f;
        DatePicker *agent = Picker(f, "dt_agent_date");
        const rebound::TansyString before = f.project().agent_date;
        FocusPicker(f, agent);
        TypeText(agent, typed);
        QTest::keyClick(agent, Qt::Key_Return);
        Flush();
        QCOMPARE(agent->date(), kToday);
        QCOMPARE(agent->text(), f.dates.formatShort(kToday));
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages.first().contains(typed), qPrintable(f.prompter.messages.first()));
        f.window().CommitProjectPanel();
        QVERIFY(f.project().agent_date == before);
        QVERIFY(!f.window().projectPanel()->hasUncommittedChanges(f.project()));
    }

    // A stored text that names no date shows a blank field that still takes
    // a typed date; the zone's date field types the same way.
    void blankFieldAndZoneFieldTakeTypedDates()
    {
        Fixture f;
        f.project().construction_date = "not a date";
        f.window().RefreshProjectPanel();
        DatePicker *construction = Picker(f, "dt_construction_date");
        QVERIFY(!construction->hasDate());
        TypeDate(f, construction, QStringLiteral("20160305"));
        QCOMPARE(construction->date(), QDate(2016, 3, 5));
        f.window().CommitProjectPanel();
        QCOMPARE(rebound::DisplayText(f.project().construction_date), QStringLiteral("2016/03/05"));

        f.trigger("act_create_component");
        TypeDate(f, Picker(f, "dt_examine_date"), QStringLiteral("2016-3-5"), false);
        const int zone = f.window().current_item();
        QCOMPARE(rebound::DisplayText(f.project().GetComponent(zone)->examine_date), QStringLiteral("2016/03/05"));
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join('\n')));
    }
};

REBOUND_UI_TEST_GROUP(DateEntryTest);

#include "date_entry_test.moc"
