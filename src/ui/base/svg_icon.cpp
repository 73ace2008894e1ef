/*
 * Makes QIcons from SVG files by parsing them once with the report engine's SVG reader and drawing
 * the vectors at whatever size Qt asks for. The parsed picture is shared between an engine and its
 * clones through a shared_ptr, so copying an icon does not parse again. A file that cannot be
 * opened or parsed gives a null icon.
 */
#include "ui/base/svg_icon.h"

#include "reports/svg/svg_picture.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace rebound {
namespace {

class SvgIconEngine final : public QIconEngine {
public:
    explicit SvgIconEngine(std::shared_ptr<const report::SvgPicture> picture) : picture_(std::move(picture)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // A disabled action's icon is drawn faded, as Qt's own engines do.
        painter->save();
        // Multiplies rather than sets, so any opacity already on the painter is kept.
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.4);
        // The picture is scaled into the requested rectangle rather than drawn at a fixed pixel
        // size.
        picture_->Render(*painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // Starts transparent so areas the SVG leaves unpainted stay see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    // Any size can be drawn exactly, so the requested size is returned unchanged.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new SvgIconEngine(picture_); }
    QString key() const override { return QStringLiteral("rebound-svg"); }

private:
    std::shared_ptr<const report::SvgPicture> picture_;
};

} // namespace

QIcon SvgIcon(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    QString reason;
    // The parse failure reason is not used; the caller only sees a null icon.
    std::optional<report::SvgPicture> picture = report::SvgPicture::Parse(file.readAll(), &reason);
    if (!picture)
        return QIcon();
    return QIcon(new SvgIconEngine(std::make_shared<const report::SvgPicture>(std::move(*picture))));
}

} // namespace rebound
