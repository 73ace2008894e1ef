#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

#include "reports/engine/page_model.h"

// Generated reports as one Word document (Office Open XML, .docx), for
// offices that finish their reports in a word processor: the same bands,
// texts and values as the PDF, with the page breaks left to the word
// processor. Each report is a section of its own, starting on a new page,
// with its template's paper and margins, its page header and footer as the
// section's header and footer, and page numbers that count its own pages.
namespace rebound::report::docx {

class DocxBook {
public:
    void SetTitle(const QString &title) { title_ = title; }
    // A document made by Report::Generate (it carries what it was laid out from).
    void Append(std::shared_ptr<const Document> doc);
    int DocumentCount() const { return static_cast<int>(docs_.size()); }

    // The bytes of the .docx file; false with a Chinese reason when there is
    // no report to write or packing fails.
    bool Render(QByteArray &docx, QString *error = nullptr) const;

private:
    QString title_;
    QList<std::shared_ptr<const Document>> docs_;
};

bool RenderDocumentDocx(const Document &doc, QByteArray &docx, QString *error = nullptr);

} // namespace rebound::report::docx
