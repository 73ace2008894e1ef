// The window with a large project: opening it until the zone list and the
// grid are filled, the memory it then holds, and start-up to the first
// shown window. Runs on the offscreen platform.
#include "bench/large_project.h"
#include "core/config/report_config.h"
#include "platform/locale_dates.h"
#include "ui/base/prompter.h"
#include "ui/window/app_windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace rebound;

namespace {

// Answers every file dialog with one path and every question with No.
class FixedPrompter final : public Prompter {
public:
    QString path;
    void inform(const QString &text) override { last_message = text; }
    Answer answer = Answer::No;
    Answer ask(const QString &, Buttons) override { return answer; }
    QString openFile(const QString &) override { return path; }
    QStringList openFiles(const QString &) override { return {path}; }
    QString openDirectory() override { return path; }
    QString saveFile(const QString &, bool &confirmed) override
    {
        confirmed = true;
        return path;
    }
    bool askText(const QString &, QString &) override { return false; }
    int runDialog(QDialog &) override { return 0; }
    QString last_message;
};

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

struct Scratch {
    QTemporaryDir dir;
    Rebound_Tester_Config config;
    LocaleDates dates{QLocale(QLocale::Chinese, QLocale::China)};
    FixedPrompter prompter;
    Scratch() { config.SetBaseDir(dir.path().toStdString()); }
};

QString LargeProjectPath(Scratch &scratch, int zones)
{
    const QString path = scratch.dir.filePath(QStringLiteral("large.prj"));
    ReboundFile project(scratch.dates);
    bench::FillLargeProject(project, zones, 10);
    if (!project.Save(path.toStdString()))
        std::abort();
    return path;
}

void BM_OpenLargeProjectInWindow(benchmark::State &state)
{
    const int zones = static_cast<int>(state.range(0));
    Scratch scratch;
    scratch.prompter.path = LargeProjectPath(scratch, zones);
    AppWindows windows(scratch.dates, scratch.prompter, scratch.config);
    windows.main.show();
    QApplication::processEvents();
    QAction *open = windows.main.findChild<QAction *>(QStringLiteral("FileOpen1"));
    for (auto _ : state) {
        open->trigger();
        // Painting the list and the grid once belongs to "filled".
        QApplication::processEvents();
        if (windows.main.project().ComponentCount() != static_cast<std::size_t>(zones) ||
            windows.main.zoneList()->model()->rowCount() != zones)
            state.SkipWithError("the project did not open");
    }
    state.counters["rss_MB"] = ResidentMegabytes();
}
// 5,000 zones (1.7 MB), and the 20,000-zone project of the whole-process table.
BENCHMARK(BM_OpenLargeProjectInWindow)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

// F9 and its undo on the large project while the strength chart is on show:
// each redraws the chart. rss_chart_MB is what showing the chart added.
void BM_CalculationWithChartShowing(benchmark::State &state)
{
    const int zones = static_cast<int>(state.range(0));
    const bool undo = state.range(1) != 0;
    Scratch scratch;
    scratch.prompter.path = LargeProjectPath(scratch, zones);
    scratch.prompter.answer = Answer::Yes;
    AppWindows windows(scratch.dates, scratch.prompter, scratch.config);
    windows.main.resize(1366, 768);
    windows.main.show();
    windows.main.findChild<QAction *>(QStringLiteral("FileOpen1"))->trigger();
    QApplication::processEvents();
    const double before_chart = ResidentMegabytes();
    windows.main.findChild<QTabWidget *>(QStringLiteral("GridTabs"))->setCurrentIndex(1);
    QApplication::processEvents();
    const double with_chart = ResidentMegabytes();
    QAction *calculate = windows.main.findChild<QAction *>(QStringLiteral("act_single_caculate"));
    QAction *undo_action = windows.main.findChild<QAction *>(QStringLiteral("EditUndo1"));
    // The step not measured puts the project back for the next round.
    const auto step = [](QAction *action) {
        action->trigger();
        QApplication::processEvents();
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (undo)
            step(calculate);
        state.ResumeTiming();
        step(undo ? undo_action : calculate);
        state.PauseTiming();
        if (!undo)
            step(undo_action);
        state.ResumeTiming();
    }
    state.counters["rss_chart_MB"] = with_chart - before_chart;
}
// {zones, 0 = F9 / 1 = its undo}
BENCHMARK(BM_CalculationWithChartShowing)
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// From nothing to the main window shown with its default project (the
// application object already exists: it is made once per process).
void BM_StartUpToShownWindow(benchmark::State &state)
{
    for (auto _ : state) {
        Scratch scratch;
        AppWindows windows(scratch.dates, scratch.prompter, scratch.config);
        windows.main.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(windows.main.isVisible());
    }
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer since_start;
    since_start.start();
    QApplication app(argc, argv);
    std::printf("QApplication start-up: %lld ms\n", static_cast<long long>(since_start.elapsed()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
