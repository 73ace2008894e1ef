// Replacing a file as the shell would let the user: permissions and owners
// kept, nothing left beside it by a signal or a kill, and a file reached
// through a descriptor's name written whole.

#include "core/io/atomic_write.h"
#include "core/system/system.h"
#include "tests/support/as_user.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rebound;
using namespace rebound::test;

namespace {

std::set<std::string> Entries(const std::string &dir)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

struct stat StatOf(const std::string &path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// Calls `at_rename` in the moment between the temporary's link and its
// rename over the old file.
class AtRename : public FileOps {
public:
    explicit AtRename(std::function<void()> at_rename) : at_rename_(std::move(at_rename)) {}
    int Rename(const std::string &from, const std::string &to) override
    {
        at_rename_();
        return FileOps::Rename(from, to);
    }

private:
    std::function<void()> at_rename_;
};

// A process number that no longer runs: a child that has ended.
int DeadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(ReplacingFiles, PermissionsAsTheShellKeepsThem)
{
    enum Outcome { Replaced, ReadOnly, NoAccess };
    const struct Case {
        const char *name;
        mode_t file_mode;
        bool others_file; // owned by root for an ordinary user, by nobody for root
        mode_t folder_mode;
        User who;
        Outcome outcome;
    } cases[] = {
        {"own 0640 file", 0640, false, 0755, User::Unprivileged, Replaced},
        {"0444 file", 0444, false, 0755, User::Root, Replaced},
        {"0444 file", 0444, false, 0755, User::Unprivileged, ReadOnly},
        {"0644 file of another user", 0644, true, 0755, User::Root, Replaced},
        {"0644 file of another user", 0644, true, 0755, User::Unprivileged, ReadOnly},
        {"0666 file of another user", 0666, true, 0755, User::Root, Replaced},
        {"folder not writable", 0644, false, 0555, User::Root, Replaced},
        {"folder not writable", 0644, false, 0555, User::Unprivileged, NoAccess},
    };
    TempDir base;
    ::chmod(base.path().c_str(), 0755); // an ordinary user reaches the folders inside
    const bool root = ::geteuid() == 0;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as " + UserName(c.who));
        if (!CanRunAs(c.who) || (c.others_file && !root)) {
            std::cout << "[ skipped  ] " << c.name << " as " << UserName(c.who) << ": needs root\n";
            continue;
        }
        const uid_t user = UserId(c.who);
        const uid_t owner = !c.others_file ? user : user == 0 ? kNobody : 0;
        const gid_t group = owner == 0 ? 0 : kNoGroup;
        const std::string folder = base / ("case" + std::to_string(n++));
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/p.prj";
        WriteFileBytes(path, "old bytes");
        if (root) {
            ASSERT_EQ(::chown(folder.c_str(), user, user == 0 ? 0 : kNoGroup), 0);
            ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), c.file_mode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);

        const std::optional<std::string> message = RunAs(c.who, [&path] {
            const IoResult written = WriteFileAtomically(path, "new bytes");
            return written ? std::string("ok") : written.message;
        });
        ::chmod(folder.c_str(), 0755);
        ASSERT_TRUE(message.has_value());
        const std::string expected = c.outcome == Replaced   ? "ok"
                                     : c.outcome == ReadOnly ? "文件[" + path + "]是只读的"
                                                             : "无法保存文件[" + path + "]：没有访问权限";
        EXPECT_EQ(*message, expected);
        EXPECT_EQ(ReadFileBytes(path), c.outcome == Replaced ? "new bytes" : "old bytes");
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_mode & 07777, c.file_mode);
        EXPECT_EQ(after.st_uid, owner);
        EXPECT_EQ(after.st_gid, group);
        EXPECT_EQ(Entries(folder), std::set<std::string>{"p.prj"});
        if (c.outcome == ReadOnly) {
            EXPECT_EQ(RunAs(c.who, [&path] { return IsReadOnlyFile(path) ? "yes" : "no"; }), "yes");
        }
    }
}

