// The zone list and panel: New zone, Delete zone, the panel's edits and a
// zone date that does not parse.

#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/gbk_text.h"
#include "ui/widgets/component_panel.h"
#include "ui/widgets/date_picker.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace uitest;

namespace {

// Names the project's zones Z1, Z2, … and shows them.
void NameZones(Fixture &f, int count)
{
    // Default zones are added only until there are `count`; then the first `count` zones are
    // renamed.
    while (f.project().ComponentCount() < static_cast<std::size_t>(count))
        f.project().AddDefaultZone();
    for (int i = 0; i < count; ++i)
        f.project().GetComponent(static_cast<std::size_t>(i))->component_name = "Z" + std::to_string(i + 1);
    f.window().RefreshAll();
}

// Column 1 of the zone list holds the names.
QStringList ListNames(Fixture &f)
{
    QStringList names;
    for (int row = 0; row < f.list()->model()->rowCount(); ++row)
        names << f.listCell(row, 1);
    return names;
}

} // namespace

class ZoneTest : public QObject {
    Q_OBJECT
private slots:
    void newZoneIsAppendedAndSelected()
    {
        Fixture f;
        NameZones(f, 3);
        f.trigger("act_create_component");
        // The new zone comes last, under its default name.
        QCOMPARE(ListNames(f), (QStringList{"Z1", "Z2", "Z3", "新测区"}));
        // Column 0 numbers rows from 1; column 2 shows "1", and the new zone's grid has one row.
        QCOMPARE(f.listCell(3, 0), QStringLiteral("4"));
        QCOMPARE(f.listCell(3, 2), QStringLiteral("1"));
        // The date column shows the fixture's fixed today, 2026-12-11, as 2026/12/11.
        QCOMPARE(f.listCell(3, 3), QStringLiteral("2026/12/11"));
        QCOMPARE(f.window().current_item(), 3);
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_component_name")->text(), QStringLiteral("新测区"));
        QCOMPARE(f.grid()->model()->rowCount(), 1);
        // Rows carry no tick, so the earlier zones store 0; the new one keeps 1.
        for (std::size_t i = 0; i < 3; ++i)
            QCOMPARE(f.project().GetComponent(i)->stored_tick, 0);
        QCOMPARE(f.project().GetComponent(3)->stored_tick, 1);
        // The header's zone count follows at once.
        QCOMPARE(f.window().findChild<QLineEdit *>("Edit_AreaNum")->text(), QStringLiteral("4"));
    }

    // Row 1 is deleted, and the selection goes to row 0, not to the row after the deleted one.
    void deleteZoneSelectsTheFirstRow()
    {
        Fixture f;
        NameZones(f, 3);
        f.list()->selectRow(1);
        QCOMPARE(f.window().current_item(), 1);
        f.trigger("act_remove_component");
        QCOMPARE(ListNames(f), (QStringList{"Z1", "Z3"}));
        QCOMPARE(f.window().current_item(), 0);
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_component_name")->text(), QStringLiteral("Z1"));
        // Delete zone asks no question.
        QVERIFY(f.prompter.questions.isEmpty());
    }

