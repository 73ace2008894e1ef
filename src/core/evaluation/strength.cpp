#include "core/evaluation/strength.h"

#include "core/model/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rebound {

float CarbonationDepth(std::uint8_t code)
{
    if (code == 0)
        return 0.0f;
    if (code <= 6)
        return static_cast<float>(code) * 0.5f;
    return 3.0f;
}

std::string CarbonationText(std::uint8_t code)
{
    if (code >= 7)
        return "> 3.0";
    if (code == 0)
        return "0.0";
    return FixedText(static_cast<double>(code) * 0.5, 2);
}

KeptReadings KeepReadings(const std::array<std::uint8_t, 12> &readings)
{
    // Setting aside the first smallest and first largest reading takes the
    // smallest and largest values off the total, whichever of the equal
    // readings is meant; when all are equal the two are one reading.
    unsigned total = 0;
    std::uint8_t low = readings[0];
    std::uint8_t high = readings[0];
    for (const std::uint8_t reading : readings) {
        total += reading;
        low = std::min(low, reading);
        high = std::max(high, reading);
    }
    if (low == high)
        return {total - low, static_cast<unsigned>(readings.size()) - 1};
    return {total - low - high, static_cast<unsigned>(readings.size()) - 2};
}

namespace {

// Both operands are exact in float, so the quotient is correctly rounded.
float Average(KeptReadings kept)
{
    return static_cast<float>(kept.sum) / static_cast<float>(kept.count);
}

enum class Formula { Shallow, Deep, Between };

// Written as "not greater than" so that a depth that is not a number takes
// the first formula.
Formula FormulaFor(float depth)
{
    if (!(depth > 1.0f))
        return Formula::Shallow;
    if (depth >= 3.0f)
        return Formula::Deep;
    return Formula::Between;
}

float Strength(float rebound, Formula formula)
{
    const double r = rebound;
    double f = 0.0;
    switch (formula) {
    case Formula::Shallow:
        f = (std::pow(r, 3.57) * 13.97) * 0.00001;
        break;
    case Formula::Deep:
        f = (std::pow(r, 3.60) * 6.34) * 0.00001;
        break;
    case Formula::Between:
        f = (std::pow(r, 3.04) * 4.85) * 0.0001;
        break;
    }
    return static_cast<float>(f);
}

// The memo's rows: a kept count of 10 or 11 readings, sums up to 11 × 255.
constexpr unsigned kFewestKept = 10;
constexpr unsigned kSums = 11 * 255 + 1;
constexpr std::size_t kMemoSize = 3 * 2 * kSums;

template <typename PositionFn>
void ComputeZone(ComponentInfo &zone, PositionFn compute)
{
    float sum = 0.0f;
    for (AreaData &area : zone.areas) {
        compute(area);
        sum = sum + area.strength;
    }
    zone.mean_strength = sum / static_cast<float>(zone.areas.size());
}

} // namespace

float AverageRebound(const std::array<std::uint8_t, 12> &readings)
{
    return Average(KeepReadings(readings));
}

float StrengthFromRebound(float rebound, float depth)
{
    return Strength(rebound, FormulaFor(depth));
}

void ComputeAreaStrength(AreaData &area)
{
    area.avg_rebound = AverageRebound(area.readings);
    area.strength = StrengthFromRebound(area.avg_rebound, CarbonationDepth(area.carbonation_code));
}

PositionStrengths::PositionStrengths() : known_(kMemoSize, std::numeric_limits<float>::quiet_NaN()) {}

PositionResult PositionStrengths::Result(const AreaData &area)
{
    const KeptReadings kept = KeepReadings(area.readings);
    const Formula formula = FormulaFor(CarbonationDepth(area.carbonation_code));
    PositionResult result;
    result.avg_rebound = Average(kept);
    const std::size_t slot = (static_cast<std::size_t>(formula) * 2 + (kept.count - kFewestKept)) * kSums + kept.sum;
    float &strength = known_[slot];
    // A value that is not a number would be worked out every time: still right.
    if (std::isnan(strength))
        strength = Strength(result.avg_rebound, formula);
    result.strength = strength;
    return result;
}

void PositionStrengths::Compute(AreaData &area)
{
    const PositionResult result = Result(area);
    area.avg_rebound = result.avg_rebound;
    area.strength = result.strength;
}

void ComputeComponentStrength(ComponentInfo &zone)
{
    ComputeZone(zone, ComputeAreaStrength);
}

void ComputeComponentStrength(ComponentInfo &zone, PositionStrengths &strengths)
{
    ComputeZone(zone, [&strengths](AreaData &area) { strengths.Compute(area); });
}

} // namespace rebound
