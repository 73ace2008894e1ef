// Several inputs in one rebound-cli command: --out-dir and --in-place for
// calc, report, export-csv and export-xlsx.

#include "cli/cli.h"
#include "export/project_export.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/test_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace rebound;
using namespace rebound::cli;
using namespace rebound::test;

namespace {

// A project of `zones` zones whose readings depend on `seed`, so that every
// input gives other unit results.
void WriteProject(const std::string &path, int zones, int seed)
{
    ReboundFile project(kToday);
    for (int z = 0; z < zones; ++z) {
        ComponentInfo zone = project.NewZone();
        for (int p = 0; p < 3; ++p) {
            AreaData position;
            // Every reading of a position gets the same value, 20 + seed + 3·zone + position. For
            // example, seed 3, zone 1, position 2 gives 28, so different seeds give different
            // results.
            position.readings.fill(static_cast<std::uint8_t>(20 + seed + z * 3 + p));
            zone.AddArea(position);
        }
        project.AddComponent(zone);
    }
    // On failure, ASSERT_TRUE returns only from this helper; the failure is still recorded against
    // the calling test.
    ASSERT_TRUE(project.Save(path));
}

bool Exists(const std::string &path)
{
    return std::filesystem::exists(path);
}

TEST(CliBatch, OutputsKeepTheNamesAndTheResultsKeepTheOrder)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    // More inputs than threads, in an order that is not the alphabetical one.
    std::vector<std::string> inputs;
    for (int i = 0; i < 12; ++i) {
        // i = 0 names p11.prj and i = 11 names p0.prj, so input order runs p11 to p0. Alphabetical
        // order would put p0, p1, p10, p11, p2 and so on.
        inputs.push_back(dir / ("in/p" + std::to_string(11 - i) + ".prj"));
        // Zone counts cycle 2, 3, 4 and each input has its own seed, so no two inputs give the
        // same results.
        WriteProject(inputs.back(), 2 + i % 3, i);
    }
    std::vector<std::string> args{"calc"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"--out-dir", dir / "out"});
    const Outcome batch = RunCliInProcess(args);
    ASSERT_EQ(batch.code, 0) << batch.err;
    // A batch where every input succeeds writes nothing to stderr.
    EXPECT_EQ(batch.err, "");

    // Each input as the single-input command would do it, in input order.
    std::string expected;
    for (const std::string &input : inputs) {
        // One scratch output is overwritten by each single run before it is compared, so it must
        // be read inside the loop.
        const std::string single = dir / "single.prj";
        const Outcome one = RunCliInProcess({"calc", input, "-o", single});
        ASSERT_EQ(one.code, 0) << one.err;
        // The batch stdout is expected to be, per input, a header line with the path as given,
        // followed by exactly what the single run prints.
        expected += "文件：" + input + "\n" + one.out;
        const std::string name = std::filesystem::path(input).filename().string();
        // The batch output keeps the input's file name inside the output folder.
        EXPECT_EQ(ReadFileBytes(dir / ("out/" + name)), ReadFileBytes(single)) << name;
    }
    EXPECT_EQ(batch.out, expected);
}

TEST(CliBatch, ALargeInputGivesTheSameBytesAloneAndInABatch)
{
    // Over 1 MiB: alone, the command first prepares the heap for the read;
    // in a batch it does not. Neither may change a byte.
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    const std::string input = dir / "large.prj";
    // 6000 zones make the file large; the size check below fails the test if the project ever
    // comes out under 1 MiB.
    WriteProject(input, 6000, 7);
    ASSERT_GT(std::filesystem::file_size(input), 1u << 20);
    const Outcome alone = RunCliInProcess({"calc", input, "-o", dir / "alone.prj"});
    ASSERT_EQ(alone.code, 0) << alone.err;
    // The copy has the same bytes under another name, so both batch outputs must equal the single
    // run's output.
    std::filesystem::copy_file(input, dir / "copy.prj");
    const Outcome batch = RunCliInProcess({"calc", input, dir / "copy.prj", "--out-dir", dir / "out"});
    ASSERT_EQ(batch.code, 0) << batch.err;
    const std::string expected = ReadFileBytes(dir / "alone.prj");
    EXPECT_EQ(ReadFileBytes(dir / "out/large.prj"), expected);
    EXPECT_EQ(ReadFileBytes(dir / "out/copy.prj"), expected);
    // The two blocks differ only in the path on the header line.
    EXPECT_EQ(batch.out, "文件：" + input + "\n" + alone.out + "文件：" + (dir / "copy.prj") + "\n" + alone.out);
}

