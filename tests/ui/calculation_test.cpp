// The calculation command: its refusals, its question and what it shows.

#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"

#include <QLineEdit>
#include <QTest>

using namespace uitest;
using rebound::Answer;

namespace {

// Zones whose positions all read `reading`, so their strengths differ.
void MakeZones(Fixture &f, std::initializer_list<int> readings)
{
    // Reset runs first so that the zones added below are the only ones the calculation sees; the
    // tests then use indices 0, 1, … in the order of `readings`.
    f.project().Reset();
    for (int reading : readings) {
        rebound::ComponentInfo &zone = f.project().AddDefaultZone();
        // Only the first position of each zone is filled, and every reading in it gets the same
        // value: {30, 32} gives one zone reading all 30s and one reading all 32s.
        zone.areas[0].readings.fill(static_cast<std::uint8_t>(reading));
    }
    // The zones were built on the project directly, behind the window's back, so the window is
    // refreshed to show them before any command runs.
    f.window().RefreshAll();
}

} // namespace

class CalculationTest : public QObject {
    Q_OBJECT
private slots:
    void refusesTooFewZones()
    {
        // A fresh fixture holds too few zones, so the command refuses with its message and never
        // reaches the recalculation question.
        Fixture f;
        f.trigger("act_single_caculate");
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("不能计算，测区数应该至少2个！")});
        QVERIFY(f.prompter.questions.isEmpty());
    }

    void refusesZonesWithoutPositions()
    {
        Fixture f;
        MakeZones(f, {30, 32, 34, 36});
        // Zones at indices 1 and 3 lose their positions, and the message names them with the
        // 1-based numbers 2 and 4, joined by "、".
        f.project().GetComponent(1)->areas.clear();
        f.project().GetComponent(3)->areas.clear();
        // The first zone's strength is taken beforehand so the test can show that the refusal
        // computed nothing.
        const float before = f.project().GetComponent(0)->areas[0].strength;
        f.trigger("act_single_caculate");
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("不能计算，以下测区没有测位：2、4")});
        QVERIFY(f.prompter.questions.isEmpty());
        QCOMPARE(f.project().GetComponent(0)->areas[0].strength, before);
    }

    void answerNoChangesNothing()
    {
        Fixture f;
        MakeZones(f, {30, 32});
        // The answer is queued before the trigger, and the prompter hands it out when the question
        // is asked.
        f.prompter.answers << Answer::No;
        f.trigger("act_single_caculate");
        QCOMPARE(f.prompter.questions, QStringList{QStringLiteral("是否要对整个单元进行重新计算？")});
        QCOMPARE(f.project().assessed_strength, 0.0f);
        QCOMPARE(f.cell(0, 15), QStringLiteral("0.0"));
    }

    void anUntouchedPlaceholderBesideMeasuredZonesIsNamedFirst()
    {
        Fixture f;
        // Zones 2 and 4 read 10, like an untouched placeholder. Zone 4 is then given a name so
        // that only zone 2 still looks newly created.
        MakeZones(f, {30, 10, 32, 10});
        // The fourth was observed: its readings happen to be 10, its name is not new.
        f.project().GetComponent(3)->component_name = "D";
        // With No, the calculation stops at the placeholder question and assessed_strength stays
        // 0.
        f.prompter.answers << Answer::No;
        f.trigger("act_single_caculate");
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY2(f.prompter.questions[0].startsWith(QStringLiteral("第2个测区仍是新建时的默认测区")),
                 qPrintable(f.prompter.questions[0]));
        QCOMPARE(f.project().assessed_strength, 0.0f);

        // Observed, it is a zone like the others.
        f.project().GetComponent(1)->areas[0].readings[0] = 11;
        // One changed reading is enough for zone 2 to stop counting as a placeholder, so only the
        // ordinary question is asked and Yes computes a result.
        f.prompter.answers << Answer::Yes;
        f.trigger("act_single_caculate");
        QCOMPARE(f.prompter.questions.last(), QStringLiteral("是否要对整个单元进行重新计算？"));
        QVERIFY(f.project().assessed_strength > 0.0f);
    }

    void resultsAppearEverywhereAndTheZoneStaysSelected()
    {
        Fixture f;
        MakeZones(f, {30, 32, 34});
        // Row 2 is the third zone, with readings of 34. The test checks that the calculation keeps
        // this zone and its first position selected.
        f.list()->selectRow(2);
        f.selectCell(0, 4);
        f.prompter.answers << Answer::Yes;
        f.trigger("act_single_caculate");
        const rebound::ReboundFile &p = f.project();
        QVERIFY(p.assessed_strength > 0.0f);
        QCOMPARE(f.window().current_item(), 2);
        QCOMPARE(f.window().selected_area(), 0);
        // The result fields are QLineEdits found by object name. The assessed strength is shown
        // with one decimal and the other results with two.
        const auto shown = [&](const char *name) { return f.window().findChild<QLineEdit *>(name)->text(); };
        QCOMPARE(shown("txt_Fn"), QString::asprintf("%.1f", double(p.assessed_strength)));
        QCOMPARE(shown("txt_sfcu"), QString::asprintf("%.2f", double(p.strength_std_dev)));
        QCOMPARE(shown("txt_Cv"), QString::asprintf("%.2f", double(p.variation_coefficient)));
        QCOMPARE(shown("Edit_CequPinjun"), QString::asprintf("%.2f", double(p.zone_strength_mean)));
        QCOMPARE(shown("Edit_MinCequ"), QString::asprintf("%.2f", double(p.zone_strength_min)));
        QCOMPARE(shown("Edit_AreaNum"), QStringLiteral("3"));
        QCOMPARE(shown("Edit_FNI"), QString::asprintf("%.2f", double(p.GetComponent(2)->mean_strength)));
        // All readings of the selected position are 34, so column 14 shows 34.0.
        QCOMPARE(f.cell(0, 14), QStringLiteral("34.0"));
        QCOMPARE(f.cell(0, 15), QString::asprintf("%.1f", double(p.GetComponent(2)->areas[0].strength)));

        // A later edit changes no shown result until the next calculation.
        f.typeIntoCell(0, 1, QStringLiteral("50"));
        // Typing 50 into the first reading leaves column 14 at 34.0, because shown results change
        // only when the calculation runs again.
        QCOMPARE(f.cell(0, 14), QStringLiteral("34.0"));
    }
};

REBOUND_UI_TEST_GROUP(CalculationTest);

#include "calculation_test.moc"
