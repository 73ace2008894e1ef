#pragma once

#include <QString>

#include <functional>

#include "reports/engine/page_model.h"

class QPrinter;
class QWidget;

namespace rebound::report {

// Asks the user for printer settings; true to print. The default shows
// QPrintDialog; tests pass their own.
using PrintDialogFunction = std::function<bool(QWidget *parent, QPrinter &printer, int page_count)>;
bool ShowPrintDialog(QWidget *parent, QPrinter &printer, int page_count);

// Prints the pages of `doc` (all, or the range chosen on the printer) on the
// paper of the report, through the same paint routine as screen and PDF.
bool PrintDocument(const Document &doc, QPrinter &printer, QString *error = nullptr);

} // namespace rebound::report
