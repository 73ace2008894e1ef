/*
 * Times RecalculateProject on a project of 5,000 zones with ten positions each. The project is
 * built once, before the loop, so only the recalculation is timed. Besides the time per run, it
 * reports the time per position.
 */
#include "bench/large_project.h"
#include "core/evaluation/assessment.h"

#include <benchmark/benchmark.h>

using namespace rebound;

namespace {

const FixedDateProvider kToday("2026/12/11");

void BM_RecalculateProject(benchmark::State &state)
{
    ReboundFile project(kToday);
    const int zones = static_cast<int>(state.range(0));
    bench::FillLargeProject(project, zones, 10);
    for (auto _ : state) {
        const RecalcOutcome outcome = RecalculateProject(project);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(project.assessed_strength);
    }
    // 5,000 zones times 10 positions gives 50,000, the count that the inverted rate divides each
    // iteration's time by; the 10 must match the one passed to FillLargeProject.
    const double positions = static_cast<double>(zones) * 10.0;
    // Seconds per position, printed with an SI prefix (e.g. "40n").
    state.counters["per_position"] =
        benchmark::Counter(positions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateProject)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
