// Where outputs meet the file system: an output never replaces an input,
// what is not a regular file is never waited on as an input nor replaced as
// an output, and an interrupted process leaves nothing behind.

#include "cli/cli.h"
#include "core/io/zone_exchange.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace rebound;
using namespace rebound::test;
namespace fs = std::filesystem;

namespace {

const std::string kData = REBOUND_TEST_DATA;

// `zones` zones of ten positions each.
void WriteProject(const std::string &path, int zones)
{
    ReboundFile project(kToday);
    project.project_name = Gbk("输出测试");
    for (int z = 0; z < zones; ++z) {
        ComponentInfo zone = project.NewZone();
        zone.component_name = Gbk("测区") + std::to_string(z + 1);
        for (int p = 0; p < 10; ++p) {
            AreaData area;
            area.readings.fill(static_cast<std::uint8_t>(20 + (z + p) % 30));
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    ASSERT_TRUE(project.Save(path));
}

std::vector<std::string> Entries(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Every command that writes a new file, with its output naming one of its
// inputs directly, through a symbolic link and through a hard link: a usage
// error naming both, and the input untouched.
TEST(CliOutputs, AnOutputThatIsAnInputIsRefused)
{
    TempDir dir;
    const std::string project = dir / "p.prj";
    WriteProject(project, 2);
    const std::string zone = dir / "z.xcmp";
    WriteFileBytes(zone, ReadFileBytes(kData + "/zone_chinese_texts.xcmp"));
    fs::create_directory(dir / "card");
    const std::string card_file = dir / "card/A1.kst";
    WriteFileBytes(card_file, ReadFileBytes(kData + "/instrument_two_positions.kst"));
    const std::string project_bytes = ReadFileBytes(project);

    // {command with OUTPUT in place of the output, the input it names}
    const struct {
        std::vector<std::string> args;
        std::string input;
    } commands[] = {
        {{"export", project, "--zone", "1", "-o", "OUTPUT"}, project},
        {{"export-csv", project, "-o", "OUTPUT"}, project},
        {{"export-xlsx", project, "-o", "OUTPUT"}, project},
        {{"import", zone, "-o", "OUTPUT"}, zone},
        {{"import", dir / "card", "-o", "OUTPUT"}, card_file},
        {{"summary", zone, project, "-o", "OUTPUT"}, project},
    };
    for (const auto &command : commands) {
        const std::string kept = ReadFileBytes(command.input);
        const std::string symbolic = dir / "symbolic";
        const std::string hard = dir / "hard";
        fs::remove(symbolic);
        fs::remove(hard);
        fs::create_symlink(command.input, symbolic);
        fs::create_hard_link(command.input, hard);
        for (const std::string &output : {command.input, symbolic, hard}) {
            std::vector<std::string> args = command.args;
            std::replace(args.begin(), args.end(), std::string("OUTPUT"), output);
            SCOPED_TRACE(args[0] + " -o " + output);
            const Outcome run = RunCliInProcess(args);
            EXPECT_EQ(run.code, 2);
            EXPECT_EQ(run.err.rfind("rebound-cli：输出文件[" + output + "]就是输入文件[" + command.input + "]", 0), 0u)
                << run.err;
            EXPECT_EQ(ReadFileBytes(command.input), kept);
            EXPECT_TRUE(fs::is_symlink(symbolic));
        }
    }
    // Several inputs into one folder: refused before any is written.
    const Outcome batch = RunCliInProcess({"export-csv", project, dir / "p.csv", "--out-dir", dir.path()});
    EXPECT_EQ(batch.code, 2);
    EXPECT_EQ(ReadFileBytes(project), project_bytes);

    // calc, set and import --into keep their replace in place.
    EXPECT_EQ(RunCliInProcess({"calc", project, "-o", dir / "symbolic"}).code, 0);
    EXPECT_EQ(RunCliInProcess({"set", project, "project_name=x", "-o", project}).code, 0);
    EXPECT_EQ(RunCliInProcess({"import", zone, "--into", project, "-o", project}).code, 0);
}

// A FIFO as an input is refused at once; as an output it is written
// straight through to its reader and stays a FIFO.
TEST(CliOutputs, FifoInAndOut)
{
    TempDir dir;
    const std::string fifo = dir / "fifo.prj";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char *command : {"info", "calc", "export-csv"}) {
        std::vector<std::string> args = {command, fifo};
        if (std::string(command) != "info")
            args.insert(args.end(), {"-o", dir / "out"});
        const Outcome run = RunCliInProcess(args);
        EXPECT_EQ(run.code, 1) << command;
        EXPECT_EQ(run.err, "rebound-cli：无法读取文件[" + fifo + "]：不是普通文件\n");
    }

    const std::string project = dir / "p.prj";
    WriteProject(project, 3);
    const std::string csv = dir / "p.csv";
    ASSERT_EQ(RunCliInProcess({"export-csv", project, "-o", csv}).code, 0);
    std::string received;
    std::thread reader([&] { received = ReadFileBytes(fifo); });
    const Outcome run = RunCliInProcess({"export-csv", project, "-o", fifo});
    reader.join();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(received, ReadFileBytes(csv));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"fifo.prj", "p.csv", "p.prj"}));
}

