#include "reports/engine/pdf_book.h"

namespace rebound::report {
namespace {

// Keeps shared ownership out of the way for a document the caller owns.
std::shared_ptr<const Document> Borrow(const Document &doc)
{
    return std::shared_ptr<const Document>(&doc, [](const Document *) {});
}

} // namespace

void PdfBook::Append(std::shared_ptr<const Document> doc)
{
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

bool PdfBook::Render(QByteArray &pdf, QString *error) const
{
    pdf.clear();
    PdfStream stream(
        [&pdf](const char *data, qint64 size) {
            pdf.append(data, size);
            return true;
        },
        QString()); // the PDF's title: the first report's

    for (const auto &doc : docs_) {
        for (const Page &page : doc->pages) {
            if (!stream.AddPage(*doc, page))
                break;
        }
    }
    return stream.Finish(error);
}

bool RenderDocumentPdf(const Document &doc, QByteArray &pdf, QString *error)
{
    PdfBook book;
    book.Append(Borrow(doc));
    return book.Render(pdf, error);
}

} // namespace rebound::report
