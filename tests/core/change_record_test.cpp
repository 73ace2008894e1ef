// The change record: amendments found by the undo history, the RBND.LOG
// block after the established bytes, and outside changes found on open.
#include "core/digest/sha256.h"
#include "core/io/record_block.h"
#include "core/io/zone_exchange.h"
#include "core/model/project_history.h"
#include "core/model/rebound_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace rebound;
using namespace rebound::test;

namespace {

// Every entry a stamped history writes takes kStamp's time and person, which Entries checks.
const FixedDateProvider kToday("2026/12/11");
const RecordStamp kStamp{"2026-12-13T09:10:11+08:00", "张工"};

// The sample project, its second position of the first zone typed in and
// the first position of the last zone read from an instrument file.
void FillRecorded(ReboundFile &project)
{
    // The sources added below get ids in the order added: 1 for the typed one and 2 for the
    // instrument file, as later tests read them back; 0 means no source.
    FillSampleProject(project);
    PositionSource typed;
    typed.kind = SourceKind::Typed;
    project.GetComponent(0)->areas[1].source = project.change_record.AddSource(typed);
    // The new third position of zone 1 gets the typed source id 1 while keeping the default
    // readings, so a first value typed into it is not an amendment.
    project.GetComponent(0)->AddArea(AreaData()).source = 1; // a fresh typed position: all readings 10
    PositionSource instrument = FileSource(SourceKind::InstrumentFile, "/cards/A01.kst", "bytes", kStamp.time);
    project.GetComponent(2)->areas[0].source = project.change_record.AddSource(instrument);
    // One reading of the instrument position is set to 10, so a later change from 10 is recorded,
    // unlike a 10 on a fresh typed position.
    project.GetComponent(2)->areas[0].readings[4] = 10;
}

// Zone and position are 1-based; 0 means the entry concerns the header or a whole zone.
struct Expected {
    EntryKind kind;
    int zone;
    int position;
    const char *field;
    const char *old_value;
    const char *new_value;
};

// Checks every entry's time and person and copies the rest; the text pointers borrow from the
// project's strings, so the result must be compared before the record changes.
std::vector<Expected> Entries(const ReboundFile &project)
{
    std::vector<Expected> out;
    for (const RecordEntry &entry : project.change_record.entries) {
        EXPECT_EQ(entry.time, kStamp.time);
        EXPECT_EQ(entry.person, kStamp.person);
        out.push_back({entry.kind, entry.zone, entry.position, entry.field.c_str(), entry.old_value.c_str(),
                       entry.new_value.c_str()});
    }
    return out;
}

// Compares the texts by content, not by pointer.
bool operator==(const Expected &a, const Expected &b)
{
    return a.kind == b.kind && a.zone == b.zone && a.position == b.position && std::string(a.field) == b.field &&
           std::string(a.old_value) == b.old_value && std::string(a.new_value) == b.new_value;
}

// Lets gtest print a mismatched entry readably.
void PrintTo(const Expected &e, std::ostream *os)
{
    *os << EntryKindKey(e.kind) << " " << e.zone << "/" << e.position << " " << e.field << " [" << e.old_value
        << "] -> [" << e.new_value << "]";
}

// The stamper is set before Start, so every step recorded after the baseline snapshot gets kStamp.
ProjectHistory StampedHistory(const ReboundFile &project)
{
    ProjectHistory history;
    history.SetStamper([] { return kStamp; });
    history.Start(project);
    return history;
}

} // namespace

