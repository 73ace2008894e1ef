#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "reports/engine/page_model.h"

namespace rebound::report {

// Pages written into one PDF as they come: only the page being painted is
// in memory, whatever the length of the reports, and the bytes go to the
// sink as the PDF grows. A page on other paper than the one before starts
// that paper. A JPEG picture goes into the file as the JPEG file's own
// bytes, not compressed a second time.
class PdfStream {
public:
    // Takes the next piece of the file; false when it cannot be written.
    using Sink = std::function<bool(const char *data, qint64 size)>;

    PdfStream(Sink sink, const QString &title);
    ~PdfStream();
    PdfStream(const PdfStream &) = delete;
    PdfStream &operator=(const PdfStream &) = delete;

    // Paints one page; `doc` gives its paper, fonts and pictures.
    bool AddPage(const Document &doc, const Page &page);
    // Ends the file. False (with the reason) without pages or when a page
    // or the end could not be written.
    bool Finish(QString *error = nullptr);
    int PageCount() const { return pages_; }

private:
    class Device;
    struct Writer;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Writer> writer_;
    QString title_;
    int pages_ = 0;
    bool failed_ = false;
};

} // namespace rebound::report
