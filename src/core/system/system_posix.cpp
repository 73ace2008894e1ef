// The system seam on Linux (and the POSIX systems close to it).

#include "core/system/system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rebound::sys {

namespace {

FileType TypeOf(mode_t mode)
{
    using enum FileType;
    return S_ISREG(mode)    ? Regular
           : S_ISDIR(mode)  ? Directory
           : S_ISLNK(mode)  ? Link
           : S_ISFIFO(mode) ? Fifo
           : S_ISCHR(mode)  ? CharacterDevice
           : S_ISSOCK(mode) ? Socket
                            : Other;
}

// A call that a signal may interrupt before it did anything, made again.
template <typename Call>
long Retried(const Call &call)
{
    for (;;) {
        const ssize_t n = call();
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

bool Describe(int result, const struct stat &raw, FileInfo &info)
{
    if (result != 0)
        return false;
    info.type = TypeOf(raw.st_mode);
    info.size = static_cast<std::uint64_t>(raw.st_size);
    info.permissions = raw.st_mode & 07777;
    info.owner = raw.st_uid;
    info.group = raw.st_gid;
    info.device = raw.st_dev;
    info.inode = raw.st_ino;
    return true;
}

} // namespace

// ---------------------------------------------------------------- files

bool Stat(const std::string &path, FileInfo &info)
{
    struct stat raw {};
    return Describe(::stat(path.c_str(), &raw), raw, info);
}

bool StatLink(const std::string &path, FileInfo &info)
{
    struct stat raw {};
    return Describe(::lstat(path.c_str(), &raw), raw, info);
}

bool StatOpen(int fd, FileInfo &info)
{
    struct stat raw {};
    return Describe(::fstat(fd, &raw), raw, info);
}

std::string ResolvedPath(const std::string &path)
{
    std::string resolved;
    if (char *name = ::realpath(path.c_str(), nullptr)) {
        resolved = name;
        std::free(name);
    }
    return resolved;
}

bool Exists(const std::string &path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

bool BirthTime(const std::string &path, std::int64_t &seconds)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return false;
    seconds = info.stx_btime.tv_sec;
    return true;
}

int OpenToRead(const std::string &path)
{
    int fd;
    do {
        // Without blocking: a FIFO or a device is looked at, not waited on.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

long Read(int fd, char *data, std::size_t size)
{
    return Retried([&] { return ::read(fd, data, size); });
}

long Write(int fd, const char *data, std::size_t size)
{
    return Retried([&] { return ::write(fd, data, size); });
}

long ReadAt(int fd, char *data, std::size_t size, std::uint64_t offset)
{
    return Retried([&] { return ::pread(fd, data, size, static_cast<off_t>(offset)); });
}

long WriteAt(int fd, const char *data, std::size_t size, std::uint64_t offset)
{
    return Retried([&] { return ::pwrite(fd, data, size, static_cast<off_t>(offset)); });
}

int Rewind(int fd)
{
    return ::lseek(fd, 0, SEEK_SET) < 0 ? -1 : 0;
}

int Sync(int fd)
{
    return ::fsync(fd);
}

int Close(int fd)
{
    return ::close(fd);
}

int Duplicate(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int OpenSpecialToWrite(const std::string &path, const FileInfo &info)
{
    if (info.type != FileType::Socket)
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

std::string DescriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

int OpenUnnamedIn(const std::string &directory)
{
    return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

int LinkUnnamed(int fd, const std::string &name)
{
    // The first way needs a privilege, the second the /proc file system.
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return ::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

int CreateNew(const std::string &path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int OpenTemporary(const std::string &directory)
{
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

void KeepModeAndOwner(int fd, const FileInfo &old)
{
    (void)::fchmod(fd, old.permissions);
    // Changing the owner clears the set-id bits; they go back on after.
    if (::fchown(fd, old.owner, old.group) == 0)
        (void)::fchmod(fd, old.permissions);
}

int Rename(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str());
}

int Remove(const std::string &path)
{
    return ::unlink(path.c_str());
}

void SyncDirectory(const std::string &directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string MakeUniqueFolder(const std::string &directory, const std::string &prefix)
{
    std::string pattern = directory + "/" + prefix + "XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

void RemoveFolder(const std::string &folder)
{
    // Plain system calls: this runs at exit and on the signal thread while
    // other threads may be anywhere.
    for (int round = 0; round < 1000; ++round) {
        if (DIR *listing = ::opendir(folder.c_str())) {
            while (const dirent *entry = ::readdir(listing)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    ::unlink((folder + "/" + name).c_str());
            }
            ::closedir(listing);
        }
        if (::rmdir(folder.c_str()) == 0 || errno != ENOTEMPTY)
            return;
    }
}

void PrefaultForWriting(char *data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    if (size < (std::size_t{1} << 20))
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    if (end <= begin)
        return;
#ifdef MADV_HUGEPAGE
    // Zeroing a 2 MiB page costs the same as 512 small ones, but mapping it
    // is one step instead of 512.
    if (end - begin >= (std::uintptr_t{4} << 20))
        (void)::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
    (void)::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

// ---------------------------------------------------------------- locks

int LockFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool LockHeldByAnother(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false; // no lock file: its holder is gone
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// ---------------------------------------------------------------- the process

int ProcessId()
{
    return static_cast<int>(::getpid());
}

bool ProcessExists(int pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string ExecutablePath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string UserFullName()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    std::string full = found->pw_gecos ? found->pw_gecos : "";
    full = full.substr(0, full.find(','));
    if (!full.empty())
        return full;
    return found->pw_name ? found->pw_name : "";
}

bool IsTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

void SetEnvironment(const std::string &name, const std::string &value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}

LocalTime LocalTimeOf(std::time_t when)
{
    std::tm tm{};
    ::localtime_r(&when, &tm);
    const int offset = static_cast<int>(tm.tm_gmtoff / 60);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, offset};
}

int SilenceStandardError()
{
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    if (null >= 0)
        ::close(null);
    return saved;
}

void RestoreStandardError(int saved)
{
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
}

void *LoadModule(const std::string &path, std::string &error)
{
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        error = ::dlerror();
    return module;
}

void *ModuleSymbol(void *module, const char *entry)
{
    return ::dlsym(module, entry);
}

namespace {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
// Below this a read touches too few pages to be worth a 2 MiB page.
constexpr std::uintmax_t kLargeRead = std::uintmax_t{1} << 20;
// The model of a project takes about twice its file and the file's own
// buffer once more; the rest is room for what the command does next.
constexpr std::uintmax_t kHeapPerFileByte = 4;
// The largest request the allocator can be told to serve from the heap.
constexpr std::uintmax_t kMaxHeapRequest = std::uintmax_t{31} << 20;
// M_TOP_PAD is an int; far above any project (files are capped at 256 MiB).
constexpr std::uintmax_t kMaxGrowth = std::uintmax_t{1} << 30;
// Requests the heap serves itself (below the allocator's mmap threshold),
// used to make it grow.
constexpr std::size_t kProbeSize = 64 << 10;

std::uintptr_t Break()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}
#endif

} // namespace

void PrepareHeapForRead(std::uintmax_t file_bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    if (file_bytes < kLargeRead)
        return;
    const std::uintmax_t growth = std::min(file_bytes * kHeapPerFileByte, kMaxGrowth);
    // The heap grows by what a request needs plus this pad, and a trim
    // leaves the pad in place: the next growth reserves all of it at once.
    if (::mallopt(M_TOP_PAD, static_cast<int>(growth)) == 0)
        return;
    // The file's own buffer comes from this stretch too, and once the file
    // is read, the save's buffer reuses its pages instead of fresh ones.
    if (file_bytes < kMaxHeapRequest)
        (void)::mallopt(M_MMAP_THRESHOLD, static_cast<int>(file_bytes) + (1 << 20));
    // Small requests until the heap has grown: the free space at its top is
    // at most the default pad, so a few suffice. Capped, for an allocator
    // that serves them from elsewhere (as a sanitizer's does) or a heap
    // already grown by an earlier call; then nothing is marked.
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t before = Break();
    std::array<void *, 64> probes{};
    for (void *&probe : probes) {
        if (Break() != before)
            break;
        probe = std::malloc(kProbeSize);
    }
    const std::uintptr_t after = Break();
    for (void *probe : probes)
        std::free(probe);
    const std::uintptr_t begin = (before + page - 1) & ~(page - 1);
    if (after > begin)
        (void)::madvise(reinterpret_cast<void *>(begin), after - begin, MADV_HUGEPAGE);
#else
    (void)file_bytes;
#endif
}

} // namespace rebound::sys