TEST(ChangeRecord, EachChangeGivesTheEntriesAnAuditorExpects)
{
    const struct {
        const char *name;
        std::function<void(ReboundFile &)> apply;
        std::vector<Expected> entries;
        // Only retyped values, deletions and changes to non-empty header or zone text give
        // entries; a first value into a fresh position or an empty field, or a computed strength
        // alone, gives none.
        bool amended; // the position the change touched is marked
    } cases[] = {
        {"typed first value into a fresh position",
         [](ReboundFile &p) { p.GetComponent(0)->areas[2].readings[0] = 35; },
         {},
         false},
        {"first carbonation depth of a fresh position",
         [](ReboundFile &p) { p.GetComponent(0)->areas[2].carbonation_code = 3; },
         {},
         false},
        {"retyped reading",
         [](ReboundFile &p) { p.GetComponent(0)->areas[1].readings[2] = 44; },
         {{EntryKind::Amended, 1, 2, "回弹值3", "23", "44"}},
         true},
        {"retyped carbonation depth",
         [](ReboundFile &p) { p.GetComponent(0)->areas[1].carbonation_code = 4; },
         {{EntryKind::Amended, 1, 2, "碳化深度", "0.50", "2.00"}},
         true},
        {"deleted position",
         [](ReboundFile &p) { p.GetComponent(0)->RemoveArea(0); },
         {{EntryKind::PositionDeleted, 1, 1, "测位", "20 21 22 23 24 25 26 27 28 29 30 31 / 0", ""}},
         false},
        {"deleted zone",
         [](ReboundFile &p) { p.RemoveComponent(1); },
         {{EntryKind::ZoneDeleted, 2, 0, "测区", "二层墙B轴", ""}},
         false},
        {"header text changed",
         [](ReboundFile &p) { p.project_name = Gbk("另一工程"); },
         {{EntryKind::Amended, 0, 0, "工程名称", "砂浆回弹检测工程", "另一工程"}},
         false},
        {"first header text into an empty field", [](ReboundFile &p) { p.raw_material = Gbk("水泥砂浆"); }, {}, false},
        {"zone text and date changed",
         [](ReboundFile &p) {
             p.GetComponent(2)->component_name = Gbk("三层墙D轴");
             p.GetComponent(2)->examine_date = Gbk("2009/03/17");
         },
         {{EntryKind::Amended, 3, 0, "测区编号", "三层墙C轴", "三层墙D轴"},
          {EntryKind::Amended, 3, 0, "检测日期", "2009/03/15", "2009/03/17"}},
         false},
        {"instrument reading of 10 changed",
         [](ReboundFile &p) { p.GetComponent(2)->areas[0].readings[4] = 12; },
         {{EntryKind::Amended, 3, 1, "回弹值5", "10", "12"}},
         true},
        {"calculation alone", [](ReboundFile &p) { p.GetComponent(2)->areas[0].strength = 9.5f; }, {}, false},
    };
    // Each case starts from a fresh project and history, so entries never carry over.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReboundFile project(kToday);
        FillRecorded(project);
        ProjectHistory history = StampedHistory(project);
        c.apply(project);
        ASSERT_TRUE(history.Record(project, c.name, {}));
        EXPECT_EQ(Entries(project), c.entries);
        // Each case records one step on an empty record, so its entries start at index 0.
        EXPECT_EQ(history.LastEntriesFirst(), 0u);
        EXPECT_EQ(history.LastEntriesCount(), c.entries.size());
        // Positions are 1-based in entries, so position 2 is areas[1]; header and zone entries
        // have position 0 and carry no mark.
        if (!c.entries.empty() && c.entries[0].position > 0) {
            const AreaData &area =
                project.GetComponent(c.entries[0].zone - 1)->areas[static_cast<std::size_t>(c.entries[0].position - 1)];
            EXPECT_EQ(area.amended, c.amended);
        }
        // The entries go with the step, and the mark with the position.
        history.Undo(project);
        EXPECT_TRUE(project.change_record.entries.empty());
        history.Redo(project);
        EXPECT_EQ(Entries(project), c.entries);
    }
}

