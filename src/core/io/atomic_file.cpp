/*
 * Reads whole files into one buffer and replaces files atomically, reporting failures as Chinese
 * messages naming the path. ReadWholeFile accepts only regular files within kMaxReadSize and reads
 * into a buffer sized from fstat, growing it only if the file grows during the read.
 * WriteAtomically hands a producer a ByteWriter that writes into a hidden temporary file in the
 * target's directory. It then syncs and closes that file and renames it over the target, so
 * readers see either the old file or the new one. Writes, the sync and the close go through the
 * FileOps passed in.
 */
#include "core/io/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rebound {

long FileOps::Write(int fd, const char *data, std::size_t size)
{
    return static_cast<long>(::write(fd, data, size));
}

int FileOps::Sync(int fd)
{
    return ::fsync(fd);
}

int FileOps::Close(int fd)
{
    return ::close(fd);
}

// Several errno values share one message, and unknown ones keep their number.
std::string SystemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "文件或目录不存在";
    case EACCES:
    case EPERM:
        return "没有访问权限";
    case EROFS:
        return "文件系统只读";
    case ENOSPC:
        return "磁盘空间不足";
    case EDQUOT:
        return "超出磁盘配额";
    case EISDIR:
        return "这是一个目录";
    case ENOTDIR:
        return "路径中有一部分不是目录";
    case ENAMETOOLONG:
        return "文件名太长";
    case EIO:
        return "输入输出错误";
    case EMFILE:
    case ENFILE:
        return "打开的文件太多";
    case EFBIG:
    case EOVERFLOW:
        return "文件太大";
    case EEXIST:
        return "文件已存在";
    case EBUSY:
    case ETXTBSY:
        return "文件正被使用";
    case ELOOP:
        return "符号链接的层数太多";
    case EXDEV:
        return "不能跨文件系统移动";
    case ENOMEM:
        return "内存不足";
    case EINVAL:
        return "参数无效";
    case EAGAIN:
        return "资源暂时不可用，请稍后再试";
    case ENXIO:
    case ENODEV:
        return "设备不存在";
    case ENOTEMPTY:
        return "目录不是空的";
    case ESTALE:
        return "网络文件句柄已失效";
    case ETIMEDOUT:
        return "操作超时";
    case EINTR:
        return "操作被中断";
    default:
        // The C library's text is English; the number lets it be looked up.
        return "系统错误（错误号" + std::to_string(error) + "）";
    }
}

