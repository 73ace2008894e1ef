#pragma once
// SHA-256 (Nettle): whole files for the positions' sources, the
// observations and the record block for the change record. Below both the
// model and the file readers, so neither includes the other for it.
// Nettle rather than OpenSSL's libcrypto: every command links the core, and
// loading libcrypto alone costs a process about 4 ms of CPU at start, more
// than the whole of a small command; Nettle costs a tenth of a millisecond.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace rebound {

using Sha256 = std::array<std::uint8_t, 32>;

Sha256 Sha256Of(std::string_view bytes);

// A digest fed in pieces. Small pieces are gathered before they reach the
// library, so feeding a position at a time costs no more than one call.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream &) = delete;
    Sha256Stream &operator=(const Sha256Stream &) = delete;

    void Add(std::string_view bytes);
    void AddU32(std::uint32_t value);
    // A text as the files store it: its length, then its bytes.
    void AddText(std::string_view text);
    Sha256 Finish();

private:
    void Update(std::string_view bytes);
    void Flush();

    struct Context;
    std::unique_ptr<Context> context_;
    std::array<char, 4096> buffer_{};
    std::size_t used_ = 0;
};

} // namespace rebound
