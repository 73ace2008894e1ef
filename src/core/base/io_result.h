#pragma once

#include <string>
#include <utility>

namespace rebound {

// Outcome of a read or write: success, or a message (UTF-8) that says what
// went wrong, naming the file where one is involved.
struct [[nodiscard]] IoResult {
    bool ok = true;
    std::string message;
    // On success, what the reader set aside and a person should hear of
    // (UTF-8, naming the file); empty when nothing was.
    std::string notice = {};

    static IoResult Success() { return {}; }
    static IoResult Failure(std::string why) { return {false, std::move(why)}; }
    static IoResult Notice(std::string note) { return {true, {}, std::move(note)}; }
    explicit operator bool() const { return ok; }
};

} // namespace rebound
