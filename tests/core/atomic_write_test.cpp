#include "core/io/atomic_write.h"
#include "core/io/read_file.h"
#include "core/system/error_text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>

#include <cstdio>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rebound;
using namespace rebound::test;

namespace {

// Fails like a full disk once `budget` bytes are written, or fails the
// flush or the close.
class FailingOps : public FileOps {
public:
    std::size_t budget = static_cast<std::size_t>(-1);
    bool fail_sync = false;
    bool fail_close = false;

    long Write(int fd, const char *data, std::size_t size) override
    {
        if (budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        // Short writes, a few bytes at a time, as the loop must handle.
        const std::size_t now = std::min({size, budget, std::size_t{3}});
        budget -= now;
        return FileOps::Write(fd, data, now);
    }
    int Sync(int fd) override
    {
        if (fail_sync) {
            errno = EIO;
            return -1;
        }
        return FileOps::Sync(fd);
    }
    int Close(int fd) override
    {
        const int closed = FileOps::Close(fd);
        if (fail_close) {
            errno = EIO;
            return -1;
        }
        return closed;
    }
};

std::size_t EntryCount(const std::string &dir)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir))
        ++count;
    return count;
}

mode_t ModeOf(const std::string &path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(AtomicWrite, ReplacesTheFileAndKeepsItsMode)
{
    TempDir dir;
    const std::string path = dir / "工程.prj";
    WriteFileBytes(path, "old contents");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(path, std::string("new\0bytes", 9)));
    EXPECT_EQ(ReadFileBytes(path), std::string("new\0bytes", 9));
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(EntryCount(dir.path()), 1u); // no temporary left

    // A link keeps pointing at the file, which gets the new bytes: replaced
    // by a rename like any other (a new inode), never written over in place.
    ASSERT_EQ(::symlink("工程.prj", (dir / "link.prj").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "link.prj", "via link"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.prj"));
    EXPECT_EQ(ReadFileBytes(path), "via link");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);

    std::string read;
    ASSERT_TRUE(ReadWholeFile(path, read));
    EXPECT_EQ(read, "via link");
}

// Every writer (the bytes at hand, a producer's pieces, a built file copied)
// fails the same way: the message names the file and the system's reason,
// and the old file stays byte for byte, with nothing left beside it.
TEST(AtomicWrite, InjectedFailuresLeaveTheOldFileIntact)
{
    TempDir dir;
    const std::string path = dir / "p.prj";
    const std::string old_bytes = "old file, byte for byte";
    const std::string new_bytes(100, 'n');
    const int built = OpenAnonymousTemporary();
    ASSERT_GE(built, 0);
    ASSERT_EQ(::write(built, new_bytes.data(), new_bytes.size()), static_cast<ssize_t>(new_bytes.size()));

    using Writer = std::function<IoResult(FileOps &)>;
    // The producer gives up in its own words once its writer refuses, as
    // the PDF writer does; those words are not the reason.
    const Producer in_pieces = [&](const ByteWriter &write) -> std::string {
        for (std::size_t at = 0; at < new_bytes.size(); at += 7) {
            if (!write(std::string_view(new_bytes).substr(at, 7)))
                return "无法写入 PDF";
        }
        return {};
    };
    const struct {
        const char *name;
        Writer write;
    } writers[] = {
        {"bytes", [&](FileOps &ops) { return WriteFileAtomically(path, new_bytes, ops); }},
        {"producer", [&](FileOps &ops) { return WriteFileAtomically(path, in_pieces, ops); }},
        {"copy", [&](FileOps &ops) { return CopyFileAtomically(path, built, ops); }},
    };
    struct Case {
        const char *name;
        std::size_t budget;
        bool fail_sync;
        bool fail_close;
        const char *reason;
    } cases[] = {
        {"nothing written", 0, false, false, "磁盘空间不足"},
        {"disk full after 10 bytes", 10, false, false, "磁盘空间不足"},
        {"disk full one byte short", 99, false, false, "磁盘空间不足"},
        {"flush fails", static_cast<std::size_t>(-1), true, false, "输入输出错误"},
        {"close fails", static_cast<std::size_t>(-1), false, true, "输入输出错误"},
    };
    for (const auto &writer : writers) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ": " + c.name);
            WriteFileBytes(path, old_bytes);
            FailingOps ops;
            ops.budget = c.budget;
            ops.fail_sync = c.fail_sync;
            ops.fail_close = c.fail_close;
            const IoResult written = writer.write(ops);
            EXPECT_FALSE(written);
            EXPECT_EQ(written.message, "无法保存文件[" + path + "]：" + c.reason);
            EXPECT_EQ(ReadFileBytes(path), old_bytes);
            EXPECT_EQ(EntryCount(dir.path()), 1u);
        }
        // The same writer with room enough succeeds, in three-byte steps.
        SCOPED_TRACE(writer.name);
        FailingOps ops;
        ASSERT_TRUE(writer.write(ops));
        EXPECT_EQ(ReadFileBytes(path), new_bytes);
    }
    ::close(built);

    // A producer that gives up by itself is reported in its own words, after
    // writing part of its output or none.
    for (const std::size_t pieces : {0u, 3u}) {
        SCOPED_TRACE(pieces);
        WriteFileBytes(path, old_bytes);
        FailingOps ops;
        const IoResult written = WriteFileAtomically(
            path,
            [&](const ByteWriter &write) -> std::string {
                for (std::size_t i = 0; i < pieces; ++i)
                    write("piece");
                return "第2页的页眉太高";
            },
            ops);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.message, "第2页的页眉太高");
        EXPECT_EQ(ReadFileBytes(path), old_bytes);
        EXPECT_EQ(EntryCount(dir.path()), 1u);
    }
}

