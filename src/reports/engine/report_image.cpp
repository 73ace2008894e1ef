/*
 * Turns a PNG, JPEG or SVG file, or its bytes, into a picture that can be painted into a rectangle
 * or rendered to pixels. Load reads the file within kMaxBytes, then FromData picks the format and
 * decodes with libpng, QImageReader or SvgPicture. Each format's size is checked against
 * kMaxPixels, and its natural size in millimetres comes from the resolution it names, or 96 dots
 * per inch when it names none. A colour JPEG whose frame matches its decoded pixels also keeps its
 * own bytes, and Paint then leaves the painter free to write them instead of lossless pixels.
 */
#include "reports/engine/report_image.h"

#include "reports/svg/svg_picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <png.h>

namespace rebound::report {
namespace {

constexpr double kMmPerInch = 25.4;
// 96 dots per inch expressed per metre, about 3779.5.
constexpr double kScreenDotsPerMetre = 96 / kMmPerInch * 1000;

QByteArray FormatOf(const QString &name, const QByteArray &data)
{
    // A known ending decides even when the bytes say otherwise.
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
    // Only the first 512 bytes are searched for an SVG start tag.
    if (data.left(512).contains("<svg"))
        return "svg";
    // Empty means unknown, which FromData rejects.
    return {};
}

QString Damaged(const char *format)
{
    return QStringLiteral("已损坏，读不出%1图片").arg(QString::fromLatin1(format));
}

QString TooLarge(int width, int height)
{
    return QStringLiteral("太大（%1×%2 像素，最多 %3）").arg(width).arg(height).arg(ReportImage::kMaxPixels);
}

// The resolution a PNG names in its pHYs chunk, in dots per metre; none
// when it names none or only an aspect ratio. Every length is checked
// against the bytes left.
QSizeF PngDotsPerMetre(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    // Chunks start after the 8-byte signature; each has a 4-byte length, a 4-byte type, the body
    // and a 4-byte CRC, so 12 bytes beyond its body.
    for (qsizetype at = 8; size - at >= 12;) {
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        // Requires the whole chunk to fit: with 100 bytes and a chunk at 8, its length may be at
        // most 80.
        if (length > static_cast<quint64>(size - at - 12))
            break;
        const QByteArray type = data.mid(at + 4, 4);
        const uchar *body = bytes + at + 8;
        // A pHYs body is two 4-byte densities and a unit byte; unit 1 is per metre, while unit 0
        // gives only the aspect ratio and is ignored.
        if (type == "pHYs" && length == 9 && body[8] == 1)
            return QSizeF(qFromBigEndian<quint32>(body), qFromBigEndian<quint32>(body + 4));
        if (type == "IDAT" || type == "IEND") // the resolution comes before the pixels
            break;
        at += 12 + static_cast<qsizetype>(length);
    }
    return QSizeF();
}

// Decodes a PNG with libpng's simplified reader, which keeps its messages
// in the image record instead of printing them. Pixels without
// transparency come out as opaque RGB, so that nothing adds a mask for them.
QImage DecodePng(const QByteArray &data, QString *reason)
{
    png_image png{};
    // The simplified API refuses a record whose version is not set.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), static_cast<size_t>(data.size()))) {
        *reason = Damaged("PNG");
        return QImage();
    }
    // Checked from the header before any pixel memory is allocated; a zero side is reported as
    // damage, a side over kMaxPixels as too large.
    if (png.width == 0 || png.height == 0 || png.width > ReportImage::kMaxPixels ||
        png.height > ReportImage::kMaxPixels) {
        png_image_free(&png);
        *reason = png.width == 0 || png.height == 0
                      ? Damaged("PNG")
                      : TooLarge(static_cast<int>(png.width), static_cast<int>(png.height));
        return QImage();
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // QImage's 32-bit formats are one native-endian word per pixel: 0xAARRGGBB.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    // PNGs without alpha get an opaque format, so no mask is made for them.
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height),
                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A null image here means the pixel buffer could not be allocated.
    if (image.isNull()) {
        png_image_free(&png);
        *reason = QStringLiteral("无法解码：内存不足");
        return QImage();
    }
    // Rows are written at the QImage's own stride; the null background and colour map leave
    // libpng's defaults.
    if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        *reason = Damaged("PNG");
        return QImage();
    }
    return image;
}

// The size and number of colour components of a JPEG's frame; false when
// its markers cannot be followed to one.
bool JpegFrame(const QByteArray &data, QSize *size, int *components)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    // Segments start after the 2-byte start-of-image marker; each is 0xFF, a marker byte and a
    // big-endian length that counts itself.
    for (qsizetype at = 2; n - at >= 4;) {
        if (bytes[at] != 0xFF)
            return false;
        const uchar marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const qsizetype length = qFromBigEndian<quint16>(bytes + at + 2);
        // The segment must fit in the bytes after its marker.
        if (length < 2 || length > n - at - 2)
            return false;
        // The start-of-frame markers 0xC0 to 0xCF, less 0xC4, 0xC8 and 0xCC, which are not frame
        // headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The frame header holds precision at +4, height at +5, width at +7 and the component
            // count at +9, so a length of at least 8 keeps all of them inside the segment.
            if (length < 8)
                return false;
            *size = QSize(qFromBigEndian<quint16>(bytes + at + 7), qFromBigEndian<quint16>(bytes + at + 5));
            *components = bytes[at + 9];
            return true;
        }
        // For example a segment at 2 with length 16 puts the next marker at 20.
        at += 2 + length;
    }
    return false;
}

} // namespace