TEST(CliBatch, OutputNamesTakeTheCommandsExtension)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    // These names test an uppercase extension, no extension, and a name with two dots.
    WriteProject(dir / "upper.PRJ", 2, 1);
    WriteProject(dir / "no_extension", 2, 2);
    WriteProject(dir / "two.dots.prj", 2, 3);
    const struct {
        const char *command;
        const char *extension;
    } cases[] = {{"export-csv", ".csv"}, {"export-xlsx", ".xlsx"}, {"calc", ".prj"}};
    for (const auto &c : cases) {
        const Outcome run = RunCliInProcess(
            {c.command, dir / "upper.PRJ", dir / "no_extension", dir / "two.dots.prj", "--out-dir", dir / "out"});
        ASSERT_EQ(run.code, 0) << c.command << run.err;
        // Only the last extension is replaced: "two.dots.prj" becomes "two.dots" plus the
        // command's extension, and ".PRJ" is dropped regardless of case.
        for (const char *stem : {"upper", "no_extension", "two.dots"})
            EXPECT_TRUE(Exists(dir / ("out/" + std::string(stem) + c.extension))) << c.command << " " << stem;
    }
    // A single CSV matches the one -o writes.
    ASSERT_EQ(RunCliInProcess({"export-csv", dir / "upper.PRJ", "-o", dir / "single.csv"}).code, 0);
    // A batch CSV must equal the single-input CSV written with -o.
    EXPECT_EQ(ReadFileBytes(dir / "out/upper.csv"), ReadFileBytes(dir / "single.csv"));
}

TEST(CliBatch, AFailingInputIsNamedAndTheOthersFinish)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    WriteProject(dir / "a.prj", 2, 1);
    // A short file that cannot be read as a project.
    WriteFileBytes(dir / "damaged.prj", "\x05\x00\x00\x00ab");
    WriteProject(dir / "b.prj", 3, 2);
    // This path is never created, so the input is missing.
    const std::string missing = dir / "missing.prj";
    // A project without zones: calc refuses it, with the input's name.
    WriteProject(dir / "empty.prj", 0, 0);
    const Outcome run = RunCliInProcess({"calc", dir / "a.prj", dir / "damaged.prj", missing, dir / "empty.prj",
                                         dir / "b.prj", "--out-dir", dir / "out"});
    // One failed input makes the whole run return 1, even though the other inputs finish.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("文件[" + (dir / "damaged.prj") + "]已损坏"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[" + missing + "]"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir / "empty.prj"), std::string::npos) << run.err;
    EXPECT_TRUE(Exists(dir / "out/a.prj"));
    EXPECT_TRUE(Exists(dir / "out/b.prj"));
    // Failed inputs leave no file in the output folder.
    EXPECT_FALSE(Exists(dir / "out/damaged.prj"));
    EXPECT_FALSE(Exists(dir / "out/empty.prj"));
    // The good inputs' results, in order, and nothing for the others.
    const auto a = run.out.find("文件：" + (dir / "a.prj"));
    const auto b = run.out.find("文件：" + (dir / "b.prj"));
    EXPECT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    // No header block is printed for the damaged input.
    EXPECT_EQ(run.out.find("damaged"), std::string::npos);
}

