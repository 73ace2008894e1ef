#pragma once
// GBK literals for every test, whatever its framework: a test literal that
// GBK cannot hold is a fault of the test and stops it.

#include "core/model/tansy_string.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace rebound::test {

// A UTF-8 literal as the GBK bytes the model holds.
inline TansyString Gbk(std::string_view utf8)
{
    GbkEncoding encoded = Utf8ToGbk(utf8);
    if (!encoded.ok)
        throw std::invalid_argument("no GBK form for \"" + std::string(utf8) + "\"");
    return std::move(encoded.bytes);
}

} // namespace rebound::test
