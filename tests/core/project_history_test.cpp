/*
 * Tests ProjectHistory, the undo and redo store, and RecordLedger, which keeps the project's
 * change record in step with it. Start takes a baseline; each Record compares the project with the
 * last recorded state and returns whether it kept or amended a step; Undo and Redo rewrite the
 * project and return the step's HistoryPlace. Everything joins the CaptureSnapshot header and zone
 * strings, so comparisons cover fields the file does not carry. A byte limit drops the oldest
 * steps, and MarkSaved ties IsModified to one step.
 */
#include "core/base/binary_io.h"
#include "core/evaluation/assessment.h"
#include "core/model/header_fields.h"
#include "core/model/project_history.h"
#include "core/model/record_ledger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace rebound;

namespace {

const FixedDateProvider kToday("2026/12/11");

// Everything the project holds, the fields its file does not carry included.
std::string Everything(const ReboundFile &project)
{
    // CaptureSnapshot gives one header string and one string per zone; joining them yields a
    // single string to compare.
    const ProjectSnapshot records = CaptureSnapshot(project);
    std::string all = records.header;
    for (const std::string &zone : records.zones)
        all += zone;
    return all;
}

void AddZone(ReboundFile &project, const char *name, int positions, std::uint8_t first_reading)
{
    // Each reading is first_reading + p + r % 3: with first_reading 30, position 1 holds 31, 32,
    // 33, 31, and so on.
    ComponentInfo zone = project.NewZone();
    zone.component_name = name;
    for (int p = 0; p < positions; ++p) {
        AreaData area;
        for (std::size_t r = 0; r < area.readings.size(); ++r)
            area.readings[r] = static_cast<std::uint8_t>(first_reading + p + r % 3);
        zone.AddArea(area);
    }
    project.AddComponent(zone);
}

// Five zones of three positions.
void Fill(ReboundFile &project)
{
    // Zones Z0 to Z4 whose first readings start at 30 to 34, each with three positions.
    for (int z = 0; z < 5; ++z)
        AddZone(project, ("Z" + std::to_string(z)).c_str(), 3, static_cast<std::uint8_t>(30 + z));
}

struct Change {
    const char *name;
    std::function<void(ReboundFile &)> apply;
};

// Each change, applied to a freshly filled project, must alter something, or the first test's
// Record would return false.
const Change kChanges[] = {
    {"a reading", [](ReboundFile &p) { p.GetComponent(2)->areas[1].readings[4] = 55; }},
    {"a carbonation code", [](ReboundFile &p) { p.GetComponent(0)->areas[0].carbonation_code = 7; }},
    {"a zone text and date",
     [](ReboundFile &p) {
         p.GetComponent(4)->component_name = "renamed";
         p.GetComponent(4)->examine_date = "2016/03/05";
     }},
    {"a header text", [](ReboundFile &p) { p.report_serial = "R-7"; }},
    {"the header texts the file keeps elsewhere",
     [](ReboundFile &p) {
         p.raw_material = "sand";
         p.test_part = "wall";
     }},
    {"a list mark", [](ReboundFile &p) { p.GetComponent(1)->marked = true; }},
    {"a position added", [](ReboundFile &p) { p.GetComponent(3)->AddArea(AreaData()); }},
    {"a position removed", [](ReboundFile &p) { p.GetComponent(3)->RemoveArea(0); }},
    {"the first zone deleted", [](ReboundFile &p) { p.RemoveComponent(0); }},
    {"a middle zone deleted", [](ReboundFile &p) { p.RemoveComponent(2); }},
    {"every zone deleted",
     [](ReboundFile &p) {
         while (p.ComponentCount() > 0)
             p.RemoveComponent(0);
     }},
    {"zones appended",
     [](ReboundFile &p) {
         AddZone(p, "new1", 2, 40);
         AddZone(p, "new2", 1, 41);
     }},
    {"a zone inserted in the middle by delete and re-add",
     [](ReboundFile &p) {
         p.RemoveComponent(1);
         // Z1 comes back with the same readings but at the end of the list, so only the zone order
         // differs.
         AddZone(p, "Z1", 3, 31);
     }},
    {"the calculation", [](ReboundFile &p) { (void)RecalculateProject(p); }},
    {"every header text and result",
     [](ReboundFile &p) {
         // Each header text is set to its own key, and each result field gets 1.25, 2.25 and so
         // on, so every field differs from its old value.
         for (const HeaderField &field : HeaderFields())
             p.*field.member = field.key;
         float value = 1.25f;
         for (const ResultField &field : ResultFields())
             p.*field.member = value++;
     }},
    {"header and zones at once",
     [](ReboundFile &p) {
         p.project_name = "both";
         p.RemoveComponent(4);
         p.project_class = 2;
     }},
};

// A byte limit with room for three steps of one reading each, not four
// (measured on `project`, whose first reading it changes).
std::size_t ThreeStepLimit(ReboundFile &project)
{
    // Measures on a throwaway history: the baseline's bytes, then one step that sets the first
    // reading to 50, a change left in the caller's project. With a baseline of 1000 bytes and
    // steps of 40, the limit is 1000 + 120 + 20 = 1140, room for three steps but not four.
    ProjectHistory unlimited;
    unlimited.Start(project);
    const std::size_t start_bytes = unlimited.Bytes();
    project.GetComponent(0)->areas[0].readings[0] = 50;
    unlimited.Record(project, "one", {});
    const std::size_t step_bytes = unlimited.Bytes() - start_bytes;
    return start_bytes + 3 * step_bytes + step_bytes / 2;
}

} // namespace

