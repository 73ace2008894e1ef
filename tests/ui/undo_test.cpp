// Undo and redo: every kind of change taken back to the saved bytes and
// brought back again, the selection returning to where the step happened,
// and the unsaved mark following.

#include "core/io/binary_io.h"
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

using namespace uitest;
using rebound::Answer;

namespace {

// Three zones of two positions with distinct readings, saved as unit.prj,
// the second zone's second position selected.
void SavedProject(Fixture &f)
{
    rebound::ReboundFile &project = f.project();
    project.Reset();
    for (int z = 0; z < 3; ++z) {
        rebound::ComponentInfo &zone = project.AddDefaultZone();
        zone.component_name = "Z" + std::to_string(z + 1);
        zone.AddArea(rebound::AreaData());
        for (int p = 0; p < 2; ++p)
            zone.areas[static_cast<std::size_t>(p)].readings.fill(static_cast<std::uint8_t>(30 + 2 * z + p));
    }
    project.raw_material = "sand";
    f.window().RefreshAll();
    f.prompter.save_answers << f.path("unit.prj");
    f.trigger("FileSave1");
    // Made by hand, as if opened.
    f.window().StartHistory();
    f.window().MarkSaved();
    f.window().SelectZoneRow(1);
    f.selectCell(1, 3);
}

// The saved file's bytes after a save, and every field the history keeps
// (the file's and the others).
struct State {
    QByteArray file;
    std::string everything;
    bool operator==(const State &) const = default;
};

State Now(Fixture &f)
{
    f.trigger("FileSave1");
    QFile file(f.path("unit.prj"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const rebound::ProjectRecords records = rebound::CaptureRecords(f.project());
    std::string everything = records.header;
    for (const std::string &zone : records.zones)
        everything += zone;
    return {file.readAll(), everything};
}

void TypeInto(Fixture &f, const char *name, const QString &text)
{
    auto *edit = f.window().findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    TypeText(edit, text);
    Flush();
}

// Types a whole date into a date field and presses Enter.
void TypeDate(Fixture &f, const char *name, const QString &text)
{
    auto *picker = f.window().findChild<rebound::DatePicker *>(QString::fromLatin1(name));
    QVERIFY(picker);
    picker->setFocus();
    QTest::keyClicks(picker, text);
    QTest::keyClick(picker, Qt::Key_Return);
    Flush();
}

struct Change {
    const char *name;
    std::function<void(Fixture &)> apply;
    // Where the selection returns on undo: zone row, grid row (−1 none).
    int zone;
    int position;
};

const Change kChanges[] = {
    {"reading", [](Fixture &f) { f.typeIntoCell(0, 4, QStringLiteral("55")); }, 1, 0},
    {"carbonation", [](Fixture &f) { f.pickCarbonation(1, 3); }, 1, 1},
    {"header text",
     [](Fixture &f) {
         TypeInto(f, "txt_report_serial", QStringLiteral("报告-7"));
         TypeInto(f, "Edit_Yuanliao", QStringLiteral("中砂"));
     },
     // Typed header text becomes a step when it is undone: the selection stays.
     0, -1},
    {"header date",
     [](Fixture &f) { f.window().findChild<rebound::DatePicker *>("dt_agent_date")->setDate(QDate(2016, 3, 5)); }, 0,
     -1},
    {"typed header date", [](Fixture &f) { TypeDate(f, "dt_agent_date", QStringLiteral("20160305")); }, 0, -1},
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
         f.prompter.answers << Answer::Yes;
         f.trigger("act_remove_area");
     },
     1, 1},
    {"random position", [](Fixture &f) { f.trigger("act_create_random_area"); }, 1, 1},
    {"import",
     [](Fixture &f) {
         f.prompter.save_answers << f.path("zone.xcmp");
         f.trigger("act_export_component");
         f.prompter.open_many_answers << QStringList{f.path("zone.xcmp")};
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
         QApplication::clipboard()->setText(QStringLiteral("41\t42\n43\t44"));
         Flush();
         f.trigger("EditPaste1");
     },
     1, 0},
    {"calculation",
     [](Fixture &f) {
         f.prompter.answers << Answer::Yes;
         f.trigger("act_single_caculate");
     },
     1, 1},
};

} // namespace

class UndoTest : public QObject {
    Q_OBJECT
private slots:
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
        QVERIFY(!f.window().findChild<QAction *>("EditUndo1")->isEnabled());

        change.apply(f);
        Flush();
        QVERIFY(f.window().HasUnsavedChanges() || f.project().raw_material != "sand");
        // Move away, so that the selection has somewhere to return from.
        f.window().SelectZoneRow(0);
        QVERIFY(f.window().findChild<QAction *>("EditUndo1")->isEnabled());

        f.trigger("EditUndo1");
        QCOMPARE(f.window().current_item(), change.zone);
        QCOMPARE(f.window().selected_area(), change.position);
        QVERIFY(!f.window().HasUnsavedChanges());
        const State undone = Now(f);
        QVERIFY(undone.file == saved.file);
        QVERIFY(undone.everything == saved.everything);
        QVERIFY(f.window().findChild<QAction *>("EditRedo1")->isEnabled());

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
        const State one = Now(f); // saved here: this is the file's state now
        f.trigger("act_create_component");
        f.trigger("act_create_area");
        QVERIFY(f.window().HasUnsavedChanges());

        f.trigger("EditUndo1");
        f.trigger("EditUndo1");
        // Back at the saved state: nothing unsaved.
        QVERIFY(!f.window().HasUnsavedChanges());
        QCOMPARE(f.project().ComponentCount(), 3u);
        f.trigger("EditUndo1");
        QVERIFY(f.window().HasUnsavedChanges());
        QVERIFY(Now(f).file == saved.file);
        QVERIFY(!f.window().findChild<QAction *>("EditUndo1")->isEnabled());

        f.trigger("EditRedo1");
        QVERIFY(Now(f).file == one.file);
        // A new change drops what could be redone.
        f.trigger("act_create_area");
        QVERIFY(!f.window().findChild<QAction *>("EditRedo1")->isEnabled());
    }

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
        QCOMPARE(f.project().ComponentCount(), 3u);
        QVERIFY(!f.window().findChild<QAction *>("EditUndo1")->isEnabled());
        f.trigger("EditUndo1");
        QCOMPARE(f.project().ComponentCount(), 3u);
    }

    void typingOneZoneNameIsOneStep()
    {
        Fixture f;
        SavedProject(f);
        TypeInto(f, "txt_component_name", QStringLiteral("二层东"));
        f.trigger("EditUndo1");
        QCOMPARE(f.project().GetComponent(1)->component_name, rebound::TansyString("Z2"));
        QCOMPARE(f.window().findChild<QLineEdit *>("txt_component_name")->text(), QStringLiteral("Z2"));
    }

    void shortcutsAreTheUsualOnes()
    {
        Fixture f;
        QCOMPARE(f.window().findChild<QAction *>("EditUndo1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(f.window().findChild<QAction *>("EditRedo1")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    }
};

REBOUND_UI_TEST_GROUP(UndoTest);

#include "undo_test.moc"
