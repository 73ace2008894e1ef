#include "reports/engine/report_image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace rebound::report {
namespace {

constexpr double kMmPerInch = 25.4;

QByteArray FormatOf(const QString &name, const QByteArray &data)
{
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == QLatin1String("svg"))
        return "svg";
    if (ext == QLatin1String("png"))
        return "png";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "jpeg";
    // No telling ending: the first bytes decide.
    if (data.startsWith("\x89PNG"))
        return "png";
    if (data.startsWith("\xFF\xD8"))
        return "jpeg";
    if (data.left(512).contains("<svg"))
        return "svg";
    return {};
}

} // namespace

std::shared_ptr<const ReportImage> ReportImage::Load(const QString &path, QString *reason)
{
    QFileInfo info(path);
    if (!info.exists()) {
        *reason = QStringLiteral("图片文件“%1”不存在").arg(path);
        return nullptr;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("图片文件“%1”无法读取").arg(path);
        return nullptr;
    }
    const QByteArray data = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = QStringLiteral("图片文件“%1”无法读取").arg(path);
        return nullptr;
    }
    if (data.size() > kMaxBytes) {
        *reason = QStringLiteral("图片文件“%1”超过 %2 MB").arg(path).arg(kMaxBytes >> 20);
        return nullptr;
    }
    auto image = FromData(data, path, reason);
    if (!image)
        *reason = QStringLiteral("图片文件“%1”%2").arg(path, *reason);
    return image;
}

std::shared_ptr<const ReportImage> ReportImage::FromData(const QByteArray &data, const QString &name, QString *reason)
{
    const QByteArray format = FormatOf(name, data);
    if (format.isEmpty()) {
        *reason = QStringLiteral("不是 PNG、JPEG 或 SVG 图片");
        return nullptr;
    }
    auto image = std::make_shared<ReportImage>();
    image->data_ = data;
    image->svg_ = format == "svg";
    QBuffer buffer(&image->data_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        *reason = QStringLiteral("已损坏，读不出%1图片").arg(QString::fromLatin1(format.toUpper()));
        return nullptr;
    }
    if (size.width() > kMaxPixels || size.height() > kMaxPixels) {
        *reason = QStringLiteral("太大（%1×%2 像素，最多 %3）").arg(size.width()).arg(size.height()).arg(kMaxPixels);
        return nullptr;
    }
    double dpm_x = 96 / kMmPerInch * 1000, dpm_y = dpm_x; // dots per metre
    if (!image->svg_) {
        image->raster_ = reader.read();
        if (image->raster_.isNull()) {
            *reason = QStringLiteral("已损坏，读不出%1图片").arg(QString::fromLatin1(format.toUpper()));
            return nullptr;
        }
        if (image->raster_.dotsPerMeterX() > 0 && image->raster_.dotsPerMeterY() > 0) {
            dpm_x = image->raster_.dotsPerMeterX();
            dpm_y = image->raster_.dotsPerMeterY();
        }
    } else if (reader.read().isNull()) {
        *reason = QStringLiteral("已损坏，读不出SVG图片");
        return nullptr;
    }
    image->natural_mm_ = QSizeF(size.width() * 1000 / dpm_x, size.height() * 1000 / dpm_y);
    return image;
}

QImage ReportImage::Render(QSize pixels) const
{
    if (!svg_)
        return raster_;
    pixels = pixels.boundedTo(QSize(kMaxPixels, kMaxPixels)).expandedTo(QSize(1, 1));
    if (drawn_.size() != pixels) {
        QByteArray copy = data_;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(pixels);
        drawn_ = reader.read();
    }
    return drawn_;
}

} // namespace rebound::report