TEST(AtomicWrite, UnwritablePlacesAreReported)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    const struct {
        std::string path;
        const char *reason;
    } cases[] = {
        {dir / "sub", "这是一个目录"},
        {dir / "no/such/dir/p.prj", "文件或目录不存在"},
    };
    for (const auto &c : cases) {
        const IoResult written = WriteFileAtomically(c.path, "x");
        EXPECT_FALSE(written);
        EXPECT_EQ(written.message, "无法保存文件[" + c.path + "]：" + c.reason);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
}

TEST(AtomicWrite, ReadOnlyDirectoryLeavesTheOldFileIntact)
{
    TempDir dir;
    const std::string path = dir / "p.prj";
    WriteFileBytes(path, "old");
    ::chmod(path.c_str(), 0644);
    // The user's own file, which they may write: only the folder refuses.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ::chmod(dir.path().c_str(), 0555);

    // Root writes into read-only directories; the attempt then runs in a
    // child that has given up root, as an ordinary user would.
    auto attempt = [&path]() {
        const IoResult written = WriteFileAtomically(path, "new");
        return !written && written.message == "无法保存文件[" + path + "]：没有访问权限";
    };
    bool refused;
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(dropped && attempt() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        refused = attempt();
    }
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

// What is not a regular file is written straight through and stays what it
// is; nothing is created beside it.
TEST(AtomicWrite, SpecialOutputsAreWrittenThrough)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFileBytes(fifo); });
    EXPECT_TRUE(WriteFileAtomically(fifo, "through the pipe"));
    reader.join();
    EXPECT_EQ(received, "through the pipe");

    // The name of an open descriptor of this process is that descriptor,
    // whatever it is open on (here a pipe).
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    EXPECT_TRUE(WriteFileAtomically("/dev/fd/" + std::to_string(pipe_ends[1]), "via fd"));
    ::close(pipe_ends[1]);
    char buffer[16] = {};
    EXPECT_EQ(::read(pipe_ends[0], buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer), "via fd");
    ::close(pipe_ends[0]);

    std::filesystem::create_symlink("/dev/null", dir / "null-link");
    EXPECT_TRUE(WriteFileAtomically(dir / "null-link", "gone"));
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "null-link"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(AtomicWrite, CopiesABuiltFileWithoutNamingAnyTemporary)
{
    TempDir dir;
    const int built = OpenAnonymousTemporary();
    ASSERT_GE(built, 0);
    const std::string bytes(3 << 20, 'x');
    ASSERT_EQ(::write(built, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    WriteFileBytes(dir / "out.xlsx", "old");
    EXPECT_TRUE(CopyFileAtomically(dir / "out.xlsx", built));
    ::close(built);
    EXPECT_EQ(ReadFileBytes(dir / "out.xlsx"), bytes);
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(AtomicWrite, EverySystemErrorReadsInChinese)
{
    const struct {
        int error;
        const char *text;
    } reasons[] = {
        {ENOENT, "文件或目录不存在"}, {EACCES, "没有访问权限"}, {EPERM, "没有访问权限"},
        {ENOSPC, "磁盘空间不足"},     {EROFS, "文件系统只读"},  {EISDIR, "这是一个目录"},
        {ENAMETOOLONG, "文件名太长"}, {EEXIST, "文件已存在"},   {ELOOP, "符号链接的层数太多"},
    };
    for (const auto &r : reasons)
        EXPECT_EQ(SystemErrorText(r.error), r.text) << r.error;
    // No English from the C library for any error number, known or not.
    for (int error = 0; error < 200; ++error) {
        const std::string text = SystemErrorText(error);
        EXPECT_EQ(std::find_if(text.begin(), text.end(), [](char c) { return std::isalpha(c); }), text.end())
            << error << ": " << text;
    }
    // A name too long for the system, as a user meets it.
    TempDir dir;
    const std::string long_name = dir / (std::string(300, 'a') + ".prj");
    const IoResult written = WriteFileAtomically(long_name, "x");
    EXPECT_FALSE(written);
    EXPECT_NE(written.message.find("[" + long_name + "]"), std::string::npos);
    EXPECT_NE(written.message.find("文件名太长"), std::string::npos) << written.message;
}
