// Undo and redo: every kind of change taken back to the saved bytes and
// brought back again, the selection returning to where the step happened,
// and the unsaved mark following.

#include "core/base/binary_io.h"
#include "core/io/zone_exchange.h"
#include "core/model/project_history.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/project_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <vector>

using namespace uitest;
using rebound::Answer;

namespace {

// Three zones of two positions with distinct readings, saved as unit.prj,
// the second zone's second position selected.
void SavedProject(Fixture &f)
{
    // Each position's readings are filled with 30 + 2·zone + position, so zone index 1, position 1
    // reads 33 and no two positions hold the same values.
    rebound::ReboundFile &project = f.project();
    project.Reset();
    for (int z = 0; z < 3; ++z) {
        rebound::ComponentInfo &zone = project.AddDefaultZone();
        zone.component_name = "Z" + std::to_string(z + 1);
        zone.AddArea(rebound::AreaData());
        for (int p = 0; p < 2; ++p)
            zone.areas[static_cast<std::size_t>(p)].readings.fill(static_cast<std::uint8_t>(30 + 2 * z + p));
    }
    // Later checks treat a changed raw_material as a sign of a change, beside the unsaved mark.
    project.raw_material = "sand";
    f.window().RefreshAll();
    // The scripted prompter hands this path to the save dialog that FileSave1 opens.
    f.prompter.save_answers << f.path("unit.prj");
    f.trigger("FileSave1");
    // Made by hand, as if opened.
    f.window().StartHistory();
    f.window().MarkSaved();
    // Zone row 1 and grid row 1 are the selection that most entries of kChanges expect to see
    // again after an undo.
    f.window().SelectZoneRow(1);
    f.selectCell(1, 3);
}

// The saved file's bytes after a save, up to the change record's block
// (which only grows: undoing past a save is itself recorded), and every
// field the history keeps (the file's and the others).
struct State {
    // The file's bytes up to the change record, so saves that only add to the record still compare
    // equal.
    QByteArray file;
    // The snapshot's header and zone strings joined in order, covering what the history keeps
    // beyond the file.
    std::string everything;
    bool operator==(const State &) const = default;
};

// Saving first makes every State describe what is on disk now; saving is no undo step, so calling
// this between steps leaves the history as it was. It returns an empty State if the file cannot be
// opened.
State Now(Fixture &f)
{
    f.trigger("FileSave1");
    QFile file(f.path("unit.prj"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The amended marks only grow across saves, like the record: left out.
    std::vector<bool> amended;
    // The amended marks are cleared before the snapshot and put back after it, so the snapshot
    // ignores marks that only grow.
    for (std::size_t z = 0; z < f.project().ComponentCount(); ++z) {
        for (rebound::AreaData &area : f.project().GetComponent(z)->areas) {
            amended.push_back(area.amended);
            area.amended = false;
        }
    }
    // Captured while every amended mark is false.
    const rebound::ProjectSnapshot records = rebound::CaptureSnapshot(f.project());
    std::size_t next = 0;
    // This walks zones and areas in the same order as the loop above, so `next` gives each area
    // its own mark back.
    for (std::size_t z = 0; z < f.project().ComponentCount(); ++z) {
        for (rebound::AreaData &area : f.project().GetComponent(z)->areas)
            area.amended = amended[next++];
    }
    std::string everything = records.header;
    for (const std::string &zone : records.zones)
        everything += zone;
    QByteArray bytes = file.readAll();
    // Everything from the "RBND.LOG" marker on is dropped; without the marker the whole file is
    // kept.
    if (const qsizetype record = bytes.indexOf("RBND.LOG"); record >= 0)
        bytes.truncate(record);
    return {bytes, everything};
}

// Selecting all first makes the typed text replace the field's content instead of adding to it.
void TypeInto(Fixture &f, const char *name, const QString &text)
{
    auto *edit = f.window().findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY(edit);
    edit->setFocus();
    // Flush lets the commit and its message through before the caller checks anything.
    edit->selectAll();
    TypeText(edit, text);
    Flush();
}

// The window active, as the undo keys need (a shortcut of the window).
void Activate(Fixture &f)
{
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
}

QString UndoTip(Fixture &f)
{
    // The tooltip names the last change, so it shows which step Undo would take back.
    return f.window().findChild<QAction *>("EditUndo1")->toolTip();
}

// Opens the editor of a cell and types into it, without Enter.
QLineEdit *OpenCellEditor(Fixture &f, int row, int column, const QString &text)
{
    // Returns the editor with the typed text still uncommitted, or nullptr when the focus did not
    // land on a line edit inside the grid's viewport, so the caller's QVERIFY fails instead of
    // typing elsewhere.
    const QModelIndex index = f.grid()->model()->index(row, column);
    f.grid()->setCurrentIndex(index);
    f.grid()->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor || !f.grid()->viewport()->isAncestorOf(editor))
        return nullptr;
    editor->selectAll();
    TypeText(editor, text);
    return editor;
}

// Types a whole date into a date field and presses Enter.
void TypeDate(Fixture &f, const char *name, const QString &text)
{
    // Digits are plain Latin-1, so QTest's own typing is enough here, and Return makes the picker
    // read the text.
    auto *picker = f.window().findChild<rebound::DatePicker *>(QString::fromLatin1(name));
    QVERIFY(picker);
    picker->setFocus();
    QTest::keyClicks(picker, text);
    QTest::keyClick(picker, Qt::Key_Return);
    Flush();
}

// One kind of change, applied to the project built by SavedProject.
struct Change {
    const char *name;
    std::function<void(Fixture &)> apply;
    // Where the selection returns on undo: zone row, grid row (−1 none).
    int zone;
    int position;
};

// The entries that edit grid row 0 ("reading", "paste") expect position 0 after the undo; every
// other entry keeps position 1 from SavedProject.
const Change kChanges[] = {
    {"reading", [](Fixture &f) { f.typeIntoCell(0, 4, QStringLiteral("55")); }, 1, 0},
    {"carbonation", [](Fixture &f) { f.pickCarbonation(1, 3); }, 1, 1},
    {"header text", [](Fixture &f) { TypeInto(f, "Edit_Yuanliao", QStringLiteral("中砂")); }, 1, 1},
    {"header date",
     [](Fixture &f) { f.window().findChild<rebound::DatePicker *>("dt_agent_date")->setDate(QDate(2016, 3, 5)); }, 1,
     1},
    {"typed header date", [](Fixture &f) { TypeDate(f, "dt_agent_date", QStringLiteral("20160305")); }, 1, 1},
    {"project class", [](Fixture &f) { emit f.window().projectPanel()->projectClassPicked(2); }, 1, 1},
    {"zone name", [](Fixture &f) { TypeInto(f, "txt_component_name", QStringLiteral("二层")); }, 1, 1},
    {"zone date",
     [](Fixture &f) { f.window().findChild<rebound::DatePicker *>("dt_examine_date")->setDate(QDate(2016, 3, 5)); }, 1,
     1},
    {"typed zone date", [](Fixture &f) { TypeDate(f, "dt_examine_date", QStringLiteral("2016-3-5")); }, 1, 1},
    {"new zone", [](Fixture &f) { f.trigger("act_create_component"); }, 1, 1},
    {"delete zone", [](Fixture &f) { f.trigger("act_remove_component"); }, 1, 1},
    {"new position", [](Fixture &f) { f.trigger("act_create_area"); }, 1, 1},
    {"delete position",
     [](Fixture &f) {
         // Queued so that the confirmation the command asks for is answered Yes.
         f.prompter.answers << Answer::Yes;
         f.trigger("act_remove_area");
     },
     1, 1},
    {"random position", [](Fixture &f) { f.trigger("act_create_random_area"); }, 1, 1},
    {"import",
     [](Fixture &f) {
         // Written as another project would: the window's export is noted
         // in this project's record.
         QVERIFY(rebound::ExportZone(*f.window().currentZone(), f.path("zone.xcmp").toStdString()));
         // The exported file is offered as the pick of the open-many dialog.
         f.prompter.open_many_answers << QStringList{f.path("zone.xcmp")};
         // The current zone is renamed so that the imported copy's name differs from it.
         f.project().GetComponent(1)->component_name = "changed so it is no duplicate";
         f.trigger("act_import_component");
     },
     1, 1},
    {"paste",
     [](Fixture &f) {
         f.window().activateWindow();
         QVERIFY(QTest::qWaitForWindowActive(&f.window()));
         f.grid()->setFocus();
         f.selectCell(0, 1);
         // Two rows of two tab-separated values pasted at cell (0, 1) fill rows 0–1, columns 1–2.
         QApplication::clipboard()->setText(QStringLiteral("41\t42\n43\t44"));
         Flush();
         f.trigger("EditPaste1");
     },
     1, 0},
    {"calculation",
     [](Fixture &f) {
         // Queued so that the question the calculation asks is answered Yes.
         f.prompter.answers << Answer::Yes;
         f.trigger("act_single_caculate");
     },
     1, 1},
};

} // namespace

class UndoTest : public QObject {
    Q_OBJECT
private slots:
    // One data row for each entry of kChanges, named after it.
    void eachChangeIsUndoneToTheSavedBytesAndRedone_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(std::size(kChanges)); ++i)
            QTest::newRow(kChanges[i].name) << i;
    }

    void eachChangeIsUndoneToTheSavedBytesAndRedone()
    {
        QFETCH(int, index);
        const Change &change = kChanges[index];
        Fixture f;
        SavedProject(f);
        const State saved = Now(f);
        QVERIFY(!saved.file.isEmpty());
        // Nothing can be undone yet, because the history starts at the saved state.
        QVERIFY(!f.window().findChild<QAction *>("EditUndo1")->isEnabled());

        change.apply(f);
        Flush();
        // Shows that the change took effect before it is undone.
        QVERIFY(f.window().HasUnsavedChanges() || f.project().raw_material != "sand");
        // Move away, so that the selection has somewhere to return from.
        f.window().SelectZoneRow(0);
        QVERIFY(f.window().findChild<QAction *>("EditUndo1")->isEnabled());

        f.trigger("EditUndo1");
        // The selection goes back to where the change happened, not to zone row 0 selected just
        // before.
        QCOMPARE(f.window().current_item(), change.zone);
        QCOMPARE(f.window().selected_area(), change.position);
        QVERIFY(!f.window().HasUnsavedChanges());
        const State undone = Now(f);
        // The bytes and the kept fields are compared separately so that a failure shows which one
        // differs.
        QVERIFY(undone.file == saved.file);
        QVERIFY(undone.everything == saved.everything);
        QVERIFY(f.window().findChild<QAction *>("EditRedo1")->isEnabled());

        // A redo followed by an undo must land on exactly the saved State again, and no message
        // may have been shown on the way.
        f.trigger("EditRedo1");
        QVERIFY(f.window().HasUnsavedChanges() || f.project().raw_material != "sand");
        f.trigger("EditUndo1");
        QVERIFY(Now(f) == saved);
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void stepsUndoOneByOneAndTheUnsavedMarkFollows()
    {
        Fixture f;
        SavedProject(f);
        const State saved = Now(f);
        f.typeIntoCell(0, 1, QStringLiteral("44"));
        // Holds the file after the typed reading, for the redo check below.
        const State one = Now(f); // saved here: this is the file's state now
        f.trigger("act_create_component");
        f.trigger("act_create_area");
        QVERIFY(f.window().HasUnsavedChanges());

        // Two undos take back the new position and the new zone and reach the state saved in
        // `one`, so nothing is unsaved.
        f.trigger("EditUndo1");
        f.trigger("EditUndo1");
        // Back at the saved state: nothing unsaved.
        QVERIFY(!f.window().HasUnsavedChanges());
        QCOMPARE(f.project().ComponentCount(), 3u);
        // The third undo goes past that save to before "44": the project differs from the file
        // again.
        f.trigger("EditUndo1");
        QVERIFY(f.window().HasUnsavedChanges());
        QVERIFY(Now(f).file == saved.file);
        // The three steps are all taken back, so nothing is left to undo.
        QVERIFY(!f.window().findChild<QAction *>("EditUndo1")->isEnabled());

        f.trigger("EditRedo1");
        QVERIFY(Now(f).file == one.file);
        // A new change drops what could be redone.
        f.trigger("act_create_area");
        QVERIFY(!f.window().findChild<QAction *>("EditRedo1")->isEnabled());
    }

    // No is queued each time to answer the question about unsaved changes, so New and Open go
    // ahead without saving.
    void newAndOpenStartAnEmptyHistory()
    {
        Fixture f;
        SavedProject(f);
        f.trigger("act_create_component");
        f.prompter.answers << Answer::No;
        f.trigger("FileNew1");
        QVERIFY(!f.window().findChild<QAction *>("EditUndo1")->isEnabled());

        f.trigger("act_create_component");
        f.prompter.answers << Answer::No;
        f.prompter.open_answers << f.path("unit.prj");
        f.trigger("FileOpen1");
        // Three zones are those of unit.prj: the zone created before Open is gone.
        QCOMPARE(f.project().ComponentCount(), 3u);
        QVERIFY(!f.window().findChild<QAction *>("EditUndo1")->isEnabled());
        // Undo on an empty history changes nothing.
        f.trigger("EditUndo1");
        QCOMPARE(f.project().ComponentCount(), 3u);
    }

    void typingOneZoneNameIsOneStep()
    {
        Fixture f;
        SavedProject(f);
        // Three characters typed in a row give one step: a single undo restores "Z2" in the zone
        // and in the field.
        TypeInto(f, "txt_component_name", QStringLiteral("二层东"));
        f.trigger("EditUndo1");
        QCOMPARE(f.project().GetComponent(1)->component_name, rebound::TansyString("Z2"));
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_component_name")->text(), QStringLiteral("Z2"));
    }

    // Steps come back in the order they were made, whether Undo comes from
    // the key in a text field, the menu or the key on the grid.
    void undoFollowsTheOrderOfTheChanges_data()
    {
        // The three ways of asking for Undo and Redo.
        QTest::addColumn<QString>("how");
        QTest::newRow("key in the field") << "field";
        QTest::newRow("menu") << "menu";
        QTest::newRow("key on the grid") << "grid";
    }

    void undoFollowsTheOrderOfTheChanges()
    {
        QFETCH(QString, how);
        Fixture f;
        SavedProject(f);
        Activate(f);
        const State saved = Now(f);
        // The project name is kept to check that the field shows it again after the undo.
        auto *name = f.window().findChild<QLineEdit *>("txt_project_name");
        const QString saved_name = name->text();
        TypeInto(f, "txt_project_name", QStringLiteral("H"));
        const State header = Now(f);
        f.typeIntoCell(0, 4, QStringLiteral("55"));
        const State reading = Now(f);
        // Each step has to change the State, or the comparisons below would pass without anything
        // being undone.
        QVERIFY(header != saved && reading != header);

        // Ctrl+Z or Ctrl+Y goes to the focused field or grid; for "menu" the action itself is
        // triggered.
        const auto press = [&](bool undo) {
            const Qt::Key key = undo ? Qt::Key_Z : Qt::Key_Y;
            if (how == "menu") {
                f.trigger(undo ? "EditUndo1" : "EditRedo1");
                return;
            }
            QWidget *target = how == "field" ? static_cast<QWidget *>(name) : f.grid();
            target->setFocus();
            QTest::keyClick(target, key, Qt::ControlModifier);
            Flush();
        };
        // Undo takes back the reading first and then the header; redo brings them back in their
        // first order.
        press(true);
        QVERIFY(Now(f) == header);
        QCOMPARE(name->text(), QStringLiteral("H"));
        press(true);
        QVERIFY(Now(f) == saved);
        QCOMPARE(name->text(), saved_name);
        press(false);
        QVERIFY(Now(f) == header);
        press(false);
        QVERIFY(Now(f) == reading);
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // A date typed and not yet read (no Enter, the focus still there) is a
    // step of its own before the undo.
    void aTypedDateIsReadBeforeTheUndo()
    {
        Fixture f;
        SavedProject(f);
        Activate(f);
        const State saved = Now(f);
        f.typeIntoCell(0, 4, QStringLiteral("55"));
        const State reading = Now(f);
        auto *picker = f.window().findChild<rebound::DatePicker *>("dt_agent_date");
        picker->setFocus();
        QTest::keyClicks(picker, QStringLiteral("20160305"));
        // The key first turns the typed date into a step and then takes that step back, leaving
        // the state after the reading.
        QTest::keyClick(picker, Qt::Key_Z, Qt::ControlModifier);
        Flush();
        QVERIFY(Now(f) == reading);
        // The next undo reaches the reading.
        f.trigger("EditUndo1");
        QVERIFY(Now(f) == saved);
    }

    // An open cell editor is an entry not yet made: Undo takes back only
    // what it holds.
    void undoWithACellEditorOpenOnlyCancelsIt_data()
    {
        QTest::addColumn<bool>("by_key");
        QTest::newRow("key") << true;
        QTest::newRow("menu") << false;
    }

    void undoWithACellEditorOpenOnlyCancelsIt()
    {
        QFETCH(bool, by_key);
        Fixture f;
        SavedProject(f);
        Activate(f);
        f.typeIntoCell(0, 1, QStringLiteral("44"));
        const State entered = Now(f);
        // The cell's value before the editor opens, to show that the typed "77" never reaches it.
        const QString before = f.cell(0, 2);
        QLineEdit *editor = OpenCellEditor(f, 0, 2, QStringLiteral("77"));
        QVERIFY(editor);
        if (by_key)
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        else
            f.trigger("EditUndo1");
        Flush();
        // The editor is closed: the focus is no longer inside the grid's viewport.
        QVERIFY(!f.grid()->viewport()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(f.cell(0, 2), before);
        // The entry committed before the editor opened stays.
        QCOMPARE(f.cell(0, 1), QStringLiteral("44"));
        QVERIFY(Now(f) == entered);
        // The next Undo is the project's.
        f.trigger("EditUndo1");
        QVERIFY(f.cell(0, 1) != QStringLiteral("44"));
    }

    // Saving is no step: the undo action still names the last change,
    // whichever way the save went.
    void theUndoLabelNamesTheChangeNotTheSave_data()
    {
        // An empty save answer gives the dialog an empty path, which stands for a cancelled Save
        // As.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("save_answer");
        QTest::newRow("save") << "FileSave1"
                              << "unit.prj";
        QTest::newRow("save as") << "FileSaveAs1"
                                 << "other.prj";
        QTest::newRow("save as cancelled") << "FileSaveAs1"
                                           << "";
    }

    void theUndoLabelNamesTheChangeNotTheSave()
    {
        QFETCH(QString, action);
        QFETCH(QString, save_answer);
        // Both kinds of change are tried, each on a fresh fixture and project.
        for (const bool header : {false, true}) {
            Fixture f;
            SavedProject(f);
            if (header)
                TypeInto(f, "txt_project_name", QStringLiteral("H"));
            else
                f.typeIntoCell(0, 4, QStringLiteral("55"));
            // The tooltips are those of the fixture's default Chinese locale.
            const QString tip = header ? QStringLiteral("撤销 编辑工程信息") : QStringLiteral("撤销 输入回弹值");
            QCOMPARE(UndoTip(f), tip);
            f.prompter.save_answers << (save_answer.isEmpty() ? QString() : f.path(save_answer));
            f.trigger(action.toLatin1().constData());
            QCOMPARE(UndoTip(f), tip);
            // Whichever way the save went, the history still holds the single change.
            QCOMPARE(f.window().history().UndoCount(), 1u);
        }
    }

    void shortcutsAreTheUsualOnes()
    {
        Fixture f;
        // Undo has one shortcut; Redo has two, in this order.
        QCOMPARE(f.window().findChild<QAction *>("EditUndo1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(f.window().findChild<QAction *>("EditRedo1")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    }
};

REBOUND_UI_TEST_GROUP(UndoTest);

#include "undo_test.moc"
