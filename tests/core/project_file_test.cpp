/*
 * Tests saving and loading project files: byte-exact round trips, the record layout, rebuilding
 * the unit's mean and minimum on load, and how Load refuses truncated, oversized, plain-text and
 * unreadable files. Each failing load runs against an OpenProject, filled beforehand, to show that
 * Load changes nothing unless the whole file reads: both its serialized bytes and its extra fields
 * must stay the same. Serialize, ReadFileBytes, Gbk, Le32 and TempDir come from the test support
 * header. The last test counts calls on a date provider to pin down when a read asks for today's
 * date.
 */
#include "core/base/binary_io.h"
#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rebound;
using namespace rebound::test;

namespace {

const FixedDateProvider kToday("2026/12/11");

// The open project a failed Load must leave alone, unstored fields included.
struct OpenProject {
    // Built from kToday, so its date fields never depend on the clock.
    ReboundFile project{kToday};
    OpenProject()
    {
        // The four fields set after the sample are the ones ExpectUnchanged checks by value, next
        // to the serialized bytes.
        FillSampleProject(project);
        project.raw_material = Gbk("水泥砂浆");
        project.test_part = Gbk("承重墙");
        project.zone_strength_mean = 4.5f;
        project.zone_strength_min = 4.0f;
    }
    void ExpectUnchanged(const std::string &before) const
    {
        // before is Serialize of the project taken before the load attempt, so any partial
        // overwrite shows up as a byte difference.
        EXPECT_EQ(Serialize(project), before);
        EXPECT_EQ(project.raw_material, Gbk("水泥砂浆"));
        EXPECT_EQ(project.test_part, Gbk("承重墙"));
        EXPECT_EQ(project.zone_strength_mean, 4.5f);
        EXPECT_EQ(project.zone_strength_min, 4.0f);
    }
};

} // namespace

TEST(ProjectFile, RoundTripsByteForByte)
{
    TempDir dir;
    struct Case {
        const char *name;
        int zones;      // -1: the sample project
        bool extension; // 原材料 and 测试部位 set: the block after the last zone
    } cases[] = {{"sample", -1, false},
                 {"sample with extension texts", -1, true},
                 {"no zones", 0, false},
                 {"many zones", 300, false}};
    // Each case builds a project, saves it, checks the file against Serialize and StoredSize,
    // loads it into a fresh project, and saves again to compare the bytes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReboundFile original(kToday);
        if (c.extension) {
            original.raw_material = Gbk("混合砂浆");
            original.test_part = Gbk("二层墙体");
        }
        if (c.zones < 0) {
            FillSampleProject(original);
        } else {
            original.project_name = Gbk("多测区工程");
            for (int z = 0; z < c.zones; ++z) {
                // z % 5 cycles the position count from 0 to 4, so the 300-zone case has 60 zones
                // of each count, including empty ones.
                ComponentInfo zone = original.NewZone();
                zone.component_name = Gbk(("测区" + std::to_string(z + 1)).c_str());
                for (int p = 0; p < z % 5; ++p)
                    zone.AddArea(AreaData());
                original.AddComponent(zone);
            }
        }
        const std::string path = dir / "p.prj";
        ASSERT_TRUE(original.Save(path));
        const std::string written = ReadFileBytes(path);
        // Save's file must equal the helper's Serialize bytes, so the two write paths cannot drift
        // apart.
        EXPECT_EQ(written, Serialize(original));
        // The save buffer is sized once, to the exact size.
        EXPECT_EQ(original.StoredSize(), written.size());

        ReboundFile loaded(kToday);
        const IoResult read = loaded.Load(path);
        ASSERT_TRUE(read) << read.message;
        // The extension texts are compared on their own just below.
        ExpectSameStoredProject(original, loaded);
        EXPECT_EQ(loaded.raw_material, original.raw_material);
        EXPECT_EQ(loaded.test_part, original.test_part);

        // Re-saving the loaded project must reproduce the first file exactly, so Load keeps
        // everything Save writes.
        ASSERT_TRUE(loaded.Save(dir / "again.prj"));
        EXPECT_EQ(ReadFileBytes(dir / "again.prj"), written);
    }
}

