/*
 * SvgPicture reads a small SVG subset into a list of painted shapes and draws them scaled into a
 * rectangle. Parse streams the XML and keeps a stack of State, one per open element, each built
 * from its parent's by StateOf and Apply. Each basic shape is turned into an outline by ShapePath
 * and into a fill brush and a stroke pen by Painted. Helpers refuse unsupported input by throwing
 * SvgRefusal, and Parse catches it and returns the reason with no picture. Render maps the viewBox
 * into the target, keeping the aspect ratio.
 */
#include "reports/svg/svg_picture.h"

#include "reports/engine/xml_cursor.h"
#include "reports/svg/svg_syntax.h"

#include <QPainter>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>
#include <numbers>

namespace rebound::report {
namespace {

using namespace svg;

// Elements in this namespace, or with no namespace at all, are read; elements in any other
// namespace are skipped.
const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
// Deeper nesting than any logo needs; a hostile file cannot make the
// reader's stack grow without bound.
constexpr int kMaxDepth = 64;

// What an element hands on to its children.
struct State {
    // The defaults follow SVG's initial values: black fill, no stroke, width 1, butt caps, miter
    // joins with limit 4.
    QColor color = Qt::black; // currentColor
    bool fill_none = false;
    QColor fill = Qt::black;
    double fill_opacity = 1.0;
    Qt::FillRule fill_rule = Qt::WindingFill;
    bool stroke_none = true;
    QColor stroke = Qt::black;
    double stroke_opacity = 1.0;
    double stroke_width = 1.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::SvgMiterJoin;
    double miter_limit = 4.0;
    QList<double> dashes;
    double dash_offset = 0.0;
    bool hidden = false;          // visibility: hidden (children may show again)
    // Opacity is not inherited, so StateOf resets this for each element, while the product in
    // opacity carries the groups' values down.
    double element_opacity = 1.0; // the element's own opacity property
    double opacity = 1.0;         // the groups' and the element's, multiplied
    QTransform transform;
};

// One property of `state` from a presentation attribute or a declaration
// of the style attribute.
void Apply(State &state, const QString &name, const QString &raw, const QString &element)
{
    const QString value = raw.trimmed();
    // The state already holds the parent's value, so inherit only needs to leave it alone.
    if (value == QLatin1String("inherit"))
        return;
    const QString what = QStringLiteral("<%1>的%2").arg(element, name);
    if (name == QLatin1String("fill")) {
        state.fill_none = value == QLatin1String("none");
        if (!state.fill_none)
            state.fill = Colour(value, state.color, what);
    } else if (name == QLatin1String("stroke")) {
        state.stroke_none = value == QLatin1String("none");
        if (!state.stroke_none)
            state.stroke = Colour(value, state.color, what);
    } else if (name == QLatin1String("color")) {
        state.color = Colour(value, state.color, what);
    } else if (name == QLatin1String("fill-opacity")) {
        state.fill_opacity = Fraction(value, what);
    } else if (name == QLatin1String("stroke-opacity")) {
        state.stroke_opacity = Fraction(value, what);
    } else if (name == QLatin1String("opacity")) {
        state.element_opacity = Fraction(value, what);
    } else if (name == QLatin1String("stroke-width")) {
        state.stroke_width = std::max(0.0, Length(value, what));
    } else if (name == QLatin1String("fill-rule")) {
        // Any value other than evenodd, including an invalid one, gives the nonzero rule.
        state.fill_rule = value == QLatin1String("evenodd") ? Qt::OddEvenFill : Qt::WindingFill;
    } else if (name == QLatin1String("stroke-linecap")) {
        state.cap = value == QLatin1String("round")    ? Qt::RoundCap
                    : value == QLatin1String("square") ? Qt::SquareCap
                                                       : Qt::FlatCap;
    } else if (name == QLatin1String("stroke-linejoin")) {
        state.join = value == QLatin1String("round")   ? Qt::RoundJoin
                     : value == QLatin1String("bevel") ? Qt::BevelJoin
                                                       : Qt::SvgMiterJoin;
    } else if (name == QLatin1String("stroke-miterlimit")) {
        // Limits below 1 are raised to 1, the smallest that has meaning for a miter.
        state.miter_limit = std::max(1.0, Length(value, what));
    } else if (name == QLatin1String("stroke-dasharray")) {
        state.dashes.clear();
        if (value != QLatin1String("none")) {
            for (double dash : Numbers(value))
                state.dashes << std::max(0.0, dash);
        }
    } else if (name == QLatin1String("stroke-dashoffset")) {
        state.dash_offset = Length(value, what);
    } else if (name == QLatin1String("visibility")) {
        state.hidden = value == QLatin1String("hidden") || value == QLatin1String("collapse");
    } else if (name == QLatin1String("clip-path") || name == QLatin1String("mask") || name == QLatin1String("filter")) {
        // These would change how the picture looks, so the file is refused rather than drawn
        // without them.
        if (value != QLatin1String("none"))
            throw SvgRefusal{QStringLiteral("%1（本程序不画剪裁、蒙版和滤镜）").arg(what)};
    }
    // Everything else (font properties, ids, classes…) changes nothing drawn.
}

// The element's own properties on top of what its parent handed on.
State StateOf(const State &parent, const QXmlStreamAttributes &attributes, const QString &element, bool *displayed)
{
    // The copy gives every property its inherited value before this element's own ones are
    // applied.
    State state = parent;
    state.element_opacity = 1.0;
    static const char *const properties[] = {"color",
                                             "fill",
                                             "stroke",
                                             "fill-opacity",
                                             "stroke-opacity",
                                             "opacity",
                                             "stroke-width",
                                             "fill-rule",
                                             "stroke-linecap",
                                             "stroke-linejoin",
                                             "stroke-miterlimit",
                                             "stroke-dasharray",
                                             "stroke-dashoffset",
                                             "visibility",
                                             "clip-path",
                                             "mask",
                                             "filter"};
    // color first: currentColor in the same element means the new one.
    for (const char *property : properties) {
        const QStringView value = attributes.value(QLatin1String(property));
        if (!value.isNull())
            Apply(state, QString::fromLatin1(property), value.toString(), element);
    }
    *displayed = attributes.value(QLatin1String("display")).trimmed() != QLatin1String("none");
    const QStringView style = attributes.value(QLatin1String("style"));
    if (!style.isNull()) {
        // Style declarations come after the attributes and apply in their written order, so they
        // win over presentation attributes; a declaration without a colon is ignored.
        for (const QString &declaration : style.toString().split(u';', Qt::SkipEmptyParts)) {
            const qsizetype colon = declaration.indexOf(u':');
            if (colon < 0)
                continue;
            const QString name = declaration.left(colon).trimmed();
            const QString value = declaration.mid(colon + 1).trimmed();
            if (name == QLatin1String("display"))
                *displayed = value != QLatin1String("none");
            else
                Apply(state, name, value, element);
        }
    }
    state.opacity = parent.opacity * state.element_opacity;
    const QStringView transform = attributes.value(QLatin1String("transform"));
    if (!transform.isNull())
        state.transform = Transform(transform.toString()) * parent.transform;
    return state;
}

// The outline of a basic shape or path element; empty for one that draws
// nothing (a zero size), as SVG says.
QPainterPath ShapePath(const QString &name, const QXmlStreamAttributes &a)
{
    QPainterPath path;
    if (name == QLatin1String("path")) {
        path = PathData(a.value(QLatin1String("d")).toString());
    } else if (name == QLatin1String("rect")) {
        const double w = LengthAttribute(a, "width"), h = LengthAttribute(a, "height");
        if (w < 0 || h < 0)
            throw SvgRefusal{QStringLiteral("<rect>的宽或高为负")};
        // -1 marks an absent radius, and a negative value is treated the same; a single given
        // radius is used for both, as rx=5 alone gives 5 by 5.
        double rx = LengthAttribute(a, "rx", -1), ry = LengthAttribute(a, "ry", -1);
        if (rx < 0)
            rx = std::max(ry, 0.0);
        if (ry < 0)
            ry = rx;
        const QRectF rect(LengthAttribute(a, "x"), LengthAttribute(a, "y"), w, h);
        if (w > 0 && h > 0) {
            if (rx > 0 && ry > 0)
                path.addRoundedRect(rect, std::min(rx, w / 2), std::min(ry, h / 2));
            else
                path.addRect(rect);
        }
    } else if (name == QLatin1String("circle") || name == QLatin1String("ellipse")) {
        const bool circle = name == QLatin1String("circle");
        const double rx = LengthAttribute(a, circle ? "r" : "rx");
        const double ry = circle ? rx : LengthAttribute(a, "ry");
        if (rx < 0 || ry < 0)
            throw SvgRefusal{QStringLiteral("<%1>的半径为负").arg(name)};
        // A zero radius leaves the path empty, so the shape is later dropped.
        if (rx > 0 && ry > 0)
            path.addEllipse(QPointF(LengthAttribute(a, "cx"), LengthAttribute(a, "cy")), rx, ry);
    } else if (name == QLatin1String("line")) {
        path.moveTo(LengthAttribute(a, "x1"), LengthAttribute(a, "y1"));
        path.lineTo(LengthAttribute(a, "x2"), LengthAttribute(a, "y2"));
    } else { // polyline, polygon
        const QList<QPointF> points = Points(a.value(QLatin1String("points")).toString());
        // A single point makes only a moveTo, which QPainterPath counts as empty, so nothing is
        // painted.
        if (!points.isEmpty()) {
            path.moveTo(points.front());
            for (qsizetype i = 1; i < points.size(); ++i)
                path.lineTo(points[i]);
            if (name == QLatin1String("polygon"))
                path.closeSubpath();
        }
    }
    return path;
}

bool IsShape(const QString &name)
{
    static const QStringList shapes = {QStringLiteral("path"),    QStringLiteral("rect"), QStringLiteral("circle"),
                                       QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
                                       QStringLiteral("polygon")};
    return shapes.contains(name);
}

bool DrawsNothing(const QString &name)
{
    return name == QLatin1String("title") || name == QLatin1String("desc") || name == QLatin1String("metadata") ||
           name == QLatin1String("defs");
}

// Builds what Render needs: the fill colour and the stroke pen hold only the colour opacities, and
// the element and group opacity is kept apart for the painter.
SvgPicture::Shape Painted(const QPainterPath &outline, const State &state)
{
    SvgPicture::Shape shape;
    shape.path = outline;
    shape.path.setFillRule(state.fill_rule);
    shape.transform = state.transform;
    shape.opacity = state.opacity;
    if (!state.fill_none) {
        QColor fill = state.fill;
        fill.setAlphaF(static_cast<float>(fill.alphaF() * state.fill_opacity));
        shape.fill = fill;
    }
    if (!state.stroke_none && state.stroke_width > 0) {
        QColor colour = state.stroke;
        colour.setAlphaF(static_cast<float>(colour.alphaF() * state.stroke_opacity));
        QPen pen(QBrush(colour), state.stroke_width, Qt::SolidLine, state.cap, state.join);
        pen.setMiterLimit(state.miter_limit);
        QList<double> dashes = state.dashes;
        double total = 0;
        for (double dash : dashes)
            total += dash;
        // An all-zero or empty dash list means a solid line.
        if (total > 0) {
            if (dashes.size() % 2 != 0)
                dashes += QList<double>(dashes); // an odd list is repeated, as SVG says
            for (double &dash : dashes)
                dash /= state.stroke_width; // Qt counts in pen widths
            pen.setDashPattern(dashes);
            pen.setDashOffset(state.dash_offset / state.stroke_width);
        }
        shape.stroke = pen;
    }
    return shape;
}

} // namespace

std::optional<SvgPicture> SvgPicture::Parse(const QByteArray &data, QString *reason)
{
    SvgPicture picture;
    QXmlStreamReader xml(data);
    std::vector<State> states;
    bool root_seen = false;
    try {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // Every pushed state is matched by exactly one end tag here; skipped elements push
                // nothing and skipCurrentElement consumes their end tags.
                states.pop_back();
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            const QStringView space = xml.namespaceUri();
            // An editor's own elements, and what draws nothing, are passed over.
            if ((!space.isEmpty() && space != kSvgNamespace) || (root_seen && DrawsNothing(name))) {
                xml.skipCurrentElement();
                continue;
            }
            // The depth limit is checked before anything is pushed, so at most kMaxDepth states
            // are ever held.
            if (static_cast<int>(states.size()) >= kMaxDepth)
                throw SvgRefusal{QStringLiteral("元素嵌套超过%1层").arg(kMaxDepth)};
            const QXmlStreamAttributes attributes = xml.attributes();
            if (!root_seen) {
                if (name != QLatin1String("svg"))
                    throw SvgRefusal{QStringLiteral("根元素是<%1>，不是<svg>").arg(name)};
                root_seen = true;
                const QStringView box = attributes.value(QLatin1String("viewBox"));
                if (!box.isNull()) {
                    const QList<QPointF> corners = Points(box.toString());
                    // viewBox is read as two points: "0 0 100 50" gives origin (0,0) and size 100
                    // by 50; a zero or negative size is refused.
                    if (corners.size() != 2 || corners[1].x() <= 0 || corners[1].y() <= 0)
                        throw SvgRefusal{QStringLiteral("viewBox=“%1”无法读取").arg(box.toString())};
                    picture.view_box_ = QRectF(corners[0], QSizeF(corners[1].x(), corners[1].y()));
                }
                const auto side = [&](const char *attribute, double fallback) {
                    const QStringView text = attributes.value(QLatin1String(attribute));
                    // A missing or percentage width or height falls back to the viewBox size,
                    // which is 0 when there is no viewBox.
                    return text.isEmpty() || text.endsWith(u'%') ? fallback
                                                                 : Length(text, QString::fromLatin1(attribute));
                };
                picture.size_ =
                    QSizeF(side("width", picture.view_box_.width()), side("height", picture.view_box_.height()));
                // Without a viewBox the user space is the width and height from the origin: width
                // 20, height 10 gives 0,0 20x10.
                if (picture.view_box_.isEmpty())
                    picture.view_box_ = QRectF(QPointF(), picture.size_);
                bool displayed = true;
                states.push_back(StateOf(State(), attributes, name, &displayed));
                // A transform on the root is not kept; only its style properties are handed on.
                states.back().transform = QTransform(); // the root has no transform of its own
                continue;
            }
            bool displayed = true;
            State state = StateOf(states.back(), attributes, name, &displayed);
            // display none hides the element with all its children, so the whole subtree is
            // skipped.
            if (!displayed) {
                xml.skipCurrentElement();
                continue;
            }
            if (IsShape(name)) {
                const QPainterPath outline = ShapePath(name, attributes);
                // A hidden shape still pushes its state, so its end tag pops the right entry.
                if (!state.hidden && !outline.isEmpty())
                    picture.shapes_.push_back(Painted(outline, state));
            } else if (name != QLatin1String("g") && name != QLatin1String("a")) {
                throw SvgRefusal{QStringLiteral("用了本程序不画的元素<%1>").arg(name)};
            }
            states.push_back(std::move(state));
        }
        if (xml.hasError())
            throw SvgRefusal{QStringLiteral("XML第%1行有错：%2").arg(xml.lineNumber()).arg(ChineseXmlError(xml))};
        if (!root_seen)
            throw SvgRefusal{QStringLiteral("没有<svg>元素")};
        // A picture with no width, no height and no viewBox has nothing to scale from.
        if (picture.size_.isEmpty())
            throw SvgRefusal{QStringLiteral("没有大小（width、height或viewBox）")};
    } catch (const SvgRefusal &refusal) {
        *reason = refusal.reason;
        return std::nullopt;
    }
    return picture;
}