namespace {

IoResult ReadFailure(const std::string &path, const std::string &why)
{
    return IoResult::Failure("无法读取文件[" + path + "]：" + why);
}

IoResult WriteFailure(const std::string &path, const std::string &why)
{
    return IoResult::Failure("无法保存文件[" + path + "]：" + why);
}

// Closes a descriptor when it goes out of scope, unless released.
class FdGuard {
public:
    // release lets a close whose result is checked take over the descriptor, so the destructor
    // does not close it a second time.
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FdGuard(const FdGuard &) = delete;
    FdGuard &operator=(const FdGuard &) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// "/x/y/f" gives "/x/y", "/f" gives "/", and a bare "f" gives ".".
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
    // Twelve hex digits come from the low 48 bits of one draw, low nibble first. The 200-byte stem
    // plus the dot, the separator, the 12 digits and ".tmp" comes to 218 bytes.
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

} // namespace

void PrefaultForWriting(char *data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    // Buffers under 1 MiB are left to fault in page by page.
    if (size < (std::size_t{1} << 20))
        return;
    // Begin is rounded up and end down to 4096-byte boundaries, so only whole pages inside the
    // buffer receive the advice. A buffer that covers no whole page returns at the next line.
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

IoResult ReadWholeFile(const std::string &path, FileBytes &bytes)
{
    // Cleared first, so any failure leaves bytes empty.
    bytes.data_.reset();
    bytes.size_ = 0;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return IoResult::Failure("无法打开文件[" + path + "]：" + SystemErrorText(errno));
    FdGuard guard(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return ReadFailure(path, SystemErrorText(errno));
    // A directory gets the EISDIR text, and other non-regular files such as FIFOs or devices get
    // their own message.
    if (S_ISDIR(info.st_mode))
        return ReadFailure(path, SystemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode))
        return ReadFailure(path, "不是普通文件");
    if (static_cast<std::uint64_t>(info.st_size) > kMaxReadSize)
        return ReadFailure(path, "文件太大（" + std::to_string(info.st_size) + "字节）");

    // Read straight into a buffer sized to the file: no chunk copies and no
    // growth for a file that keeps its size. One byte more than the size
    // lets a single read see the end.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    // The bytes are left uninitialised, and only the filled part is ever used.
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    PrefaultForWriting(data.get(), capacity);
    std::size_t filled = 0;
    for (;;) {
        // A full buffer means the file holds more bytes than fstat reported. Doubling is capped at
        // kMaxReadSize + 1, so a file past the limit is read at most one byte over it and is then
        // refused.
        if (filled == capacity) {
            // The file grew while it was read; the limit still holds.
            if (capacity > kMaxReadSize)
                return ReadFailure(path, "文件太大");
            const std::size_t larger = std::min(capacity * 2, kMaxReadSize + 1);
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::copy(data.get(), data.get() + filled, grown.get());
            data = std::move(grown);
            capacity = larger;
        }
        // A short read is normal. A 10-byte file fills 10 of the 11 bytes, and the next read
        // returns 0 to end the loop.
        const ssize_t n = ::read(fd, data.get() + filled, capacity - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ReadFailure(path, SystemErrorText(errno));
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > kMaxReadSize)
        return ReadFailure(path, "文件太大");
    bytes.data_ = std::move(data);
    bytes.size_ = filled;
    return IoResult::Success();
}

IoResult ReadWholeFile(const std::string &path, std::string &bytes)
{
    bytes.clear();
    FileBytes read;
    const IoResult result = ReadWholeFile(path, read);
    if (result)
        bytes.assign(read.view());
    return result;
}

IoResult WriteFileAtomically(const std::string &path, std::string_view bytes)
{
    FileOps ops;
    return WriteFileAtomically(path, bytes, ops);
}

namespace {

IoResult WriteAtomically(const std::string &path, const std::function<std::string(const ByteWriter &)> &produce,
                         FileOps &ops);

} // namespace

// ByteWriter returns false only after recording an errno, so the errno message is reported before
// the "?" is ever looked at.
IoResult WriteFileAtomically(const std::string &path, std::string_view bytes, FileOps &ops)
{
    return WriteAtomically(
        path, [bytes](const ByteWriter &write) { return write(bytes) ? std::string() : std::string("?"); }, ops);
}

// The producer returns an empty text on success, or a text that becomes the failure message and
// discards the temporary file.
IoResult WriteFileAtomically(const std::string &path, const std::function<std::string(const ByteWriter &)> &produce)
{
    FileOps ops;
    return WriteAtomically(path, produce, ops);
}

namespace {

IoResult WriteAtomically(const std::string &path, const std::function<std::string(const ByteWriter &)> &produce,
                         FileOps &ops)
{
    if (path.empty())
        return WriteFailure(path, "文件名为空");

    // A link stays a link: the file it names is the one replaced.
    std::string target = path;
    struct stat link_info {};
    // When the path is a link, realpath resolves the whole chain. If realpath fails, the path
    // itself stays the target and the rename would then replace the link.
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

    // The temporary file sits in the target's directory, so the rename never crosses file systems.
    const std::string directory = DirectoryOf(target);
    std::mt19937_64 random(std::random_device{}());
    std::string temporary;
    int fd = -1;
    // A taken name (EEXIST) or an interruption retries with a fresh name, up to 16 times. O_EXCL
    // means an existing file is never reused, and any other error fails at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryName(directory, NameOf(target), random);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            return WriteFailure(path, SystemErrorText(errno));
    }
    if (fd < 0)
        return WriteFailure(path, "无法创建临时文件");

    FdGuard guard(fd);
    // Closes the descriptor if it is still held, removes the temporary file, and builds the
    // message.
    auto fail = [&](int error) {
        if (guard.get() >= 0)
            ::close(guard.release());
        ::unlink(temporary.c_str());
        return WriteFailure(path, SystemErrorText(error));
    };

    if (exists) {
        // Keep the old file's mode and, where allowed, its owner. A file
        // system without modes refuses; the data matters more.
        (void)::fchmod(fd, old_info.st_mode & 07777);
        // fchown can clear set-user-ID and set-group-ID bits, so after a successful change of
        // owner the mode is set again.
        if (::fchown(fd, old_info.st_uid, old_info.st_gid) == 0)
            (void)::fchmod(fd, old_info.st_mode & 07777);
    }

    int write_error = 0;
    // Partial writes continue from where they stopped, and EINTR retries. A zero-byte write counts
    // as ENOSPC. After the first error, further calls write nothing and return false.
    const ByteWriter write = [&](std::string_view bytes) {
        const char *data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0 && write_error == 0) {
            const long written = ops.Write(fd, data, left);
            if (written < 0) {
                if (errno != EINTR)
                    write_error = errno;
                continue;
            }
            if (written == 0) {
                write_error = ENOSPC;
                continue;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        return write_error == 0;
    };
    std::string given_up;
    // An exception from the producer removes the temporary file and is then rethrown.
    try {
        given_up = produce(write);
    } catch (...) {
        // Whatever stopped the producer, nothing half-written stays behind.
        (void)fail(0);
        throw;
    }
    if (write_error != 0)
        return fail(write_error);
    if (!given_up.empty()) {
        (void)fail(0);
        return IoResult::Failure(given_up);
    }
    // The contents reach the disk before the name points at them.
    if (ops.Sync(fd) != 0)
        return fail(errno);
    // Whatever close answers, the descriptor is gone afterwards.
    const int closed = ops.Close(guard.release());
    if (closed != 0)
        return fail(errno);
    // The rename replaces the target in one step.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);
    SyncDirectory(directory);
    return IoResult::Success();
}

} // namespace

} // namespace rebound
