#pragma once
// Whole-file reads: a regular file's bytes in one buffer, or a message
// naming the file and the reason.

#include "core/base/io_result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace rebound {

// Largest file ReadWholeFile accepts; no project comes anywhere near it.
inline constexpr std::size_t kMaxReadSize = std::size_t{256} << 20;

// The bytes of a whole file. Unlike a string, the buffer is not zeroed
// before the file is read into it: a large project would be written twice.
class FileBytes {
public:
    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    friend IoResult ReadWholeFile(const std::string &path, FileBytes &bytes);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// Reads a regular file whole; anything else (a FIFO, a device, a socket) is
// refused as "不是普通文件" without waiting on it. On failure `bytes` is empty and the message
// names the file and the reason.
IoResult ReadWholeFile(const std::string &path, FileBytes &bytes);
IoResult ReadWholeFile(const std::string &path, std::string &bytes);

} // namespace rebound
