#pragma once

#include <QList>
#include <QStringList>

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
// - fields marked in `report_fields` (given on the first record only, see
//   RecordSink) show their value in every band but the records' rows;
// - a report without records still gets one page with all its headers.
// Texts containing {#page} and {#pages} get their final numbers.
std::shared_ptr<Document> LayoutDocument(const Template &tpl, const QList<QStringList> &records,
                                         const QList<bool> &report_fields = {});

} // namespace rebound::report
