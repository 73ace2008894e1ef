#pragma once
// The attribute syntax of SVG that the picture reader needs: numbers and
// lengths, colours, transforms and path data. Each function throws
// SvgRefusal, with the reason in Chinese, for text it cannot read.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringView>
#include <QTransform>
#include <QXmlStreamAttributes>

namespace rebound::report::svg {

// What makes the picture unreadable.
struct SvgRefusal {
    QString reason;
};

// A length in CSS pixels (px, pt, pc, mm, cm, in or a plain number); `what`
// names the attribute in a refusal.
double Length(QStringView text, const QString &what);
// The length attribute `name`, or `fallback` when it is not there.
double LengthAttribute(const QXmlStreamAttributes &attributes, const char *name, double fallback = 0.0);
// A colour: #rgb, #rrggbb, rgb(…), a colour keyword, or currentColor
// (`current`). Gradients and patterns (url(…)) are refused.
QColor Colour(const QString &text, const QColor &current, const QString &what);
// A number clamped to [0, 1] (an opacity).
double Fraction(const QString &text, const QString &what);
// A transform list (matrix, translate, scale, rotate, skewX, skewY).
QTransform Transform(const QString &text);
// Path data (every command, absolute and relative, arcs as cubic Béziers).
QPainterPath PathData(const QString &data);
// A list of numbers, apart by spaces or commas (a dash array).
QList<double> Numbers(const QString &text);
// A list of points (polyline, polygon, viewBox).
QList<QPointF> Points(const QString &text);

} // namespace rebound::report::svg