TEST(CliBatch, InPlaceRewritesEachInput)
{
    TempDir dir;
    WriteProject(dir / "a.prj", 2, 1);
    WriteProject(dir / "b.prj", 3, 2);
    // The single-input references are made before --in-place rewrites the inputs; in the reverse
    // order they would start from already rewritten files.
    ASSERT_EQ(RunCliInProcess({"calc", dir / "a.prj", "-o", dir / "a-single.prj"}).code, 0);
    ASSERT_EQ(RunCliInProcess({"calc", dir / "b.prj", "-o", dir / "b-single.prj"}).code, 0);
    // The option comes before the operands here, so its position among the arguments does not
    // matter.
    const Outcome run = RunCliInProcess({"calc", "--in-place", dir / "a.prj", dir / "b.prj"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "a.prj"), ReadFileBytes(dir / "a-single.prj"));
    EXPECT_EQ(ReadFileBytes(dir / "b.prj"), ReadFileBytes(dir / "b-single.prj"));
}

TEST(CliBatch, UsageProblemsTouchNoInput)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "x");
    std::filesystem::create_directory(dir / "y");
    std::filesystem::create_directory(dir / "out");
    // Two inputs share the file name p.prj, so --out-dir would write both to one path.
    WriteProject(dir / "x/p.prj", 2, 1);
    WriteProject(dir / "y/p.prj", 2, 2);
    const std::string x = dir / "x/p.prj";
    const std::string y = dir / "y/p.prj";
    const std::string out = dir / "out";
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"calc", x, y}, "calc 有多个输入文件时需要--out-dir或--in-place"},
        {{"export-csv", x, y, "-o", dir / "z.csv"}, "export-csv 有多个输入文件时需要--out-dir"},
        {{"calc", x, "--out-dir", out, "-o", dir / "z.prj"}, "--out-dir不能与-o同用"},
        {{"calc", x, "--in-place", "-o", dir / "z.prj"}, "--in-place不能与-o同用"},
        {{"calc", x, "--in-place", "--out-dir", out}, "--out-dir与--in-place只能选一个"},
        {{"calc", x, y, "--out-dir", out}, "多个输入文件会写出同一个文件：" + out + "/p.prj"},
        {{"export-csv", x, "--in-place"}, "未知选项：--in-place"},
        {{"calc", "--out-dir", out}, "缺少输入工程文件"},
        {{"calc", x, "--out-dir", ""}, "选项--out-dir的值为空"},
        {{"calc", x, "--out-dir="}, "选项--out-dir缺少参数"},
        // The inputs' own folder, by its name or through a link: the output
        // would be the input, which --out-dir never replaces.
        {{"calc", x, "--out-dir", dir / "x"},
         "输出文件[" + dir / "x" + "/p.prj]就是输入文件[" + x + "]，不能覆盖输入；要写回输入文件请用--in-place"},
        {{"calc", x, "--out-dir", dir / "link-to-x"},
         "输出文件[" + dir / "link-to-x" + "/p.prj]就是输入文件[" + x +
             "]，不能覆盖输入；要写回输入文件请用--in-place"},
    };
    // The link is made after the table, which only holds its path as text, and before the runs
    // that use it.
    std::filesystem::create_directory_symlink(dir / "x", dir / "link-to-x");
    // This snapshot is checked at the end to prove that no case rewrote the input.
    const std::string x_bytes = ReadFileBytes(x);
    for (const auto &c : cases) {
        const Outcome run = RunCliInProcess(c.args);
        EXPECT_EQ(run.code, 2) << c.problem;
        // The message must start the stderr text; anything after it, such as usage, is allowed.
        EXPECT_EQ(run.err.find("rebound-cli：" + c.problem + "\n"), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Every problem is found before anything is written, including the name-collision case whose
    // inputs are valid.
    EXPECT_TRUE(std::filesystem::is_empty(out));
    EXPECT_EQ(ReadFileBytes(x), x_bytes);
}

// An --out-dir that cannot be a folder says what it really is.
TEST(CliBatch, AnOutputFolderThatCannotBeOneSaysWhatItIs)
{
    TempDir dir;
    WriteProject(dir / "p.prj", 2, 1);
    // A link whose target does not exist.
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    WriteFileBytes(dir / "file", "x");
    const struct {
        std::string folder;
        std::string problem;
    } cases[] = {
        {dir / "dangling", "输出目录[" + dir / "dangling" + "]是符号链接，指向的位置不存在（" + dir / "nowhere" + "）"},
        {dir / "file", "输出目录[" + dir / "file" + "]已存在，但不是目录"},
    };
    for (const auto &c : cases) {
        const Outcome run = RunCliInProcess({"export-csv", dir / "p.prj", "--out-dir", c.folder});
        // These fail at status 1, not 2: the options are well-formed, but the file system is not.
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "rebound-cli：" + c.problem + "\n");
    }
    // The run must not create the dangling link's target.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

} // namespace

