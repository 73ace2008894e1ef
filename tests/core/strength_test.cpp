/*
 * Pins the rebound strength calculation to exact outputs. Covered are the carbonation code's depth
 * and display text, and the average rebound with one smallest and one largest reading set aside.
 * Also covered are the position strength from rebound and depth, and the float mean over a zone.
 * Results are compared as printed decimals or as raw float bits, so a change in operation order or
 * precision shows up. The last test runs a large random sample through both ComputeAreaStrength
 * and the PositionStrengths memo. It checks both against each other and against a plain
 * restatement of the averaging rule.
 */
#include "core/evaluation/strength.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

using namespace rebound;

namespace {

// Prints through double with a fixed number of decimals, so a float's stored value is compared as
// text; for example, 32.8f prints as 32.799999.
std::string Fixed(float value, int decimals = 6)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

std::array<std::uint8_t, 12> All(std::uint8_t v)
{
    std::array<std::uint8_t, 12> r;
    r.fill(v);
    return r;
}

// The readings sum to 393. Setting aside 20 and 45 leaves 328 over ten readings, which is why the
// average prints as 32.799999.
const std::array<std::uint8_t, 12> kMixed = {20, 25, 30, 35, 40, 45, 22, 28, 33, 38, 41, 36};

} // namespace

TEST(Strength, CarbonationDepthAndText)
{
    struct Case {
        std::uint8_t code;
        float depth;
        const char *text;
    };
    // Codes 1 to 6 add half a millimetre per step, and code 0 prints with one decimal. Every code
    // from 7 up, 255 included, is capped at 3.0 and shown as "> 3.0".
    const Case cases[] = {
        {0, 0.0f, "0.0"},  {1, 0.5f, "0.50"}, {2, 1.0f, "1.00"},  {3, 1.5f, "1.50"},  {4, 2.0f, "2.00"},
        {5, 2.5f, "2.50"}, {6, 3.0f, "3.00"}, {7, 3.0f, "> 3.0"}, {8, 3.0f, "> 3.0"}, {255, 3.0f, "> 3.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CarbonationDepth(c.code), c.depth);
        EXPECT_EQ(CarbonationText(c.code), c.text);
    }
}

TEST(Strength, AverageReboundSetsAsideFirstMinimumAndMaximum)
{
    struct Case {
        std::array<std::uint8_t, 12> readings;
        const char *expected;
    };
    // In the third case the first 40 and the first 20 are set aside while the second 40 and 20
    // stay, so 300 over ten readings gives exactly 30.
    const Case cases[] = {
        {All(30), "30.000000"}, {kMixed, "32.799999"},  {{40, 40, 30, 30, 30, 30, 30, 30, 30, 30, 20, 20}, "30.000000"},
        {All(0), "0.000000"},   {All(10), "10.000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Fixed(AverageRebound(c.readings)), c.expected);
}

TEST(Strength, BranchesGiveTheListedStrengths)
{
    struct Case {
        std::array<std::uint8_t, 12> readings;
        std::uint8_t code;
        const char *strength;
        const char *shown;
    };
    // Codes 0 and 2 give the same strength for the same readings. Code 7 gives what code 6 would,
    // since both mean a depth of 3.0. All-zero readings give zero at any depth.
    const Case cases[] = {
        {All(30), 0, "26.213154", "26.2"}, {All(30), 2, "26.213154", "26.2"}, {All(30), 3, "15.003423", "15.0"},
        {All(30), 7, "13.174246", "13.2"}, {kMixed, 2, "36.046741", "36.0"},  {kMixed, 4, "19.678782", "19.7"},
        {kMixed, 6, "18.164986", "18.2"},  {All(0), 0, "0.000000", "0.0"},    {All(0), 4, "0.000000", "0.0"},
        {All(0), 7, "0.000000", "0.0"},    {All(10), 0, "0.519035", "0.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " expecting " << c.strength);
        AreaData area;
        area.readings = c.readings;
        area.carbonation_code = c.code;
        ComputeAreaStrength(area);
        EXPECT_EQ(Fixed(area.strength), c.strength);
        EXPECT_EQ(Fixed(area.strength, 1), c.shown);
    }
}

TEST(Strength, NotANumberDepthTakesFirstBranch)
{
    // Every comparison with NaN is false, so a NaN depth falls through to the same formula as
    // depth 0.
    EXPECT_EQ(StrengthFromRebound(30.0f, std::numeric_limits<float>::quiet_NaN()), StrengthFromRebound(30.0f, 0.0f));
}

TEST(Strength, ZoneStrengthIsFloatMeanOfPositions)
{
    FixedDateProvider today("2026/12/11");
    ComponentInfo zone(today);
    zone.k1 = 9.0f; // correction factors and mortar kind take no part
    zone.k2 = 9.0f;
    zone.mortar_kind = 5;
    AreaData area;
    area.readings = All(30);
    zone.AddArea(area);
    ComputeComponentStrength(zone);
    EXPECT_EQ(Fixed(zone.mean_strength), "26.213154");

    area.carbonation_code = 3;
    zone.AddArea(area);
    ComputeComponentStrength(zone);
    // The mean is taken in float, so the expected value is built from the two float strengths the
    // same way rather than from a decimal average.
    const float expected = (26.213154f + 15.003423f) / 2.0f;
    EXPECT_EQ(Fixed(zone.mean_strength), Fixed(expected));
}

namespace {

// The rule as the inspectors' method states it: find the first smallest and
// the first largest reading, average the others.
float ListedAverage(const std::array<std::uint8_t, 12> &readings)
{
    // Strict comparisons keep the first index of a tied minimum or maximum. When all twelve
    // readings are equal, low and high are both 0, so only one reading is left out. The other
    // eleven are then averaged, which still gives the common value; for example, 77 over 11 is
    // exactly 7.
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        if (readings[i] < readings[low])
            low = i;
        if (readings[i] > readings[high])
            high = i;
    }
    unsigned sum = 0;
    unsigned count = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i != low && i != high) {
            sum += readings[i];
            ++count;
        }
    }
    return static_cast<float>(sum) / static_cast<float>(count);
}

} // namespace

TEST(Strength, ManyPositionsAtOnceGiveTheSameBits)
{
    // Random readings (narrow and full spans, so that ties and equal
    // readings are common), every carbonation code, and the extremes; each
    // position is worked out twice in the memo to cover a value looked up.
    std::mt19937 random(20261212);
    std::vector<std::array<std::uint8_t, 12>> samples = {All(0), All(255), All(7), kMixed};
    for (int i = 0; i < 20000; ++i) {
        // Spans alternate between 4 and 256. The base is drawn below 257 minus the span, so base
        // plus an offset below the span never passes 255. A span of 256 forces base 0 and covers
        // the full byte range, while a span of 4 makes ties frequent.
        const int span = i % 2 == 0 ? 4 : 256;
        const int base = static_cast<int>(random() % (257 - span));
        std::array<std::uint8_t, 12> readings;
        for (std::uint8_t &reading : readings)
            reading = static_cast<std::uint8_t>(base + static_cast<int>(random() % span));
        samples.push_back(readings);
    }
    PositionStrengths strengths;
    // The second pass repeats every sample and code, so each Compute call then meets a value
    // strengths already holds.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            for (const int code : {0, 1, 2, 3, 4, 5, 6, 7, 200, 255}) {
                AreaData one;
                one.readings = samples[i];
                one.carbonation_code = static_cast<std::uint8_t>(code);
                AreaData many = one;
                ComputeAreaStrength(one);
                strengths.Compute(many);
                // bit_cast compares the stored bits themselves; unlike ==, this tells +0 from -0
                // and treats an identical NaN as equal.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(one.avg_rebound),
                          std::bit_cast<std::uint32_t>(ListedAverage(samples[i])))
                    << "sample " << i;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(many.avg_rebound),
                          std::bit_cast<std::uint32_t>(one.avg_rebound));
                ASSERT_EQ(std::bit_cast<std::uint32_t>(many.strength), std::bit_cast<std::uint32_t>(one.strength))
                    << "sample " << i << ", code " << code;
            }
        }
    }

    FixedDateProvider today("2026/12/12");
    ComponentInfo zone(today);
    for (std::size_t i = 0; i < 50; ++i) {
        AreaData area;
        area.readings = samples[i];
        // i % 9 cycles through codes 0 to 8, so the zone mixes uncapped depths with the capped
        // code 8.
        area.carbonation_code = static_cast<std::uint8_t>(i % 9);
        zone.AddArea(area);
    }
    ComputeComponentStrength(zone);
    const float one_by_one = zone.mean_strength;
    // Clearing the mean first ensures that the memo overload writes it, rather than the earlier
    // result passing unchanged.
    zone.mean_strength = 0.0f;
    ComputeComponentStrength(zone, strengths);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(zone.mean_strength), std::bit_cast<std::uint32_t>(one_by_one));
}
