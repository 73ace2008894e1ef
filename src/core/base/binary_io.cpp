#include "core/base/binary_io.h"

#include <bit>

namespace rebound {

namespace {

std::string Where(std::size_t remaining, std::size_t offset)
{
    return "只剩" + std::to_string(remaining) + "字节（偏移" + std::to_string(offset) + "）";
}

} // namespace

bool BinaryReader::ReadU8(std::uint8_t &value)
{
    if (remaining() < 1)
        return false;
    value = static_cast<std::uint8_t>(data_[pos_]);
    ++pos_;
    return true;
}

bool BinaryReader::ReadU32(std::uint32_t &value)
{
    if (remaining() < 4)
        return false;
    value = GetU32(reinterpret_cast<const unsigned char *>(data_.data() + pos_));
    pos_ += 4;
    return true;
}

bool BinaryReader::ReadF32(float &value)
{
    std::uint32_t bits = 0;
    if (!ReadU32(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool BinaryReader::ReadBytes(std::size_t count, std::string_view &bytes)
{
    if (remaining() < count)
        return false;
    bytes = data_.substr(pos_, count);
    pos_ += count;
    return true;
}

IoResult BinaryReader::ReadU8(std::uint8_t &value, std::string_view what)
{
    return ReadU8(value) ? IoResult::Success() : ShortRead(what, 1);
}

IoResult BinaryReader::ReadU32(std::uint32_t &value, std::string_view what)
{
    return ReadU32(value) ? IoResult::Success() : ShortRead(what, 4);
}

IoResult BinaryReader::ReadF32(float &value, std::string_view what)
{
    return ReadF32(value) ? IoResult::Success() : ShortRead(what, 4);
}

IoResult BinaryReader::ReadText(TansyString &text, std::string_view what)
{
    std::uint32_t length = 0;
    if (!ReadU32(length))
        return ShortRead(std::string(what) + "的长度", 4);
    if (length > remaining()) {
        return IoResult::Failure(std::string(what) + "长度为" + std::to_string(length) + "字节，" +
                                 Where(remaining(), offset()));
    }
    // Into the field itself: no temporary text per field.
    text.AssignCText(data_.substr(pos_, length));
    pos_ += length;
    return IoResult::Success();
}

IoResult BinaryReader::CheckCount(std::string_view what, std::uint64_t count, std::size_t each) const
{
    // count < 2^32 and each is a record size, so the product cannot overflow.
    const std::uint64_t needed = count * each;
    if (needed <= remaining())
        return IoResult::Success();
    return IoResult::Failure(std::string(what) + "为" + std::to_string(count) + "，需要" + std::to_string(needed) +
                             "字节，" + Where(remaining(), offset()));
}

IoResult BinaryReader::ShortRead(std::string_view what, std::size_t needed) const
{
    return IoResult::Failure(std::string(what) + "需要" + std::to_string(needed) + "字节，" +
                             Where(remaining(), offset()));
}

} // namespace rebound
