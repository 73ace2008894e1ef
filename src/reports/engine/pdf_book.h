#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "reports/engine/page_model.h"
#include "reports/engine/pdf_stream.h"

namespace rebound::report {

// Several generated reports written into one PDF, each starting on a new
// page with its own paper and its own page numbering (a report's
// "第 N 页 共 M 页" counts only its own pages).
class PdfBook {
public:
    void Append(std::shared_ptr<const Document> doc);
    int PageCount() const;

    // All pages as the bytes of one PDF file; the caller writes the file.
    bool Render(QByteArray &pdf, QString *error = nullptr) const;

private:
    QList<std::shared_ptr<const Document>> docs_;
};

bool RenderDocumentPdf(const Document &doc, QByteArray &pdf, QString *error = nullptr);

} // namespace rebound::report