    void deletingTheLastZoneClearsAndDisablesThePanel()
    {
        Fixture f;
        // After this one Delete zone, the fixture's new project has no zones left.
        f.trigger("act_remove_component");
        QCOMPARE(f.project().ComponentCount(), 0u);
        QCOMPARE(f.window().current_item(), -1);
        auto *panel = f.window().componentPanel();
        QVERIFY(!panel->isEnabled());
        QVERIFY(f.window().findChild<QLineEdit *>("txt_component_name")->text().isEmpty());
        QVERIFY(!f.window().findChild<rebound::DatePicker *>("dt_examine_date")->hasDate());
        // The grid keeps one row, but its cells can no longer be edited.
        QCOMPARE(f.grid()->model()->rowCount(), 1);
        QVERIFY(!(f.grid()->model()->index(0, 1).flags() & Qt::ItemIsEditable));

        // Zone commands that need a zone do nothing, and say so where asked.
        for (const char *name : {"act_create_area", "act_remove_area", "act_remove_component"})
            f.trigger(name);
        QVERIFY(f.prompter.messages.isEmpty());
        f.trigger("act_export_component");
        // Of the zone commands tried here, only Export reports the missing zone.
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("未选择测区")});

        f.trigger("act_create_component");
        QVERIFY(panel->isEnabled());
        QCOMPARE(f.window().current_item(), 0);
    }

    void panelEditsWriteIntoTheZoneAndTheList()
    {
        Fixture f;
        NameZones(f, 2);
        f.list()->selectRow(1);
        auto *name = f.window().findChild<QLineEdit *>("txt_component_name");
        name->selectAll();
        TypeText(name, QStringLiteral("轴3墙"));
        // The list follows each character, before any commit.
        QCOMPARE(f.listCell(1, 1), QStringLiteral("轴3墙"));
        QCOMPARE(rebound::DisplayText(f.project().GetComponent(1)->component_name), QStringLiteral("轴3墙"));

        auto *model = f.window().findChild<QLineEdit *>("txt_device_type");
        model->selectAll();
        TypeText(model, QStringLiteral("ZC5"));
        QCOMPARE(f.project().GetComponent(1)->device_type, rebound::TansyString("ZC5"));

        // The list and the zone both get the date as YYYY/MM/DD.
        f.window().findChild<rebound::DatePicker *>("dt_examine_date")->setDate(QDate(2024, 5, 6));
        QCOMPARE(f.listCell(1, 3), QStringLiteral("2024/05/06"));
        QCOMPARE(f.project().GetComponent(1)->examine_date, rebound::TansyString("2024/05/06"));

        // The refusal of a character GBK cannot hold reaches nothing.
        TypeText(name, QStringLiteral("한"));
        Flush();
        QCOMPARE(f.listCell(1, 1), QStringLiteral("轴3墙"));
        // The refusal shows exactly one message.
        QCOMPARE(f.prompter.messages.size(), 1);

        // Selecting another zone fills the panel and writes nothing back.
        f.list()->selectRow(0);
        QCOMPARE(name->text(), QStringLiteral("Z1"));
        QCOMPARE(rebound::DisplayText(f.project().GetComponent(1)->component_name), QStringLiteral("轴3墙"));
        QCOMPARE(f.project().GetComponent(0)->component_name, rebound::TansyString("Z1"));
    }

    void zoneDateThatDoesNotParseStillSelectsTheZone()
    {
        Fixture f;
        NameZones(f, 2);
        // A date the picker cannot read, set directly on the zone.
        f.project().GetComponent(1)->examine_date = "31.02.x";
        f.project().GetComponent(1)->AddArea(rebound::AreaData());
        f.window().RefreshComponentList();
        f.list()->selectRow(1);
        QCOMPARE(f.window().current_item(), 1);
        QVERIFY(!f.window().findChild<rebound::DatePicker *>("dt_examine_date")->hasDate());
        QCOMPARE(f.grid()->model()->rowCount(), 2);
        // The list shows the stored text as it is.
        QCOMPARE(f.listCell(1, 3), QStringLiteral("31.02.x"));
        // The panel is not stuck loading: edits still reach the zone.
        auto *name = f.window().findChild<QLineEdit *>("txt_component_name");
        // The cursor is moved to the end, so "b" is added to "Z2".
        name->end(false);
        TypeText(name, QStringLiteral("b"));
        QCOMPARE(f.project().GetComponent(1)->component_name, rebound::TansyString("Z2b"));
        // Editing the name leaves the unreadable date untouched.
        QCOMPARE(f.project().GetComponent(1)->examine_date, rebound::TansyString("31.02.x"));
    }

    void dateColumnShowsWholeDatesAlsoWithAScrollBar()
    {
        Fixture f;
        // Sixty zones need a vertical scroll bar, which takes width from the viewport.
        NameZones(f, 60); // more rows than the list shows: a scroll bar
        f.project().GetComponent(0)->examine_date = "2026/12/12";
        // A date with extra text, longer than a plain date.
        f.project().GetComponent(1)->examine_date = "2016-03-05 (second visit)";
        f.window().RefreshAll();
        Flush();
        QTableView *list = f.list();
        QVERIFY(list->verticalScrollBar()->isVisible());
        const QFontMetrics metrics(list->font());
        for (int row : {0, 1}) {
            const QString date = f.listCell(row, 3);
            // Each shown date must be narrower than the column, measured in the list's font.
            QVERIFY2(list->columnWidth(3) > metrics.horizontalAdvance(date), qPrintable(date));
        }
        // The whole column is inside the visible part of the list.
        QVERIFY(list->columnViewportPosition(3) + list->columnWidth(3) <= list->viewport()->width());
    }
};

REBOUND_UI_TEST_GROUP(ZoneTest);

#include "zone_test.moc"
