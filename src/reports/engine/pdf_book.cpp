#include "reports/engine/pdf_book.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "reports/engine/page_painter.h"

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

bool PdfBook::Write(const QString &path, QString *error) const
{
    QByteArray pdf;
    if (!Render(pdf, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入“%1”：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool PdfBook::Render(QByteArray &pdf, QString *error) const
{
    pdf.clear();
    PdfStream stream(
        [&pdf](const char *data, qint64 size) {
            pdf.append(data, size);
            return true;
        },
        title_.isEmpty() && !docs_.isEmpty() ? docs_.first()->title : title_);
    for (const auto &doc : docs_) {
        for (const Page &page : doc->pages) {
            if (!stream.AddPage(*doc, page))
                break;
        }
    }
    return stream.Finish(error);
}

bool WriteDocumentPdf(const Document &doc, const QString &path, QString *error)
{
    PdfBook book;
    book.Append(Borrow(doc));
    return book.Write(path, error);
}

bool RenderDocumentPdf(const Document &doc, QByteArray &pdf, QString *error)
{
    PdfBook book;
    book.Append(Borrow(doc));
    return book.Render(pdf, error);
}

} // namespace rebound::report
