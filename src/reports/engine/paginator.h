#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

#include "reports/engine/page_model.h"
#include "reports/engine/template_model.h"

namespace rebound::report {

// Lays out all records of a report into pages:
// - the page header and footer on every page, filled from the first record
//   on that page (a page without detail rows takes the next record to come,
//   or the last record once all are placed);
// - the report header once at the top of the first page, the report footer
//   after the last detail row (both filled from the first record); the
//   footer never starts a page alone when the last record can go with it;
// - the detail table's column header at the top of the table on every page
//   that holds detail rows, then the records' rows; a record's rows stay on
//   one page when they fit on one;
// - anything taller than the room left moves to the next page, anything
//   taller than a page is cut between lines and carried on (band_split.h);
//   nothing is drawn below the body into the page footer;
// - fields marked in `report_fields` (the report's own values, given on the
//   first record only, see Field::MarkReportWide) show the first record's
//   value in every band but the records' rows;
// - a report without records still gets one page with all its headers.
// Texts containing {#page} and {#pages} get their final numbers.
// Null, with the reason in `error`, when a page header and footer leave
// less than a quarter of the page for the body (a long value in them): such
// a report would be pages of headers with nothing, or slivers, between.
std::shared_ptr<Document> LayoutDocument(const Template &tpl, const QList<QStringList> &records,
                                         const QList<bool> &report_fields = {}, QString *error = nullptr);

// Receives the laid-out pages one by one; false stops the layout.
using PageSink = std::function<bool(const Document &shell, const Page &page)>;

// The same layout handed to `sink` page by page, each page with its final
// numbers, in a document shell (paper, fonts, pictures, `title` or the
// template's name when empty; no pages). A long report is counted first and
// laid out again as it is handed out, so that only a few pages are ever in
// memory. False when the sink stops it or, with `error`, as LayoutDocument.
bool LayoutPages(const Template &tpl, const QList<QStringList> &records, const QList<bool> &report_fields,
                 const QString &title, const PageSink &sink, QString *error = nullptr);

// A document whose one page holds only the page header and footer of the
// first page, placed as LayoutDocument places them, page numbers measured
// as one digit: where the body starts and ends, for a writer that leaves
// the page breaks to another program. The rest is laid out only to count
// the pages (Document::pageTotal), none kept. Null, with the reason in
// `error`, as LayoutDocument when that page has too little room for the
// body.
std::shared_ptr<Document> LayoutFrame(const Template &tpl, const QList<QStringList> &records,
                                      const QList<bool> &report_fields = {}, QString *error = nullptr);

// A document with the paper, fonts and pictures of `tpl` and no pages.
Document Shell(const Template &tpl, int record_count);

} // namespace rebound::report
