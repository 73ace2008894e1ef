// The undo history of the large project: memory held after 100 ordinary
// steps (each kind of change the window records), and the time one step
// takes to record (the comparison with the state before it).

#include "bench/large_project.h"
#include "core/evaluation/assessment.h"
#include "core/model/project_history.h"

#include <benchmark/benchmark.h>

using namespace rebound;

namespace {

const FixedDateProvider kToday("2026/12/11");

// Step `i` of a working session: typed readings most of the time, now and
// then a position or a zone added or deleted, a zone renamed, an import of
// ten zones, and one calculation of the whole unit.
void Change(ReboundFile &project, int i, RandomGenerator &generator)
{
    const std::size_t zone = static_cast<std::size_t>(i * 37) % project.ComponentCount();
    ComponentInfo &z = *project.GetComponent(zone);
    switch (i % 10) {
    case 3:
        z.AddArea(MakeRandomPosition(generator, ReadingRange{20, 30}));
        break;
    case 5:
        project.RemoveComponent(zone);
        break;
    case 6:
        z.component_name = "renamed";
        break;
    case 7:
        for (int n = 0; n < 10; ++n)
            project.AddDefaultZone();
        break;
    default:
        z.areas[static_cast<std::size_t>(i) % z.areas.size()].readings[static_cast<std::size_t>(i) % 12] =
            static_cast<std::uint8_t>(20 + i % 30);
        break;
    }
    if (i == 50)
        (void)RecalculateProject(project);
}

void BM_HistoryOf100Steps(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ReboundFile project(kToday);
        bench::FillLargeProject(project, 5000, 10);
        RandomGenerator generator;
        ProjectHistory history;
        history.Start(project);
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            Change(project, i, generator);
            history.Record(project, "step", {});
        }
        state.counters["steps_kept"] = static_cast<double>(history.UndoCount());
        state.counters["history_MB"] = static_cast<double>(history.Bytes()) / (1 << 20);
    }
    state.counters["per_step"] =
        benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HistoryOf100Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The worst step: a calculation that changes every zone, repeated on
// alternating readings, until the limit drops the oldest.
void BM_HistoryOfCalculations(benchmark::State &state)
{
    for (auto _ : state) {
        ReboundFile project(kToday);
        bench::FillLargeProject(project, 5000, 10);
        ProjectHistory history;
        history.Start(project);
        for (int i = 0; i < 100; ++i) {
            for (std::size_t z = 0; z < project.ComponentCount(); ++z)
                project.GetComponent(z)->areas[0].readings[0] = static_cast<std::uint8_t>(20 + i % 2);
            (void)RecalculateProject(project);
            history.Record(project, "calculation", {});
        }
        state.counters["steps_kept"] = static_cast<double>(history.UndoCount());
        state.counters["history_MB"] = static_cast<double>(history.Bytes()) / (1 << 20);
    }
}
BENCHMARK(BM_HistoryOfCalculations)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
