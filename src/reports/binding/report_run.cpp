/*
 * Finds the template files for the reports, loads them with a fetcher bound, and drives one or
 * more report runs into PDF or DOCX output. A lookup tries the configured base directory first and
 * falls back to the program's shipped directory only for a default template. RunReports steps the
 * fetcher through the zones, making each one current before the caller's callback produces that
 * zone's report. RunNamedReports also names each report before it runs. The PDF and DOCX writers
 * put every report of a run into one output file.
 */
#include "reports/binding/report_run.h"

#include "core/io/atomic_write.h"
#include "core/io/file_names.h"
#include "core/model/rebound_file.h"
#include "core/model/tansy_string.h"
#include "reports/docx/docx_writer.h"
#include "reports/engine/paginator.h"
#include "reports/engine/pdf_stream.h"

#include <QString>

#include <string_view>

namespace rebound {

TemplateLookup LookUpTemplate(const Rebound_Tester_Config &config, ReportKind kind, const std::string &shipped_base)
{
    TemplateLookup lookup;
    // The configured name is GBK and is converted here, so `name` compares with the converted
    // default name below.
    lookup.name = GbkToUtf8(config.GetTemplate(kind));
    lookup.path = TemplatePath(config.GetBaseDir(), kind, lookup.name);
    lookup.found = IsRegularFile(lookup.path);
    // The default template ships with the program; a base directory set up
    // before it was installed may not hold it.
    if (!lookup.found && !shipped_base.empty() && lookup.name == GbkToUtf8(DefaultTemplateName())) {
        const std::string shipped = TemplatePath(shipped_base, kind, lookup.name);
        if (IsRegularFile(shipped)) {
            lookup.path = shipped;
            lookup.found = true;
        }
    }
    return lookup;
}

TemplateLookup LookUpRecordTemplate(const std::string &base_dir, const std::string &shipped_base)
{
    // The record report has one template with a fixed name; only its directory varies.
    TemplateLookup lookup{"默认模版", RecordTemplatePath(base_dir), false};
    lookup.found = IsRegularFile(lookup.path);
    if (!lookup.found && !shipped_base.empty() && IsRegularFile(RecordTemplatePath(shipped_base))) {
        lookup.path = RecordTemplatePath(shipped_base);
        lookup.found = true;
    }
    return lookup;
}

std::string MissingTemplateText(ReportKind kind, const std::string &name)
{
    return std::string(kind == ReportKind::Unit ? "构件打印模版[" : "测区打印模版[") + name + "]不存在";
}

report::LoadResult LoadReport(report::Report &report, const std::string &path, ReportKind kind, ReportFetcher &fetcher)
{
    const report::LoadResult loaded = report.LoadFromFile(QString::fromStdString(path));
    // Only a successful load binds the fetcher, so after a failure it keeps the fields it had
    // bound before.
    if (loaded.ok)
        fetcher.Bind(report, kind);
    return loaded;
}

bool RunReports(ReportFetcher &fetcher, const ReboundFile &project, ReportKind kind, const std::function<bool()> &each,
                std::optional<std::size_t> only_zone)
{
    if (kind == ReportKind::Unit)
        return each();
    // Each zone's report comes on pages of its own.
    const std::size_t first = only_zone.value_or(0);
    const std::size_t end = only_zone ? *only_zone + 1 : project.ComponentCount();
    bool all = true;
    // The run stops at the first callback that returns false. With only_zone set, exactly that one
    // zone runs.
    for (std::size_t i = first; all && i < end; ++i) {
        fetcher.SetComponent(project.GetComponent(i));
        all = each();
    }
    // Clearing the current zone afterwards makes any later zone fetch end at once instead of using
    // a stale zone.
    fetcher.SetComponent(nullptr);
    return all;
}

bool RunNamedReports(report::Report &report, ReportFetcher &fetcher, const ReboundFile &project, ReportKind kind,
                     const std::function<bool()> &each, std::optional<std::size_t> only_zone)
{
    return RunReports(
        fetcher, project, kind,
        [&] {
            report.SetDocumentName(
                ReportDocumentName(project, kind == ReportKind::Unit ? nullptr : fetcher.current_component()));
            return each();
        },
        only_zone);
}

std::size_t ReportCount(const ReboundFile &project, ReportKind kind, std::optional<std::size_t> only_zone)
{
    // Matches how many times RunReports calls its callback when every run succeeds: once for the
    // unit report or a single zone, otherwise once per zone.
    return kind == ReportKind::Unit || only_zone ? 1 : project.ComponentCount();
}

namespace {

// Hands pages to the sink until it stops; false when it did, or with the
// reason in `error` when the pages could not be made.
using PageRun = std::function<bool(const report::PageSink &sink, QString *error)>;

// The one PDF writer: the pages go into the file as they come, through the
// piece-by-piece form of the atomic writer.
IoResult WritePagesPdf(const PageRun &pages, const std::string &path)
{
    // The callback returns an empty string when every page and the PDF's ending were written, and
    // the reason otherwise.
    return WriteFileAtomically(path, [&](const ByteWriter &write) -> std::string {
        // The PDF's title is the first report's name.
        report::PdfStream pdf(
            [&write](const char *data, qint64 size) {
                return write(std::string_view(data, static_cast<std::size_t>(size)));
            },
            QString());
        const report::PageSink page = [&pdf](const report::Document &doc, const report::Page &p) {
            return pdf.AddPage(doc, p);
        };
        QString error;
        if (!pages(page, &error))
            return error.isEmpty() ? std::string("无法写入 PDF") : error.toStdString();
        if (!pdf.Finish(&error))
            return error.toStdString();
        return {};
    });
}

} // namespace

IoResult WriteReportPdf(const report::PdfBook &book, const std::string &path)
{
    return WritePagesPdf([&book](const report::PageSink &sink, QString *) { return book.EachPage(sink); }, path);
}

IoResult WriteReportsPdf(report::Report &report, const ReportSeries &series, const std::string &path)
{
    return WritePagesPdf([&](const report::PageSink &sink,
                             QString *error) { return series([&] { return report.GeneratePages(sink, error); }); },
                         path);
}

IoResult WriteReportsDocx(report::Report &report, std::size_t count, const ReportSeries &series,
                          const std::string &path)
{
    // The writer is given the number of reports up front; ReportCount gives it for the same kind
    // and zone choice.
    report::docx::DocxWriter docx(static_cast<int>(count));
    QString error;
    const bool all = series([&] {
        // Each report becomes one frame. A failed frame or add ends the series, with its reason in
        // `error`.
        const auto frame = report.GenerateFrame(&error);
        return frame && docx.Add(*frame, &error);
    });
    if (!all || !docx.Finish(&error))
        return IoResult::Failure(error.toStdString());
    // docx.File() is copied to `path` atomically only after every frame and Finish succeeded.
    return CopyFileAtomically(path, docx.File());
}

} // namespace rebound