TEST(ProjectFile, CommittedFixtureReadsAndWritesBackUnchanged)
{
    // REBOUND_TEST_DATA is a path supplied at build time; the fixture must both load to the sample
    // project and serialize back to its own bytes.
    const std::string fixture = std::string(REBOUND_TEST_DATA) + "/project_chinese_texts.prj";
    ReboundFile loaded(kToday);
    const IoResult read = loaded.Load(fixture);
    ASSERT_TRUE(read) << read.message;
    ReboundFile expected(kToday);
    FillSampleProject(expected);
    ExpectSameStoredProject(expected, loaded);
    EXPECT_EQ(Serialize(loaded), ReadFileBytes(fixture));
}

TEST(ProjectFile, Layout)
{
    // Sixteen empty texts, 14 value bytes and the zone count.
    ReboundFile empty(kToday);
    // Clearing the three texts that default non-empty leaves all sixteen texts empty: 16 four-byte
    // lengths make 64 bytes, plus 14 value bytes and a 4-byte zone count gives 82.
    for (TansyString *text : {&empty.project_name, &empty.construction_date, &empty.agent_date})
        text->clear();
    EXPECT_EQ(Serialize(empty).size(), 82u);

    // The first text of a new project: length 6, then 新工程 in GBK.
    ReboundFile fresh(kToday);
    // Le32 writes a four-byte little-endian length, so the first 10 bytes are 4 bytes of length
    // and 6 bytes of text.
    EXPECT_EQ(Serialize(fresh).substr(0, 10), Le32(6) + "\xD0\xC2\xB9\xA4\xB3\xCC");

    // A zone's texts in record order: the calibration number fifth.
    ComponentInfo zone(kToday);
    // Single-character texts make each one length 1 plus its digit, so the expected string below
    // fixes the record order as '1' to '9'.
    zone.component_name = "1";
    zone.device_version = "2";
    zone.device_type = "3";
    zone.device_serial = "4";
    zone.check_num = "5";
    zone.examine_date = "6";
    zone.extra_date = "7";
    zone.extra_text = "8";
    zone.component_condition = "9";
    AreaData area;
    area.readings = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    area.carbonation_code = 13;
    area.avg_rebound = 1.0f; // 00 00 80 3F
    // A non-zero reserved_a shows that it is written out; reserved_b stays 0.
    area.reserved_a = 0xAA;
    area.corrected_rebound = 2.0f; // 00 00 00 40
    area.strength = -2.0f;         // 00 00 00 C0
    zone.AddArea(area);
    BinaryWriter out;
    zone.WriteRecord(out);
    std::string texts;
    // Builds the expected text part: one length of 1 followed by the character, for each of the
    // nine texts.
    for (char c = '1'; c <= '9'; ++c)
        texts += Le32(1) + c;
    // stored_tick 1, carbonation 0, strength_std_dev 0.0, mortar_kind 0, k1, k2, two zero floats, count 1.
    const std::string values = std::string("\x01\x00", 2) + std::string(4, '\0') + std::string(1, '\0') +
                               "\x8F\xC2\x95\x3F" /* 1.17 */ + "\x14\xAE\x87\x3F" /* 1.06 */ + std::string(8, '\0') +
                               Le32(1);
    // The position record runs: twelve readings and the carbonation code (13 bytes), then the
    // average, reserved_a, reserved_b, the corrected rebound and the strength. That is 13 + 4 + 1
    // + 1 + 4 + 4 = 27 bytes.
    const std::string position = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D", 13) +
                                 std::string("\x00\x00\x80\x3F", 4) + "\xAA" + std::string(1, '\0') +
                                 std::string("\x00\x00\x00\x40", 4) + std::string("\x00\x00\x00\xC0", 4);
    ASSERT_EQ(position.size(), kPositionRecordSize);
    EXPECT_EQ(out.data(), texts + values + position);
}

