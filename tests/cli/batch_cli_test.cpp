// The command line as batch work uses it: each command's own usage, the
// version, and the commands added for scripts.
#include "cli/cli.h"
#include "cli/field_tree.h"
#include "core/base/binary_io.h"
#include "core/evaluation/assessment.h"
#include "core/model/number_text.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace rebound;
using namespace rebound::cli;
using namespace rebound::test;

namespace {

// REBOUND_TEST_DATA names the folder of data files these tests read.
const std::string kData = REBOUND_TEST_DATA;
const std::string kProject = kData + "/project_chinese_texts.prj";

// Counts the questions for today's date, and answers with a date no file
// of these tests holds.
class CountingDates final : public DateProvider {
public:
    // Today is const, so the count lives in a mutable member; each test reads `asked` after the
    // run.
    TansyString Today() const override
    {
        ++asked;
        return TansyString("1999/09/09");
    }
    mutable int asked = 0;
};

QJsonObject ParseJson(const std::string &text)
{
    // A parse error fails the test without stopping it and prints the text; the object returned is
    // then empty.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// Three zones whose positions differ, so the unit has results.
void WriteCalculable(const std::string &path)
{
    // Readings are 25 + 7z + p, with all twelve alike in an area. Zone 1 has areas of 25, 26 and
    // 27, zone 2 of 32 to 34, and zone 3 of 39 to 41, so the zones' strengths differ. ASSERT_TRUE
    // in a void helper ends only the helper, not the test.
    ReboundFile project(kToday);
    project.project_name = Gbk("批处理工程");
    for (int z = 0; z < 3; ++z) {
        ComponentInfo zone = project.NewZone();
        zone.component_name = Gbk("测区") + std::to_string(z + 1);
        for (int p = 0; p < 3; ++p) {
            AreaData area;
            area.readings.fill(static_cast<std::uint8_t>(25 + z * 7 + p));
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    ASSERT_TRUE(project.Save(path));
}

std::string Serialized(const ReboundFile &project)
{
    // These are the bytes WriteTo produces, for comparison with the start of a saved file.
    BinaryWriter out;
    project.WriteTo(out);
    return out.data();
}

// The value after "label," on its line of a CSV file.
std::string CsvValue(const std::string &csv, const std::string &label)
{
    const std::size_t at = csv.find("\n" + label + ",");
    if (at == std::string::npos)
        return "<missing " + label + ">";
    // The value starts after the newline, the label and the comma. In "\nA,3.5\n" with label A, at
    // is 0 and start is 3, giving 3.5. A label on the first line is not found, since it needs a
    // newline before it, and a last line with no newline runs to the end of the text.
    const std::size_t start = at + label.size() + 2;
    std::string value = csv.substr(start, csv.find('\n', start) - start);
    // A CRLF line ending leaves a '\r' to strip.
    if (!value.empty() && value.back() == '\r')
        value.pop_back();
    return value;
}

} // namespace

TEST(CliUsage, EachCommandHasItsOwnUsage)
{
    for (const char *name : {"info", "calc", "set", "import", "export", "export-xlsx", "export-csv", "report"}) {
        SCOPED_TRACE(name);
        const std::string own = CommandUsageText(name);
        ASSERT_FALSE(own.empty());
        // rfind at position 0 checks a prefix: the usage must start with the command's own name.
        EXPECT_EQ(own.rfind(std::string("用法：rebound-cli ") + name + " ", 0), 0u) << own;
        // Only its own synopsis: no other command's line.
        EXPECT_EQ(own.find("rebound-cli", own.find("rebound-cli") + 1), std::string::npos) << own;
        // "help NAME", "NAME --help" and "NAME -h" must each print the same usage on stdout, with
        // code 0 and nothing on stderr.
        for (const auto &args : std::vector<std::vector<std::string>>{{"help", name}, {name, "--help"}, {name, "-h"}}) {
            const Outcome run = RunCliInProcess(args);
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(run.out, own);
            EXPECT_TRUE(run.err.empty());
        }
    }
    EXPECT_NE(CommandUsageText("export").find("--zone N"), std::string::npos);
    // An unknown name has no usage text.
    EXPECT_TRUE(CommandUsageText("frobnicate").empty());

    const Outcome unknown = RunCliInProcess({"help", "frobnicate"});
    // An unknown subcommand exits 2 and prints the full usage after the message.
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err, "rebound-cli：未知子命令：frobnicate\n\n" + UsageText());
    // --zone is an export option; calc refuses it with code 2 and prints its own usage.
    const Outcome usage = RunCliInProcess({"calc", kProject, "--zone", "1"});
    EXPECT_EQ(usage.code, 2);
    EXPECT_EQ(usage.err, "rebound-cli：未知选项：--zone\n\n" + CommandUsageText("calc"));
}

TEST(CliUsage, VersionIsTheProjectVersion)
{
    const Outcome run = RunCliInProcess({"--version"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "rebound-cli " REBOUND_VERSION "\n");
    EXPECT_EQ(run.out, VersionText());
    EXPECT_STRNE(REBOUND_VERSION, "");
    EXPECT_TRUE(run.err.empty());
    // An argument after --version is a usage error.
    EXPECT_EQ(RunCliInProcess({"--version", "x"}).code, 2);
}

TEST(CliBatch, CalcJsonGivesTheUnitResultsAndEveryZoneStrength)
{
    TempDir dir;
    WriteCalculable(dir / "p.prj");
    const Outcome run = RunCliInProcess({"calc", dir / "p.prj", "-o", dir / "out.prj", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The expected results are computed in process from the same input file.
    ReboundFile expected(kToday);
    ASSERT_TRUE(expected.Load(dir / "p.prj"));
    ASSERT_TRUE(RecalculateProject(expected).ok());

    const QJsonObject unit = ParseJson(run.out)["unit"].toObject();
    // Floats as info --json writes them: the shortest text that reads back.
    const auto number = [&unit](const char *key) { return unit[key].toVariant().toString().toStdString(); };
    EXPECT_EQ(number("assessed_strength"), FloatText(expected.assessed_strength));
    EXPECT_EQ(number("strength_std_dev"), FloatText(expected.strength_std_dev));
    EXPECT_EQ(number("variation_coefficient"), FloatText(expected.variation_coefficient));
    EXPECT_EQ(number("zone_strength_mean"), FloatText(expected.zone_strength_mean));
    EXPECT_EQ(number("zone_strength_min"), FloatText(expected.zone_strength_min));
    // The raw output is searched too, so the text written, and not only the parsed value, must
    // match.
    EXPECT_NE(run.out.find("\"zone_strength_mean\": " + FloatText(expected.zone_strength_mean) + ","),
              std::string::npos)
        << run.out;
    const QJsonArray zones = unit["components"].toArray();
    ASSERT_EQ(zones.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject zone = zones[i].toObject();
        EXPECT_EQ(zone["component_name"].toString().toStdString(), "测区" + std::to_string(i + 1));
        EXPECT_NE(run.out.find("\"mean_strength\": " + FloatText(expected.GetComponent(i)->mean_strength)),
                  std::string::npos);
    }
    // -o also writes the calculated project.
    EXPECT_TRUE(std::filesystem::exists(dir / "out.prj"));

    // info tells a calculated file from one whose results are out of date.
    const auto current = [](const std::string &path) {
        const Outcome info = RunCliInProcess({"info", path, "--json"});
        EXPECT_EQ(info.code, 0) << info.err;
        return ParseJson(info.out)["project"].toObject()["results_current"].toVariant();
    };
    // results_current is true for calc's output and false for the uncalculated input.
    EXPECT_EQ(current(dir / "out.prj"), QVariant(true));
    EXPECT_EQ(current(dir / "p.prj"), QVariant(false));
}

TEST(CliBatch, ExportsOfACalculatedFileAgreeWithCalc)
{
    // The unit mean and minimum are not in the established file: every
    // command that reads it must derive the same values calc printed.
    TempDir dir;
    WriteCalculable(dir / "p.prj");
    const Outcome calc = RunCliInProcess({"calc", dir / "p.prj", "-o", dir / "c.prj"});
    ASSERT_EQ(calc.code, 0) << calc.err;
    ReboundFile expected(kToday);
    ASSERT_TRUE(expected.Load(dir / "p.prj"));
    ASSERT_TRUE(RecalculateProject(expected).ok());
    // Both values are compared at two decimals; a mean of 0.00 would let a missing calculation
    // pass.
    const std::string mean = FixedText(expected.zone_strength_mean, 2);
    const std::string minimum = FixedText(expected.zone_strength_min, 2);
    ASSERT_NE(mean, "0.00");
    EXPECT_NE(calc.out.find("测区强度平均值：" + mean + "\n"), std::string::npos) << calc.out;
    EXPECT_NE(calc.out.find("测区强度最小值：" + minimum + "\n"), std::string::npos) << calc.out;

    ASSERT_EQ(RunCliInProcess({"export-csv", dir / "c.prj", "-o", dir / "c.csv"}).code, 0);
    const std::string csv = ReadFileBytes(dir / "c.csv");
    // The CSV of the calculated file must show the same two values.
    EXPECT_EQ(CsvValue(csv, "测区强度平均值(MPa)"), mean);
    EXPECT_EQ(CsvValue(csv, "测区强度最小值(MPa)"), minimum);
}

TEST(CliBatch, SetWritesHeaderFieldsByTheirJsonNames)
{
    TempDir dir;
    WriteCalculable(dir / "p.prj");
    // Only the first '=' splits an assignment, so examine_basis gets "a=b".
    const Outcome run =
        RunCliInProcess({"set", dir / "p.prj", "project_name=二号楼", "raw_material=水泥砂浆", "test_part=一层墙体",
                         "agent_date=2009/03/20", "project_class=1", "examine_basis=a=b", "-o", dir / "s.prj"});
    ASSERT_EQ(run.code, 0) << run.err;
    // A successful set prints nothing.
    EXPECT_TRUE(run.out.empty());
    ReboundFile set(kToday);
    ASSERT_TRUE(set.Load(dir / "s.prj"));
    // The header texts are stored converted by Gbk, while the date and the basis are compared as
    // written.
    EXPECT_EQ(set.project_name, Gbk("二号楼"));
    EXPECT_EQ(set.raw_material, Gbk("水泥砂浆"));
    EXPECT_EQ(set.test_part, Gbk("一层墙体"));
    EXPECT_EQ(set.agent_date, "2009/03/20");
    EXPECT_EQ(set.examine_basis, "a=b");
    EXPECT_EQ(set.project_class, 1);

    // Kept through calc, and shown by info; the bytes up to the end of the
    // last zone are those of the same project without the two texts.
    ASSERT_EQ(RunCliInProcess({"calc", dir / "s.prj", "-o", dir / "s.prj"}).code, 0);
    const Outcome info = RunCliInProcess({"info", dir / "s.prj", "--json"});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_TRUE(info.err.empty()) << info.err;
    const QJsonObject project = ParseJson(info.out)["project"].toObject();
    EXPECT_EQ(project["raw_material"].toString().toStdString(), "水泥砂浆");
    EXPECT_EQ(project["test_part"].toString().toStdString(), "一层墙体");
    ReboundFile calculated(kToday);
    ASSERT_TRUE(calculated.Load(dir / "s.prj"));
    // Clearing the two texts and the change record, then serialising, gives the bytes up to the
    // end of the last zone; these must match the start of the file.
    calculated.raw_material.clear();
    calculated.test_part.clear();
    calculated.change_record.Clear(); // the changed name was recorded after them
    const std::string without = Serialized(calculated);
    EXPECT_EQ(ReadFileBytes(dir / "s.prj").substr(0, without.size()), without);

    // And through import --into.
    ASSERT_EQ(RunCliInProcess({"export", dir / "s.prj", "--zone", "1", "-o", dir / "z.xcmp"}).code, 0);
    // The imported zone makes four zones, and the target file's two texts are kept.
    ASSERT_EQ(RunCliInProcess({"import", dir / "z.xcmp", "--into", dir / "s.prj", "-o", dir / "i.prj"}).code, 0);
    ReboundFile imported(kToday);
    ASSERT_TRUE(imported.Load(dir / "i.prj"));
    EXPECT_EQ(imported.ComponentCount(), 4u);
    EXPECT_EQ(imported.raw_material, Gbk("水泥砂浆"));
    EXPECT_EQ(imported.test_part, Gbk("一层墙体"));
}

TEST(CliBatch, SetRefusesAndWritesNothing)
{
    TempDir dir;
    WriteCalculable(dir / "p.prj");
    const std::string out = dir / "s.prj";
    const struct {
        std::vector<std::string> assignments;
        std::string problem;
    } cases[] = {
        {{"no_such=1"}, "未知字段：no_such"},
        {{"reserved=1"}, "未知字段：reserved"},
        {{"project_name=\xF0\x9F\x98\x80"}, "工程名称（project_name）中的字符“\xF0\x9F\x98\x80”无法存入工程文件"},
        {{"project_class=2"}, "project_class的值“2”应为0或1"},
        {{"project_class="}, "project_class的值“”应为0或1"},
        {{"project_name"}, "“project_name”不是“名称=值”"},
        {{"=x"}, "“=x”不是“名称=值”"},
        {{"test_part=a", "test_part=b"}, "字段test_part给了两次"},
        {{"project_name=好", "no_such=1"}, "未知字段：no_such"},
        {{}, "缺少要设置的字段（名称=值）"},
    };
    // Each case must exit 2, start its message with the problem, and leave no output file. A valid
    // assignment beside a bad one still does not let the command write.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.problem);
        std::vector<std::string> args = {"set", dir / "p.prj"};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        args.insert(args.end(), {"-o", out});
        const Outcome run = RunCliInProcess(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("rebound-cli：" + c.problem, 0), 0u) << run.err;
        // The missing file shows that nothing was written, not even in part.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// set and calc read the file they rewrite: its dates come from the file, so
// today is never asked (the locale back-end stays unloaded), and the
// extension texts go through unchanged.
TEST(CliBatch, SetAndCalcKeepTheFileAndNeverAskForToday)
{
    TempDir dir;
    WriteCalculable(dir / "p.prj");
    // The first set writes the dates and the two texts in place, so every command below reads them
    // from the file.
    ASSERT_EQ(RunCliInProcess({"set", dir / "p.prj", "raw_material=水泥砂浆", "test_part=二层墙体",
                               "construction_date=2008/01/02", "agent_date=2008/02/03", "-o", dir / "p.prj"})
                  .code,
              0);
    const std::vector<std::vector<std::string>> commands = {
        {"set", dir / "p.prj", "project_name=三号楼", "-o", dir / "out.prj"},
        {"calc", dir / "p.prj", "-o", dir / "out.prj"},
        {"calc", dir / "p.prj", "-o", dir / "out.prj", "--json"},
        {"calc", dir / "p.prj", "--out-dir", dir / "dir"},
        {"calc", dir / "p.prj", "--in-place"},
    };
    std::filesystem::create_directory(dir / "dir");
    for (const auto &args : commands) {
        SCOPED_TRACE(args[0] + " " + args[args.size() - 1]);
        // Each command gets a fresh counter, and no question for today may be asked.
        CountingDates dates;
        const Outcome run = RunCliInProcess(args, dates);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(dates.asked, 0);
        // The output lands in the input for --in-place, in dir/p.prj for --out-dir (args[2] is
        // then the option), and in out.prj otherwise.
        const std::string written = args.back() == "--in-place" ? dir / "p.prj"
                                    : args[2] == "--out-dir"    ? dir / "dir/p.prj"
                                                                : dir / "out.prj";
        ReboundFile read(kToday);
        ASSERT_TRUE(read.Load(written));
        EXPECT_EQ(read.construction_date, "2008/01/02");
        EXPECT_EQ(read.agent_date, "2008/02/03");
        EXPECT_EQ(read.raw_material, Gbk("水泥砂浆"));
        EXPECT_EQ(read.test_part, Gbk("二层墙体"));
    }
}

TEST(CliBatch, InfoSaysWhenAnExtensionBlockIsIgnored)
{
    TempDir dir;
    WriteCalculable(dir / "p.prj");
    // A 12-byte block is appended, with the length given because the text holds zero bytes: the
    // block name and a version that the expected note reads as 2.
    WriteFileBytes(dir / "bad.prj", ReadFileBytes(dir / "p.prj") + std::string("RBND.EXT\x02\0\0\0", 12));
    const Outcome run = RunCliInProcess({"info", dir / "bad.prj"});
    // info still succeeds, with a note on stderr and the two texts empty in the output.
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "rebound-cli：注意：文件[" + (dir / "bad.prj") +
                           "]：扩展块的版本2无法识别，已忽略：原材料和测试部位为空\n");
    EXPECT_NE(run.out.find("原材料：\n"), std::string::npos);
    EXPECT_NE(run.out.find("工程名称：批处理工程"), std::string::npos);
}

// A block this program cannot read is never dropped without being asked:
// saving over its file is refused unless --drop-unknown is given; written
// elsewhere, the note says it was not carried.
TEST(CliBatch, AnUnreadableExtensionBlockIsNotDroppedSilently)
{
    TempDir dir;
    WriteCalculable(dir / "p.prj");
    // The 12-byte header plus the 5 bytes of "newer" make the 17 bytes that the refusal counts.
    const std::string bytes = ReadFileBytes(dir / "p.prj") + std::string("RBND.EXT\x02\0\0\0newer", 17);
    const std::string bad = dir / "bad.prj";
    WriteFileBytes(bad, bytes);
    const std::string refusal = "rebound-cli：工程文件[" + bad +
                                "]最后一个测区之后有17字节无法识别（如较新版本写的扩展块），写回会丢掉它们，未写出；"
                                "确实要丢掉时加--drop-unknown\n";
    // These are four ways of writing back over the same file.
    const std::vector<std::vector<std::string>> in_place = {
        {"calc", bad, "--in-place"},
        {"calc", bad, "-o", bad},
        {"set", bad, "project_name=x", "-o", bad},
        {"import", kData + "/zone_chinese_texts.xcmp", "--into", bad, "-o", bad},
    };
    for (const auto &args : in_place) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const Outcome run = RunCliInProcess(args);
        // Each one is refused with code 1, and the file keeps its bytes.
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(bad), bytes);
    }

    // A calculation of the clean file serves as the reference.
    ASSERT_EQ(RunCliInProcess({"calc", dir / "p.prj", "-o", dir / "calculated.prj"}).code, 0);
    // Written elsewhere, the run succeeds and notes that the block was not written; the output
    // equals the reference, without the unknown bytes.
    const Outcome elsewhere = RunCliInProcess({"calc", bad, "-o", dir / "other.prj"});
    EXPECT_EQ(elsewhere.code, 0);
    EXPECT_NE(elsewhere.err.find("未写入[" + (dir / "other.prj") + "]"), std::string::npos) << elsewhere.err;
    EXPECT_EQ(ReadFileBytes(dir / "other.prj"), ReadFileBytes(dir / "calculated.prj"));

    // --drop-unknown allows the in-place write, and its result also equals the reference.
    const Outcome dropped = RunCliInProcess({"calc", bad, "--in-place", "--drop-unknown"});
    EXPECT_EQ(dropped.code, 0) << dropped.err;
    EXPECT_EQ(ReadFileBytes(bad), ReadFileBytes(dir / "calculated.prj"));
}
