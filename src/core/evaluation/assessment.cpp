/*
 * Checks whether a project can be calculated, recalculates every zone's strength through one
 * shared PositionStrengths memo, and then assesses the unit from the zone strengths.
 * SummarizeZoneStrengths is the single place the mean and minimum are formed, and both the
 * assessment and SetZoneStrengthSummary use it. CheckResults repeats the same float steps without
 * storing anything and compares the results bit for bit with what the project holds.
 * HomogeneityRating turns a coefficient of variation into a word.
 */
#include "core/evaluation/assessment.h"

#include "core/evaluation/strength.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rebound {

RecalcOutcome CheckRecalculation(const ReboundFile &project)
{
    RecalcOutcome outcome;
    // A project with too few zones is refused before its zones are looked at, so empty_zones stays
    // empty in that case.
    if (project.ComponentCount() < kMinimumZones) {
        outcome.status = RecalcStatus::TooFewZones;
        return outcome;
    }
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        // Numbers count from 1, so zones 0 and 3 without positions give [1, 4] and the message
        // "1、4".
        if (project.GetComponent(i)->AreaCount() == 0)
            outcome.empty_zones.push_back(i + 1);
    }
    if (!outcome.empty_zones.empty())
        outcome.status = RecalcStatus::ZonesWithoutPositions;
    return outcome;
}

RecalcOutcome RecalculateProject(ReboundFile &project)
{
    RecalcOutcome outcome = CheckRecalculation(project);
    if (!outcome.ok())
        return outcome;
    // A single memo serves every zone, so a repeated kept sum, count and formula is worked out
    // only once in the whole project.
    PositionStrengths strengths;
    for (std::size_t i = 0; i < project.ComponentCount(); ++i)
        ComputeComponentStrength(*project.GetComponent(i), strengths);
    // This runs after every zone has been recomputed, so the unit uses the new zone strengths.
    AssessUnit(project);
    return outcome;
}

std::string RecalcMessage(const RecalcOutcome &outcome)
{
    switch (outcome.status) {
    case RecalcStatus::Done:
        return {};
    case RecalcStatus::TooFewZones:
        return "不能计算，测区数应该至少2个！";
    case RecalcStatus::ZonesWithoutPositions: {
        std::string numbers;
        for (std::size_t n : outcome.empty_zones) {
            if (!numbers.empty())
                numbers += "、";
            numbers += std::to_string(n);
        }
        return "不能计算，以下测区没有测位：" + numbers;
    }
    }
    // Reached only when the status holds a value outside the enumerators.
    return {};
}

ZoneStrengthSummary SummarizeZoneStrengths(const ReboundFile &project)
{
    const std::size_t n = project.ComponentCount();
    if (n == 0)
        return {};
    // The running sum is a float, rounded after every addition.
    float sum = 0.0f;
    // The minimum starts from zone 0 itself rather than from an infinity.
    float minimum = project.GetComponent(0)->mean_strength;
    for (std::size_t i = 0; i < n; ++i) {
        const float z = project.GetComponent(i)->mean_strength;
        sum = sum + z;
        if (z < minimum)
            minimum = z;
    }
    // Zones of 2.0, 3.0 and 4.0 sum to 9.0 and give a mean of 3.0 and a minimum of 2.0.
    return {sum / static_cast<float>(n), minimum};
}

void SetZoneStrengthSummary(ReboundFile &project)
{
    const ZoneStrengthSummary summary = SummarizeZoneStrengths(project);
    project.zone_strength_mean = summary.mean;
    project.zone_strength_min = summary.minimum;
}

