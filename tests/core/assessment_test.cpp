/*
 * Checks the unit assessment of a project whose zones each carry a mean strength. AssessUnit fills
 * the project's mean, minimum, standard deviation, variation coefficient and assessed strength,
 * and HomogeneityRating maps a coefficient to one of three ratings. RecalculateProject recomputes
 * positions and zones from their readings, or refuses and leaves everything as it was, and
 * CheckResults reports whether the stored results still match the readings. Float results are
 * compared as fixed-point text, so each expectation is an exact string rather than a tolerance.
 */
#include "core/evaluation/assessment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace rebound;

namespace {

// One fixed date for every project and zone built here, so no result depends on the clock.
const FixedDateProvider kToday("2026/12/11");

// Rounds with printf at the given precision after widening to double; the expected "6.0" for an
// assessed 5.985 comes from this rounding.
std::string Fixed(float value, int decimals = 6)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

// Reset clears the project first, so a ReboundFile reused across cases holds only the listed
// zones; each zone gets nothing but its mean strength.
void FillZones(ReboundFile &project, const std::vector<float> &strengths, std::uint8_t project_class)
{
    project.Reset();
    project.project_class = project_class;
    for (float s : strengths) {
        ComponentInfo zone(kToday);
        zone.mean_strength = s;
        project.AddComponent(zone);
    }
}

} // namespace

TEST(Assessment, UnitStatisticsMatchTheListedValues)
{
    struct Case {
        std::vector<float> zones;
        std::uint8_t project_class;
        const char *mean, *minimum, *std_dev, *coefficient, *assessed;
        const char *shown; // assessed, std dev, coefficient, mean, minimum as the header shows them
    };
    // The standard deviation divides by n−1: for {5, 6} the mean is 5.5, the squared deviations
    // sum to 0.5, and sqrt(0.5/1) = 0.707107, so the coefficient is 0.707107/5.5 = 0.128565. With
    // five zones or fewer the assessed strength equals the minimum whatever the class; with six
    // the class changes it, e.g. a minimum of 4.5 gives 5.31 for class 0 and 5.985 for class 1.
    const Case cases[] = {
        {{5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 4.5f},
         0,
         "6.583333",
         "4.500000",
         "1.744037",
         "0.264917",
         "5.310000",
         "5.3 1.74 0.26 6.58 4.50"},
        {{5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 4.5f},
         1,
         "6.583333",
         "4.500000",
         "1.744037",
         "0.264917",
         "5.985000",
         "6.0 1.74 0.26 6.58 4.50"},
        {{5.0f, 6.0f, 7.0f, 8.0f, 9.0f},
         0,
         "7.000000",
         "5.000000",
         "1.581139",
         "0.225877",
         "5.000000",
         "5.0 1.58 0.23 7.00 5.00"},
        {{5.0f, 6.0f, 7.0f, 8.0f, 9.0f},
         1,
         "7.000000",
         "5.000000",
         "1.581139",
         "0.225877",
         "5.000000",
         "5.0 1.58 0.23 7.00 5.00"},
        {{5.0f, 6.0f}, 0, "5.500000", "5.000000", "0.707107", "0.128565", "5.000000", "5.0 0.71 0.13 5.50 5.00"},
        {{10, 10, 10, 10, 10, 10},
         0,
         "10.000000",
         "10.000000",
         "0.000000",
         "0.000000",
         "9.100000",
         "9.1 0.00 0.00 10.00 10.00"},
        {{10, 10, 10, 10, 10, 10},
         1,
         "10.000000",
         "10.000000",
         "0.000000",
         "0.000000",
         "10.000000",
         "10.0 0.00 0.00 10.00 10.00"},
        {{10.0f, 12.0f, 11.0f, 13.0f, 10.5f, 2.0f},
         0,
         "9.750000",
         "2.000000",
         "3.946517",
         "0.404771",
         "2.360000",
         "2.4 3.95 0.40 9.75 2.00"},
        {{10.0f, 12.0f, 11.0f, 13.0f, 10.5f, 2.0f},
         1,
         "9.750000",
         "2.000000",
         "3.946517",
         "0.404771",
         "2.660000",
         "2.7 3.95 0.40 9.75 2.00"},
        {{3.0f, 3.0f, 4.0f}, 0, "3.333333", "3.000000", "0.577350", "0.173205", "3.000000", "3.0 0.58 0.17 3.33 3.00"},
    };
    // One project serves all cases; FillZones resets it each time.
    ReboundFile project(kToday);
    for (const Case &c : cases) {
        // Names the zone count and class in any failure, since all cases share one loop.
        SCOPED_TRACE(testing::Message() << c.zones.size() << " zones, class " << int(c.project_class));
        FillZones(project, c.zones, c.project_class);
        AssessUnit(project);
        EXPECT_EQ(Fixed(project.zone_strength_mean), c.mean);
        EXPECT_EQ(Fixed(project.zone_strength_min), c.minimum);
        EXPECT_EQ(Fixed(project.strength_std_dev), c.std_dev);
        EXPECT_EQ(Fixed(project.variation_coefficient), c.coefficient);
        EXPECT_EQ(Fixed(project.assessed_strength), c.assessed);
        const std::string shown = Fixed(project.assessed_strength, 1) + " " + Fixed(project.strength_std_dev, 2) + " " +
                                  Fixed(project.variation_coefficient, 2) + " " + Fixed(project.zone_strength_mean, 2) +
                                  " " + Fixed(project.zone_strength_min, 2);
        EXPECT_EQ(shown, c.shown);
    }
}

