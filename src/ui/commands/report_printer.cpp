/*
 * Sends reports to a Qt printer: choosePrinter makes a new high-resolution QPrinter set to the
 * first document's page layout and title and shows the print dialog, then each printJob prints on
 * that same printer.
 */
#include "ui/commands/report_printer.h"

#include "reports/viewer/report_printing.h"

#include <QPrinter>

namespace rebound {

QtReportPrinter::QtReportPrinter() = default;
QtReportPrinter::~QtReportPrinter() = default;

bool QtReportPrinter::choosePrinter(QWidget *parent, const report::Document &first, int pages)
{
    // A fresh printer each command, on the paper of the report.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageLayout(first.pageLayout);
    printer_->setDocName(first.title);
    return report::ShowPrintDialog(parent, *printer_, pages);
}

bool QtReportPrinter::printJob(const report::Document &doc, QString *error)
{
    // Before any choosePrinter there is no printer, so the job fails with a message instead of
    // printing.
    if (!printer_) {
        if (error)
            *error = QStringLiteral("没有选择打印机");
        return false;
    }
    return report::PrintDocument(doc, *printer_, error);
}

} // namespace rebound
