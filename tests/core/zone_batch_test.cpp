/*
 * Tests batch import of zone files into a ReboundFile. ZoneFilesIn lists a folder's instrument and
 * exchange files in natural name order and reports the rest apart. ImportZoneFiles reads each
 * listed file and asks a callback for the test date of instrument files. It skips zones that
 * SameZone finds already present, collects refused files, and can replace a new project's
 * untouched placeholder zone. ZoneBatchResult turns the outcome into a Report, a one-line Summary
 * and the fuller Details text. Inputs come from REBOUND_TEST_DATA fixtures and from files written
 * into a TempDir.
 */
#include "core/io/zone_batch.h"
#include "core/io/zone_exchange.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace rebound;
using namespace rebound::test;

namespace {

// One fixed date serves every project and zone built here, so nothing depends on the clock.
const FixedDateProvider kToday("2026/12/11");

std::string Data(const char *name)
{
    return std::string(REBOUND_TEST_DATA) + "/" + name;
}

} // namespace

// A memory card's folder: two instrument files, one of them copied under a
// second name, an exchange file, a damaged file, and files that are no zone
// files at all.
TEST(ZoneBatch, FolderIsImportedInNameOrderSkippingDuplicatesAndDamage)
{
    TempDir dir;
    const std::string kst = ReadFileBytes(Data("instrument_two_positions.kst"));
    WriteFileBytes(dir / "b.kst", kst);
    WriteFileBytes(dir / "d_copy.KST", kst);
    WriteFileBytes(dir / "a.xcmp", ReadFileBytes(Data("zone_chinese_texts.xcmp")));
    // Only 24 bytes beyond the 84-byte instrument header survive. The copy is listed by its name
    // but refused when read.
    WriteFileBytes(dir / "c.kst", kst.substr(0, 84 + 24));
    WriteFileBytes(dir / "notes.txt", "x");
    WriteFileBytes(dir / "mixed.Kst", kst);
    // A directory with a zone extension is neither listed as a zone file nor reported among the
    // others.
    std::filesystem::create_directory(dir / "sub.kst");

    std::vector<std::string> files;
    std::vector<std::string> others;
    ASSERT_TRUE(ZoneFilesIn(dir.path(), files, &others));
    EXPECT_EQ(files, (std::vector<std::string>{dir / "a.xcmp", dir / "b.kst", dir / "c.kst", dir / "d_copy.KST"}));
    // mixed.Kst lands among the others because only kst and KST count as instrument extensions.
    EXPECT_EQ(others, (std::vector<std::string>{dir / "mixed.Kst", dir / "notes.txt"}));

    ReboundFile project(kToday);
    int dated = 0;
    // The callback counts its calls and returns one date for each instrument file.
    ZoneBatchResult result = ImportZoneFiles(project, files, [&dated](const std::string &) {
        ++dated;
        return TansyString("2009/03/14");
    });
    EXPECT_EQ(result.imported, 2);
    ASSERT_EQ(project.ComponentCount(), 2u);
    EXPECT_EQ(GbkToUtf8(project.GetComponent(0)->component_name), "一层墙A轴");
    EXPECT_EQ(project.GetComponent(1)->examine_date, "2009/03/14");
    // A date is asked for b.kst, c.kst and d_copy.KST, the damaged file and the duplicate
    // included, but not for the exchange file, giving 3.
    EXPECT_EQ(dated, 3);
    // d_copy.KST holds the same bytes as b.kst, so its zone matches one already imported and is
    // skipped.
    EXPECT_EQ(result.duplicates, (std::vector<std::string>{dir / "d_copy.KST"}));
    ASSERT_EQ(result.refused.size(), 1u);
    EXPECT_EQ(result.refused[0].path, dir / "c.kst");

    const std::string report = result.Report();
    // rfind from position 0 checks that the report begins with the refusal of c.kst.
    EXPECT_EQ(report.rfind("[" + (dir / "c.kst") + "]测区导入失败！", 0), 0u) << report;
    EXPECT_NE(report.find("已跳过：\n" + (dir / "d_copy.KST")), std::string::npos) << report;
    result.not_zone_files = others;
    // not_zone_files is filled by hand from the listing. Summary counts 2 imported, 1 duplicate, 1
    // refused and 2 files that are not zone files.
    EXPECT_EQ(result.Summary(), "导入 2 个测区，跳过 1 个重复，1 个文件失败，2 个不是设备文件");
    EXPECT_EQ(result.Details(), report + "\n以下文件不是设备文件或测区文件，未导入：\n" + (dir / "mixed.Kst") + "\n" +
                                    (dir / "notes.txt"));

    // Everything already there: all duplicates, nothing added.
    const ZoneBatchResult again = ImportZoneFiles(project, {dir / "a.xcmp", dir / "b.kst"}, {});
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(again.duplicates.size(), 2u);
    EXPECT_TRUE(again.refused.empty());
    EXPECT_EQ(project.ComponentCount(), 2u);
}

TEST(ZoneBatch, SameZoneMeansSameNameAndReadings)
{
    ComponentInfo a(kToday), b(kToday);
    a.AddArea(AreaData());
    b.AddArea(AreaData());
    a.areas[0].readings.fill(30);
    b.areas[0].readings.fill(30);
    b.examine_date = "2000/01/01"; // other fields do not count
    b.areas[0].carbonation_code = 3;
    // The date and carbonation code differ, yet the zones match. Only the name, the number of
    // positions and their readings take part.
    EXPECT_TRUE(SameZone(a, b));
    b.areas[0].readings[11] = 31;
    EXPECT_FALSE(SameZone(a, b));
    b.areas[0].readings[11] = 30;
    b.component_name = "other";
    EXPECT_FALSE(SameZone(a, b));
    b.component_name = a.component_name;
    b.AddArea(AreaData());
    EXPECT_FALSE(SameZone(a, b));
}