TEST(ProjectFile, ReservedBBecomesZeroAndReservedASurvives)
{
    ComponentInfo zone(kToday);
    zone.AddArea(AreaData());
    BinaryWriter out;
    zone.WriteRecord(out);
    std::string bytes = out.data();
    // The zone has one position, so its record is the last kPositionRecordSize bytes; offset 17
    // follows the 13 code bytes and the 4-byte average.
    const std::size_t record = bytes.size() - kPositionRecordSize;
    bytes[record + 17] = '\x5A'; // reserved_a
    bytes[record + 18] = '\x07'; // reserved_b
    ComponentInfo read(kToday);
    BinaryReader in(bytes);
    ASSERT_TRUE(read.ReadRecord(in));
    EXPECT_EQ(read.areas[0].reserved_a, 0x5A);
    // ReadRecord drops reserved_b just as Assign does, while reserved_a comes through.
    EXPECT_EQ(read.areas[0].reserved_b, 0);
}

TEST(ProjectFile, LoadSetsTheUnitMeanAndMinimumFromTheZones)
{
    // The open project's values are another project's: after Load the
    // header panel, chart, reports and exports must show this file's.
    TempDir dir;
    const struct {
        const char *what;
        std::vector<float> zones;
        float mean;
        float minimum;
    } cases[] = {
        {"no zones", {}, 0.0f, 0.0f},
        {"one zone", {6.25f}, 6.25f, 6.25f},
        // The running sum is rounded to a float after every addition.
        {"float sum", {0.1f, 0.2f, 0.3f}, ((0.0f + 0.1f) + 0.2f + 0.3f) / 3.0f, 0.1f},
        {"minimum not first", {5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 4.5f}, 6.583333f, 4.5f},
    };
    // Each case saves zones with the given mean strengths and loads them into an OpenProject whose
    // own mean of 4.5 and minimum of 4.0 differ, so a value left over from before would fail.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ReboundFile saved(kToday);
        for (float strength : c.zones) {
            ComponentInfo zone = saved.NewZone();
            zone.mean_strength = strength;
            saved.AddComponent(zone);
        }
        ASSERT_TRUE(saved.Save(dir / "p.prj"));
        OpenProject open;
        ASSERT_TRUE(open.project.Load(dir / "p.prj"));
        // The mean uses EXPECT_FLOAT_EQ because the table's 6.583333 is a rounded literal, for
        // 39.5 / 6; the minimum is one of the stored values, so it is compared exactly.
        EXPECT_FLOAT_EQ(open.project.zone_strength_mean, c.mean);
        EXPECT_EQ(open.project.zone_strength_min, c.minimum);
        // Bit for bit what the unit assessment computes.
        if (c.zones.size() >= 2) {
            ReboundFile assessed(kToday);
            ASSERT_TRUE(assessed.Load(dir / "p.prj"));
            AssessUnit(assessed);
            // Comparing bit patterns catches even a difference in the last bit of rounding between
            // the two computations.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(open.project.zone_strength_mean),
                      std::bit_cast<std::uint32_t>(assessed.zone_strength_mean));
            EXPECT_EQ(open.project.zone_strength_min, assessed.zone_strength_min);
        }
    }
}

TEST(ProjectFile, LoadIgnoresTrailingBytesThatAreNoExtensionBlockAndSaysSo)
{
    TempDir dir;
    ReboundFile saved(kToday);
    FillSampleProject(saved);
    // "trailing garbage" is 16 bytes, which is the count the notice must report.
    WriteFileBytes(dir / "p.prj", Serialize(saved) + "trailing garbage");

    OpenProject open;
    // Renaming the project and dropping a zone first lets ExpectSameStoredProject show that Load
    // replaced them.
    open.project.project_name = Gbk("旧工程");
    open.project.RemoveComponent(0);
    const IoResult read = open.project.Load(dir / "p.prj");
    // The extra bytes do not make the load fail; they are reported through notice, and message is
    // used only when the load fails.
    ASSERT_TRUE(read) << read.message;
    ExpectSameStoredProject(saved, open.project);
    // The file carries no 原材料 or 测试部位: the open project's are gone.
    EXPECT_EQ(open.project.raw_material, "");
    EXPECT_EQ(open.project.test_part, "");
    // rfind with position 0 matches only at the start, so this is a starts-with check on the
    // notice.
    EXPECT_EQ(read.notice.rfind("文件[" + (dir / "p.prj") + "]：", 0), 0u) << read.notice;
    EXPECT_NE(read.notice.find("16字节无法识别"), std::string::npos) << read.notice;
}

