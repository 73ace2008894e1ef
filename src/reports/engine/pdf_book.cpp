/*
 * Keeps generated documents in order and hands out their pages, each paired with its own document
 * so paper and fonts follow the report.
 */
#include "reports/engine/pdf_book.h"

namespace rebound::report {

void PdfBook::Append(std::shared_ptr<const Document> doc)
{
    // Null documents are dropped, so the loops below dereference every entry.
    if (doc)
        docs_.append(std::move(doc));
}

int PdfBook::PageCount() const
{
    int n = 0;
    for (const auto &d : docs_)
        n += d->PageCount();
    return n;
}

bool PdfBook::EachPage(const PageSink &sink) const
{
    for (const auto &doc : docs_) {
        for (const Page &page : doc->pages) {
            // Stops at the first page the sink refuses.
            if (!sink(*doc, page))
                return false;
        }
    }
    return true;
}

} // namespace rebound::report
