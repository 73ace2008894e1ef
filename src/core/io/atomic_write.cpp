// Atomic replacement of a file, and the outputs that are no file to replace
// (pipes, devices, sockets, the process's own descriptors).

#include "core/io/atomic_file.h"
#include "core/io/fd_guard.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rebound {

namespace {

IoResult WriteFailure(const std::string &path, const std::string &why)
{
    return IoResult::Failure("无法保存文件[" + path + "]：" + why);
}

std::string DirectoryOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name for the temporary beside the target, hidden, kept below the
// usual 255-byte limit of a file name.
std::string TemporaryName(const std::string &directory, const std::string &name, std::mt19937_64 &random)
{
    static const char hex[] = "0123456789abcdef";
    std::string suffix;
    std::uint64_t bits = random();
    for (int i = 0; i < 12; ++i) {
        suffix.push_back(hex[bits & 0xF]);
        bits >>= 4;
    }
    const std::string stem = name.substr(0, 200);
    return directory + "/." + stem + "." + suffix + ".tmp";
}

// Flushes a directory's entries, so the rename survives a power cut. Not
// every file system allows it; a failure here loses nothing.
void SyncDirectory(const std::string &directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts the whole output into `fd`: 0, or the errno of the failure.
using Feed = std::function<int(int fd, FileOps &ops)>;

int WriteAll(int fd, std::string_view bytes, FileOps &ops)
{
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const long written = ops.Write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Copies `from` (from its start) to `to` in pieces of 1 MiB.
int CopyAll(int from, int to, FileOps &ops)
{
    if (::lseek(from, 0, SEEK_SET) < 0)
        return errno;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    for (;;) {
        const ssize_t n = ::read(from, buffer.get(), kPiece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int error = WriteAll(to, std::string_view(buffer.get(), static_cast<std::size_t>(n)), ops))
            return error;
    }
}

// The descriptor a name stands for ("/dev/fd/1", "/proc/self/fd/1",
// "/dev/stdout"), or -1 for any other name.
int DescriptorNamed(const std::string &path)
{
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
            continue;
        int fd = -1;
        const char *end = path.data() + path.size();
        const auto [stop, error] = std::from_chars(path.data() + prefix.size(), end, fd);
        return error == std::errc() && stop == end ? fd : -1;
    }
    return -1;
}

// Opens a FIFO or a character device for writing, or connects to a socket.
int OpenSpecial(const std::string &path, const struct stat &info)
{
    if (!S_ISSOCK(info.st_mode))
        return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Written as it comes: a pipe or a device has nothing to replace.
IoResult WriteThrough(const std::string &path, int fd, const Feed &feed, FileOps &ops)
{
    if (fd < 0)
        return WriteFailure(path, SystemErrorText(errno));
    FdGuard guard(fd);
    if (const int error = feed(fd, ops))
        return WriteFailure(path, SystemErrorText(error));
    if (ops.Close(guard.release()) != 0)
        return WriteFailure(path, SystemErrorText(errno));
    return IoResult::Success();
}

// Gives the anonymous file `fd` the name `name`: 0 or an errno. The first
// way needs a privilege, the second the /proc file system.
int LinkAnonymous(int fd, const std::string &name)
{
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

// Creates a named temporary beside `target`: its descriptor, or -1.
int CreateNamedTemporary(const std::string &directory, const std::string &target, std::mt19937_64 &random,
                         std::string &temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = TemporaryName(directory, NameOf(target), random);
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR))
            return fd;
    }
    errno = EEXIST;
    return -1;
}

IoResult ReplaceRegularFile(const std::string &path, const std::string &target, const struct stat *old_info,
                            const Feed &feed, FileOps &ops)
{
    const std::string directory = DirectoryOf(target);
    std::mt19937_64 random(std::random_device{}());
    std::string temporary; // named only for the rename, or from the start where there is no O_TMPFILE
    int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    const bool anonymous = fd >= 0;
    if (!anonymous)
        fd = CreateNamedTemporary(directory, target, random, temporary);
    if (fd < 0)
        return WriteFailure(path, errno == EEXIST ? "无法创建临时文件" : SystemErrorText(errno));

    FdGuard guard(fd);
    auto fail = [&](int error) {
        if (guard.get() >= 0)
            ::close(guard.release());
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return WriteFailure(path, SystemErrorText(error));
    };

    if (old_info) {
        // Keep the old file's mode and, where allowed, its owner. A file
        // system without modes refuses; the data matters more.
        (void)::fchmod(fd, old_info->st_mode & 07777);
        if (::fchown(fd, old_info->st_uid, old_info->st_gid) == 0)
            (void)::fchmod(fd, old_info->st_mode & 07777);
    }
    if (const int error = feed(fd, ops))
        return fail(error);
    if (ops.Sync(fd) != 0)
        return fail(errno);

    if (anonymous && !old_info && LinkAnonymous(fd, target) == 0) {
        // A new file takes its name in one step: no named temporary that an
        // interrupt between link and rename could leave behind. (Should
        // another process have made the file meanwhile, the link fails and
        // the rename below replaces it, as for any existing file.)
        if (ops.Close(guard.release()) != 0) {
            const int error = errno;
            ::unlink(target.c_str());
            return WriteFailure(path, SystemErrorText(error));
        }
        SyncDirectory(directory);
        return IoResult::Success();
    }
    if (anonymous) {
        int error = EEXIST;
        for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
            temporary = TemporaryName(directory, NameOf(target), random);
            error = LinkAnonymous(fd, temporary);
        }
        if (error != 0) {
            // Neither way to name it: the bytes go once more into a named
            // temporary.
            temporary.clear();
            std::string named;
            const int copy = CreateNamedTemporary(directory, target, random, named);
            if (copy < 0)
                return fail(errno);
            temporary = named;
            FdGuard copy_guard(copy);
            if (const int copy_error = CopyAll(fd, copy, ops))
                return fail(copy_error);
            if (ops.Sync(copy) != 0 || ops.Close(copy_guard.release()) != 0)
                return fail(errno);
        }
    }
    // Whatever close answers, the descriptor is gone afterwards.
    if (ops.Close(guard.release()) != 0)
        return fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);
    SyncDirectory(directory);
    return IoResult::Success();
}

