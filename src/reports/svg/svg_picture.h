#pragma once
// An SVG picture of the kind letterheads use, drawn with QPainter as
// vectors: paths and the basic shapes (rect, circle, ellipse, line,
// polyline, polygon), groups, transforms, solid fills and strokes (with
// their width, caps, joins, dashes and fill rule) and opacity. Anything
// else that would draw (text, gradients, patterns, pictures, clipping,
// masks, filters, <use>, CSS style sheets) refuses the picture with a
// message naming it, rather than leaving part of a logo out. Elements of
// other XML namespaces (an editor's own notes) and <title>, <desc>,
// <metadata> draw nothing and are passed over.
//
// The same picture on every platform, without a module of Qt's that not
// every platform's Qt has.

#include <QByteArray>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;

namespace rebound::report {

class SvgPicture {
public:
    // The picture in `data`, or nothing with the reason in Chinese.
    static std::optional<SvgPicture> Parse(const QByteArray &data, QString *reason);

    // The size the picture asks for, in CSS pixels (96 per inch): its width
    // and height, else its viewBox's.
    QSizeF DefaultSize() const { return size_; }
    // Draws the picture into `target`, its viewBox scaled to fit and
    // centred (as SVG's default preserveAspectRatio does).
    void Render(QPainter &painter, const QRectF &target) const;

    struct Shape {
        QPainterPath path; // in the shape's own user units
        QTransform transform;
        std::optional<QColor> fill;
        std::optional<QPen> stroke;
        double opacity = 1.0; // the element's and its groups' together
    };
    const std::vector<Shape> &Shapes() const { return shapes_; }
    QRectF ViewBox() const { return view_box_; }

private:
    QSizeF size_;
    QRectF view_box_;
    std::vector<Shape> shapes_;
};

} // namespace rebound::report