UnitResults ComputeUnitResults(const ReboundFile &project)
{
    const std::size_t n = project.ComponentCount();
    const ZoneStrengthSummary summary = SummarizeZoneStrengths(project);
    const float mean = summary.mean;
    const float minimum = summary.minimum;

    float squares = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Each deviation is formed and squared in double, and the running sum is rounded back to
        // float after every step.
        const double deviation =
            static_cast<double>(mean) - static_cast<double>(project.GetComponent(i)->mean_strength);
        squares = static_cast<float>(static_cast<double>(squares) + deviation * deviation);
    }
    // The sample deviation divides by n − 1. For zones 2, 3 and 4 the squares sum to 2, giving a
    // deviation of 1 and a coefficient of 1/3.
    const float std_dev = static_cast<float>(std::sqrt(static_cast<double>(squares) / static_cast<double>(n - 1)));
    // Every zone strength 0 gives a mean of 0: the coefficient is then 0,
    // not the 0 ÷ 0 the formula would give.
    const float coefficient = mean == 0.0f ? 0.0f : std_dev / mean;

    double assessed;
    // With fewer than six zones the minimum is the assessed strength. With six zones, a mean of 3
    // and a minimum of 2, class 0 gives min(2.73, 2.36) = 2.36 and any other class gives min(3,
    // 2.66) = 2.66.
    if (n < kZonesForFormulas) {
        assessed = minimum;
    } else if (project.project_class == 0) {
        assessed = std::min(0.91 * static_cast<double>(mean), 1.18 * static_cast<double>(minimum));
    } else {
        assessed = std::min(static_cast<double>(mean), 1.33 * static_cast<double>(minimum));
    }

    UnitResults results;
    results.zone_strength_mean = mean;
    results.zone_strength_min = minimum;
    results.strength_std_dev = std_dev;
    results.variation_coefficient = coefficient;
    results.assessed_strength = static_cast<float>(assessed);
    return results;
}

void AssessUnit(ReboundFile &project)
{
    const UnitResults results = ComputeUnitResults(project);
    project.zone_strength_mean = results.zone_strength_mean;
    project.zone_strength_min = results.zone_strength_min;
    project.strength_std_dev = results.strength_std_dev;
    project.variation_coefficient = results.variation_coefficient;
    project.assessed_strength = results.assessed_strength;
}

namespace {

// Compares the raw bits: a NaN matches only the same NaN, and +0 and −0 differ.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

ResultsState CheckResults(const ReboundFile &project)
{
    // This is the same refusal RecalculateProject makes, so a refused project is never called
    // stale.
    if (!CheckRecalculation(project).ok())
        return ResultsState::NotComputable;
    PositionStrengths strengths;
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        const ComponentInfo &zone = *project.GetComponent(i);
        // The same running float sum and division as the calculation.
        float sum = 0.0f;
        for (const AreaData &area : zone.areas) {
            // Result leaves the position unchanged, so the check modifies nothing.
            const PositionResult result = strengths.Result(area);
            if (!SameBits(result.avg_rebound, area.avg_rebound) || !SameBits(result.strength, area.strength))
                return ResultsState::Stale;
            sum = sum + result.strength;
        }
        // The same division ComputeComponentStrength stores, so an untouched zone matches exactly.
        if (!SameBits(sum / static_cast<float>(zone.areas.size()), zone.mean_strength))
            return ResultsState::Stale;
    }
    // Every zone strength is now the calculated one, so the unit's results
    // can be worked out from the zones as they stand.
    const UnitResults unit = ComputeUnitResults(project);
    // All five unit fields must match for the project to be current.
    const bool current = SameBits(unit.zone_strength_mean, project.zone_strength_mean) &&
                         SameBits(unit.zone_strength_min, project.zone_strength_min) &&
                         SameBits(unit.strength_std_dev, project.strength_std_dev) &&
                         SameBits(unit.variation_coefficient, project.variation_coefficient) &&
                         SameBits(unit.assessed_strength, project.assessed_strength);
    return current ? ResultsState::Current : ResultsState::Stale;
}

const char *HomogeneityRating(float coefficient)
{
    // The negated comparison sends a NaN to "较好". A value of 0.25f is exactly 0.25 and rates "较好".
    // 0.4f widens to 0.40000000596 in double, which exceeds 0.4, so it rates "差".
    if (!(coefficient > 0.25f))
        return "较好";
    if (!(static_cast<double>(coefficient) > 0.4))
        return "一般";
    return "差";
}

} // namespace rebound