// A mean of zero would make std/mean a 0/0; the test requires exactly +0 (signbit clear), not NaN
// or −0, and an assessed strength of 0.
TEST(Assessment, AllZoneStrengthsZeroGiveCoefficientZeroNotNaN)
{
    ReboundFile project(kToday);
    FillZones(project, {0.0f, 0.0f, 0.0f}, 0);
    AssessUnit(project);
    EXPECT_EQ(project.variation_coefficient, 0.0f);
    EXPECT_FALSE(std::signbit(project.variation_coefficient));
    EXPECT_EQ(project.assessed_strength, 0.0f);
}

TEST(Assessment, HomogeneityRatingLimits)
{
    struct Case {
        float coefficient;
        const char *rating;
    };
    // Limits: below 0.3 gives the first rating, 0.3 up to below 0.4 the second, 0.4 and above the
    // third. NaN falls in the first, and 0.404771, the coefficient computed in the statistics
    // test, lands in the third.
    const Case cases[] = {
        {0.0f, "较好"}, {0.25f, "较好"}, {0.3f, "一般"},          {0.39f, "一般"},
        {0.4f, "差"},   {0.5f, "差"},    {std::nanf(""), "较好"}, {0.404771f, "差"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(HomogeneityRating(c.coefficient), c.rating) << c.coefficient;
}

TEST(Assessment, RecalculationRefusesTooFewZonesAndZonesWithoutPositions)
{
    ReboundFile project(kToday);
    // A single default zone is below the two-zone minimum; the assessed strength set to 1.25 shows
    // afterwards that nothing was written.
    project.AddDefaultZone();
    project.assessed_strength = 1.25f;
    RecalcOutcome outcome = RecalculateProject(project);
    EXPECT_EQ(outcome.status, RecalcStatus::TooFewZones);
    EXPECT_EQ(RecalcMessage(outcome), "不能计算，测区数应该至少2个！");

    ComponentInfo empty(kToday);
    // Zones 2 and 4 (1-based) have no positions; the outcome lists them in order and the message
    // joins them.
    project.AddComponent(empty);
    project.AddDefaultZone();
    ComponentInfo empty2(kToday);
    project.AddComponent(empty2);
    // Readings of 30 would change this position's average if anything were computed; it stays 10,
    // the default readings' average, so the refusal comes before any position is recalculated.
    project.GetComponent(0)->areas[0].readings.fill(30);
    outcome = RecalculateProject(project);
    EXPECT_EQ(outcome.status, RecalcStatus::ZonesWithoutPositions);
    EXPECT_EQ(outcome.empty_zones, (std::vector<std::size_t>{2, 4}));
    EXPECT_EQ(RecalcMessage(outcome), "不能计算，以下测区没有测位：2、4");
    // Nothing changed.
    EXPECT_EQ(project.assessed_strength, 1.25f);
    EXPECT_EQ(project.GetComponent(0)->areas[0].avg_rebound, 10.0f);
}

TEST(Assessment, RecalculationComputesPositionsZonesAndUnit)
{
    // Two default zones are the fewest that can be calculated; only the first zone's first
    // position gets readings of 30, so the second keeps the default readings and a far lower
    // strength.
    ReboundFile project(kToday);
    for (int i = 0; i < 2; ++i)
        project.AddDefaultZone();
    project.GetComponent(0)->areas[0].readings.fill(30);
    const RecalcOutcome outcome = RecalculateProject(project);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(Fixed(project.GetComponent(0)->mean_strength), "26.213154");
    EXPECT_EQ(Fixed(project.GetComponent(1)->mean_strength), "0.519035");
    // With two zones the assessed strength is the minimum zone strength, here the second zone's.
    EXPECT_EQ(project.zone_strength_min, project.GetComponent(1)->mean_strength);
    EXPECT_EQ(project.assessed_strength, project.zone_strength_min);
}

TEST(Assessment, ResultsAreCurrentOnlyWhenEveryStoredResultIsWhatTheReadingsGive)
{
    struct Case {
        const char *change;
        void (*apply)(ReboundFile &);
        ResultsState expected;
    };
    // A stored NaN is Stale, since it never equals a recomputed value; a single zone or a zone
    // without positions gives NotComputable instead, because nothing could be recomputed to
    // compare with.
    const Case cases[] = {
        {"just calculated", [](ReboundFile &) {}, ResultsState::Current},
        {"a reading edited",
         [](ReboundFile &p) { p.GetComponent(1)->areas[0].readings[3] = p.GetComponent(1)->areas[0].readings[4] = 41; },
         ResultsState::Stale},
        {"a carbonation code edited", [](ReboundFile &p) { p.GetComponent(0)->areas[1].carbonation_code = 9; },
         ResultsState::Stale},
        {"a zone added", [](ReboundFile &p) { p.AddDefaultZone(); }, ResultsState::Stale},
        {"a position removed", [](ReboundFile &p) { p.GetComponent(2)->RemoveArea(0); }, ResultsState::Stale},
        {"the project class changed (6 zones or more)", [](ReboundFile &p) { p.project_class = 1; },
         ResultsState::Stale},
        {"a stored NaN", [](ReboundFile &p) { p.GetComponent(0)->areas[0].strength = std::nanf(""); },
         ResultsState::Stale},
        {"a stored NaN unit result", [](ReboundFile &p) { p.strength_std_dev = std::nanf(""); }, ResultsState::Stale},
        {"one zone left",
         [](ReboundFile &p) {
             // Removes from the front until one zone is left.
             while (p.ComponentCount() > 1)
                 p.RemoveComponent(0);
         },
         ResultsState::NotComputable},
        {"a zone without positions", [](ReboundFile &p) { p.GetComponent(3)->areas.clear(); },
         ResultsState::NotComputable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        ReboundFile project(kToday);
        // Six zones, so the project class matters; each gets a second position, readings 20 +
        // 3·zone + index (zone 1, index 1 reads 24) and a carbonation code equal to its index.
        for (int zone = 0; zone < 6; ++zone) {
            ComponentInfo &added = project.AddDefaultZone();
            added.AddArea(AreaData{});
            for (std::size_t i = 0; i < added.areas.size(); ++i)
                added.areas[i].readings.fill(static_cast<std::uint8_t>(20 + 3 * zone + i));
            added.areas[0].carbonation_code = static_cast<std::uint8_t>(zone);
        }
        // The baseline must calculate, so that every case starts from Current and measures exactly
        // one change.
        ASSERT_TRUE(RecalculateProject(project).ok());
        c.apply(project);
        EXPECT_EQ(CheckResults(project), c.expected);
    }
}
