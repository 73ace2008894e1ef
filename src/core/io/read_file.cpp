#include "core/io/read_file.h"

#include "core/system/error_text.h"
#include "core/system/fd_guard.h"
#include "core/system/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace rebound {

namespace {

IoResult ReadFailure(const std::string &path, const std::string &why)
{
    return IoResult::Failure("无法读取文件[" + path + "]：" + why);
}

} // namespace

IoResult ReadWholeFile(const std::string &path, FileBytes &bytes)
{
    bytes.data_.reset();
    bytes.size_ = 0;
    // Opened without waiting: a FIFO or a device is refused below, after one
    // look at its type, instead of waiting for a writer that never comes.
    const int fd = sys::OpenToRead(path);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all.
        sys::FileInfo info;
        if (error == ENXIO && sys::Stat(path, info) && info.type != sys::FileType::Regular)
            return ReadFailure(path, "不是普通文件");
        return IoResult::Failure("无法打开文件[" + path + "]：" + SystemErrorText(error));
    }
    FdGuard guard(fd);

    sys::FileInfo info;
    if (!sys::StatOpen(fd, info))
        return ReadFailure(path, SystemErrorText(errno));
    if (info.type == sys::FileType::Directory)
        return ReadFailure(path, SystemErrorText(EISDIR));
    if (info.type != sys::FileType::Regular)
        return ReadFailure(path, "不是普通文件");
    if (info.size > kMaxReadSize)
        return ReadFailure(path, "文件太大（" + std::to_string(info.size) + "字节）");

    // Read straight into a buffer sized to the file: no chunk copies and no
    // growth for a file that keeps its size. One byte more than the size
    // lets a single read see the end.
    std::size_t capacity = static_cast<std::size_t>(info.size) + 1;
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    sys::PrefaultForWriting(data.get(), capacity);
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
        const long n = sys::Read(fd, data.get() + filled, capacity - filled);
        if (n < 0)
            return ReadFailure(path, SystemErrorText(errno));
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
