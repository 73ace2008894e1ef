/*
 * Wraps Nettle's SHA-256 state behind a heap-held context and gathers input in a 4096-byte buffer
 * before passing it to the library. Add copies small pieces into the buffer and flushes it
 * whenever a piece would not fit. Finish flushes what is left and then takes the digest. AddU32
 * and AddText encode numbers and texts before they reach Add.
 */
#include "core/digest/sha256.h"

#include <nettle/sha2.h>

#include <cstring>

namespace rebound {

struct Sha256Stream::Context {
    sha256_ctx state{};
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>())
{
    sha256_init(&context_->state);
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::Update(std::string_view bytes)
{
    sha256_update(&context_->state, bytes.size(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
}

void Sha256Stream::Flush()
{
    // Flushing before any direct Update keeps the bytes in the order they were added.
    if (used_ > 0)
        Update(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

void Sha256Stream::Add(std::string_view bytes)
{
    // With 4000 bytes buffered, a 200-byte piece does not fit the remaining 96, so the buffer is
    // flushed and the piece is copied to its start. A 5000-byte piece is fed straight to the
    // library after the flush.
    if (bytes.size() > buffer_.size() - used_) {
        Flush();
        if (bytes.size() >= buffer_.size()) {
            Update(bytes);
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void Sha256Stream::AddU32(std::uint32_t value)
{
    // Least significant byte first, so 2 becomes 02 00 00 00.
    const char bytes[4] = {static_cast<char>(value & 0xFFu), static_cast<char>((value >> 8) & 0xFFu),
                           static_cast<char>((value >> 16) & 0xFFu), static_cast<char>(value >> 24)};
    Add(std::string_view(bytes, 4));
}

void Sha256Stream::AddText(std::string_view text)
{
    // AddText("ab") feeds 02 00 00 00 61 62.
    AddU32(static_cast<std::uint32_t>(text.size()));
    Add(text);
}

Sha256 Sha256Stream::Finish()
{
    Flush();
    Sha256 digest{};
    sha256_digest(&context_->state, digest.size(), digest.data());
    return digest;
}

Sha256 Sha256Of(std::string_view bytes)
{
    Sha256Stream stream;
    stream.Add(bytes);
    return stream.Finish();
}

} // namespace rebound