TEST(ProjectFile, TextIsCutAtItsFirstNul)
{
    ReboundFile project(kToday);
    // The explicit length of 5 keeps the NUL inside the text, so the writer emits all five bytes
    // and the reader keeps only "ab".
    project.project_name = TansyString(std::string("ab\0cd", 5));
    BinaryWriter out;
    project.WriteTo(out);
    ReboundFile read(kToday);
    BinaryReader in(out.data());
    ASSERT_TRUE(read.ReadFrom(in));
    EXPECT_EQ(read.project_name, "ab");
}

TEST(ProjectFile, EveryTruncationIsRefusedAndLeavesTheOpenProjectAlone)
{
    TempDir dir;
    ReboundFile small(kToday);
    small.project_name = Gbk("小工程");
    for (int z = 0; z < 2; ++z) {
        ComponentInfo zone = small.NewZone();
        zone.AddArea(AreaData());
        small.AddComponent(zone);
    }
    const std::string whole = Serialize(small);
    const std::string path = dir / "cut.prj";

    OpenProject open;
    const std::string before = Serialize(open.project);
    // Every prefix from the empty file up to one byte short is tried, so each field boundary and
    // each cut inside a field is covered.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        WriteFileBytes(path, whole.substr(0, length));
        const IoResult read = open.project.Load(path);
        EXPECT_FALSE(read);
        EXPECT_NE(read.message.find("文件[" + path + "]已损坏："), std::string::npos) << read.message;
        open.ExpectUnchanged(before);
    }
    // The whole file still loads, so the refusals above came from the cuts alone.
    WriteFileBytes(path, whole);
    EXPECT_TRUE(open.project.Load(path));
}

TEST(ProjectFile, HugeLengthsAndCountsAreRefusedWithTheirPlace)
{
    TempDir dir;
    ReboundFile project(kToday);
    for (int z = 0; z < 3; ++z) {
        ComponentInfo zone = project.NewZone();
        project.AddComponent(zone);
    }
    const std::string whole = Serialize(project);

    struct Case {
        const char *name;
        std::size_t offset;
        std::uint32_t value;
        std::string expected;
    };
    std::size_t count_at = 0;
    {
        // Find the zone count: right after the 16 texts and 14 value bytes.
        BinaryReader in(whole);
        TansyString ignored;
        // The 16 header texts are read past with ReadText, whose second argument is a label; the
        // zone count then sits 14 value bytes further on.
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(in.ReadText(ignored, "t"));
        count_at = in.offset() + 14;
    }
    // The zones have no positions: the file ends with the third zone's count.
    const std::size_t third_positions_at = whole.size() - 4;
    // The first case is the project name's length at offset 0, leaving size minus 4 bytes after
    // it. The zone count's need is computed in unsigned long long, so it cannot wrap at 32 bits.
    // For the last case, 1000 positions of 27 bytes need 27000, and 0 bytes remain at the end of
    // the file.
    const Case cases[] = {
        {"text length", 0, 0xFFFFFFFFu,
         "工程名称长度为4294967295字节，只剩" + std::to_string(whole.size() - 4) + "字节（偏移4）"},
        {"zone count", count_at, 0xFFFFFFFFu,
         "测区数为4294967295，需要" + std::to_string(4294967295ull * kMinZoneRecordSize) + "字节"},
        {"position count", third_positions_at, 1000u,
         "文件[" + (dir / "huge.prj") + "]已损坏：第3个测区的测位数为1000，需要27000字节，只剩0字节（偏移" +
             std::to_string(whole.size()) + "）"},
    };
    OpenProject open;
    const std::string before = Serialize(open.project);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = whole;
        // Overwrites exactly the four bytes of the chosen length or count with a little-endian
        // value.
        bytes.replace(c.offset, 4, Le32(c.value));
        WriteFileBytes(dir / "huge.prj", bytes);
        const IoResult read = open.project.Load(dir / "huge.prj");
        EXPECT_FALSE(read);
        EXPECT_NE(read.message.find(c.expected), std::string::npos) << read.message;
        open.ExpectUnchanged(before);
    }
}