TEST(ZoneBatch, FolderRefusals)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "empty");
    WriteFileBytes(dir / "empty/notes.txt", "x");
    WriteFileBytes(dir / "file.kst", "x");
    const struct {
        std::string dir;
        std::string message;
    } cases[] = {
        {dir / "none", "文件夹[" + (dir / "none") + "]不存在"},
        {dir / "empty", "文件夹[" + (dir / "empty") + "]中没有设备文件或测区文件"},
        {dir / "file.kst", "无法读取文件夹[" + (dir / "file.kst") + "]：路径中有一部分不是目录"},
    };
    for (const auto &c : cases) {
        // The list starts non-empty to show that a failed listing clears it rather than leaving
        // stale entries.
        std::vector<std::string> files{"stale"};
        const IoResult listed = ZoneFilesIn(c.dir, files);
        EXPECT_FALSE(listed);
        EXPECT_EQ(listed.message, c.message);
        EXPECT_TRUE(files.empty());
    }
}

// The order a person numbers files in: 2 before 10, letter case ignored.
TEST(ZoneBatch, FolderIsListedInNaturalOrder)
{
    TempDir dir;
    for (const char *name : {"10.kst", "2.kst", "1.kst", "B1.kst", "a10.xcmp", "a9.xcmp", "11.kst", "010.KST"})
        WriteFileBytes(dir / name, "x");
    std::vector<std::string> files;
    ASSERT_TRUE(ZoneFilesIn(dir.path(), files));
    std::vector<std::string> names;
    for (const std::string &file : files)
        names.push_back(std::filesystem::path(file).filename().string());
    // Digit runs compare by value, so 2 precedes 10. 010 and 10 both read as ten, and 010.KST is
    // placed first. Letter case is ignored, which puts a9 and a10 before B1.
    EXPECT_EQ(names, (std::vector<std::string>{"1.kst", "2.kst", "010.KST", "10.kst", "11.kst", "a9.xcmp", "a10.xcmp",
                                               "B1.kst"}));
}

// A new project's placeholder zone (twelve readings of 10) gives way to the
// imported zones, as an import into no project starts without one; a zone
// that differs from it in anything stays.
TEST(ZoneBatch, TheUntouchedPlaceholderZoneGivesWayToImportedZones)
{
    const std::vector<std::string> files = {Data("instrument_two_positions.kst"), Data("zone_chinese_texts.xcmp")};
    {
        ReboundFile project(kToday);
        // The source mark does not count as touching the placeholder.
        project.AddDefaultZone().areas[0].source = 1; // as the window notes it typed
        EXPECT_TRUE(project.HoldsOnlyDefaultZone());
        const ZoneBatchResult result = ImportZoneFiles(project, files, {});
        EXPECT_TRUE(result.replaced_placeholder);
        ASSERT_EQ(project.ComponentCount(), 2u);
        ReboundFile alone(kToday);
        ImportZoneFiles(alone, files, {});
        // After the replacement, the project's stored zones equal those of an import into a
        // project that never had a placeholder.
        ExpectSameStoredZone(*project.GetComponent(0), *alone.GetComponent(0));
        ExpectSameStoredZone(*project.GetComponent(1), *alone.GetComponent(1));
    }
    {
        // Nothing imported: the placeholder stays.
        ReboundFile project(kToday);
        project.AddDefaultZone();
        // The import fails, so no zone takes the placeholder's place.
        ImportZoneFiles(project, {Data("missing.kst")}, {});
        EXPECT_EQ(project.ComponentCount(), 1u);
    }
    struct Touch {
        const char *name;
        void (*change)(ComponentInfo &);
    };
    const std::vector<Touch> touches = {
        {"a reading", [](ComponentInfo &z) { z.areas[0].readings[3] = 11; }},
        {"the carbonation code", [](ComponentInfo &z) { z.areas[0].carbonation_code = 1; }},
        {"the amended mark", [](ComponentInfo &z) { z.areas[0].amended = true; }},
        {"a second position", [](ComponentInfo &z) { z.AddArea(AreaData()); }},
        {"no position", [](ComponentInfo &z) { z.areas.clear(); }},
        {"the name", [](ComponentInfo &z) { z.component_name = "A1"; }},
        {"the test date", [](ComponentInfo &z) { z.examine_date = "2026/12/10"; }},
        {"the instrument serial", [](ComponentInfo &z) { z.device_serial = "123"; }},
        {"the mortar kind", [](ComponentInfo &z) { z.mortar_kind = 1; }},
        {"a stored strength", [](ComponentInfo &z) { z.mean_strength = 0.5f; }},
    };
    // Any one change makes the placeholder a real zone. It stays, and the two imported zones
    // follow it, giving three.
    for (const Touch &touch : touches) {
        ReboundFile project(kToday);
        touch.change(project.AddDefaultZone());
        EXPECT_FALSE(project.HoldsOnlyDefaultZone()) << touch.name;
        ImportZoneFiles(project, files, {});
        EXPECT_EQ(project.ComponentCount(), 3u) << touch.name;
    }
    // Two placeholders are a choice the user made.
    ReboundFile two(kToday);
    two.AddDefaultZone();
    two.AddDefaultZone();
    // Each placeholder alone is untouched, but the project holds two, so no replacement takes
    // place.
    EXPECT_TRUE(two.IsUntouchedDefaultZone(*two.GetComponent(1)));
    EXPECT_FALSE(two.HoldsOnlyDefaultZone());
}