ReportImage::ReportImage() = default;
ReportImage::~ReportImage() = default;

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
    // Reads one byte past the limit so an oversized file can be told apart.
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
    // Used unless the file names its own resolution.
    QSizeF dots(kScreenDotsPerMetre, kScreenDotsPerMetre); // per metre
    QSize size;
    if (format == "svg") {
        QString why;
        std::optional<SvgPicture> svg = SvgPicture::Parse(data, &why);
        if (!svg) {
            *reason = QStringLiteral("不能画成SVG图片：%1").arg(why);
            return nullptr;
        }
        image->svg_ = std::make_unique<SvgPicture>(std::move(*svg));
        // The SVG's default size, rounded to whole pixels, stands in for its pixel size when the
        // natural size is worked out.
        size = image->svg_->DefaultSize().toSize();
        if (size.isEmpty()) {
            *reason = Damaged("SVG");
            return nullptr;
        }
        if (size.width() > kMaxPixels || size.height() > kMaxPixels) {
            *reason = TooLarge(size.width(), size.height());
            return nullptr;
        }
    } else if (format == "png") {
        image->raster_ = DecodePng(data, reason);
        if (image->raster_.isNull())
            return nullptr;
        size = image->raster_.size();
        const QSizeF named = PngDotsPerMetre(data);
        if (named.width() > 0 && named.height() > 0)
            dots = named;
    } else {
        // QBuffer needs a non-const array, hence the copy.
        QByteArray copy = data;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // Keeps the format FormatOf chose instead of letting the reader sniff the bytes again.
        reader.setDecideFormatFromContent(false);
        // Read from the header, so an oversized JPEG is rejected before its pixels are decoded.
        size = reader.size();
        if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
            *reason = Damaged("JPEG");
            return nullptr;
        }
        if (size.width() > kMaxPixels || size.height() > kMaxPixels) {
            *reason = TooLarge(size.width(), size.height());
            return nullptr;
        }
        image->raster_ = reader.read();
        if (image->raster_.isNull()) {
            *reason = Damaged("JPEG");
            return nullptr;
        }
        if (image->raster_.dotsPerMeterX() > 0 && image->raster_.dotsPerMeterY() > 0)
            dots = QSizeF(image->raster_.dotsPerMeterX(), image->raster_.dotsPerMeterY());
        // PDF takes a colour JPEG as it is; a grey or CMYK one, or one whose
        // pixels the reader turned, is written from its pixels, losslessly.
        QSize frame;
        int components = 0;
        if (JpegFrame(data, &frame, &components) && components == 3 && frame == image->raster_.size())
            image->jpeg_ = data;
    }
    // Opaque rasters, such as grey JPEGs, become RGB32 so that painting adds no mask; PNGs decoded
    // without alpha already are RGB32.
    if (!image->raster_.isNull() && !image->raster_.hasAlphaChannel())
        image->raster_ = image->raster_.convertToFormat(QImage::Format_RGB32);
    // Millimetres from pixels and dots per metre: 378 pixels at the default 3779.5 per metre give
    // about 100 mm.
    image->natural_mm_ = QSizeF(size.width() * 1000 / dots.width(), size.height() * 1000 / dots.height());
    return image;
}

void ReportImage::Paint(QPainter &painter, const QRectF &rect) const
{
    // An empty rectangle paints nothing.
    if (rect.isEmpty())
        return;
    if (svg_) {
        // A picture inside the drawing is not compressed lossily either.
        painter.save();
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        svg_->Render(painter, rect);
        painter.restore();
        return;
    }
    painter.save();
    // Into PDF without the lossy JPEG compression the painter would choose,
    // but for a JPEG whose own bytes replace that compression.
    painter.setRenderHint(QPainter::LosslessImageRendering, jpeg_.isEmpty());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect, raster_);
    painter.restore();
}

QImage ReportImage::Render(QSize pixels) const
{
    // Raster pictures come back at their own size whatever `pixels` asks for.
    if (!svg_)
        return raster_;
    // The SVG is drawn at the asked size, clamped to at most kMaxPixels and at least 1 per side,
    // on a transparent background.
    QImage drawn(pixels.boundedTo(QSize(kMaxPixels, kMaxPixels)).expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    if (drawn.isNull())
        return drawn;
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg_->Render(painter, QRectF(QPointF(0, 0), QSizeF(drawn.size())));
    return drawn;
}

} // namespace rebound::report
