// Atomic replacement of a file, and the outputs that are no file to replace
// (pipes, devices, sockets, the process's own descriptors). Every system
// call goes through core/system.

#include "core/io/atomic_write.h"

#include "core/system/error_text.h"
#include "core/system/fd_guard.h"
#include "core/system/system.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace rebound {

long FileOps::Write(int fd, const char *data, std::size_t size)
{
    return sys::Write(fd, data, size);
}

int FileOps::Sync(int fd)
{
    return sys::Sync(fd);
}

int FileOps::Close(int fd)
{
    return sys::Close(fd);
}

int FileOps::Rename(const std::string &from, const std::string &to)
{
    return sys::Rename(from, to);
}

namespace {

IoResult WriteFailure(const std::string &path, const std::string &why)
{
    return IoResult::Failure("无法保存文件[" + path + "]：" + why);
}

IoResult ReadOnly(const std::string &path)
{
    return IoResult::Failure("文件[" + path + "]是只读的");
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

// A temporary's name: ".<target>.rebound-<pid>-<12 hex digits>.tmp",
// hidden, kept below the usual 255-byte limit of a file name. The marker
// and the process number let a later write tell a temporary of ours whose
// process was killed from one still being written.
constexpr std::string_view kMarker = ".rebound-";
constexpr std::string_view kEnding = ".tmp";
constexpr std::size_t kRandomDigits = 12;

std::string TemporaryName(const std::string &directory, const std::string &name, std::mt19937_64 &random)
{
    static const char hex[] = "0123456789abcdef";
    std::string suffix;
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < kRandomDigits; ++i) {
        suffix.push_back(hex[bits & 0xF]);
        bits >>= 4;
    }
    const std::string stem = name.substr(0, 200);
    return directory + "/." + stem + std::string(kMarker) + std::to_string(sys::ProcessId()) + "-" + suffix +
           std::string(kEnding);
}

// The process that named `name`, when it is a temporary of ours; else 0.
int TemporaryOwner(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(kEnding))
        return 0;
    name.remove_suffix(kEnding.size());
    if (name.size() < kRandomDigits + 1)
        return 0;
    const std::string_view digits = name.substr(name.size() - kRandomDigits);
    if (digits.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return 0;
    name.remove_suffix(kRandomDigits);
    if (!name.ends_with('-'))
        return 0;
    name.remove_suffix(1);
    const auto marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0)
        return 0;
    const std::string_view pid = name.substr(marker + kMarker.size());
    int owner = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), owner);
    return error == std::errc() && end == pid.data() + pid.size() && owner > 0 ? owner : 0;
}

// A process killed (SIGKILL, a power cut of the process) between naming a
// temporary and renaming it leaves the temporary, a full copy of an output:
// the next write to the folder removes it once its process is gone.
void RemoveStaleTemporaries(const std::string &directory)
{
    for (const std::string &name : sys::FolderEntries(directory)) {
        if (const int owner = TemporaryOwner(name); owner != 0 && !sys::ProcessExists(owner))
            sys::Remove(directory + "/" + name);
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
    if (sys::Rewind(from) != 0)
        return errno;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    for (;;) {
        const long n = sys::Read(from, buffer.get(), kPiece);
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int error = WriteAll(to, std::string_view(buffer.get(), static_cast<std::size_t>(n)), ops))
            return error;
    }
}

// Written as it comes: a pipe or a device has nothing to replace. A
// regular file reached through a descriptor (`-o /dev/stdout > f`,
// `-o /proc/self/fd/3 3<>f`) is written from where the descriptor stands
// and cut there, so no old bytes stay after the new ones; one opened to
// append gets the bytes at its end.
IoResult WriteThrough(const std::string &path, int fd, const Feed &feed, FileOps &ops)
{
    if (fd < 0)
        return WriteFailure(path, SystemErrorText(errno));
    FdGuard guard(fd);
    sys::FileInfo info;
    const bool cut = sys::StatOpen(fd, info) && info.type == sys::FileType::Regular && !sys::OpensToAppend(fd);
    if (const int error = feed(fd, ops))
        return WriteFailure(path, SystemErrorText(error));
    if (cut) {
        const long long end = sys::Position(fd);
        if (end < 0 || sys::Truncate(fd, static_cast<std::uint64_t>(end)) != 0)
            return WriteFailure(path, SystemErrorText(errno));
    }
    if (ops.Close(guard.release()) != 0)
        return WriteFailure(path, SystemErrorText(errno));
    return IoResult::Success();
}

// Creates a named temporary beside `target`: its descriptor, or -1.
int CreateNamedTemporary(const std::string &directory, const std::string &target, std::mt19937_64 &random,
                         std::string &temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = TemporaryName(directory, NameOf(target), random);
        const int fd = sys::CreateNew(temporary);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR))
            return fd;
    }
    errno = EEXIST;
    return -1;
}

