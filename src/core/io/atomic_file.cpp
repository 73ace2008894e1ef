#include "core/io/atomic_file.h"
#include "core/io/fd_guard.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

} // namespace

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

IoResult ReadWholeFile(const std::string &path, FileBytes &bytes)
{
    bytes.data_.reset();
    bytes.size_ = 0;
    int fd;
    do {
        // Without blocking: a FIFO or a device is refused below, after one
        // look at its type, instead of waiting for a writer that never comes.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all.
        struct stat info {};
        if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return ReadFailure(path, "不是普通文件");
        return IoResult::Failure("无法打开文件[" + path + "]：" + SystemErrorText(error));
    }
    FdGuard guard(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return ReadFailure(path, SystemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        return ReadFailure(path, SystemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode))
        return ReadFailure(path, "不是普通文件");
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxReadSize)
        return ReadFailure(path, "文件太大（" + std::to_string(info.st_size) + "字节）");

    // Read straight into a buffer sized to the file: no chunk copies and no
    // growth for a file that keeps its size. One byte more than the size
    // lets a single read see the end.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    PrefaultForWriting(data.get(), capacity);
    std::size_t filled = 0;
    for (;;) {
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

} // namespace rebound