// calc --json and info --json over several inputs: JSON Lines, one compact
// object per input in input order, naming its input and holding what the
// single-input command prints; a failed input has its error.
TEST(CliBatch, JsonOfSeveralInputsIsOneLinePerInput)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    // The damaged input is second and the names are not in alphabetical order, so the output lines
    // must follow argument order.
    const std::vector<std::string> inputs = {dir / "c.prj", dir / "damaged.prj", dir / "a.prj", dir / "b.prj"};
    WriteProject(inputs[0], 3, 5);
    WriteFileBytes(inputs[1], "\x05\x00\x00\x00ab");
    WriteProject(inputs[2], 2, 1);
    WriteProject(inputs[3], 4, 9);
    for (const std::string command : {"calc", "info"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{command};
        args.insert(args.end(), inputs.begin(), inputs.end());
        // Only calc writes files, so only calc needs --out-dir; info prints and nothing more.
        if (command == "calc")
            args.insert(args.end(), {"--out-dir", dir / "out"});
        args.push_back("--json");
        const Outcome batch = RunCliInProcess(args);
        // The damaged input makes both commands return 1.
        EXPECT_EQ(batch.code, 1);
        EXPECT_NE(batch.err.find(inputs[1]), std::string::npos) << batch.err;

        std::vector<QJsonObject> objects;
        std::istringstream lines(batch.out);
        for (std::string line; std::getline(lines, line);) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
            // A compact line has no ": " separator after keys; the single-input JSON is indented.
            EXPECT_EQ(line.find(": "), std::string::npos) << "not compact: " << line;
            objects.push_back(document.object());
        }
        // A failed input still gets a line, so the line count equals the input count.
        ASSERT_EQ(objects.size(), inputs.size()) << batch.out;
        const char *root = command == "calc" ? "unit" : "project";
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE(inputs[i]);
            EXPECT_EQ(objects[i]["file"].toString().toStdString(), inputs[i]);
            if (i == 1) {
                // QJsonObject keeps its keys sorted, so the failed line holds exactly "error" and
                // "file".
                EXPECT_EQ(objects[i].keys(), (QStringList{"error", "file"}));
                EXPECT_NE(objects[i]["error"].toString().toStdString().find("已损坏"), std::string::npos);
                // Alone, the failed input gives the same line.
                std::vector<std::string> alone{command, inputs[i], "--json"};
                if (command == "calc")
                    alone.insert(alone.end(), {"-o", dir / "single.prj"});
                const Outcome one = RunCliInProcess(alone);
                EXPECT_EQ(one.code, 1);
                EXPECT_NE(one.err.find(inputs[i]), std::string::npos) << one.err;
                // The whole object is compared, so running the failed input alone must give the
                // same "file" and "error".
                EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(one.out)).object(), objects[i]) << one.out;
                continue;
            }
            std::vector<std::string> single_args{command, inputs[i], "--json"};
            if (command == "calc")
                single_args.insert(single_args.end(), {"-o", dir / "single.prj"});
            const Outcome one = RunCliInProcess(single_args);
            ASSERT_EQ(one.code, 0) << one.err;
            const QJsonObject single = QJsonDocument::fromJson(QByteArray::fromStdString(one.out)).object();
            // Only the root object is compared, because the single-input output has no "file" key
            // to match.
            EXPECT_EQ(objects[i][root].toObject(), single[root].toObject());
        }
    }
}