TEST(ProjectHistory, EachKindOfChangeIsUndoneAndRedoneExactly)
{
    for (const Change &change : kChanges) {
        SCOPED_TRACE(change.name);
        ReboundFile project(kToday);
        Fill(project);
        ProjectHistory history;
        history.Start(project);
        const std::string before = Everything(project);
        const std::string before_file = test::Serialize(project);

        change.apply(project);
        // Undo must hand back this same place.
        ASSERT_TRUE(history.Record(project, change.name, HistoryPlace{1, 2, 3}));
        // After Record: it marks the positions it amended.
        const std::string after = Everything(project);
        EXPECT_EQ(history.UndoLabel(), change.name);

        EXPECT_EQ(history.Undo(project), (HistoryPlace{1, 2, 3}));
        EXPECT_EQ(Everything(project), before);
        // Undo also restores the serialized file bytes, not just the captured state.
        EXPECT_EQ(test::Serialize(project), before_file);
        EXPECT_FALSE(history.CanUndo());
        ASSERT_TRUE(history.CanRedo());

        history.Redo(project);
        EXPECT_EQ(Everything(project), after);
        // Undo again after the redo: the history followed its own splices.
        history.Undo(project);
        EXPECT_EQ(Everything(project), before);
    }
}

TEST(ProjectHistory, StepsUndoInOrderAndANewChangeDropsTheRedoSteps)
{
    ReboundFile project(kToday);
    Fill(project);
    ProjectHistory history;
    history.Start(project);
    std::vector<std::string> states{Everything(project)};
    for (const Change &change : kChanges) {
        change.apply(project);
        // Applied in sequence, a change can leave nothing to record, so a state is kept only when
        // Record returns true.
        if (history.Record(project, change.name, {}))
            states.push_back(Everything(project));
    }
    // Recording an unchanged project returns false and adds no step.
    EXPECT_FALSE(history.Record(project, "nothing", {}));
    ASSERT_EQ(history.UndoCount() + 1, states.size());
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        history.Undo(project);
        ASSERT_EQ(Everything(project), states[i - 1]) << i;
    }
    // Two redos from the baseline reach the state after the second step.
    history.Redo(project);
    history.Redo(project);
    EXPECT_EQ(Everything(project), states[2]);

    // A new step after undoing drops the redo steps; the count of 3 is the two redone steps plus
    // this one.
    project.examine_basis = "other";
    ASSERT_TRUE(history.Record(project, "basis", {}));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StepCount(), 3u);
    history.Undo(project);
    EXPECT_EQ(Everything(project), states[2]);
}

TEST(ProjectHistory, TypingOneFieldIsOneStepAndTypingItBackIsNone)
{
    ReboundFile project(kToday);
    Fill(project);
    ProjectHistory history;
    history.Start(project);
    const std::string before = Everything(project);
    for (const char *text : {"a", "ab", "abc"}) {
        project.GetComponent(1)->component_name = text;
        // Records with the same key in a row amend one step, so three keystrokes make one.
        ASSERT_TRUE(history.Record(project, "name", {1, -1, -1}, "zone-name"));
    }
    EXPECT_EQ(history.StepCount(), 1u);
    // Another field is another step.
    project.GetComponent(1)->device_type = "T";
    ASSERT_TRUE(history.Record(project, "type", {1, -1, -1}, "zone-type"));
    EXPECT_EQ(history.StepCount(), 2u);
    history.Undo(project);
    history.Undo(project);
    EXPECT_EQ(Everything(project), before);

    // After an undo the next typing starts a step of its own.
    history.Redo(project);
    project.GetComponent(1)->component_name = "abcd";
    ASSERT_TRUE(history.Record(project, "name", {}, "zone-name"));
    EXPECT_EQ(history.StepCount(), 2u);

    // Start again begins a fresh history. Typing the serial back to empty makes Record return
    // true, yet the amended step nets to nothing and leaves nothing to undo.
    history.Start(project);
    const std::string start = Everything(project);
    project.report_serial = "x";
    ASSERT_TRUE(history.Record(project, "serial", {}, "serial"));
    project.report_serial.clear();
    EXPECT_TRUE(history.Record(project, "serial", {}, "serial"));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(Everything(project), start);
}

