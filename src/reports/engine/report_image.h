#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

// A picture of a template (letterhead logo, accreditation mark, seal): PNG,
// JPEG or SVG, read whole when the template loads so that a file changed or
// removed later does not change the report.
namespace rebound::report {

class ReportImage {
public:
    // Reads and decodes `path`; null with a Chinese reason on failure.
    static std::shared_ptr<const ReportImage> Load(const QString &path, QString *reason);
    // The same from bytes already read; `name` picks the format by its ending.
    static std::shared_ptr<const ReportImage> FromData(const QByteArray &data, const QString &name, QString *reason);

    // Size at the picture's own resolution (96 dpi when it names none).
    QSizeF NaturalSizeMm() const { return natural_mm_; }
    // The picture for a box of `pixels` device pixels: a raster picture as
    // it is (the painter scales it), a vector one drawn at that size.
    QImage Render(QSize pixels) const;

    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxPixels = 8000; // per side, also for a vector picture drawn large

private:
    QByteArray data_;
    bool svg_ = false;
    QImage raster_;
    QSizeF natural_mm_;
    mutable QImage drawn_; // the last vector drawing, reused while the size stays
};

} // namespace rebound::report
