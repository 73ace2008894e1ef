#pragma once

#include <QList>

#include <memory>

#include "reports/engine/page_model.h"
#include "reports/engine/paginator.h"

namespace rebound::report {

// Several generated reports for one PDF, each starting on a new page with
// its own paper and its own page numbering (a report's "第 N 页 共 M 页"
// counts only its own pages).
class PdfBook {
public:
    void Append(std::shared_ptr<const Document> doc);
    int PageCount() const;

    // Hands every page, report by report, to `sink` (a PdfStream's pages);
    // false when the sink stops.
    bool EachPage(const PageSink &sink) const;

private:
    QList<std::shared_ptr<const Document>> docs_;
};

} // namespace rebound::report