IoResult WriteFile(const std::string &path, const Feed &feed, FileOps &ops)
{
    if (path.empty())
        return WriteFailure(path, "文件名为空");
    if (const int own = DescriptorNamed(path); own >= 0)
        return WriteThrough(path, ::fcntl(own, F_DUPFD_CLOEXEC, 0), feed, ops);

    // A link stays a link: the file it names is the one replaced.
    std::string target = path;
    struct stat link_info {};
    if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
        if (char *resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }

    struct stat old_info {};
    const bool exists = ::stat(target.c_str(), &old_info) == 0;
    if (exists && S_ISDIR(old_info.st_mode))
        return WriteFailure(path, SystemErrorText(EISDIR));
    if (exists && (S_ISFIFO(old_info.st_mode) || S_ISCHR(old_info.st_mode) || S_ISSOCK(old_info.st_mode)))
        return WriteThrough(path, OpenSpecial(target, old_info), feed, ops);
    if (exists && !S_ISREG(old_info.st_mode))
        return WriteFailure(path, "不是普通文件");
    return ReplaceRegularFile(path, target, exists ? &old_info : nullptr, feed, ops);
}

} // namespace

IoResult WriteFileAtomically(const std::string &path, std::string_view bytes)
{
    FileOps ops;
    return WriteFileAtomically(path, bytes, ops);
}

IoResult WriteFileAtomically(const std::string &path, std::string_view bytes, FileOps &ops)
{
    return WriteFile(
        path, [bytes](int fd, FileOps &file_ops) { return WriteAll(fd, bytes, file_ops); }, ops);
}

IoResult CopyFileAtomically(const std::string &path, int source)
{
    FileOps ops;
    return WriteFile(
        path, [source](int fd, FileOps &file_ops) { return CopyAll(source, fd, file_ops); }, ops);
}

IoResult WriteFileAtomically(const std::string &path, const std::function<std::string(const ByteWriter &)> &produce)
{
    FileOps ops;
    std::string given_up;
    std::exception_ptr thrown;
    const IoResult result = WriteFile(
        path,
        [&](int fd, FileOps &file_ops) {
            int write_error = 0;
            const ByteWriter write = [&](std::string_view bytes) {
                if (write_error == 0)
                    write_error = WriteAll(fd, bytes, file_ops);
                return write_error == 0;
            };
            try {
                given_up = produce(write);
            } catch (...) {
                // Caught here so that the writer removes its temporary
                // first; thrown on below.
                thrown = std::current_exception();
                return ECANCELED;
            }
            if (write_error != 0)
                return write_error;
            return given_up.empty() ? 0 : ECANCELED;
        },
        ops);
    if (thrown)
        std::rethrow_exception(thrown);
    if (!result && !given_up.empty())
        return IoResult::Failure(given_up);
    return result;
}

int OpenAnonymousTemporary()
{
    std::error_code ignored;
    std::string directory = std::filesystem::temp_directory_path(ignored).string();
    if (directory.empty())
        directory = "/tmp";
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // Named for a moment only.
    std::string pattern = directory + "/rebound-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(pattern.c_str());
    return named;
}

} // namespace rebound
