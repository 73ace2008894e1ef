#pragma once
// Numbers as every output of the program writes them: the header panel,
// the grid, the chart, the reports, the exports and rebound-cli.

#include <string>

namespace rebound {

// How a value exactly halfway between two results rounds. C's printf
// rounds to even (glibc writes 5.125 with two places as "5.12"); the
// window's fields have always rounded away from zero (7.25 with one place
// reads "7.3"). Files, reports and rebound-cli use the first, the window's
// controls the second.
enum class Ties { ToEven, AwayFromZero };

// The value with `decimals` places (0-30), as printf's "%.Nf" writes it
// with "." as the decimal point, ties as `ties` says. Every NaN reads "nan"
// (glibc writes "-nan" for one with its sign bit set, and a result should
// not read differently in one output than in another); infinities read
// "inf" and "-inf".
std::string FixedText(double value, int decimals, Ties ties = Ties::ToEven);

// The shortest decimal that reads back to the same float; "nan", "inf",
// "-inf" for the others.
std::string ShortestText(float value);

} // namespace rebound