// Map projection files share the extension: they, and any other text, are
// no project at all rather than a damaged one.
TEST(ProjectFile, TextFilesAreNotOurs)
{
    TempDir dir;
    const struct {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"projection", R"(PROJCS["CGCS2000_3_Degree_GK_CM_117E",GEOGCS["GCS_China_Geodetic_Coordinate_System_2000"]])",
         "地图投影文件"},
        {"geographic, BOM and blanks", "\xEF\xBB\xBF\r\n GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"]]",
         "地图投影文件"},
        {"UTF-8 text", "工程名称,报告编号\r\n砌体工程,2016-001\r\n", "文本文件"},
        {"GBK text", std::string(Gbk("回弹值\t32\n")), "文本文件"},
        {"four letters", "abcd", "文本文件"},
    };
    OpenProject open;
    const std::string before = Serialize(open.project);
    // Each text case must be refused with a message that starts with the not-a-project wording and
    // names its reason, and it must leave the open project untouched.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir / "map.prj", c.bytes);
        const IoResult read = open.project.Load(dir / "map.prj");
        EXPECT_FALSE(read);
        EXPECT_EQ(read.message.find("文件[" + (dir / "map.prj") + "]不是回弹仪工程文件："), 0u) << read.message;
        EXPECT_NE(read.message.find(c.reason), std::string::npos) << read.message;
        open.ExpectUnchanged(before);
    }
    // Bytes that are not text stay a damaged project.
    for (const std::string &bytes : {std::string("\x05\0\0\0abc", 7), std::string("\n"), std::string("abc"),
                                     std::string("\xFF\xFF\xFF\xFF"
                                                 "0123"),
                                     std::string("\x81\x30\x81\x30\x81\x30")}) {
        // Unlike the four-letter case above, three letters or a lone newline count as damaged, as
        // do a length prefix with too little text and the two other byte runs.
        WriteFileBytes(dir / "map.prj", bytes);
        EXPECT_NE(open.project.Load(dir / "map.prj").message.find("已损坏"), std::string::npos);
    }
}

TEST(ProjectFile, UnreadablePathsAreRefusedByName)
{
    TempDir dir;
    OpenProject open;
    const std::string before = Serialize(open.project);
    const struct {
        std::string path;
        const char *reason;
    } cases[] = {
        {dir / "missing.prj", "文件或目录不存在"},
        {dir.path(), "这是一个目录"},
    };
    // A missing file and a directory are each refused with the path in brackets and their own
    // reason in the message.
    for (const auto &c : cases) {
        const IoResult read = open.project.Load(c.path);
        EXPECT_FALSE(read);
        EXPECT_NE(read.message.find("[" + c.path + "]"), std::string::npos) << read.message;
        EXPECT_NE(read.message.find(c.reason), std::string::npos) << read.message;
        open.ExpectUnchanged(before);
    }
}

namespace {

// Counts calls to Today; asked is mutable because Today is const.
class CountingDates final : public DateProvider {
public:
    TansyString Today() const override
    {
        ++asked;
        return TansyString("2026/12/11");
    }
    mutable int asked = 0;
};

} // namespace

