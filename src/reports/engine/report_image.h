#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

// A picture of a template (letterhead logo, accreditation mark, seal): PNG,
// JPEG or SVG, read whole when the template loads so that a file changed or
// removed later does not change the report.
//
// Pictures stay what they are on paper and in PDF: an SVG is drawn as
// vectors, a PNG goes in without lossy compression, a colour JPEG as the
// file's own bytes (see PdfStream), others losslessly, and a picture
// without transparency gets no transparency mask (a page with one would be
// turned into a bitmap by many print paths). PNGs are decoded here through
// libpng's own reader, whose messages stay with us, never with Qt's reader,
// which lets libpng print English errors on the terminal.
namespace rebound::report {

class SvgPicture;

class ReportImage {
public:
    ReportImage();
    ~ReportImage();
    ReportImage(const ReportImage &) = delete;
    ReportImage &operator=(const ReportImage &) = delete;

    // Reads and decodes `path`; null with a Chinese reason on failure.
    static std::shared_ptr<const ReportImage> Load(const QString &path, QString *reason);
    // The same from bytes already read; `name` picks the format by its ending.
    static std::shared_ptr<const ReportImage> FromData(const QByteArray &data, const QString &name, QString *reason);

    // Size at the picture's own resolution (96 dpi when it names none).
    QSizeF NaturalSizeMm() const { return natural_mm_; }
    bool IsVector() const { return svg_ != nullptr; }
    // The decoded pixels of a raster picture (null for a vector one).
    const QImage &Raster() const { return raster_; }
    // The file of a colour JPEG, which PDF takes as it is; empty otherwise.
    const QByteArray &Jpeg() const { return jpeg_; }

    // Draws the picture into `rect` of the painter's coordinates.
    void Paint(QPainter &painter, const QRectF &rect) const;
    // The picture as pixels, for a format that holds no vectors (the Word
    // document): a raster picture as it is, a vector one drawn at `pixels`.
    QImage Render(QSize pixels) const;

    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxPixels = 8000; // per side

private:
    std::unique_ptr<SvgPicture> svg_;
    QImage raster_;
    QByteArray jpeg_;
    QSizeF natural_mm_;
};

} // namespace rebound::report
