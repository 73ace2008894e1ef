#pragma once
// One report run, as the window's print and preview and rebound-cli's
// report make it: the template the configuration names for the report
// kind, its load into the report object with the kind's fields bound and
// the fetcher set to the kind's records, then one generation for the unit
// report or one per test zone, each named for itself, and the PDF or Word
// file they make.

#include "core/base/io_result.h"
#include "reports/binding/report_binding.h"
#include "reports/binding/template_paths.h"
#include "reports/engine/pdf_book.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace rebound {

// Where the template the configuration names for a report kind lies.
struct TemplateLookup {
    std::string name; // the configured name, UTF-8
    std::string path; // the file found, else where it was looked for under the base directory
    bool found = false;
};

// Looks for the configured template under the configuration's base
// directory, and for the shipped "默认模版" also under `shipped_base` when
// that is given.
TemplateLookup LookUpTemplate(const Rebound_Tester_Config &config, ReportKind kind,
                              const std::string &shipped_base = {});

// Where the change record's template lies: under the base directory, else
// (when given) under the shipped files' base; `found` false when neither
// holds it.
TemplateLookup LookUpRecordTemplate(const std::string &base_dir, const std::string &shipped_base = {});

// "构件打印模版[name]不存在" or "测区打印模版[name]不存在": how a message
// about a missing template starts; each caller adds what to do instead.
std::string MissingTemplateText(ReportKind kind, const std::string &name);

// Loads the template at `path` (UTF-8) into `report`. When it loads,
// `fetcher` binds the fields of `kind` and is set to the records of `kind`
// from the first (ReportFetcher::Bind); a failed load binds nothing, leaves
// the fetcher as it was and says why.
report::LoadResult LoadReport(report::Report &report, const std::string &path, ReportKind kind, ReportFetcher &fetcher);

// Calls `each` once for the unit report, or once per zone of `project` in
// project order (only the zone of index `only_zone` when given) with the
// fetcher on that zone, until `each` answers false; a zone series leaves
// the fetcher without a zone. False when `each` stopped.
bool RunReports(ReportFetcher &fetcher, const ReboundFile &project, ReportKind kind, const std::function<bool()> &each,
                std::optional<std::size_t> only_zone = std::nullopt);

// RunReports with the report named by ReportDocumentName before each call.
bool RunNamedReports(report::Report &report, ReportFetcher &fetcher, const ReboundFile &project, ReportKind kind,
                     const std::function<bool()> &each, std::optional<std::size_t> only_zone = std::nullopt);

// How many reports RunReports makes.
std::size_t ReportCount(const ReboundFile &project, ReportKind kind,
                        std::optional<std::size_t> only_zone = std::nullopt);

// Writes the pages of `book` as one PDF file at `path` (UTF-8) through the
// same writer as WriteReportsPdf: the preview's export of the pages shown,
// and the tests.
IoResult WriteReportPdf(const report::PdfBook &book, const std::string &path);

// A run of reports: calls `each` once for every report, set up to be
// generated (RunNamedReports bound to its project; the change record's
// single report calls it once); false when `each` answered false.
using ReportSeries = std::function<bool(const std::function<bool()> &each)>;

// Runs the reports of `series` and writes their pages into one PDF file at
// `path` as they are laid out: only a few pages are ever in memory and the
// file grows in its temporary beside `path`, which replaces `path` only
// when every report is written. A report that is refused (see
// Report::Generate) leaves nothing behind.
IoResult WriteReportsPdf(report::Report &report, const ReportSeries &series, const std::string &path);

// The `count` reports of `series` as one Word document at `path`. The word
// processor makes its own pages, so each report's pages are only counted
// (Report::GenerateFrame: the count is what the page count fields store),
// its records handed to the writer and dropped: memory stays that of one
// report whatever the number of zones. The document is built in a file without a name and replaces
// `path` only whole, like every other output.
IoResult WriteReportsDocx(report::Report &report, std::size_t count, const ReportSeries &series,
                          const std::string &path);

} // namespace rebound
