// Reports with the shipped templates: 200 zone reports in one PDF, and the
// unit report of a 5,000-zone project. Layout and PDF writing included.
#include "bench/large_project.h"
#include "core/config/report_config.h"
#include "reports/binding/report_run.h"
#include "reports/engine/pdf_book.h"
#include "reports/engine/report.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace rebound;

namespace {

const FixedDateProvider kToday("2026/12/11");

// The shipped default template of each kind, taken from the source tree.
std::string Template(ReportKind kind)
{
    return TemplatePath(REBOUND_SOURCE_DIR, kind, "默认模版");
}

// Members are built in declaration order, so fetcher is constructed after the project and config
// it takes.
struct Setup {
    QTemporaryDir dir;
    Rebound_Tester_Config config;
    ReboundFile project{kToday};
    report::Report report;
    ReportFetcher fetcher{project, config};

    ReportKind kind;
    int pages = 0;

    Setup(int zones, ReportKind report_kind) : kind(report_kind)
    {
        config.SetBaseDir(dir.path().toStdString());
        bench::FillLargeProject(project, zones, 10);
        // The report pulls each record through the fetcher while it generates.
        report.SetFetchRecordHandler([this](bool &eof) { fetcher.Grid_ReportFetchRecord(eof); });
        // A template that fails to load aborts the run, since no benchmark could proceed without
        // it.
        if (!LoadReport(report, Template(kind), kind, fetcher).ok)
            std::abort();
    }

    // The reports as rebound-cli makes them: every record fetched, laid out
    // and written into one PDF file.
    bool WritePdf(const std::string &out)
    {
        report::PdfBook book;
        // The lambda generates one report and appends its document to the book. It returns false
        // when Generate fails, and the result of RunReports is then kept in generated.
        const bool generated = RunReports(fetcher, project, kind, [&] {
            if (!report.Generate())
                return false;
            book.Append(report.GeneratedDocument());
            return true;
        });
        // The page count is taken before writing, so it is set even when the PDF write fails.
        pages = book.PageCount();
        return generated && WriteReportPdf(book, out).ok;
    }
};

void BM_ZoneReportsPdf(benchmark::State &state)
{
    Setup setup(static_cast<int>(state.range(0)), ReportKind::Zone);
    const std::string out = setup.dir.filePath(QStringLiteral("zones.pdf")).toStdString();
    for (auto _ : state) {
        if (!setup.WritePdf(out))
            state.SkipWithError("PDF not written");
        // The counter shows how many pages one run produced, e.g. for the 200 zone reports.
        state.counters["pages"] = setup.pages;
    }
}
BENCHMARK(BM_ZoneReportsPdf)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnitReportPdf(benchmark::State &state)
{
    Setup setup(static_cast<int>(state.range(0)), ReportKind::Unit);
    const std::string out = setup.dir.filePath(QStringLiteral("unit.pdf")).toStdString();
    for (auto _ : state) {
        if (!setup.WritePdf(out))
            state.SkipWithError("PDF not written");
        state.counters["pages"] = setup.pages;
    }
}
BENCHMARK(BM_UnitReportPdf)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set before the application object is made, so the benchmarks run
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object lives for the whole run, around every benchmark.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
