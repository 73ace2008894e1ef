// The spreadsheet library's work folder: a run's own, and what a killed run
// left behind is cleared by the next.

#include "cli/work_folder.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

using namespace rebound;
using namespace rebound::test;
namespace fs = std::filesystem;

namespace {

// The id of a process that has ended (and been waited for).
int DeadProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

} // namespace

TEST(WorkFolder, AFolderOfADeadProcessGoesAndNothingElse)
{
    TempDir dir;
    const std::string base = dir / "tmp";
    const std::string elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    WriteFileBytes(elsewhere + "/keep.txt", "not ours");
    const std::string dead = std::to_string(DeadProcessId());
    const std::string alive = std::to_string(::getppid());
    const std::string prefix = base + "/" + cli::kWorkFolderPrefix;
    // {folder, whether it is a SIGKILLed run's, to be removed}
    const struct {
        std::string name;
        bool stale;
    } folders[] = {
        {prefix + dead + "-a1b2c3", true},
        {prefix + alive + "-d4e5f6", false}, // its process still runs
        {prefix + "g7h8i9", false},          // no process id: an older version's
        {base + "/other-" + dead + "-x", false},
    };
    for (const auto &folder : folders) {
        fs::create_directories(folder.name);
        WriteFileBytes(folder.name + "/sheet1.xml", "<row");
    }
    // A link under a stale name is not followed into another folder.
    const std::string link = prefix + dead + "-link00";
    fs::create_directory_symlink(elsewhere, link);

    const std::string own = cli::MakeWorkFolder(base);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.rfind(prefix + std::to_string(::getpid()) + "-", 0), 0u) << own;
    EXPECT_TRUE(fs::is_directory(own));
    for (const auto &folder : folders)
        EXPECT_EQ(fs::exists(folder.name), !folder.stale) << folder.name;
    EXPECT_EQ(ReadFileBytes(elsewhere + "/keep.txt"), "not ours");
    EXPECT_TRUE(fs::is_symlink(link));
}
