#pragma once
// Statistics and assessed mortar strength of the inspection unit (the whole
// project), and the homogeneity rating of a coefficient of variation.

#include "core/model/rebound_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rebound {

inline constexpr std::size_t kMinimumZones = 2;
inline constexpr std::size_t kZonesForFormulas = 6;

enum class RecalcStatus {
    Done,
    TooFewZones,           // fewer than two zones: nothing computed
    ZonesWithoutPositions, // some zone has no position: nothing computed
};

struct RecalcOutcome {
    RecalcStatus status = RecalcStatus::Done;
    std::vector<std::size_t> empty_zones; // zone numbers counted from 1
    bool ok() const { return status == RecalcStatus::Done; }
};

// The checks the calculation makes before it changes anything.
RecalcOutcome CheckRecalculation(const ReboundFile &project);
// Recomputes every position, every zone and then the unit. Refuses (and
// changes nothing) when CheckRecalculation does.
RecalcOutcome RecalculateProject(ReboundFile &project);
// The user's message for a refusal (UTF-8); empty when done.
std::string RecalcMessage(const RecalcOutcome &outcome);

// The unit's mean and minimum of the zone strengths (`mean_strength` of
// every zone), by exactly the steps of the unit assessment; 0 and 0 for a
// project without zones.
struct ZoneStrengthSummary {
    float mean = 0.0f;
    float minimum = 0.0f;
};
ZoneStrengthSummary SummarizeZoneStrengths(const ReboundFile &project);
// Sets zone_strength_mean and zone_strength_min from the zones: a project
// just loaded or made new shows its own mean and minimum, never another's.
void SetZoneStrengthSummary(ReboundFile &project);

// The unit's results from the zone strengths the project holds.
struct UnitResults {
    float zone_strength_mean = 0.0f;
    float zone_strength_min = 0.0f;
    float strength_std_dev = 0.0f;
    float variation_coefficient = 0.0f;
    float assessed_strength = 0.0f;
};
// Precondition: at least two zones.
UnitResults ComputeUnitResults(const ReboundFile &project);
// Precondition: at least two zones.
void AssessUnit(ReboundFile &project);

// Whether the results a project holds are the ones its readings give.
enum class ResultsState {
    Current,       // every position, zone and unit result is what a calculation stores
    Stale,         // a calculation would change at least one of them
    NotComputable, // the calculation refuses the project (CheckRecalculation)
};
// Works every result out again from the readings, carbonation codes and
// project class, and compares with what the project holds bit for bit (a
// stored NaN is current only where the calculation gives the same NaN).
// Changes nothing.
ResultsState CheckResults(const ReboundFile &project);
// "较好", "一般" or "差" (UTF-8)
const char *HomogeneityRating(float coefficient);

} // namespace rebound