// What an entry is about is kept as its kind, not its label: the file holds
// the label alone, so the kind must come back from it on every load.
TEST(ChangeRecord, AnEntryKnowsItsFieldAndKeyThroughASaveAndLoad)
{
    TempDir dir;
    const std::string path = dir / "p.prj";
    ReboundFile project(kToday);
    FillRecorded(project);
    ProjectHistory history = StampedHistory(project);
    // The cases run in turn on one project and history; the last entry is the one each case added.
    // A target pairs a FieldKind with an index.
    const struct {
        const char *name;
        std::function<void(ReboundFile &)> apply;
        EntryField target;
        const char *key;
    } cases[] = {
        {"reading",
         [](ReboundFile &p) { p.GetComponent(0)->areas[1].readings[2] = 44; },
         {FieldKind::Reading, 3},
         "readings[2]"},
        {"position's code",
         [](ReboundFile &p) { p.GetComponent(0)->areas[1].carbonation_code = 4; },
         {FieldKind::CarbonationCode, 0},
         "carbonation_code"},
        {"zone's code",
         [](ReboundFile &p) { p.GetComponent(1)->carbonation_code = 6; },
         {FieldKind::CarbonationCode, 0},
         "carbonation_code"},
        {"header text",
         [](ReboundFile &p) { p.examine_basis = Gbk("新依据"); },
         {FieldKind::HeaderText, 13},
         "examine_basis"},
        {"header date", [](ReboundFile &p) { p.agent_date = Gbk("2026/01/02"); }, {FieldKind::Date, 9}, "agent_date"},
        {"zone text",
         [](ReboundFile &p) { p.GetComponent(2)->component_condition = Gbk("潮湿"); },
         {FieldKind::ZoneText, 8},
         "component_condition"},
        {"zone date",
         [](ReboundFile &p) { p.GetComponent(2)->extra_date = Gbk("2009/04/01"); },
         {FieldKind::Date, 6},
         "extra_date"},
        {"position deleted",
         [](ReboundFile &p) { p.GetComponent(2)->RemoveArea(2); },
         {FieldKind::Position, 0},
         "areas"},
        {"zone deleted", [](ReboundFile &p) { p.RemoveComponent(1); }, {FieldKind::Zone, 0}, "components"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(project);
        ASSERT_TRUE(history.Record(project, c.name, {}));
        ASSERT_FALSE(project.change_record.entries.empty());
        const RecordEntry &entry = project.change_record.entries.back();
        EXPECT_EQ(entry.target, c.target) << entry.field;
        EXPECT_EQ(EntryFieldKey(entry), c.key);
        // The stored label alone gives the same kind back.
        EXPECT_EQ(FieldOfEntry(entry), c.target);
    }
    // An export entry targets the whole zone.
    NoteZoneExport(project, 0, "z.xcmp", kStamp);
    EXPECT_EQ(project.change_record.entries.back().target, (EntryField{FieldKind::Zone, 0}));
    // A label this program never wrote names no field, and no key.
    RecordEntry foreign = project.change_record.entries.front();
    foreign.field = "回弹值13";
    project.change_record.entries.push_back(foreign);
    EXPECT_EQ(FieldOfEntry(foreign), EntryField{});

    ASSERT_TRUE(project.Save(path));
    ReboundFile loaded(kToday);
    // Load gets the stamp for any entries it must add itself.
    ASSERT_TRUE(loaded.Load(path, &kStamp));
    ASSERT_EQ(loaded.change_record.entries.size(), project.change_record.entries.size());
    // Only the label is saved, so the loaded copy of the relabelled entry has an empty target;
    // clearing the in-memory one makes the two lists comparable.
    project.change_record.entries.back().target = {};
    EXPECT_EQ(loaded.change_record.entries, project.change_record.entries);
    EXPECT_EQ(EntryFieldKey(loaded.change_record.entries.back()), "");
}

// The reason question asks about a change to a position's observations: the
// entry's field kind decides, whatever its label says.
TEST(ChangeRecord, AnObservationChangeIsKnownByItsFieldKindNotItsLabel)
{
    // Only a Reading or CarbonationCode target at a position above 0 counts; the label is ignored,
    // a zone's own code (position 0) does not count, and neither does a deleted position.
    const struct {
        const char *name;
        EntryKind kind;
        int position;
        EntryField target;
        const char *label;
        bool asks;
    } cases[] = {
        {"reading", EntryKind::Amended, 2, {FieldKind::Reading, 3}, "回弹值3", true},
        {"reading under another label", EntryKind::Amended, 2, {FieldKind::Reading, 3}, "读数3", true},
        {"position's code", EntryKind::Amended, 2, {FieldKind::CarbonationCode, 0}, "碳化深度", true},
        {"zone's code", EntryKind::Amended, 0, {FieldKind::CarbonationCode, 0}, "测区碳化深度", false},
        {"label alone", EntryKind::Amended, 2, {}, "回弹值3", false},
        {"deleted position", EntryKind::PositionDeleted, 2, {FieldKind::Position, 0}, "测位", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordEntry entry;
        entry.kind = c.kind;
        entry.zone = 1;
        entry.position = c.position;
        entry.field = c.label;
        entry.target = c.target;
        EXPECT_EQ(IsObservationChange(entry), c.asks);
    }
}

TEST(ChangeRecord, AJoinedStepKeepsOneEntryFromTheFirstValueAndItsReason)
{
    ReboundFile project(kToday);
    FillRecorded(project);
    ProjectHistory history = StampedHistory(project);
    project.project_name = Gbk("砂");
    // The fourth argument is a join key: successive steps with the same key become one.
    ASSERT_TRUE(history.Record(project, "name", {}, "name"));
    // A reason set on the entry between the two steps survives the join.
    project.change_record.entries[0].reason = "笔误";
    project.project_name = Gbk("砂浆");
    ASSERT_TRUE(history.Record(project, "name", {}, "name"));
    // One entry: the old value from before the first step, the new value from the last.
    ASSERT_EQ(project.change_record.entries.size(), 1u);
    EXPECT_EQ(project.change_record.entries[0].old_value, "砂浆回弹检测工程");
    EXPECT_EQ(project.change_record.entries[0].new_value, "砂浆");
    EXPECT_EQ(project.change_record.entries[0].reason, "笔误");
    // Typed back: no step, no entry.
    project.project_name = Gbk("砂浆回弹检测工程");
    history.Record(project, "name", {}, "name");
    EXPECT_TRUE(project.change_record.entries.empty());
    EXPECT_FALSE(history.CanUndo());
}

TEST(ChangeRecord, SavedEntriesStayAndAReversalAfterASaveIsAnEntry)
{
    TempDir dir;
    const std::string path = dir / "p.prj";
    ReboundFile project(kToday);
    FillRecorded(project);
    ProjectHistory history = StampedHistory(project);
    // The first reading goes from 20 to 40 and is saved; from then that entry must stay.
    project.GetComponent(0)->areas[0].readings[0] = 40;
    ASSERT_TRUE(history.Record(project, "reading", {}));
    ASSERT_TRUE(project.Save(path));
    // The test sets saved_entries itself after Save; MarkSaved tells the history where the saved
    // state is.
    project.change_record.saved_entries = project.change_record.entries.size();
    history.MarkSaved();
    const RecordEntry saved = project.change_record.entries.at(0);

    // Undo after a save cannot take back a saved entry, so it appends a reversal from 40 to 20.
    history.Undo(project);
    ASSERT_EQ(project.change_record.entries.size(), 2u);
    EXPECT_EQ(project.change_record.entries[0], saved);
    EXPECT_EQ(project.change_record.entries[1].old_value, "40");
    EXPECT_EQ(project.change_record.entries[1].new_value, "20");
    // Redo before the next save takes the reversal back; undo brings it again.
    history.Redo(project);
    EXPECT_EQ(project.change_record.entries.size(), 1u);
    history.Undo(project);
    ASSERT_TRUE(project.Save(path));
    project.change_record.saved_entries = project.change_record.entries.size();
    history.MarkSaved();

    ReboundFile loaded(kToday);
    ASSERT_TRUE(loaded.Load(path, &kStamp));
    EXPECT_EQ(loaded.change_record.entries, project.change_record.entries);
    // After the second save both entries are on disk and saved_entries reads back as 2.
    EXPECT_EQ(loaded.change_record.saved_entries, 2u);
    EXPECT_FALSE(loaded.change_record.outside_change);
    // The reversal is itself an amendment, so the position stays marked.
    EXPECT_TRUE(loaded.GetComponent(0)->areas[0].amended);
    EXPECT_EQ(loaded.change_record.sources, project.change_record.sources);
    // The instrument position keeps source id 2 through the save and load.
    EXPECT_EQ(loaded.GetComponent(2)->areas[0].source, 2u);
}

TEST(ChangeRecord, TheBlockFollowsTheEstablishedBytesUnchanged)
{
    // Clearing raw_material and test_part gives a file without the extension block; the record
    // must follow the established bytes either way.
    for (const bool extension : {false, true}) {
        SCOPED_TRACE(extension ? "with the extension block" : "without");
        ReboundFile plain(kToday);
        FillSampleProject(plain);
        if (!extension) {
            plain.raw_material.clear();
            plain.test_part.clear();
        }
        // The same project without a record gives the established bytes, which the recorded file
        // must start with.
        const std::string established = Serialize(plain);

        ReboundFile recorded(kToday);
        FillSampleProject(recorded);
        if (!extension) {
            recorded.raw_material.clear();
            recorded.test_part.clear();
        }
        PositionSource typed;
        typed.kind = SourceKind::Typed;
        recorded.GetComponent(0)->areas[0].source = recorded.change_record.AddSource(typed);
        NoteZoneExport(recorded, 0, "z.xcmp", kStamp);
        // A source and an export entry are enough to need the block; StoredSize must predict the
        // full length.
        const std::string with_record = Serialize(recorded);
        EXPECT_EQ(with_record.size(), recorded.StoredSize());
        ASSERT_GT(with_record.size(), established.size());
        EXPECT_EQ(with_record.substr(0, established.size()), established);
        // The eight-byte marker follows the established bytes directly.
        EXPECT_EQ(with_record.substr(established.size(), 8), "RBND.LOG");
    }
}

TEST(ChangeRecord, OneReadingChangedOutsideIsFoundAndNamed)
{
    TempDir dir;
    const std::string path = dir / "p.prj";
    ReboundFile project(kToday);
    FillRecorded(project);
    ASSERT_TRUE(project.Save(path));
    // The third zone's second position's first reading: the established
    // bytes end with that zone's positions, the record block follows.
    std::string bytes = ReadFileBytes(path);
    const std::size_t block = bytes.find("RBND.LOG");
    ASSERT_NE(block, std::string::npos);
    // Two position records before the marker is the start of the third zone's second position,
    // whose first reading is 41.
    const std::size_t reading = block - 2 * kPositionRecordSize;
    ASSERT_EQ(static_cast<unsigned char>(bytes[reading]), 41u);
    // One reading changed while the block stays as saved makes the two disagree on load.
    bytes[reading] = 42;
    WriteFileBytes(path, bytes);

    ReboundFile loaded(kToday);
    const IoResult read = loaded.Load(path, &kStamp);
    ASSERT_TRUE(read) << read.message;
    // The load succeeds; the outside change is reported in notice, not message, with the 1-based
    // zone and position and the path.
    EXPECT_NE(read.notice.find(kOutsideChangeNotice), std::string::npos) << read.notice;
    EXPECT_NE(read.notice.find("测区3测位2"), std::string::npos) << read.notice;
    EXPECT_NE(read.notice.find(path), std::string::npos);
    EXPECT_TRUE(loaded.change_record.outside_change);
    EXPECT_EQ(loaded.change_record.outside_change_positions, (std::vector<ZonePosition>{{3, 2}}));
    ASSERT_FALSE(loaded.change_record.entries.empty());
    // Load adds an OutsideChange entry with the stamp's person, and it counts as unsaved.
    EXPECT_EQ(loaded.change_record.entries.back().kind, EntryKind::OutsideChange);
    EXPECT_EQ(loaded.change_record.entries.back().target.kind, FieldKind::OutsideChange);
    EXPECT_EQ(loaded.change_record.entries.back().person, kStamp.person);
    EXPECT_TRUE(loaded.change_record.HasUnsavedEntries());
    // Zero unread tail: the block itself read in full; only the established bytes disagree with
    // it.
    EXPECT_EQ(loaded.unread_tail_bytes, 0u);

    // A header text changed outside is found too, without a position.
    bytes = ReadFileBytes(path);
    // Flips the low bit of byte 4, inside the header, so the change has no position to name.
    bytes[4] = static_cast<char>(bytes[4] ^ 1);
    WriteFileBytes(path, bytes);
    ReboundFile header(kToday);
    EXPECT_NE(header.Load(path, &kStamp).notice.find(kOutsideChangeNotice), std::string::npos);
}

TEST(ChangeRecord, ADamagedBlockOpensWithANoticeAndCountsAsUnreadTail)
{
    TempDir dir;
    const std::string path = dir / "p.prj";
    ReboundFile project(kToday);
    FillRecorded(project);
    // Each case damages its own copy of one good serialization.
    const std::string good = Serialize(project);
    const std::size_t block = good.find("RBND.LOG");
    ASSERT_NE(block, std::string::npos);
    const struct {
        const char *name;
        std::function<void(std::string &)> damage;
    } cases[] = {
        {"cut short", [](std::string &b) { b.resize(b.size() - 1); }},
        {"unknown version", [&](std::string &b) { b[block + 8] = 2; }},
        {"a byte of an entry changed", [](std::string &b) { b[b.size() - 70] ^= 0x40; }},
        {"a huge source count", [&](std::string &b) { b.replace(block + 12, 4, Le32(0xFFFFFFF0u)); }},
        {"bytes after the block", [](std::string &b) { b += "x"; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        WriteFileBytes(path, bytes);
        ReboundFile loaded(kToday);
        const IoResult read = loaded.Load(path, &kStamp);
        // A damaged block never stops the open; it yields a notice.
        ASSERT_TRUE(read) << read.message;
        EXPECT_NE(read.notice.find("修改记录无法读取"), std::string::npos) << read.notice;
        // Everything from the marker to the end counts as unread tail, however little was damaged.
        EXPECT_EQ(loaded.unread_tail_bytes, bytes.size() - block);
        EXPECT_TRUE(loaded.change_record.unreadable);
        // The record is replaced by one RecordUnreadable entry, and source links fall back to 0.
        ASSERT_EQ(loaded.change_record.entries.size(), 1u);
        EXPECT_EQ(loaded.change_record.entries[0].kind, EntryKind::RecordUnreadable);
        EXPECT_EQ(loaded.change_record.entries[0].target.kind, FieldKind::UnreadableRecord);
        EXPECT_EQ(loaded.GetComponent(2)->areas[0].source, 0u);
        // The established bytes, extension block included, still load as saved.
        EXPECT_EQ(loaded.test_part, project.test_part);
    }
}

TEST(ChangeRecord, ImportedZonesNameTheirFileAndItsDigest)
{
    TempDir dir;
    ReboundFile project(kToday);
    project.Reset();
    ComponentInfo zone = project.NewZone();
    // The zone file holds one zone record with one default position, written by WriteRecord.
    zone.AddArea(AreaData());
    const std::string path = dir / "墙A.xcmp";
    BinaryWriter out;
    zone.WriteRecord(out);
    WriteFileBytes(path, out.data());
    ProjectHistory history = StampedHistory(project);
    // Bytes before the import, to compare after the undo.
    const std::string before = Serialize(project);
    ComponentInfo read = project.NewZone();
    // ImportZoneInto fills read from the file and adds its source to the project's record with
    // kStamp's time.
    ASSERT_TRUE(ImportZoneInto(project, path, {}, kStamp, read));
    project.AddComponent(read);
    ASSERT_TRUE(history.Record(project, "import", {}));
    // Undone before a save, the import leaves the bytes as they were.
    history.Undo(project);
    // Undone before a save, the import's source goes too, so the bytes match exactly.
    EXPECT_EQ(Serialize(project), before);
    history.Redo(project);
    // The imported position points at source id 1, the only source.
    EXPECT_EQ(project.GetComponent(0)->areas.at(0).source, 1u);
    ASSERT_EQ(project.change_record.sources.size(), 1u);
    const PositionSource &source = project.change_record.sources[0];
    EXPECT_EQ(source.kind, SourceKind::ZoneFile);
    // Only the file's own name is kept, not its folder.
    EXPECT_EQ(source.file_name, "墙A.xcmp");
    EXPECT_EQ(source.time, kStamp.time);
    // The digest is of the file's bytes as written.
    EXPECT_EQ(Sha256Hex(source.sha256), Sha256Hex(Sha256Of(out.data())));
    // The digest itself: SHA-256 of "abc".
    EXPECT_EQ(Sha256Hex(Sha256Of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ChangeRecord, AnEntryMadeOutsideTheHistoryOutlivesUndoAndRedo)
{
    ReboundFile project(kToday);
    FillRecorded(project);
    ProjectHistory history = StampedHistory(project);
    project.GetComponent(0)->areas[0].readings[0] = 40;
    ASSERT_TRUE(history.Record(project, "reading", {}));
    // The export entry is added after the recorded step, outside any step.
    NoteZoneExport(project, 0, "墙A.xcmp", kStamp);
    // Undo takes back only the step's amended entry and its mark; the export entry stays.
    history.Undo(project);
    ASSERT_EQ(project.change_record.entries.size(), 1u);
    EXPECT_EQ(project.change_record.entries[0].kind, EntryKind::ZoneExported);
    // The export entry's old value holds the zone's name.
    EXPECT_EQ(project.change_record.entries[0].old_value, "一层墙A轴");
    EXPECT_FALSE(project.GetComponent(0)->areas[0].amended);
    history.Redo(project);
    // Redo puts the amended entry back after the export entry, so it is now second.
    ASSERT_EQ(project.change_record.entries.size(), 2u);
    EXPECT_EQ(project.change_record.entries[1].kind, EntryKind::Amended);
    EXPECT_TRUE(project.GetComponent(0)->areas[0].amended);
}
