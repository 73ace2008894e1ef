/*
 * Prints a generated report document on a printer and offers the print dialog that sets up the
 * printer first. ShowPrintDialog lets the user pick printer, copies and page range. PrintDocument
 * then turns the printer's range into 1-based page numbers within the document, and paints each
 * chosen page through the engine's shared paint routine. Each failure leaves its reason in `error`
 * when the caller passes one.
 */
#include "reports/viewer/report_printing.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

#include "reports/engine/page_painter.h"

namespace rebound::report {

bool ShowPrintDialog(QWidget *parent, QPrinter &printer, int page_count)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // Page numbers in the dialog start at 1; without a known count the range is left wide open.
    dialog.setMinMax(1, page_count > 0 ? page_count : 9999); // unknown before generating
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintDocument(const Document &doc, QPrinter &printer, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (doc.PageCount() == 0)
        return fail(QStringLiteral("没有可以打印的页"));
    // The default is the whole document, as 1-based inclusive page numbers.
    int from = 1, to = doc.PageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        // Clamped to the document. With 5 pages, a range of 3–9 gives 3–5. A "to" of 0 with "from"
        // 2 gives 2–2. A "from" of 7 gives 7–5, which is refused below.
        to = std::min(doc.PageCount(), std::max(from, printer.toPage()));
    }
    if (from > to)
        return fail(QStringLiteral("所选页码范围内没有页"));
    // With the full page, the painter's origin is the paper's corner, so the page rectangle below
    // starts at (0, 0).
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout);
    if (doc.title.size() > 0)
        printer.setDocName(doc.title);
    // Copies the printer cannot make itself are painted again.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("无法开始打印"));
    bool first = true;
    // Each copy repeats the whole range, so copies come out collated.
    for (int c = 0; c < copies; ++c) {
        for (int i = from - 1; i < to; ++i) {
            // Every page after the very first one, across all copies, needs a new sheet.
            if (!first && !printer.newPage()) {
                painter.end();
                return fail(QStringLiteral("打印时无法换页"));
            }
            first = false;
            const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
            paintPage(painter, doc, i, QRectF(QPointF(0, 0), paper.size()));
        }
    }
    if (!painter.end())
        return fail(QStringLiteral("打印没有完成"));
    return true;
}

} // namespace rebound::report
