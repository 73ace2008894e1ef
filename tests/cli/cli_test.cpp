/*
 * Runs rebound-cli commands in-process through RunCliInProcess and checks each run's exit status,
 * its stdout, its stderr and the files it leaves behind. The statuses tested are 0 for success, 1
 * for a bad or unreadable file or a refused calculation, and 2 for wrong usage. Expected values
 * are often taken from the library directly (Load, RecalculateProject, ReadZoneFile, FixedText),
 * so the command line must agree with the model rather than with hand-typed numbers. Fixtures
 * under REBOUND_TEST_DATA are only read; anything a test changes is first written or copied into a
 * TempDir. The argument parser and FloatText are also tested on their own.
 */
#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/field_tree.h"
#include "core/base/binary_io.h"
#include "core/evaluation/assessment.h"
#include "core/io/zone_exchange.h"
#include "core/model/number_text.h"
#include "export/project_export.h"
#include "export/project_summary.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

using namespace rebound;
using namespace rebound::cli;
using namespace rebound::test;

namespace {

// REBOUND_TEST_DATA is supplied from outside this file; the three fixture paths below point into
// it.
const std::string kData = REBOUND_TEST_DATA;
const std::string kProject = kData + "/project_chinese_texts.prj";
const std::string kZone = kData + "/zone_chinese_texts.xcmp";
const std::string kInstrument = kData + "/instrument_two_positions.kst";

// EXPECT rather than ASSERT keeps the test running after a parse error; QJsonDocument::object()
// then returns an empty object, so the caller's lookups yield undefined values and fail their own
// checks.
QJsonObject ParseJson(const std::string &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return document.object();
}

// Two zones with positions whose readings differ, so the unit has results.
void WriteCalculable(const std::string &path, int zones)
{
    ReboundFile project(kToday);
    for (int z = 0; z < zones; ++z) {
        ComponentInfo zone = project.NewZone();
        for (int p = 0; p < 3; ++p) {
            AreaData area;
            // Each position's readings array is filled with one value: zone 0 gets 25, 26, 27 and
            // zone 1 gets 30, 31, 32. The zones therefore differ, and calc has a spread to
            // evaluate.
            area.readings.fill(static_cast<std::uint8_t>(25 + z * 5 + p));
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    // On failure, ASSERT_TRUE leaves only this helper; the failure is still recorded against the
    // calling test.
    ASSERT_TRUE(project.Save(path));
}

} // namespace

TEST(Cli, HelpAndUsageErrors)
{
    for (const auto &args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
        const Outcome run = RunCliInProcess(args);
        EXPECT_EQ(run.code, 0);
        // Asking for help is not an error, so the usage goes to stdout with status 0.
        EXPECT_EQ(run.out, UsageText());
        EXPECT_TRUE(run.err.empty());
    }
    EXPECT_NE(UsageText().find("rebound-cli export 输入.prj --zone N -o 输出.xcmp"), std::string::npos);

    TempDir dir;
    const std::string out = dir / "out.prj";
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{}, "缺少子命令"},
        {{"frobnicate"}, "未知子命令：frobnicate"},
        {{"info"}, "缺少文件"},
        {{"--bogus"}, "未知选项：--bogus"},
        {{"info", kProject, "--jsn"}, "未知选项：--jsn"},
        {{"calc", kProject}, "缺少选项-o"},
        {{"calc", kProject, "-o"}, "选项-o缺少参数"},
        {{"calc", kProject, "-o", out, "-o", out}, "选项-o只能给一次"},
        {{"import", "-o", out}, "缺少要导入的文件"},
        {{"import", kZone}, "缺少选项-o"},
        {{"export", kProject, "-o", out}, "缺少选项--zone"},
        {{"export", kProject, "--zone", "1"}, "缺少选项-o"},
        {{"export", kProject, "--zone", "0", "-o", out}, "--zone的值“0”不是从1数起的测区序号"},
        {{"export", kProject, "--zone", "-1", "-o", out}, "--zone的值“-1”不是从1数起的测区序号"},
        {{"export", kProject, "--zone=abc", "-o", out}, "--zone的值“abc”不是从1数起的测区序号"},
        {{"export", kProject, "--zone", "1.5", "-o", out}, "--zone的值“1.5”不是从1数起的测区序号"},
        {{"export", kProject, "--zone", "99999999999", "-o", out}, "--zone的值“99999999999”不是从1数起的测区序号"},
    };
    for (const auto &c : cases) {
        const Outcome run = RunCliInProcess(c.args);
        EXPECT_EQ(run.code, 2) << c.problem;
        // A command's usage error shows that command's usage alone.
        const std::string usage = c.args.empty() || c.args[0] == "frobnicate" || c.args[0] == "--bogus"
                                      ? UsageText()
                                      : CommandUsageText(c.args[0]);
        // The expected stderr is the message, an empty line, and then the usage text.
        EXPECT_EQ(run.err, "rebound-cli：" + c.problem + "\n\n" + usage);
        EXPECT_TRUE(run.out.empty());
    }
    // No case writes the output, even those that name it with -o.
    EXPECT_FALSE(std::filesystem::exists(out));