TEST(ProjectHistory, PastTheByteLimitTheOldestStepsGoButTheNewestStays)
{
    ReboundFile project(kToday);
    Fill(project);
    const std::size_t limit = ThreeStepLimit(project);
    ProjectHistory history(limit);
    history.Start(project);
    // Ten one-reading edits, from 20 to 29, each the same size, must never push Bytes past the
    // limit.
    for (int i = 0; i < 10; ++i) {
        project.GetComponent(0)->areas[0].readings[0] = static_cast<std::uint8_t>(20 + i);
        ASSERT_TRUE(history.Record(project, "edit", {}));
        EXPECT_LE(history.Bytes(), limit);
    }
    EXPECT_EQ(history.StepCount(), 3u);
    while (history.CanUndo())
        history.Undo(project);
    // Three steps back from 29: the oldest kept step made 27 from 26.
    EXPECT_EQ(project.GetComponent(0)->areas[0].readings[0], 26);

    // A 1-byte limit still keeps the newest step.
    ProjectHistory tiny(1);
    tiny.Start(project);
    project.RemoveComponent(0);
    ASSERT_TRUE(tiny.Record(project, "delete", {}));
    EXPECT_TRUE(tiny.CanUndo());
}

TEST(ProjectHistory, TheSavedMarkFollowsUndoRedoAndTheStepsThatGo)
{
    ReboundFile project(kToday);
    Fill(project);
    ProjectHistory history;
    history.Start(project);
    EXPECT_TRUE(history.IsModified()); // no mark until one is set
    history.MarkSaved();
    EXPECT_FALSE(history.IsModified());

    // Undo back to the mark clears, redo past it sets.
    project.GetComponent(0)->areas[0].readings[0] = 50;
    ASSERT_TRUE(history.Record(project, "reading", {}));
    EXPECT_TRUE(history.IsModified());
    history.Undo(project);
    EXPECT_FALSE(history.IsModified());
    history.Redo(project);
    EXPECT_TRUE(history.IsModified());

    // Typing after a save is a step of its own; typing it back is none.
    history.MarkSaved();
    for (const char *text : {"Z1a", "Z1ab"}) {
        project.GetComponent(1)->component_name = text;
        ASSERT_TRUE(history.Record(project, "name", {}, "zone-name"));
    }
    // The second MarkSaved stops the merging, so "Z1abc" opens a third step. Typing back to "Z1ab"
    // amends that step to nothing, which returns the project to the marked state, and Undo then
    // reaches "Z1".
    history.MarkSaved();
    project.GetComponent(1)->component_name = "Z1abc";
    ASSERT_TRUE(history.Record(project, "name", {}, "zone-name"));
    EXPECT_EQ(history.StepCount(), 3u);
    project.GetComponent(1)->component_name = "Z1ab";
    ASSERT_TRUE(history.Record(project, "name", {}, "zone-name"));
    EXPECT_FALSE(history.IsModified());
    history.Undo(project);
    EXPECT_TRUE(history.IsModified());
    EXPECT_EQ(project.GetComponent(1)->component_name, TansyString("Z1"));

    // A new change after undoing past the mark drops the step it stood on.
    project.report_serial = "other";
    ASSERT_TRUE(history.Record(project, "serial", {}));
    history.Undo(project);
    EXPECT_TRUE(history.IsModified());
    history.Redo(project);
    EXPECT_TRUE(history.IsModified());
}

