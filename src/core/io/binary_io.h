#pragma once
// Little-endian readers and writers over byte buffers. The reader is the one
// place that checks "n bytes remain": nothing read from a file is trusted
// beyond the bytes that are left.

#include "core/io/io_result.h"
#include "core/model/tansy_string.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rebound {

// A little-endian uint32 at `at`, stored and loaded.
inline void PutU32(unsigned char *at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xFFu);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xFFu);
    at[2] = static_cast<unsigned char>((value >> 16) & 0xFFu);
    at[3] = static_cast<unsigned char>(value >> 24);
}

inline std::uint32_t GetU32(const unsigned char *at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

class BinaryReader {
public:
    explicit BinaryReader(std::string_view data) : data_(data) {}

    std::size_t offset() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }

    // Each returns false, reading nothing, when too few bytes remain.
    bool ReadU8(std::uint8_t &value);
    bool ReadU32(std::uint32_t &value);
    bool ReadF32(float &value);
    bool ReadBytes(std::size_t count, std::string_view &bytes);
    // The next `count` bytes, which the caller has checked remain.
    const unsigned char *Take(std::size_t count)
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(data_.data() + pos_);
        pos_ += count;
        return bytes;
    }

    // The same, with a message naming the field (`what`) on failure.
    IoResult ReadU8(std::uint8_t &value, std::string_view what);
    IoResult ReadU32(std::uint32_t &value, std::string_view what);
    IoResult ReadF32(float &value, std::string_view what);

    // A length-prefixed text (uint32 length, then the bytes). The text is
    // cut at its first NUL. A length beyond the bytes that remain fails
    // before anything is allocated; the text is then left unchanged.
    IoResult ReadText(TansyString &text, std::string_view what);

    // Whether `count` items of at least `each` bytes can still follow;
    // "<what>为<count>，需要<count*each>字节，只剩<R>字节（偏移<O>）" otherwise.
    IoResult CheckCount(std::string_view what, std::uint64_t count, std::size_t each) const;
    // "<what>需要<needed>字节，只剩<R>字节（偏移<O>）"
    IoResult ShortRead(std::string_view what, std::size_t needed) const;

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

class BinaryWriter {
public:
    void Reserve(std::size_t bytes) { buffer_.reserve(bytes); }
    void WriteU8(std::uint8_t value) { buffer_.push_back(static_cast<char>(value)); }
    void WriteU32(std::uint32_t value)
    {
        const char bytes[4] = {static_cast<char>(value & 0xFFu), static_cast<char>((value >> 8) & 0xFFu),
                               static_cast<char>((value >> 16) & 0xFFu), static_cast<char>(value >> 24)};
        buffer_.append(bytes, 4);
    }
    void WriteF32(float value);
    void WriteBytes(std::string_view bytes) { buffer_.append(bytes); }
    // `count` more bytes at the end for the caller to fill: a record of many
    // small fields grows the buffer once instead of once per field.
    unsigned char *Extend(std::size_t count)
    {
        const std::size_t at = buffer_.size();
        buffer_.resize(at + count);
        return reinterpret_cast<unsigned char *>(buffer_.data() + at);
    }
    // uint32 length, then the bytes, no terminating NUL.
    void WriteText(const std::string &text);

    const std::string &data() const { return buffer_; }
    std::string &data() { return buffer_; }

private:
    std::string buffer_;
};

} // namespace rebound