IoResult ReplaceRegularFile(const std::string &path, const std::string &target, const sys::FileInfo *old_info,
                            const Feed &feed, FileOps &ops)
{
    const std::string directory = DirectoryOf(target);
    RemoveStaleTemporaries(directory);
    std::mt19937_64 random(std::random_device{}());
    std::string temporary; // named only for the rename, or from the start where there is no O_TMPFILE
    int fd = sys::OpenUnnamedIn(directory);
    const bool anonymous = fd >= 0;
    if (!anonymous)
        fd = CreateNamedTemporary(directory, target, random, temporary);
    if (fd < 0)
        return WriteFailure(path, errno == EEXIST ? "无法创建临时文件" : SystemErrorText(errno));

    FdGuard guard(fd);
    auto fail = [&](int error) {
        if (guard.get() >= 0)
            sys::Close(guard.release());
        if (!temporary.empty())
            sys::Remove(temporary);
        return WriteFailure(path, SystemErrorText(error));
    };

    // Keep the old file's mode and, where allowed, its owner. A file system
    // without modes refuses; the data matters more.
    if (old_info)
        sys::KeepModeAndOwner(fd, *old_info);
    if (const int error = feed(fd, ops))
        return fail(error);
    if (ops.Sync(fd) != 0)
        return fail(errno);

    if (anonymous && !old_info) {
        // A new file takes its name in one step: no named temporary that an
        // interrupt between link and rename could leave behind. (Should
        // another process have made the file meanwhile, the link fails and
        // the rename below replaces it, as for any existing file.)
        sys::PlacingFile placing;
        if (sys::LinkUnnamed(fd, target) == 0) {
            if (ops.Close(guard.release()) != 0) {
                const int error = errno;
                sys::Remove(target);
                return WriteFailure(path, SystemErrorText(error));
            }
            placing.Placed();
            sys::SyncDirectory(directory);
            return IoResult::Success();
        }
    }
    // From the link of the temporary to its rename the stop signals wait
    // (where the temporary is named from the start they cannot: the bytes
    // may take long to write; a stale one is removed by a later write).
    std::optional<sys::PlacingFile> placing;
    if (anonymous) {
        placing.emplace();
        int error = EEXIST;
        for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
            temporary = TemporaryName(directory, NameOf(target), random);
            error = sys::LinkUnnamed(fd, temporary) == 0 ? 0 : errno;
        }
        if (error != 0) {
            // Neither way to name it: the bytes go once more into a named
            // temporary.
            placing.reset();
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
    if (!placing)
        placing.emplace();
    if (ops.Rename(temporary, target) != 0)
        return fail(errno);
    placing->Placed();
    placing.reset();
    sys::SyncDirectory(directory);
    return IoResult::Success();
}

IoResult WriteFile(const std::string &path, const Feed &feed, FileOps &ops)
{
    if (path.empty())
        return WriteFailure(path, "文件名为空");
    if (const int own = sys::DescriptorNamed(path); own >= 0)
        return WriteThrough(path, sys::Duplicate(own), feed, ops);

    // A link stays a link: the file it names is the one replaced.
    std::string target = path;
    sys::FileInfo link_info;
    const bool linked = sys::StatLink(path, link_info) && link_info.type == sys::FileType::Link;
    if (linked) {
        if (std::string resolved = sys::ResolvedPath(path); !resolved.empty())
            target = std::move(resolved);
    }

    sys::FileInfo old_info;
    const bool exists = sys::Stat(target, old_info);
    using enum sys::FileType;
    if (exists && old_info.type == Directory)
        return WriteFailure(path, SystemErrorText(EISDIR));
    if (exists && (old_info.type == Fifo || old_info.type == CharacterDevice || old_info.type == Socket))
        return WriteThrough(path, sys::OpenSpecialToWrite(target, old_info), feed, ops);
    if (exists && old_info.type != Regular)
        return WriteFailure(path, "不是普通文件");
    // The shell's `>` refuses a file the user may not write, whoever may
    // write its folder; root may.
    if (exists && sys::CheckWritable(target) != 0 && errno == EACCES)
        return ReadOnly(path);
    if (linked) {
        // A link whose file has no name to rename over (another process's
        // descriptor, "/proc/<pid>/fd/N", of a file since deleted) is
        // written through it, whole, from the start.
        sys::FileInfo through;
        const bool reached = sys::Stat(path, through) && through.type == Regular;
        const bool renamable = reached && exists && target != path && through.SameFileAs(old_info);
        if (reached && !renamable) {
            if (sys::CheckWritable(path) != 0 && errno == EACCES)
                return ReadOnly(path);
            return WriteThrough(path, sys::OpenSpecialToWrite(path, through), feed, ops);
        }
    }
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
    return CopyFileAtomically(path, source, ops);
}

IoResult CopyFileAtomically(const std::string &path, int source, FileOps &ops)
{
    return WriteFile(
        path, [source](int fd, FileOps &file_ops) { return CopyAll(source, fd, file_ops); }, ops);
}

IoResult WriteFileAtomically(const std::string &path, const Producer &produce)
{
    FileOps ops;
    return WriteFileAtomically(path, produce, ops);
}

IoResult WriteFileAtomically(const std::string &path, const Producer &produce, FileOps &ops)
{
    std::string given_up;
    std::exception_ptr thrown;
    int write_error = 0;
    const IoResult result = WriteFile(
        path,
        [&](int fd, FileOps &file_ops) {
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
    // A producer whose writer refused gives up in words of its own ("could
    // not write"); the file and the system's reason say more.
    if (!result && !given_up.empty() && write_error == 0)
        return IoResult::Failure(given_up);
    return result;
}

bool IsReadOnlyFile(const std::string &path)
{
    sys::FileInfo info;
    return sys::Stat(path, info) && info.type == sys::FileType::Regular && sys::CheckWritable(path) != 0 &&
           errno == EACCES;
}

std::string TemporaryDirectory()
{
    std::error_code ignored;
    const std::string directory = std::filesystem::temp_directory_path(ignored).string();
    return directory.empty() ? std::string("/tmp") : directory;
}

int OpenAnonymousTemporary()
{
    return sys::OpenTemporary(TemporaryDirectory());
}

} // namespace rebound