void SvgPicture::Render(QPainter &painter, const QRectF &target) const
{
    if (target.isEmpty() || view_box_.isEmpty())
        return;
    // The smaller scale keeps the aspect ratio: a 100x50 viewBox in a 200x200 target scales by 2
    // and fills 200x100, centred vertically.
    const double scale = std::min(target.width() / view_box_.width(), target.height() / view_box_.height());
    QTransform fit;
    fit.translate(target.center().x(), target.center().y());
    fit.scale(scale, scale);
    fit.translate(-view_box_.center().x(), -view_box_.center().y());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QTransform world = painter.worldTransform();
    const double opacity = painter.opacity();
    for (const Shape &shape : shapes_) {
        // Each shape's own transform acts first, then the fit, then whatever the painter already
        // had.
        painter.setWorldTransform(shape.transform * fit * world);
        // Opacity multiplies the painter's own, so a picture drawn at half opacity keeps that
        // share for each shape.
        painter.setOpacity(opacity * shape.opacity);
        if (shape.fill)
            painter.fillPath(shape.path, *shape.fill);
        if (shape.stroke)
            painter.strokePath(shape.path, *shape.stroke);
    }
    // Restores the painter's transform, opacity and render hints as the caller had them.
    painter.restore();
}

} // namespace rebound::report
