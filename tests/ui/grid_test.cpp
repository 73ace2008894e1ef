// The position grid: typed readings, the carbonation drop-down, New and
// Delete position and the random position.

#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/dialogs/random_seed_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace uitest;

namespace {

// Drives the main window's position grid through a fresh Fixture in every slot. Each slot changes
// the project directly, selects cells or triggers a named action. It then checks the project
// model, the text of the grid cells, what the fixture's prompter recorded and the window's
// selection. The _data slots feed the test slots of the same stem, as Qt Test requires. The two
// helpers fill zone 0 with numbered positions and read back column 1, so a delete can be checked
// by which numbers remain. kRange is the message expected whenever a typed reading is refused.
const QString kRange = QStringLiteral("请输入0~100的数！");

// Gives zone 0 `count` positions whose first reading is 1, 2, 3, ….
void NumberPositions(Fixture &f, int count)
{
    // Any positions zone 0 already holds are discarded, and the reference needs GetComponent(0) to
    // return a zone.
    rebound::ComponentInfo &zone = *f.project().GetComponent(0);
    zone.areas.clear();
    for (int i = 0; i < count; ++i) {
        rebound::AreaData area;
        // readings[0] is the value shown in grid column 1, which FirstReadings collects; i + 1
        // fits the byte while count is at most 255.
        area.readings[0] = static_cast<std::uint8_t>(i + 1);
        zone.AddArea(area);
    }
    // The grid only shows project data after a refresh, so positions added straight to the model
    // stay invisible without this call.
    f.window().RefreshAll();
}

// Collects column 1 of every row, top to bottom; after NumberPositions(f, 3) this gives "1", "2",
// "3", so a removed position shows as a missing number.
QStringList FirstReadings(Fixture &f)
{
    QStringList out;
    for (int row = 0; row < f.grid()->model()->rowCount(); ++row)
        out << f.cell(row, 1);
    return out;
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT
private slots:
    // The starting reading is 10. Values from 0 to 100 are stored as typed. 150 and 300 are
    // refused with the range message and stored as 100. Letters, a decimal and a negative number
    // are refused and leave 10. An empty entry leaves 10 and raises no message.
    void typedReadingIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("0") << "0" << 0 << false;
        QTest::newRow("100") << "100" << 100 << false;
        QTest::newRow("42") << "42" << 42 << false;
        QTest::newRow("150") << "150" << 100 << true;
        QTest::newRow("300") << "300" << 100 << true;
        QTest::newRow("letters") << "ab" << 10 << true;
        QTest::newRow("decimal") << "12.5" << 10 << true;
        QTest::newRow("negative") << "-5" << 10 << true;
        QTest::newRow("empty") << "" << 10 << false;
    }
    void typedReadingIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(bool, refused);
        Fixture f;
        // Column 3 maps to readings[2] because column 0 holds the position number and the readings
        // start at column 1.
        f.typeIntoCell(0, 3, typed);
        QCOMPARE(int(f.project().GetComponent(0)->areas[0].readings[2]), stored);
        QCOMPARE(f.cell(0, 3), QString::number(stored));
        QCOMPARE(f.prompter.messages, refused ? QStringList{kRange} : QStringList{});
        // Nothing is recomputed by an edit.
        QCOMPARE(f.cell(0, 14), QStringLiteral("10.0"));
    }

    void resultColumnsCannotBeTyped()
    {
        Fixture f;
        // Column 0 is the position number and columns 14 and 15 are results, so none of them may
        // carry the editable flag.
        for (int column : {0, 14, 15})
            QVERIFY(!(f.grid()->model()->index(0, column).flags() & Qt::ItemIsEditable));
        // setData is refused as well, so even a write from code leaves the shown result at "10.0".
        QVERIFY(!f.grid()->model()->setData(f.grid()->model()->index(0, 14), QStringLiteral("99")));
        QCOMPARE(f.cell(0, 14), QStringLiteral("10.0"));
    }

    // entry is the combo index picked, and shown is the cell text once the combo is closed. Index
    // 0 shows "0.0" and indexes 1 to 6 show two decimals. Index 7 shows "> 3.0" with a space,
    // although its list item reads ">3.0".
    void carbonationIsPickedFromTheDropDown_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0.5") << 1 << "0.50";
        QTest::newRow("3.0") << 6 << "3.00";
        QTest::newRow(">3.0") << 7 << "> 3.0";
        QTest::newRow("0.0") << 0 << "0.0";
    }
    void carbonationIsPickedFromTheDropDown()
    {
        QFETCH(int, entry);
        QFETCH(QString, shown);
        Fixture f;
        // A non-zero code is stored first, so the combo opening on index 3 proves it starts from
        // the stored code.
        f.project().GetComponent(0)->areas[0].carbonation_code = 3;
        f.window().RefreshAreaGrid();
        // Selecting column 13 is what puts the combo into the grid; the test finds it by its
        // object name.
        f.selectCell(0, 13);
        auto *combo = f.grid()->findChild<QComboBox *>("cbDepth_Selected");
        QVERIFY(combo && combo->isVisible());
        QCOMPARE(combo->currentIndex(), 3);
        QCOMPARE(combo->count(), 8);
        QCOMPARE(combo->itemText(7), QStringLiteral(">3.0"));
        f.pickCarbonation(0, entry);
        QCOMPARE(int(f.project().GetComponent(0)->areas[0].carbonation_code), entry);
        // Selecting another cell closes the combo, so the check that follows reads the grid's own
        // display of the picked code.
        f.selectCell(0, 1);
        QCOMPARE(f.cell(0, 13), shown);
    }

    void carbonationCodeFromAFileStaysUntilPicked()
    {
        Fixture f;
        // Code 9 lies past the eight combo entries but still shows as "> 3.0". Opening and leaving
        // the combo without a pick must not replace it with an index the combo can hold.
        f.project().GetComponent(0)->areas[0].carbonation_code = 9;
        f.window().RefreshAreaGrid();
        QCOMPARE(f.cell(0, 13), QStringLiteral("> 3.0"));
        f.selectCell(0, 13);
        f.selectCell(0, 2);
        QCOMPARE(int(f.project().GetComponent(0)->areas[0].carbonation_code), 9);
    }

    void newPositionIsAppended()
    {
        Fixture f;
        // The new position is added after the last one. It is row 1, numbered 2, with readings of
        // 10 and carbonation "0.0". The count field and the zone list's column 2 follow it, and
        // the current zone stays 0.
        f.trigger("act_create_area");
        QCOMPARE(f.grid()->model()->rowCount(), 2);
        QCOMPARE(f.cell(1, 0), QStringLiteral("2"));
        QCOMPARE(f.cell(1, 12), QStringLiteral("10"));
        QCOMPARE(f.cell(1, 13), QStringLiteral("0.0"));
        QCOMPARE(f.cell(1, 15), QStringLiteral("0.0"));
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_area_number")->text(), QStringLiteral("2"));
        QCOMPARE(f.listCell(0, 2), QStringLiteral("2"));
        QCOMPARE(f.window().current_item(), 0);
    }

    void deletePositionRefusals()
    {
        Fixture f;
        // The refusals come in order. The only position cannot be removed. With two positions and
        // no selection, the user is told to select one. With row 1 selected, a No to the question
        // keeps both positions.
        f.trigger("act_remove_area");
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("测区删除失败！测区不能少于1个！")});

        f.trigger("act_create_area");
        // Each step clears the prompter first, so every comparison sees only what that step
        // produced.
        f.prompter.clear();
        f.trigger("act_remove_area");
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("请选择要删除的测区！")});

        f.selectCell(1, 4);
        f.prompter.clear();
        // The answer is queued before the trigger, so the confirmation the delete asks for
        // receives No.
        f.prompter.answers << rebound::Answer::No;
        f.trigger("act_remove_area");
        QCOMPARE(f.prompter.questions, QStringList{QStringLiteral("是否移除所选测区？")});
        QCOMPARE(f.project().GetComponent(0)->AreaCount(), 2u);
    }

    void deletePositionKeepsTheSelectedPlace()
    {
        Fixture f;
        NumberPositions(f, 3);
        // Row 1 holds position 2. After Yes the rows read 1 and 3, and the row now in that place
        // is renumbered 2.
        f.selectCell(1, 5);
        f.prompter.answers << rebound::Answer::Yes;
        f.trigger("act_remove_area");
        QCOMPARE(FirstReadings(f), (QStringList{"1", "3"}));
        QCOMPARE(f.cell(1, 0), QStringLiteral("2"));
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_area_number")->text(), QStringLiteral("2"));
        QCOMPARE(f.listCell(0, 2), QStringLiteral("2"));
        // The same place now holds the former third position.
        QCOMPARE(f.window().selected_area(), 1);
        // The new position has readings of 10, and the selection is still row 1. This second
        // delete removes the former third position, which leaves "1", "10".
        f.trigger("act_create_area");
        f.prompter.answers << rebound::Answer::Yes;
        f.trigger("act_remove_area");
        QCOMPARE(FirstReadings(f), (QStringList{"1", "10"}));
    }

    void deletedPlacePastTheEndIsReported()
    {
        Fixture f;
        NumberPositions(f, 3);
        // Row 2 is the last row. Once it is deleted, the next delete in the same place finds
        // nothing and reports failure, and both remaining positions stay.
        f.selectCell(2, 1);
        f.prompter.answers << rebound::Answer::Yes;
        f.trigger("act_remove_area");
        QCOMPARE(FirstReadings(f), (QStringList{"1", "2"}));
        f.prompter.answers << rebound::Answer::Yes;
        f.trigger("act_remove_area");
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("测区删除失败!")});
        QCOMPARE(f.project().GetComponent(0)->AreaCount(), 2u);
    }

    void anotherZoneForgetsTheSelectedPosition()
    {
        Fixture f;
        NumberPositions(f, 3);
        // Zone 1 is created and given a second position. A selection of row 2 in zone 0 must not
        // carry over to it: switching zones resets the selection to -1, so delete asks for a
        // selection instead.
        f.trigger("act_create_component");
        f.trigger("act_create_area");
        f.list()->selectRow(0);
        f.selectCell(2, 13);
        QCOMPARE(f.window().selected_area(), 2);
        f.list()->selectRow(1);
        QCOMPARE(f.window().selected_area(), -1);
        // The combo may be gone or only hidden; either passes.
        QVERIFY(!f.grid()->findChild<QComboBox *>("cbDepth_Selected") ||
                !f.grid()->findChild<QComboBox *>("cbDepth_Selected")->isVisible());
        f.trigger("act_remove_area");
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("请选择要删除的测区！")});
        QCOMPARE(f.project().GetComponent(1)->AreaCount(), 2u);
    }

    void zoneWithoutPositionsShowsOneEmptyRow()
    {
        Fixture f;
        // With no positions the grid still shows one row, blank in all 16 columns and read-only,
        // and setData on it is refused. New then adds the first real position with readings of 10.
        f.project().GetComponent(0)->areas.clear();
        f.window().RefreshAll();
        QCOMPARE(f.grid()->model()->rowCount(), 1);
        for (int column = 0; column < 16; ++column) {
            QVERIFY(f.cell(0, column).isEmpty());
            QVERIFY(!(f.grid()->model()->index(0, column).flags() & Qt::ItemIsEditable));
        }
        QVERIFY(!f.grid()->model()->setData(f.grid()->model()->index(0, 1), QStringLiteral("20")));
        f.trigger("act_create_area");
        QCOMPARE(f.project().GetComponent(0)->AreaCount(), 1u);
        QCOMPARE(f.cell(0, 1), QStringLiteral("10"));
    }

    void randomPositionFollowsTheGenerator()
    {
        Fixture f;
        // The dialog is recorded once and left as it opens. The generator's output is repeatable,
        // so the twelve readings of row 1 can be compared exactly.
        f.trigger("act_create_random_area");
        QCOMPARE(f.prompter.dialogs.size(), 1);
        QCOMPARE(f.prompter.dialogs.front()->windowTitle(), QStringLiteral("设置种子数据"));
        QStringList row;
        for (int c = 1; c <= 12; ++c)
            row << f.cell(1, c);
        QCOMPARE(row.join(' '), QStringLiteral("50 50 58 52 52 56 53 51 53 54 50 54"));
        QCOMPARE(f.cell(1, 13), QStringLiteral("0.0"));
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_area_number")->text(), QStringLiteral("2"));
        // The next use continues the sequence: draws 7, 84, 5, …
        f.trigger("act_create_random_area");
        QCOMPARE(f.cell(2, 1), QStringLiteral("50"));
        QCOMPARE(f.cell(2, 2), QStringLiteral("58"));
    }

    void seedDialogTakesTheRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("message");
        // The bounds may come in either order, so 60 then 50 gives the default run's twelve
        // values. Equal bounds give twelve 70s. Input that is not a number raises one message, and
        // the readings are again the default run's values.
        QTest::newRow("reversed") << "60"
                                  << "50"
                                  << "50 50 58 52 52 56 53 51 53 54 50 54"
                                  << "";
        QTest::newRow("equal") << "70"
                               << "70"
                               << "70 70 70 70 70 70 70 70 70 70 70 70"
                               << "";
        QTest::newRow("not a number") << "5x"
                                      << "60"
                                      << "50 50 58 52 52 56 53 51 53 54 50 54"
                                      << "输入有误";
    }
    void seedDialogTakesTheRange()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, readings);
        QFETCH(QString, message);
        Fixture f;
        // The callback stands in for the user: it fills both edits, clicks OK and returns the
        // dialog's result.
        f.prompter.on_dialog = [&](QDialog &dialog) {
            auto &seed = static_cast<rebound::RandomSeedDialog &>(dialog);
            seed.firstEdit()->setText(first);
            seed.secondEdit()->setText(second);
            seed.okButton()->click();
            return seed.result();
        };
        f.trigger("act_create_random_area");
        QStringList row;
        for (int c = 1; c <= 12; ++c)
            row << f.cell(1, c);
        QCOMPARE(row.join(' '), readings);
        QCOMPARE(f.prompter.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // The edits keep what was typed.
        QCOMPARE(f.windows->seed.firstEdit()->text(), first);
    }

    void randomPositionWithoutZoneAddsNothing()
    {
        Fixture f;
        // Removing the only zone leaves none. The seed dialog still opens once, but no zone and no
        // position come into being.
        f.trigger("act_remove_component");
        f.trigger("act_create_random_area");
        QCOMPARE(f.prompter.dialogs.size(), 1);
        QCOMPARE(f.project().ComponentCount(), 0u);
    }
};

REBOUND_UI_TEST_GROUP(GridTest);

#include "grid_test.moc"