// Reading never asks for today's date; a read that stops early leaves the
// date fields it did not reach at today's date, as starting from the
// defaults did, and keeps the ones it read.
TEST(ProjectFile, OnlyDatesAFailedReadDidNotReachAreToday)
{
    CountingDates dates;
    ReboundFile saved(dates);
    // The saved dates are set to values that differ from today, so a date read from the file can
    // be told apart from a filled-in one.
    saved.construction_date = Gbk("2001/01/02");
    saved.agent_date = Gbk("2001/01/03");
    ComponentInfo zone = saved.NewZone();
    zone.examine_date = Gbk("2001/01/04");
    zone.extra_date = Gbk("2001/01/05");
    zone.AddArea(AreaData());
    saved.AddComponent(zone);
    const std::string whole = Serialize(saved);

    // Where each date text ends: the project's 3rd and 10th texts, the
    // zone's 6th and 7th (after the project's header and zone count).
    const auto text_end = [](const std::vector<std::size_t> &lengths, std::size_t start, std::size_t index) {
        // Adds 4 + length for each text up to index. With the default GBK name of 6 bytes, an
        // empty address and a 10-byte date, the construction date ends at 10 + 4 + 14 = 28.
        std::size_t end = start;
        for (std::size_t i = 0; i <= index; ++i)
            end += 4 + lengths[i];
        return end;
    };
    // The lengths of the project's first ten texts, in file order.
    std::vector<std::size_t> header;
    for (const TansyString *text :
         {&saved.project_name, &saved.project_address, &saved.construction_date, &saved.construction_unit,
          &saved.design_unit, &saved.supervision_unit, &saved.monitor_unit, &saved.concrete_producer, &saved.agent_unit,
          &saved.agent_date})
        header.push_back(text->size());
    const std::size_t construction_end = text_end(header, 0, 2);
    const std::size_t agent_end = text_end(header, 0, 9);

    // Every prefix, the whole file included, read into a project built with kDatesFromFile; asked
    // is reset after construction so only the read is counted.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        ReboundFile read(dates, kDatesFromFile);
        dates.asked = 0;
        BinaryReader in(std::string_view(whole).substr(0, length));
        const bool ok = bool(read.ReadFrom(in));
        EXPECT_EQ(ok, length == whole.size());
        EXPECT_EQ(read.construction_date, length >= construction_end ? Gbk("2001/01/02") : Gbk("2026/12/11"));
        EXPECT_EQ(read.agent_date, length >= agent_end ? Gbk("2001/01/03") : Gbk("2026/12/11"));
        // A read that fails before the agent date's end asks exactly once, and a complete read
        // never asks; failures past that point are not checked for the count.
        if (length < agent_end || ok) {
            EXPECT_EQ(dates.asked, ok ? 0 : 1);
        }
    }

    // The same walk over one zone record, whose seven leading texts put examine_date sixth and
    // extra_date seventh.
    BinaryWriter record;
    saved.GetComponent(0)->WriteRecord(record);
    const std::string zone_bytes = record.data();
    const ComponentInfo &stored = *saved.GetComponent(0);
    std::vector<std::size_t> texts;
    for (const TansyString *text : {&stored.component_name, &stored.device_version, &stored.device_type,
                                    &stored.device_serial, &stored.check_num, &stored.examine_date, &stored.extra_date})
        texts.push_back(text->size());
    for (std::size_t length = 0; length <= zone_bytes.size(); ++length) {
        SCOPED_TRACE("zone length " + std::to_string(length));
        ComponentInfo read(dates, kDatesFromFile);
        BinaryReader in(std::string_view(zone_bytes).substr(0, length));
        EXPECT_EQ(bool(read.ReadRecord(in)), length == zone_bytes.size());
        EXPECT_EQ(read.examine_date, length >= text_end(texts, 0, 5) ? Gbk("2001/01/04") : Gbk("2026/12/11"));
        EXPECT_EQ(read.extra_date, length >= text_end(texts, 0, 6) ? Gbk("2001/01/05") : Gbk("2026/12/11"));
    }

    // A whole file loads without asking at all.
    TempDir dir;
    // Through Save and Load, a complete file again makes no call to Today.
    ASSERT_TRUE(saved.Save(dir / "p.prj"));
    ReboundFile loaded(dates, kDatesFromFile);
    dates.asked = 0;
    ASSERT_TRUE(loaded.Load(dir / "p.prj"));
    EXPECT_EQ(dates.asked, 0);
    ExpectSameStoredProject(saved, loaded);
}
