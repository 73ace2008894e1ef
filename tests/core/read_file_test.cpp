/*
 * Checks that ReadWholeFile, into a std::string or a FileBytes, refuses anything but a regular
 * file with a message naming the path and empties its output, and that it reads every byte of a
 * large file and of a file whose reported size is too small.
 */
#include "core/io/atomic_write.h"
#include "core/io/read_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace rebound;
using namespace rebound::test;

TEST(ReadFile, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    TempDir dir;
    std::string bytes = "stale";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir / "missing", "无法打开文件[" + (dir / "missing") + "]：文件或目录不存在"},
        {dir.path(), "无法读取文件[" + dir.path() + "]：这是一个目录"},
        {"/dev/null", "无法读取文件[/dev/null]：不是普通文件"},
        // Refused at once: nobody will ever write into this FIFO.
        {dir / "fifo", "无法读取文件[" + (dir / "fifo") + "]：不是普通文件"},
        {dir / "socket", "无法读取文件[" + (dir / "socket") + "]：不是普通文件"},
    };
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", (dir / "socket").c_str());
    // Binding creates the socket's entry in the folder; without it this case would only repeat the
    // missing-file one.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    FileBytes raw;
    // Filling raw first lets the empty checks below show that a failed read clears bytes already
    // held.
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", raw));
    for (const auto &c : cases) {
        const IoResult read = ReadWholeFile(c.path, bytes);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.message, c.message);
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(ReadWholeFile(c.path, raw));
        EXPECT_TRUE(raw.empty());
    }
    ::close(listener);
}

TEST(ReadFile, GetsEveryByte)
{
    // A file larger than the one-call mapping threshold, and a file that
    // claims to be empty but is not (the buffer grows while reading).
    TempDir dir;
    // 3 << 20 is 3,145,728 bytes.
    std::string large(3 << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 131 % 251);
    ASSERT_TRUE(WriteFileAtomically(dir / "large.prj", large));
    FileBytes read;
    ASSERT_TRUE(ReadWholeFile(dir / "large.prj", read));
    EXPECT_TRUE(read.view() == large);

    ASSERT_TRUE(ReadWholeFile("/proc/self/status", read));
    EXPECT_EQ(read.view().substr(0, 5), "Name:");
    EXPECT_GT(read.size(), 64u);
}