TEST(ProjectHistory, TheSavedMarkMovesWithTheOldestStepsGoingAndGoesWithThem)
{
    ReboundFile project(kToday);
    Fill(project);
    // Three steps kept: saved after the fourth, the mark stays on it.
    ProjectHistory history(ThreeStepLimit(project));
    history.Start(project);
    const auto edit = [&](int i) {
        project.GetComponent(0)->areas[0].readings[0] = static_cast<std::uint8_t>(20 + i);
        ASSERT_TRUE(history.Record(project, "edit", {}));
    };
    // Edits 20 to 23, then the mark, then 24 and 25; with three steps kept, two undos land on 23,
    // the saved state.
    for (int i = 0; i < 4; ++i)
        edit(i);
    history.MarkSaved();
    edit(4);
    edit(5);
    ASSERT_EQ(history.StepCount(), 3u);
    history.Undo(project);
    history.Undo(project);
    EXPECT_FALSE(history.IsModified());
    EXPECT_EQ(project.GetComponent(0)->areas[0].readings[0], 23);

    // Once the saved step itself is gone, no state is the file's.
    history.Redo(project);
    history.Redo(project);
    edit(6);
    edit(7);
    while (history.CanUndo()) {
        history.Undo(project);
        EXPECT_TRUE(history.IsModified());
    }
}

TEST(ProjectHistory, TheSavedMarkLeavesTheRecordsSavedEntriesToTheSave)
{
    // The mark says which state the file holds; which entries it holds is
    // counted where the file is written (or read), so an entry the file
    // lacks stays unsaved work whatever the mark.
    ReboundFile project(kToday);
    Fill(project);
    ProjectHistory history;
    history.Start(project);
    project.GetComponent(2)->areas[1].readings[4] = 55;
    ASSERT_TRUE(history.Record(project, "reading", {}));
    // The one edit adds one record entry; after MarkSaved, saved_entries is still 0.
    ASSERT_EQ(project.change_record.entries.size(), 1u);
    history.MarkSaved();
    EXPECT_FALSE(history.IsModified());
    EXPECT_EQ(project.change_record.saved_entries, 0u);
    EXPECT_TRUE(project.change_record.HasUnsavedEntries());
}

TEST(RecordLedger, EntriesTheRecordCountsAsSavedAreNeverTakenBack)
{
    // The ledger has not been told of a save (its saves and the record's
    // count are apart): the record's count alone keeps the entry, however
    // the step that made it moves.
    const std::string no_header;
    const std::vector<std::string> no_zones;
    // Empty before and after snapshots, so each move touches only the ledger and not the project's
    // zones.
    const SnapshotChange nothing{.header_before = no_header, .header_after = no_header, .zones_before = no_zones};
    RecordEntry later;
    later.zone = 1;
    later.position = 1;
    later.field = "回弹值2";
    struct Case {
        const char *name;
        std::function<void(RecordLedger &, ReboundFile &, LedgerStep &, std::vector<std::string> &)> move;
        std::size_t entries; // the saved one first
    };
    // Undo, redo, undo keeps only the saved entry; Rejoin adds the later entry, making 2; Withdraw
    // keeps only the saved entry.
    const Case cases[] = {
        {"undone and redone",
         [&](RecordLedger &ledger, ReboundFile &project, LedgerStep &step, std::vector<std::string> &zones) {
             ledger.Undo(project, step, nothing, zones);
             ledger.Redo(project, step, nothing, zones);
             ledger.Undo(project, step, nothing, zones);
         },
         1},
        {"joined by the next change",
         [&](RecordLedger &ledger, ReboundFile &project, LedgerStep &step, std::vector<std::string> &) {
             ledger.Rejoin(project, step, {later});
         },
         2},
        {"typed back to nothing",
         [&](RecordLedger &ledger, ReboundFile &project, LedgerStep &step, std::vector<std::string> &) {
             ledger.Withdraw(project, step);
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReboundFile project(kToday);
        Fill(project);
        RecordLedger ledger;
        ledger.Start(project);
        RecordEntry saved;
        saved.zone = 1;
        saved.position = 1;
        saved.field = "回弹值1";
        saved.old_value = "30";
        saved.new_value = "50";
        LedgerStep step;
        ledger.Begin(project, step, {saved});
        // The saved count is set by hand here, as the file writer would set it.
        project.change_record.saved_entries = project.change_record.entries.size();
        std::vector<std::string> zones = CaptureSnapshot(project).zones;

        c.move(ledger, project, step, zones);
        EXPECT_EQ(project.change_record.entries.size(), c.entries);
        EXPECT_TRUE(!project.change_record.entries.empty() && project.change_record.entries[0] == saved);
        // Each move also leaves step.parked empty.
        EXPECT_TRUE(step.parked.empty());
    }
}
