/*
 * Tests the zone exchange format and the file-name rules. WithExtension and FileKindOf decide how
 * a path is named and which reader applies. ExportZone writes the bytes that a zone's WriteRecord
 * produces, which the helper Record gives for comparison. ImportZoneFile reads an exchange or
 * instrument file into a ComponentInfo. On failure it returns a message naming the file and leaves
 * the zone as it was.
 */
#include "core/base/binary_io.h"
#include "core/io/zone_exchange.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rebound;
using namespace rebound::test;

namespace {

const FixedDateProvider kToday("2026/12/11");

std::string Record(const ComponentInfo &zone)
{
    BinaryWriter out;
    zone.WriteRecord(out);
    return out.data();
}

} // namespace

// Only the last path component's extension counts. xcmp is recognised only in lower case, the
// instrument extension only as kst or KST, and the project extension in any case. WithExtension
// appends unless the path already ends in that exact extension, so a.XCMP gains .xcmp while
// /d/.xcmp stays as it is.
TEST(ZoneFileNames, ExtensionRules)
{
    const struct {
        const char *path;
        const char *with_xcmp;
        FileKind kind;
    } cases[] = {
        {"zone", "zone.xcmp", FileKind::Other},
        {"zone.xcmp", "zone.xcmp", FileKind::ZoneExchange},
        {"a.XCMP", "a.XCMP.xcmp", FileKind::Other},
        {"dir.xcmp/zone", "dir.xcmp/zone.xcmp", FileKind::Other},
        {"/d/x.kst", "/d/x.kst.xcmp", FileKind::Instrument},
        {"/d/X.KST", "/d/X.KST.xcmp", FileKind::Instrument},
        {"/d/x.Kst", "/d/x.Kst.xcmp", FileKind::Other},
        {"/d/x.kst.bak", "/d/x.kst.bak.xcmp", FileKind::Other},
        {"/d/测区.dat", "/d/测区.dat.xcmp", FileKind::Other},
        {"/d/.xcmp", "/d/.xcmp", FileKind::ZoneExchange},
        // Projects in any letter case: X.PRJ is how older systems name them.
        {"/d/p.prj", "/d/p.prj.xcmp", FileKind::Project},
        {"/d/P.PRJ", "/d/P.PRJ.xcmp", FileKind::Project},
        {"/d/p.Prj", "/d/p.Prj.xcmp", FileKind::Project},
        {"/d/p.prj.bak", "/d/p.prj.bak.xcmp", FileKind::Other},
        {"/d.prj/p", "/d.prj/p.xcmp", FileKind::Other},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WithExtension(c.path, ".xcmp"), c.with_xcmp) << c.path;
        EXPECT_EQ(FileKindOf(c.path), c.kind) << c.path;
    }
    EXPECT_EQ(WithExtension("p.PRJ", ".prj"), "p.PRJ.prj");
    // The check is case-sensitive: p.PRJ gains .prj while p.prj is kept.
    EXPECT_EQ(WithExtension("p.prj", ".prj"), "p.prj");
}

TEST(ZoneExchange, ExportThenImportGivesTheSameZone)
{
    TempDir dir;
    ReboundFile project(kToday);
    FillSampleProject(project);
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &original = *project.GetComponent(z);
        const std::string path = dir / ("zone" + std::to_string(z) + ".xcmp");
        ASSERT_TRUE(ExportZone(original, path));
        EXPECT_EQ(ReadFileBytes(path), Record(original));

        ComponentInfo imported(kToday);
        // marked is set beforehand so the test can see the import clear it.
        imported.marked = true;
        // This date text is expected to have no effect on the imported exchange zone.
        const IoResult read = ImportZoneFile(path, "unused", imported);
        ASSERT_TRUE(read) << read.message;
        ExpectSameStoredZone(original, imported);
        EXPECT_FALSE(imported.marked);
    }
}

TEST(ZoneExchange, CommittedFixtureMatchesTheSampleZone)
{
    ReboundFile project(kToday);
    FillSampleProject(project);
    ComponentInfo imported(kToday);
    const IoResult read = ImportZoneFile(std::string(REBOUND_TEST_DATA) + "/zone_chinese_texts.xcmp", "", imported);
    ASSERT_TRUE(read) << read.message;
    ExpectSameStoredZone(*project.GetComponent(0), imported);
}

TEST(ZoneExchange, InstrumentFileTakesTheGivenTestDate)
{
    ComponentInfo zone(kToday);
    std::vector<std::string> trace;
    const IoResult read = ImportZoneFile(std::string(REBOUND_TEST_DATA) + "/instrument_two_positions.kst", "2009/03/14",
                                         zone, [&trace](std::string_view line) { trace.emplace_back(line); });
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(zone.examine_date, "2009/03/14");
    // extra_date comes from the zone's date provider, not from the file or the date argument.
    EXPECT_EQ(zone.extra_date, "2026/12/11");
    EXPECT_EQ(zone.AreaCount(), 2u);
    // The trace callback receives one line, the position count read from the file.
    EXPECT_EQ(trace, std::vector<std::string>{"TestAreaNum: 2"});
}

TEST(ZoneExchange, FailedImportsNameTheFileAndLeaveTheZoneAlone)
{
    TempDir dir;
    ComponentInfo source(kToday);
    source.AddArea(AreaData());
    const std::string whole = Record(source);

    WriteFileBytes(dir / "a.dat", whole);
    WriteFileBytes(dir / "empty.xcmp", "");
    WriteFileBytes(dir / "short.KST", std::string(40, '\0'));
    std::string huge = whole;
    // The four bytes just before the single position record hold the count. 0xFFFFFFFF makes
    // 4294967295 positions, and at 27 bytes each the message asks for 115964116965 bytes while
    // only that record's 27 remain.
    huge.replace(huge.size() - kPositionRecordSize - 4, 4, "\xFF\xFF\xFF\xFF");
    WriteFileBytes(dir / "huge.xcmp", huge);

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir / "a.dat", "扩展名.dat无法识别，应为.xcmp、.kst或.KST"},
        {dir / "noext", "文件没有扩展名"},
        {dir / "a.Kst", "扩展名.Kst无法识别"},
        {dir / "missing.xcmp", "无法打开文件[" + (dir / "missing.xcmp") + "]：文件或目录不存在"},
        {dir / "empty.xcmp", "文件已损坏：文件是空的"},
        {dir / "short.KST", "文件已损坏：仪器文件头需要84字节，只剩40字节（偏移0）"},
        {dir / "huge.xcmp", "文件已损坏：测位数为4294967295，需要115964116965字节，只剩27字节"},
    };
    for (const auto &c : cases) {
        ComponentInfo zone(kToday);
        // A name and one position are set first so that each refusal can be shown to change
        // neither.
        zone.component_name = "kept";
        zone.AddArea(AreaData());
        const IoResult read = ImportZoneFile(c.path, "", zone);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.message.rfind("[" + c.path + "]测区导入失败！", 0), 0u) << read.message;
        EXPECT_NE(read.message.find(c.reason), std::string::npos) << read.message;
        EXPECT_EQ(zone.component_name, "kept");
        EXPECT_EQ(zone.AreaCount(), 1u);
    }

    // Cut at every length: refused, never a crash.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteFileBytes(dir / "cut.xcmp", whole.substr(0, length));
        ComponentInfo zone(kToday);
        EXPECT_FALSE(ImportZoneFile(dir / "cut.xcmp", "", zone)) << length;
    }
}
