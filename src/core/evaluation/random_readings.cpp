/*
 * A linear congruential generator supplies draws that MakeRandomPosition scales into twelve
 * readings within a range. The range comes from two typed texts: ParseWholeNumber checks each
 * text, and ParseReadingRange cuts each value to 8 bits and puts the two in order.
 */
#include "core/evaluation/random_readings.h"

#include <charconv>
#include <limits>

namespace rebound {

std::uint32_t RandomGenerator::RandomDraw(std::uint32_t range)
{
    // The state advances modulo 2³² through unsigned wrap-around.
    state_ = state_ * 134775813u + 1u;
    // The high 32 bits of state × range fall in 0 … range − 1. The first draw from state 0 sets
    // the state to 1 and returns (1 × 100) >> 32 = 0.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * range) >> 32);
}

AreaData MakeRandomPosition(RandomGenerator &generator, ReadingRange range)
{
    AreaData area;
    for (auto &reading : area.readings) {
        const unsigned k = generator.RandomDraw(100);
        // With low 50 and span 10, k = 99 gives 50 + 990 / 100 = 59, so these readings run from 50
        // to 59.
        reading = static_cast<std::uint8_t>(range.low + (range.span * k) / 100u);
    }
    return area;
}

bool ParseWholeNumber(std::string_view text, long long &value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Spaces, tabs, CR and LF are trimmed at both ends, so " 42\n" parses as 42.
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    long long parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Text left unparsed fails the check, so "4 2" is refused.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (parsed < std::numeric_limits<std::int32_t>::min() || parsed > std::numeric_limits<std::int32_t>::max())
        return false;
    value = parsed;
    return true;
}

bool ParseReadingRange(std::string_view first, std::string_view second, ReadingRange &range)
{
    long long a_value = 0;
    long long b_value = 0;
    if (!ParseWholeNumber(first, a_value) || !ParseWholeNumber(second, b_value))
        return false;
    // 300 keeps its low byte 44, and −1 becomes 255.
    const auto a = static_cast<std::uint8_t>(static_cast<std::uint32_t>(a_value) & 0xFFu);
    const auto b = static_cast<std::uint8_t>(static_cast<std::uint32_t>(b_value) & 0xFFu);
    // "60" and "50" give low 50 and span 10, whichever text holds which number.
    if (a <= b) {
        range.low = a;
        range.span = static_cast<std::uint8_t>(b - a);
    } else {
        range.low = b;
        range.span = static_cast<std::uint8_t>(a - b);
    }
    return true;
}

} // namespace rebound
