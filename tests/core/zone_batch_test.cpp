#include "core/io/zone_batch.h"
#include "core/io/zone_exchange.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace rebound;
using namespace rebound::test;

namespace {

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
    WriteFileBytes(dir / "c.kst", kst.substr(0, 84 + 24));
    WriteFileBytes(dir / "notes.txt", "x");
    WriteFileBytes(dir / "mixed.Kst", kst);
    std::filesystem::create_directory(dir / "sub.kst");

    std::vector<std::string> files;
    std::vector<std::string> others;
    ASSERT_TRUE(ZoneFilesIn(dir.path(), files, &others));
    EXPECT_EQ(files, (std::vector<std::string>{dir / "a.xcmp", dir / "b.kst", dir / "c.kst", dir / "d_copy.KST"}));
    EXPECT_EQ(others, (std::vector<std::string>{dir / "mixed.Kst", dir / "notes.txt"}));

    ReboundFile project(kToday);
    int dated = 0;
    ZoneBatchResult result = ImportZoneFiles(project, files, [&dated](const std::string &) {
        ++dated;
        return TansyString("2009/03/14");
    });
    EXPECT_EQ(result.imported, 2);
    ASSERT_EQ(project.ComponentCount(), 2u);
    EXPECT_EQ(GbkToUtf8(project.GetComponent(0)->component_name), "一层墙A轴");
    EXPECT_EQ(project.GetComponent(1)->examine_date, "2009/03/14");
    EXPECT_EQ(dated, 3);
    EXPECT_EQ(result.duplicates, (std::vector<std::string>{dir / "d_copy.KST"}));
    ASSERT_EQ(result.refused.size(), 1u);
    EXPECT_EQ(result.refused[0].path, dir / "c.kst");

    const std::string report = result.Report();
    EXPECT_EQ(report.rfind("[" + (dir / "c.kst") + "]测区导入失败！", 0), 0u) << report;
    EXPECT_NE(report.find("已跳过：\n" + (dir / "d_copy.KST")), std::string::npos) << report;
    result.not_zone_files = others;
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

TEST(ZoneBatch, FolderThatCannotBeListedIsNamed)
{
    TempDir dir;
    std::vector<std::string> files{"stale"};
    const IoResult listed = ZoneFilesIn(dir / "none", files);
    EXPECT_FALSE(listed);
    EXPECT_EQ(listed.message, "无法读取文件夹[" + (dir / "none") + "]：文件或目录不存在");
    EXPECT_TRUE(files.empty());
}
