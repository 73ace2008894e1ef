#pragma once
// Little-endian readers and writers over byte buffers. The reader is the one
// place that checks "n bytes remain": nothing read from a file is trusted
// beyond the bytes that are left.

#include "core/base/io_result.h"
#include "core/model/tansy_string.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace rebound {

// The encodings every record uses, written at `at` (which has room) and
// read back. Each Put returns the position after what it wrote.
inline unsigned char *PutU32(unsigned char *at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xFFu);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xFFu);
    at[2] = static_cast<unsigned char>((value >> 16) & 0xFFu);
    at[3] = static_cast<unsigned char>(value >> 24);
    return at + 4;
}

inline unsigned char *PutF32(unsigned char *at, float value)
{
    return PutU32(at, std::bit_cast<std::uint32_t>(value));
}

inline std::uint32_t GetU32(const unsigned char *at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

// The length a text is stored with. A text longer than a uint32 can count
// cannot be stored faithfully; no text typed or read by the program comes
// near that size.
inline std::uint32_t StoredTextLength(const std::string &text)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max()));
}

// uint32 length, then the bytes, no terminating NUL: 4 + StoredTextLength bytes.
inline unsigned char *PutText(unsigned char *at, const std::string &text)
{
    const std::uint32_t length = StoredTextLength(text);
    return std::copy_n(text.data(), length, PutU32(at, length));
}

class BinaryReader {
public:
    explicit BinaryReader(std::string_view data) : data_(data) {}

    std::size_t offset() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }
    // All the bytes the reader reads from.
    std::string_view data() const { return data_; }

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
    void WriteU32(std::uint32_t value) { PutU32(Extend(4), value); }
    void WriteF32(float value) { PutF32(Extend(4), value); }
    void WriteBytes(std::string_view bytes) { buffer_.append(bytes); }
    // `count` more bytes at the end for the caller to fill: a record of many
    // small fields grows the buffer once instead of once per field.
    unsigned char *Extend(std::size_t count)
    {
        const std::size_t at = buffer_.size();
        buffer_.resize(at + count);
        return reinterpret_cast<unsigned char *>(buffer_.data() + at);
    }
    void WriteText(const std::string &text) { PutText(Extend(4 + StoredTextLength(text)), text); }

    const std::string &data() const { return buffer_; }
    std::string &data() { return buffer_; }

private:
    std::string buffer_;
};

} // namespace rebound

// Stops the enclosing reader at the first failure, returning it.
#define REBOUND_TRY(expr)                                                                                              \
    do {                                                                                                               \
        ::rebound::IoResult result_ = (expr);                                                                          \
        if (!result_)                                                                                                  \
            return result_;                                                                                            \
    } while (false)