namespace {

struct Child {
    pid_t pid;
    int err; // the read end of its stderr
};

// rebound-cli with `args`, its temporary directory `tmpdir`.
Child Spawn(const std::vector<std::string> &args, const std::string &tmpdir)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> strings = {REBOUND_CLI};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"TMPDIR=" + tmpdir, "LANG=C.UTF-8"};
    std::vector<char *> envp;
    for (std::string &s : environment)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    // The three signals as a terminal's job has them, whatever this test
    // inherited: a run started in the background ignores SIGINT, and the
    // program keeps a signal its caller ignores ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, REBOUND_CLI, &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0)
        throw std::runtime_error("posix_spawn");
    return {pid, pipe_ends[0]};
}

} // namespace

// SIGINT to a batch once its first output is there: it ends with 128 + 2,
// says exactly how many files it wrote, and leaves no temporary file or
// folder (its own nor Qt's); every output it left is whole, every input as
// it was or, in place, replaced whole.
TEST(CliOutputs, AnInterruptedBatchLeavesNothingBehind)
{
    TempDir dir;
    const std::string tmpdir = dir / "tmp";
    fs::create_directories(tmpdir);
    // Batches that take several seconds on two cores, so that a test
    // starved by other work still finds the batch running. The inputs are
    // hard links to one file: cheap to make, and an interrupted run writes
    // only a few outputs.
    const struct {
        const char *command;
        int inputs;
        int zones;
        bool in_place;
    } runs[] = {{"calc", 1000, 2000, false}, {"export-xlsx", 200, 500, false}, {"calc", 1000, 2000, true}};
    for (const auto &r : runs) {
        const std::string command = r.command;
        SCOPED_TRACE(command + (r.in_place ? " --in-place" : ""));
        const std::string in = dir / ("in-" + command + (r.in_place ? "-in-place" : ""));
        const std::string out = r.in_place ? in : dir / ("out-" + command);
        fs::create_directories(in);
        WriteProject(in + "/p0.prj", r.zones);
        const std::string bytes = ReadFileBytes(in + "/p0.prj");
        std::vector<std::string> run_args = {command};
        for (int i = 0; i < r.inputs; ++i) {
            const std::string input = in + "/p" + std::to_string(i) + ".prj";
            if (i > 0)
                fs::create_hard_link(in + "/p0.prj", input);
            run_args.push_back(input);
        }
        if (r.in_place)
            run_args.push_back("--in-place");
        else
            run_args.insert(run_args.end(), {"--out-dir", out});
        // In place, an input replaced is a new file: no longer a link to p0.
        const auto replaced = [&](const std::string &name) { return fs::hard_link_count(in + "/" + name) == 1; };
        const Child child = Spawn(run_args, tmpdir);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::error_code ignored;
        const auto started = [&] {
            return r.in_place ? replaced("p0.prj") : fs::exists(out, ignored) && !fs::is_empty(out, ignored);
        };
        while (!started() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        ASSERT_EQ(::kill(child.pid, SIGINT), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        std::string err;
        char buffer[4096];
        for (ssize_t n; (n = ::read(child.err, buffer, sizeof buffer)) > 0;)
            err.append(buffer, static_cast<std::size_t>(n));
        ::close(child.err);

        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << err;
        EXPECT_NE(err.find("rebound-cli：已中断（信号2），已完成"), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(tmpdir)) << Entries(tmpdir).front();
        std::size_t written_files = 0;
        for (const std::string &name : Entries(out)) {
            EXPECT_NE(name.front(), '.') << name;
            if (command == "calc") {
                ReboundFile written(kToday);
                EXPECT_TRUE(written.Load(out + "/" + name)) << name;
            }
            if (!r.in_place || replaced(name))
                ++written_files;
        }
        EXPECT_NE(err.find("，已完成" + std::to_string(written_files) + "/" + std::to_string(r.inputs) + "个文件"),
                  std::string::npos)
            << err;
        EXPECT_LT(written_files, static_cast<std::size_t>(r.inputs));
        EXPECT_EQ(Entries(in).size(), static_cast<std::size_t>(r.inputs));
        if (!r.in_place) {
            EXPECT_EQ(ReadFileBytes(in + "/p7.prj"), bytes);
        }
    }
}
