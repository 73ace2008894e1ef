#include "core/model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rebound {

namespace {

std::string Printed(double value, int decimals)
{
    // The widest double (about 1.8e308) with 86 decimals fits.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Only the decimal point of the "C" locale is wanted, whatever the process set.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// Adds one unit in the last place to the digits of `text` ("-12.34" →
// "-12.35", "9.99" → "10.00").
std::string AddLastUnit(std::string text)
{
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        char &c = text[i];
        if (c == '.')
            continue;
        if (c == '-')
            break;
        if (c != '9') {
            ++c;
            return text;
        }
        c = '0';
    }
    const std::size_t first_digit = text[0] == '-' ? 1 : 0;
    text.insert(first_digit, 1, '1');
    return text;
}

} // namespace

std::string FixedText(double value, int decimals, Ties ties)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    decimals = std::clamp(decimals, 0, 30);
    if (ties == Ties::ToEven)
        return Printed(value, decimals);
    // A tie ends in 5 at the next place;
    // a double that is not a tie differs from one within far fewer than
    // 2×decimals + 20 places, so this many digits tell them apart.
    const std::string long_form = Printed(value, 2 * decimals + 26);
    const std::size_t point = long_form.find('.');
    const std::size_t next = point + 1 + static_cast<std::size_t>(decimals);
    const bool tie = long_form[next] == '5' && std::all_of(long_form.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                                                           long_form.end(), [](char c) { return c == '0'; });
    if (!tie)
        return Printed(value, decimals);
    std::string cut = long_form.substr(0, decimals == 0 ? point : next);
    return AddLastUnit(std::move(cut));
}

std::string ShortestText(float value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error; // 32 bytes hold any float
    return std::string(buffer, end);
}

} // namespace rebound
