#pragma once
// Mortar strength of a test position and of a test zone. Every result is a
// 32-bit float; running sums are rounded to float after every addition and
// powers and products are formed in double precision.

#include "core/model/rebound_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rebound {

float CarbonationDepth(std::uint8_t code);
// "0.0", "0.50" … "3.00", "> 3.0"
std::string CarbonationText(std::uint8_t code);

// The readings a position keeps: all twelve but the first smallest and the
// first largest; when all twelve are equal, only one is set aside.
struct KeptReadings {
    unsigned sum = 0;
    unsigned count = 0;
};
KeptReadings KeepReadings(const std::array<std::uint8_t, 12> &readings);
float AverageRebound(const std::array<std::uint8_t, 12> &readings);
float StrengthFromRebound(float rebound, float depth);
void ComputeAreaStrength(AreaData &area);

// Position strengths for many positions at once, bit for bit those of
// ComputeAreaStrength. A position's strength depends only on the sum and
// count of its kept readings and on which of the three formulas its
// carbonation depth selects, so a project of many positions repeats a few
// thousand values at most; each is worked out once, as the power is most of
// the cost of a recalculation.
struct PositionResult {
    float avg_rebound = 0.0f;
    float strength = 0.0f;
};

class PositionStrengths {
public:
    PositionStrengths();
    void Compute(AreaData &area);
    // What Compute would store, leaving the position as it is.
    PositionResult Result(const AreaData &area);

private:
    std::vector<float> known_; // NaN: not worked out yet
};

// Precondition: at least one position (a zone without positions is refused
// before any computation starts).
void ComputeComponentStrength(ComponentInfo &zone);
void ComputeComponentStrength(ComponentInfo &zone, PositionStrengths &strengths);

} // namespace rebound
