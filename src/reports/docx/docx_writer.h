#pragma once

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

// Writes the reports one at a time into a file without a name, keeping
// none: the document's body goes straight into the archive as each report
// comes, the page headers and footers wait in a second unnamed file, so
// memory stays that of one report whatever their number. A process that
// ends part-way leaves nothing behind.
class DocxWriter {
public:
    // `report_count` reports are to come (the page count field and the
    // parts' list depend on it); the document's title is `title`, else the
    // first report's.
    explicit DocxWriter(int report_count, const QString &title = {});
    ~DocxWriter();
    DocxWriter(const DocxWriter &) = delete;
    DocxWriter &operator=(const DocxWriter &) = delete;

    // Writes one report: a document made by Report::Generate or
    // Report::GenerateFrame (it carries what it was laid out from, and where
    // its first page's header and footer end). False with a Chinese reason
    // when it carries nothing to write from, past `report_count`, or when
    // writing fails; the writer is then of no further use.
    bool Add(const Document &doc, QString *error = nullptr);

    // Completes the document once every report is in; false with a Chinese
    // reason otherwise. The .docx is then the whole content of File().
    bool Finish(QString *error = nullptr);
    // The unnamed file the document is written into, open for reading
    // (e.g. CopyFileAtomically); -1 when none could be made.
    int File() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rebound::report::docx