    // A zone the project does not have is bad input, not wrong usage.
    const Outcome past = RunCliInProcess({"export", kProject, "--zone", "4", "-o", out});
    EXPECT_EQ(past.code, 1);
    // The zone number is parsed correctly, so this fails at status 1 only after the project is
    // read and found to hold three zones.
    EXPECT_EQ(past.err, "rebound-cli：--zone的值4超出范围：工程文件[" + kProject + "]只有3个测区\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(Cli, InfoJsonOfAProject)
{
    const Outcome run = RunCliInProcess({"info", kProject, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const QJsonObject project = ParseJson(run.out)["project"].toObject();
    EXPECT_EQ(project["project_name"].toString().toStdString(), "砂浆回弹检测工程");
    EXPECT_EQ(project["examine_condition"].toString().toStdString(), "晴，20℃");
    // The reserved byte is shown as an integer rather than dropped.
    EXPECT_EQ(project["reserved"].toInt(), 0xA5);
    EXPECT_EQ(project["project_class"].toInt(), 1);
    // JSON has no NaN, so non-finite floats are expected as the strings "nan", "inf" and "-inf".
    EXPECT_EQ(project["strength_std_dev"].toString(), "nan");
    // Not in the file: the extension texts empty, the unstored results left out.
    for (const char *key : {"raw_material", "test_part"})
        EXPECT_EQ(project[key].toString(), QString()) << key;
    for (const char *key : {"zone_strength_mean", "zone_strength_min"})
        EXPECT_FALSE(project.contains(key)) << key;

    const QJsonArray zones = project["components"].toArray();
    ASSERT_EQ(zones.size(), 3);
    const QJsonObject third = zones[2].toObject();
    EXPECT_EQ(third["k2"].toString(), "-inf");
    EXPECT_EQ(third["variation_coefficient"].toString(), "inf");
    EXPECT_FALSE(third.contains("marked"));
    // The second zone of this fixture has no positions, which is what the calc refusal below
    // relies on.
    EXPECT_EQ(zones[1].toObject()["areas"].toArray().size(), 0);
    const QJsonArray areas = zones[0].toObject()["areas"].toArray();
    ASSERT_EQ(areas.size(), 2);
    const QJsonArray readings = areas[0].toObject()["readings"].toArray();
    ASSERT_EQ(readings.size(), 12);
    // Each position holds 12 readings, and the last one is read to check the end of the array.
    EXPECT_EQ(readings[11].toInt(), 31);
    EXPECT_EQ(areas[1].toObject()["corrected_rebound"].toString(), "nan");

    // Floats as the shortest text that reads back to the same float.
    EXPECT_NE(run.out.find("\"k1\": 1.17,"), std::string::npos);
    EXPECT_NE(run.out.find("\"variation_coefficient\": 0.1,"), std::string::npos);
    EXPECT_NE(run.out.find("\"avg_rebound\": 25.5,"), std::string::npos);
}

TEST(Cli, FloatTextIsShortestRoundTrip)
{
    for (float value : {0.1f, 1.17f, 1.06f, 1e-45f, 3.4028235e38f, -0.0f, 123456.78f, 1.0f / 3.0f}) {
        const std::string text = FloatText(value);
        // The text must read back with strtof to exactly the same float, and be no longer than 15
        // characters, even for the smallest denormal and the largest float.
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        EXPECT_LE(text.size(), 15u) << text;
    }
    EXPECT_EQ(FloatText(0.1f), "0.1");
    EXPECT_EQ(FloatText(10.0f), "10");
    // A NaN with its sign bit set still prints as "nan", without a minus sign.
    EXPECT_EQ(FloatText(-std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(FloatText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(FloatText(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(Cli, InfoOfZoneAndInstrumentFiles)
{
    const Outcome zone = RunCliInProcess({"info", kZone, "--json"});
    ASSERT_EQ(zone.code, 0) << zone.err;
    const QJsonObject component = ParseJson(zone.out)["component"].toObject();
    EXPECT_EQ(component["component_name"].toString().toStdString(), "一层墙A轴");
    EXPECT_EQ(component["examine_date"].toString(), "2009/03/15");
    EXPECT_EQ(component["areas"].toArray().size(), 2);

    // An instrument file carries no dates, texts 8 and 9, tick or reserved bytes.
    const Outcome device = RunCliInProcess({"info", kInstrument, "--json"});
    ASSERT_EQ(device.code, 0) << device.err;
    const QJsonObject read = ParseJson(device.out)["component"].toObject();
    EXPECT_EQ(read["device_type"].toString(), "ZC5");
    // For an instrument file these keys are absent rather than empty.
    for (const char *key : {"examine_date", "extra_date", "extra_text", "component_condition", "stored_tick"})
        EXPECT_FALSE(read.contains(key)) << key;
    const QJsonObject area = read["areas"].toArray()[0].toObject();
    EXPECT_FALSE(area.contains("corrected_rebound"));
    EXPECT_EQ(area["avg_rebound"].toDouble(), 34.5);

    const Outcome plain = RunCliInProcess({"info", kInstrument});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_NE(plain.out.find("测区编号：A1\n"), std::string::npos);
    EXPECT_NE(plain.out.find("测位数：2\n测位1：\n  回弹值：30 31 32 33 34 35 36 37 38 39 40 41\n"), std::string::npos)
        << plain.out;
    // The plain-text form of an instrument file leaves the date line out as well.
    EXPECT_EQ(plain.out.find("检测日期"), std::string::npos);
}

TEST(Cli, DamagedFilesGiveExitOneAndOneLine)
{
    TempDir dir;
    for (const std::string &fixture : {kProject, kZone, kInstrument}) {
        const std::string whole = ReadFileBytes(fixture);
        // The cut copy keeps the fixture's extension, so info picks the same reader for every
        // prefix.
        const std::string cut = dir / ("cut" + FileExtension(fixture));
        // Every prefix from empty to one byte short must fail with status 1, print nothing to
        // stdout, and give a one-line error naming the file.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            WriteFileBytes(cut, whole.substr(0, length));
            const Outcome run = RunCliInProcess({"info", cut});
            ASSERT_EQ(run.code, 1) << fixture << " cut at " << length;
            EXPECT_TRUE(run.out.empty());
            EXPECT_EQ(run.err.find("rebound-cli：文件[" + cut + "]已损坏："), 0u) << run.err;
            // The only newline is the final character, so the error is a single line.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
        }
    }
    // A huge count and a huge text length.
    std::string huge = ReadFileBytes(kProject);
    // The first four bytes are overwritten, and the test expects the error to report a
    // project-name length of 2147483647 bytes instead of trying to allocate it.
    huge.replace(0, 4, "\xFF\xFF\xFF\x7F");
    WriteFileBytes(dir / "huge.prj", huge);
    const Outcome run = RunCliInProcess({"info", dir / "huge.prj"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("工程名称长度为2147483647字节"), std::string::npos) << run.err;

    std::string many = ReadFileBytes(kInstrument);
    // The byte at offset 60 is set to 200, and the test expects an error reporting a position
    // count of 200 against the instrument limit of 50.
    many[60] = static_cast<char>(200);
    WriteFileBytes(dir / "many.kst", many);
    EXPECT_NE(RunCliInProcess({"info", dir / "many.kst"}).err.find("测位数为200，超过仪器文件的上限50"),
              std::string::npos);

    // A map projection file of the same extension is no project at all.
    WriteFileBytes(dir / "map.prj", "PROJCS[\"Xian_1980_3_Degree_GK_CM_114E\",GEOGCS[\"GCS_Xian_1980\"]]");
    const Outcome projection = RunCliInProcess({"info", dir / "map.prj"});
    EXPECT_EQ(projection.code, 1);
    EXPECT_EQ(projection.err.find("rebound-cli：文件[" + (dir / "map.prj") + "]不是回弹仪工程文件："), 0u)
        << projection.err;

    const Outcome missing = RunCliInProcess({"info", dir / "none.prj"});
    EXPECT_EQ(missing.code, 1);
    // A missing file gives the system's reason after the path, at status 1.
    EXPECT_EQ(missing.err, "rebound-cli：无法打开文件[" + (dir / "none.prj") + "]：文件或目录不存在\n");
    std::filesystem::copy_file(kProject, dir / "UPPER.PRJ");
    // Extension matching ignores case, so .PRJ is read as a project.
    EXPECT_EQ(RunCliInProcess({"info", dir / "UPPER.PRJ"}).code, 0);
    const Outcome unknown = RunCliInProcess({"info", dir / "x.txt"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("[" + (dir / "x.txt") + "]的扩展名无法识别"), std::string::npos);
}

TEST(Cli, CalcPrintsTheUnitResultsAndWrites)
{
    TempDir dir;
    const std::string in = dir / "in.prj";
    WriteCalculable(in, 3);
    const Outcome run = RunCliInProcess({"calc", in, "-o", dir / "out.prj"});
    ASSERT_EQ(run.code, 0) << run.err;

    ReboundFile expected(kToday);
    ASSERT_TRUE(expected.Load(in));
    // The expected results come from recalculating the same input through the library, not from
    // fixed numbers.
    ASSERT_TRUE(RecalculateProject(expected).ok());
    char text[512];
    // Assessed strength is printed with one decimal, the other statistics with two, and the zone
    // count as an integer.
    std::snprintf(text, sizeof text,
                  "砂浆强度评定值：%.1f\n强度标准差：%.2f\n变异系数：%.2f\n测区强度平均值：%.2f\n测区强度最小值：%.2f\n"
                  "测区数目：3\n",
                  static_cast<double>(expected.assessed_strength), static_cast<double>(expected.strength_std_dev),
                  static_cast<double>(expected.variation_coefficient), static_cast<double>(expected.zone_strength_mean),
                  static_cast<double>(expected.zone_strength_min));
    EXPECT_EQ(run.out, text);
    // A zero strength would let a broken calculation pass, so the value must be positive.
    EXPECT_GT(expected.assessed_strength, 0.0f);

    ReboundFile written(kToday);
    ASSERT_TRUE(written.Load(dir / "out.prj"));
    ExpectSameStoredProject(expected, written);

    // The input itself may be the output.
    ASSERT_EQ(RunCliInProcess({"calc", in, "-o", in}).code, 0);
    // Recalculating the input in place must give the same bytes as the first run's output, so calc
    // is deterministic.
    EXPECT_EQ(ReadFileBytes(in), ReadFileBytes(dir / "out.prj"));
}

TEST(Cli, CalcRefusalsWriteNothing)
{
    TempDir dir;
    WriteCalculable(dir / "one.prj", 1);
    const struct {
        std::string in;
        std::string message;
    } cases[] = {
        {dir / "one.prj", "工程文件[" + (dir / "one.prj") + "]：不能计算，测区数应该至少2个！"},
        {kProject, "工程文件[" + kProject + "]：不能计算，以下测区没有测位：2"},
    };
    for (const auto &c : cases) {
        const Outcome run = RunCliInProcess({"calc", c.in, "-o", dir / "out.prj"});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "rebound-cli：" + c.message + "\n");
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "out.prj"));
    }
    WriteCalculable(dir / "two.prj", 2);
    // A missing parent folder is not created, and the save fails with the system's reason.
    const Outcome unwritable = RunCliInProcess({"calc", dir / "two.prj", "-o", dir / "no/dir/out.prj"});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_EQ(unwritable.err, "rebound-cli：无法保存文件[" + (dir / "no/dir/out.prj") + "]：文件或目录不存在\n");
}

TEST(Cli, ImportAppendsOneZonePerFileInOrder)
{
    TempDir dir;
    const std::string out = dir / "out.prj";
    // Zones are appended in argument order, so the instrument file becomes zone 0 and the exchange
    // file zone 1.
    ASSERT_EQ(RunCliInProcess({"import", kInstrument, kZone, "-o", out}).code, 0);
    ReboundFile made(kToday);
    ASSERT_TRUE(made.Load(out));
    EXPECT_EQ(GbkToUtf8(made.project_name), "新工程");
    // A new project takes its construction date from the DateProvider passed to RunCliInProcess.
    EXPECT_EQ(made.construction_date, "2026/12/11");
    ASSERT_EQ(made.ComponentCount(), 2u);
    EXPECT_EQ(made.GetComponent(0)->component_name, "A1");
    EXPECT_EQ(made.GetComponent(0)->examine_date, "2009/03/14"); // the file's creation date
    EXPECT_EQ(GbkToUtf8(made.GetComponent(1)->component_name), "一层墙A轴");
    EXPECT_EQ(made.GetComponent(1)->examine_date, "2009/03/15"); // as the exchange file holds it

    // Into an existing project: after its zones.
    ASSERT_EQ(RunCliInProcess({"import", kZone, "--into", kProject, "-o", out}).code, 0);
    ReboundFile base(kToday);
    ASSERT_TRUE(base.Load(kProject));
    ReboundFile grown(kToday);
    ASSERT_TRUE(grown.Load(out));
    ASSERT_EQ(grown.ComponentCount(), 4u);
    ExpectSameStoredZone(*base.GetComponent(0), *grown.GetComponent(3));
    EXPECT_EQ(grown.project_name, base.project_name);

    // One bad file stops everything: nothing written, the old output kept.
    const std::string before = ReadFileBytes(out);
    WriteFileBytes(dir / "bad.xcmp", "short");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"import", kZone, dir / "bad.xcmp", kInstrument, "-o", out},
         "[" + (dir / "bad.xcmp") + "]测区导入失败！文件已损坏：测区编号长度为1919903859字节，只剩1字节（偏移4）"},
        {{"import", kZone, dir / "a.dat", "-o", out},
         "[" + (dir / "a.dat") + "]测区导入失败！扩展名.dat无法识别，应为.xcmp、.kst或.KST"},
        {{"import", dir / "gone.kst", "-o", out},
         "[" + (dir / "gone.kst") + "]测区导入失败！无法打开文件[" + (dir / "gone.kst") + "]：文件或目录不存在"},
        {{"import", kZone, "--into", dir / "none.prj", "-o", out},
         "无法打开文件[" + (dir / "none.prj") + "]：文件或目录不存在"},
    };
    for (const auto &c : cases) {
        const Outcome run = RunCliInProcess(c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "rebound-cli：" + c.message + "\n");
        EXPECT_EQ(ReadFileBytes(out), before);
    }
}

TEST(Cli, ExportWritesTheNumberedZone)
{
    TempDir dir;
    const Outcome run = RunCliInProcess({"export", kProject, "--zone", "1", "-o", dir / "z.xcmp"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    // Exporting zone 1 must reproduce the fixture exchange file byte for byte.
    EXPECT_EQ(ReadFileBytes(dir / "z.xcmp"), ReadFileBytes(kZone));

    ASSERT_EQ(RunCliInProcess({"export", kProject, "--zone=3", "-o", dir / "z3.xcmp"}).code, 0);
    ComponentInfo third(kToday);
    ASSERT_TRUE(ReadZoneFile(dir / "z3.xcmp", third));
    EXPECT_EQ(third.AreaCount(), 3u);

    // A zone file given where a project is expected is read as a project and reported as damaged.
    const Outcome damaged = RunCliInProcess({"export", kZone, "--zone", "1", "-o", dir / "x.xcmp"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.err.find("rebound-cli：文件[" + kZone + "]已损坏："), 0u) << damaged.err;
}

TEST(Cli, SpreadsheetExports)
{
    TempDir dir;
    const Outcome csv = RunCliInProcess({"export-csv", kProject, "-o", dir / "p.csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    const std::string text = ReadFileBytes(dir / "p.csv");
    // The CSV must begin with the UTF-8 byte order mark, followed directly by the first header
    // cell.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF工程名称,", 0), 0u);

    const Outcome xlsx = RunCliInProcess({"export-xlsx", kProject, "-o", dir / "p.xlsx"});
    ASSERT_EQ(xlsx.code, 0) << xlsx.err;
    // An xlsx file is a zip archive, so it starts with "PK".
    EXPECT_EQ(ReadFileBytes(dir / "p.xlsx").rfind("PK", 0), 0u);

    // Omitting -o, or giving a second input alongside -o, is a usage error with status 2.
    EXPECT_EQ(RunCliInProcess({"export-csv", kProject}).code, 2);
    EXPECT_EQ(RunCliInProcess({"export-xlsx", kProject, dir / "p.xlsx", "-o", dir / "q.xlsx"}).code, 2);
    const Outcome damaged = RunCliInProcess({"export-xlsx", kZone, "-o", dir / "d.xlsx"});
    EXPECT_EQ(damaged.code, 1);
    // A failed export must not leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "d.xlsx"));
}

TEST(CliArguments, Parsing)
{
    const OptionSpec spec{{"-o", "--zone"}, {"--json"}};
    // "--" ends the options, so "-b" and "--zone=7" after it are operands. "--json" is a flag and
    // takes no value.
    const ParsedArgs parsed = ParseArguments({"a", "--json", "-o", "x", "--", "-b", "--zone=7"}, spec);
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_EQ(parsed.operands, (std::vector<std::string>{"a", "-b", "--zone=7"}));
    EXPECT_TRUE(parsed.Has("--json"));
    EXPECT_EQ(*parsed.Value("-o"), "x");
    // An option that was not given reads back as nullptr, not as an empty string.
    EXPECT_EQ(parsed.Value("--zone"), nullptr);
    EXPECT_EQ(ParseArguments({"-"}, spec).operands, std::vector<std::string>{"-"}); // a plain operand
    // A flag does not accept the "=value" form; it is reported as an unknown option.
    EXPECT_EQ(ParseArguments({"--json=1"}, spec).error, "未知选项：--json=1");

    unsigned long n = 0;
    // The largest 32-bit unsigned value is accepted and one more is refused. Zero, a sign, spaces,
    // hex and empty text are refused too.
    EXPECT_TRUE(ParseZoneNumber("4294967295", n));
    EXPECT_EQ(n, 4294967295ul);
    for (const char *bad : {"", "0", "4294967296", "+1", " 1", "1 ", "0x1"})
        EXPECT_FALSE(ParseZoneNumber(bad, n)) << bad;
}

// A memory card's folder: the good files imported in name order, a copy
// skipped, a damaged file listed with its reason, and the exit status says
// a file was refused.
TEST(Cli, ImportTakesAFolder)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "card");
    const std::string kst = ReadFileBytes(kInstrument);
    WriteFileBytes(dir / "card/b.kst", kst);
    // c.KST holds the same bytes as b.kst, so it is skipped as a duplicate, and its uppercase
    // extension is still recognised.
    WriteFileBytes(dir / "card/c.KST", kst);
    WriteFileBytes(dir / "card/a.xcmp", ReadFileBytes(kZone));
    // A file with another extension in the folder is ignored without a message.
    WriteFileBytes(dir / "card/notes.txt", "not a zone");
    const std::string out = dir / "out.prj";

    const Outcome clean = RunCliInProcess({"import", dir / "card", "-o", out});
    // Skipping a duplicate is only a note on stderr; the status stays 0.
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_EQ(clean.err, "rebound-cli：以下文件的测区与工程中已有的测区相同（测区编号和各测位回弹值都相同），已跳过：\n"
                         "rebound-cli：" +
                             (dir / "card/c.KST") + "\n");
    ReboundFile made(kToday);
    ASSERT_TRUE(made.Load(out));
    ASSERT_EQ(made.ComponentCount(), 2u);
    // Files are taken in name order: a.xcmp first, then b.kst, while c.KST is skipped.
    EXPECT_EQ(GbkToUtf8(made.GetComponent(0)->component_name), "一层墙A轴");
    EXPECT_EQ(made.GetComponent(1)->component_name, "A1");

    // A truncated copy of the instrument file is added, so this folder import must fail.
    WriteFileBytes(dir / "card/b2.kst", kst.substr(0, 84 + 24));
    const Outcome damaged = RunCliInProcess({"import", dir / "card", "-o", out});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.err.rfind("rebound-cli：[" + (dir / "card/b2.kst") + "]测区导入失败！", 0), 0u) << damaged.err;
    // The failed import left the previous output in place, still with two zones.
    ASSERT_TRUE(made.Load(out));
    EXPECT_EQ(made.ComponentCount(), 2u);

    // A folder combined with a missing file still fails with status 1.
    const Outcome missing = RunCliInProcess({"import", dir / "card", dir / "none.kst", "-o", out});
    EXPECT_EQ(missing.code, 1);

    // A folder that is missing or holds no zone file writes nothing.
    std::filesystem::create_directory(dir / "blank");
    const struct {
        std::string folder;
        std::string message;
    } refusals[] = {
        {dir / "gone", "文件夹[" + (dir / "gone") + "]不存在"},
        {dir / "blank", "文件夹[" + (dir / "blank") + "]中没有设备文件或测区文件"},
    };
    for (const auto &c : refusals) {
        const Outcome run = RunCliInProcess({"import", c.folder, "-o", dir / "new.prj"});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "rebound-cli：" + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "new.prj"));
    }
}

TEST(Cli, SummaryHasOneRowPerProjectAndNamesFilesThatDoNotOpen)
{
    TempDir dir;
    WriteCalculable(dir / "one.prj", 6);
    // calc is run in place so that one.prj holds stored results matching its zones.
    ASSERT_EQ(RunCliInProcess({"calc", dir / "one.prj", "-o", dir / "one.prj"}).code, 0);
    // The explicit length of 9 keeps the bytes after the embedded zero, where a plain char pointer
    // would stop.
    WriteFileBytes(dir / "bad.prj", std::string("\x40\0\0\0short", 9));
    // stale.prj is written but never calculated, so its stored statistics do not belong to its
    // zones.
    WriteCalculable(dir / "stale.prj", 6);
    const std::string csv = dir / "sum.csv";
    const Outcome run =
        RunCliInProcess({"summary", dir / "one.prj", dir / "bad.prj", kProject, dir / "stale.prj", "-o", csv});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("bad.prj"), std::string::npos) << run.err;
    const std::string text = ReadFileBytes(csv);
    std::vector<std::string> lines;
    // Parsing starts at offset 3 to skip the byte order mark, and each row ends with CRLF.
    for (std::size_t start = 3, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // The expected rows are one header plus one row per file, including the two that fail.
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[0], "文件,工程名称,报告编号,工程分类,设计强度,测区数,测区强度平均值(MPa),测区强度最小值(MPa),"
                        "强度标准差(MPa),变异系数,砂浆强度评定值(MPa),结果,说明");
    ReboundFile one(kToday);
    ASSERT_TRUE(one.Load(dir / "one.prj"));
    // Each file as given on the command line.
    EXPECT_EQ(lines[1].rfind(dir / "one.prj,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",6," + FixedText(one.zone_strength_mean, 2) + "," + FixedText(one.zone_strength_min, 2) +
                            "," + FixedText(one.strength_std_dev, 2) + "," + FixedText(one.variation_coefficient, 2) +
                            "," + FixedText(one.assessed_strength, 1) + ",,"),
              std::string::npos)
        << lines[1];
    // A file that cannot be read keeps its path and leaves every data column empty, with the
    // reason in the note.
    EXPECT_EQ(lines[2].rfind(dir / "bad.prj,,,,,,,,,,,", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("已损坏"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].rfind(kProject + ",", 0), 0u);
    // A project that cannot be calculated still gets a row, marked as not calculable.
    EXPECT_NE(lines[3].find(",不能计算,"), std::string::npos) << lines[3];
    // Results of another set of zones: the mean and minimum stay empty, so
    // the row never mixes them with the stored statistics.
    EXPECT_NE(lines[4].find(",6,,,0.00,0.00,0.0,需重新计算,"), std::string::npos) << lines[4];

    // The spreadsheet holds the same rows; another extension is refused.
    EXPECT_EQ(RunCliInProcess({"summary", dir / "one.prj", "-o", dir / "sum.xlsx"}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "sum.xlsx"));
    const Outcome wrong = RunCliInProcess({"summary", dir / "one.prj", "-o", dir / "sum.txt"});
    // An unsupported extension fails with status 1 and writes nothing.
    EXPECT_EQ(wrong.code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "sum.txt"));
}