// A stop signal in the moment between the link and the rename waits until
// the file is in place: with the handler of the command-line tool (a thread
// of its own) and with a signal's default action alike.
TEST(ReplacingFiles, AStopSignalInTheRenameMomentLeavesTheNewFileOnly)
{
    for (const bool handled : {true, false}) {
        SCOPED_TRACE(handled ? "handled on a thread" : "default action");
        TempDir dir;
        const std::string path = dir / "p.prj";
        WriteFileBytes(path, "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (handled)
                sys::HandleStopSignals([](int signal, int) { ::_exit(100 + signal); });
            AtRename ops([] {
                ::kill(::getpid(), SIGTERM);
                ::usleep(200 * 1000); // time enough for the signal to end the process, were it let
            });
            (void)WriteFileAtomically(path, "new", ops);
            ::sleep(10);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (handled) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 100 + SIGTERM) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        }
        EXPECT_EQ(ReadFileBytes(path), "new");
        EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"p.prj"});
    }
}

// SIGKILL cannot wait: the temporary it leaves is recognised by the next
// write to the folder as ours and of a dead process, and removed; what is
// not ours, or of a process that still runs, stays.
TEST(ReplacingFiles, TheNextWriteRemovesATemporaryOfAKilledProcess)
{
    TempDir dir;
    const std::string path = dir / "p.prj";
    WriteFileBytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtRename ops([] { ::kill(::getpid(), SIGKILL); });
        (void)WriteFileAtomically(path, "new", ops);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadFileBytes(path), "old");
    ASSERT_EQ(Entries(dir.path()).size(), 2u); // the killed run's temporary

    const std::string dead = std::to_string(DeadProcess());
    const std::string alive = std::to_string(::getpid());
    const std::set<std::string> kept = {
        ".other.prj.rebound-" + alive + "-0123456789ab.tmp", // being written by a running process
        ".other.prj.0123456789ab.tmp",                       // not named by this program
        "other.prj.rebound-" + dead + "-0123456789ab.tmp",   // not hidden: someone's own file
        ".other.prj.rebound-" + dead + "-0123456789ab.bak",
        ".other.prj.rebound-" + dead + "-0123456789a.tmp",
    };
    for (const std::string &name : kept)
        WriteFileBytes(dir / name, "x");
    WriteFileBytes(dir / (".b.csv.rebound-" + dead + "-fedcba987654.tmp"), "stale");

    // A write to another file of the folder clears them as well.
    ASSERT_TRUE(WriteFileAtomically(dir / "q.csv", "q"));
    std::set<std::string> expected = kept;
    expected.insert({"p.prj", "q.csv"});
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(ReadFileBytes(path), "old");
}

// A name of an open descriptor on a regular file ("-o /proc/self/fd/3
// 3<>big.prj") is that file: afterwards it holds exactly the new bytes,
// never the new over the start of the old. Opened to append, it gets them
// at its end. A descriptor's link of a deleted file is written the same.
TEST(ReplacingFiles, ADescriptorOnALargerFileHoldsExactlyTheNewBytes)
{
    TempDir dir;
    const std::string big(100000, 'o');
    const struct {
        const char *prefix;
        int flags;
        bool unlinked;
        std::string expected;
    } cases[] = {
        {"/proc/self/fd/", O_RDWR, false, "new bytes"},
        {"/dev/fd/", O_WRONLY, false, "new bytes"},
        {"/dev/fd/", O_WRONLY | O_APPEND, false, big + "new bytes"},
        // Not a name of this process's own: the link the system keeps.
        {"/proc/<pid>/fd/", O_RDWR, false, "new bytes"},
        {"/proc/<pid>/fd/", O_RDWR, true, "new bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + (c.unlinked ? " of a deleted file" : ""));
        const std::string path = dir / "big.prj";
        WriteFileBytes(path, big);
        const int fd = ::open(path.c_str(), c.flags);
        ASSERT_GE(fd, 0);
        std::string prefix = c.prefix;
        if (const auto at = prefix.find("<pid>"); at != std::string::npos)
            prefix.replace(at, 5, std::to_string(::getpid()));
        if (c.unlinked)
            ::unlink(path.c_str());
        const IoResult written = WriteFileAtomically(prefix + std::to_string(fd), "new bytes");
        EXPECT_TRUE(written) << written.message;
        const std::string through = "/proc/self/fd/" + std::to_string(fd);
        // Compared as a flag: a failure would print 100,000 bytes.
        const std::string after = ReadFileBytes(c.unlinked ? through : path);
        EXPECT_TRUE(after == c.expected) << after.size() << " bytes: " << after.substr(0, 20) << "…";
        ::close(fd);
        EXPECT_EQ(Entries(dir.path()), c.unlinked ? std::set<std::string>{} : std::set<std::string>{"big.prj"});
    }
}
