/*
 * Turns a small subset of SVG into a flat list of painted shapes once, then replays that list into
 * any rectangle. Parse walks the XML with a stack of State values. Each start tag copies its
 * parent's state, applies its own presentation attributes, style declarations and transform, and
 * then either stores a Shape or only passes the state on to its children; end tags pop the stack.
 * A stored Shape holds an outline, an optional fill colour and pen, and the accumulated transform
 * and opacity. Anything outside the subset (gradients, clipping, masks, filters, unknown elements,
 * unreadable numbers) throws a Refusal, which Parse turns into nullopt and a reason. Render scales
 * the viewBox uniformly, centres it in the target and draws the shapes in document order.
 */
#include "reports/engine/svg_picture.h"

#include <QPainter>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>
#include <numbers>

namespace rebound::report {
namespace {

// Elements in another namespace are skipped, while elements with no namespace at all are read as
// SVG.
const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
// Deeper nesting than any logo needs; a hostile file cannot make the
// reader's stack grow without bound.
constexpr int kMaxDepth = 64;

// A property that does not hold refuses the picture with this.
struct Refusal {
    // Thrown from any depth of the helpers and caught only in SvgPicture::Parse, so the helpers
    // need no error returns.
    QString reason;
};

// What an element hands on to its children.
struct State {
    QColor color = Qt::black; // currentColor
    bool fill_none = false;
    QColor fill = Qt::black;
    double fill_opacity = 1.0;
    Qt::FillRule fill_rule = Qt::WindingFill;
    // Stroke starts as none and fill as black, so a shape with no paint properties is filled
    // black.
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
    double element_opacity = 1.0; // the element's own opacity property
    double opacity = 1.0;         // the groups' and the element's, multiplied
    // Maps the element's user units to the root's: its own transform acts first, then each
    // ancestor's.
    QTransform transform;
};

// Numbers in SVG's own syntax, read from the front of a text.
class Scanner {
public:
    // Holds only a view, so the text must outlive the scanner; at_ only moves forward.
    explicit Scanner(QStringView text) : text_(text) {}

    void SkipSeparators()
    {
        // Commas count as white space, so "10,20", "10 20" and "10 , 20" read alike.
        while (at_ < text_.size() && (text_[at_].isSpace() || text_[at_] == u','))
            ++at_;
    }
    bool AtEnd()
    {
        SkipSeparators();
        return at_ >= text_.size();
    }
    QChar Peek()
    {
        SkipSeparators();
        return at_ < text_.size() ? text_[at_] : QChar();
    }
    // Steps over one character without a bounds check; callers use it only after Peek has shown
    // that character.
    void Skip() { ++at_; }
    bool AtNumber()
    {
        const QChar c = Peek();
        // A number may begin with a sign or a point, so ".5" and "-3" are both seen as numbers.
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    // Reads the longest number at the cursor, so "1.5.5" yields 1.5 and then .5, and "10-5" yields
    // 10 and then -5, the compact forms path data uses.
    double Number()
    {
        SkipSeparators();
        const qsizetype start = at_;
        if (at_ < text_.size() && (text_[at_] == u'-' || text_[at_] == u'+'))
            ++at_;
        bool digits = false;
        while (at_ < text_.size() && text_[at_].isDigit())
            ++at_, digits = true;
        if (at_ < text_.size() && text_[at_] == u'.') {
            ++at_;
            while (at_ < text_.size() && text_[at_].isDigit())
                ++at_, digits = true;
        }
        // The exponent is taken only when a digit follows its optional sign; otherwise the 'e' is
        // left unread, so "3e" reads as 3.
        if (digits && at_ < text_.size() && (text_[at_] == u'e' || text_[at_] == u'E')) {
            qsizetype exponent = at_ + 1;
            if (exponent < text_.size() && (text_[exponent] == u'-' || text_[exponent] == u'+'))
                ++exponent;
            if (exponent < text_.size() && text_[exponent].isDigit()) {
                at_ = exponent;
                while (at_ < text_.size() && text_[at_].isDigit())
                    ++at_;
            }
        }
        bool ok = false;
        const double value = text_.mid(start, at_ - start).toDouble(&ok);
        // Refuses a lone sign or point and any value that does not end as a finite double; the
        // reason quotes up to 12 characters from the number's start.
        if (!digits || !ok || !std::isfinite(value))
            throw Refusal{QStringLiteral("数字“%1”无法读取").arg(text_.mid(start, 12).toString())};
        return value;
    }
    // An arc's flag: one digit, which may touch the next number.
    bool Flag()
    {
        // Peek skips separators first, so flags may stand apart or touch: "0 1" and "01" both read
        // as two flags.
        const QChar c = Peek();
        if (c != u'0' && c != u'1')
            throw Refusal{QStringLiteral("路径的圆弧标志无法读取")};
        ++at_;
        return c == u'1';
    }

private:
    QStringView text_;
    qsizetype at_ = 0;
};

// A length in CSS pixels; `what` names the attribute in a refusal.
double Length(QStringView text, const QString &what)
{
    const QString trimmed = text.trimmed().toString();
    static const struct {
        const char *unit;
        double pixels;
    } units[] = {{"px", 1.0},         {"pt", 96.0 / 72.0}, {"pc", 16.0},
                 {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"in", 96.0}};
    double scale = 1.0;
    QStringView number = trimmed;
    for (const auto &unit : units) {
        if (trimmed.endsWith(QLatin1String(unit.unit))) {
            scale = unit.pixels;
            number = QStringView(trimmed).chopped(2);
            break;
        }
    }
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Refusal{QStringLiteral("长度%1=“%2”无法读取").arg(what, trimmed)};
    return value * scale;
}

// An absent or empty attribute gives `fallback` without any parsing.
double LengthAttribute(const QXmlStreamAttributes &attributes, const char *name, double fallback = 0.0)
{
    const QStringView text = attributes.value(QLatin1String(name));
    return text.isEmpty() ? fallback : Length(text, QString::fromLatin1(name));
}

// currentColor takes the colour in the state passed in, which StateOf has already updated from
// this element's own color.
QColor Colour(const QString &text, const State &state, const QString &what)
{
    const QString value = text.trimmed();
    if (value == QLatin1String("currentColor"))
        return state.color;
    if (value.startsWith(QLatin1String("url(")))
        throw Refusal{QStringLiteral("%1用了渐变或图案（%2），本程序只画纯色").arg(what, value)};
    // Takes three comma-separated parts, each a number or a percentage: "rgb(50%, 0, 300)" gives
    // 127.5 → 128, then 0, then 255 after clamping and rounding. Other rgb forms fall through to
    // QColor's parsing below.
    if (value.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive) && value.endsWith(u')')) {
        const QStringList parts = value.mid(4, value.size() - 5).split(u',');
        if (parts.size() == 3) {
            int channels[3];
            for (int i = 0; i < 3; ++i) {
                const QString part = parts[i].trimmed();
                bool ok = false;
                const double number = part.endsWith(u'%') ? part.chopped(1).toDouble(&ok) * 2.55 : part.toDouble(&ok);
                if (!ok)
                    throw Refusal{QStringLiteral("%1的颜色“%2”无法读取").arg(what, value)};
                channels[i] = static_cast<int>(std::lround(std::clamp(number, 0.0, 255.0)));
            }
            return QColor(channels[0], channels[1], channels[2]);
        }
    }
    // #rgb, #rrggbb and SVG's colour keywords, which QColor knows by name
    // (QColor also takes forms SVG has not, with an alpha: not those).
    const bool hex = value.startsWith(u'#');
    const QColor colour = QColor::fromString(value);
    // The length check keeps only #rgb and #rrggbb among hex forms, refusing the longer forms with
    // alpha that QColor would accept.
    if (!colour.isValid() || (hex && value.size() != 4 && value.size() != 7))
        throw Refusal{QStringLiteral("%1的颜色“%2”无法读取").arg(what, value)};
    return colour;
}

// Clamped into 0..1, so opacity="1.5" acts as 1 and "-2" as 0; text that is not a number is
// refused.
double Fraction(const QString &text, const QString &what)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Refusal{QStringLiteral("%1=“%2”无法读取").arg(what, text)};
    return std::clamp(value, 0.0, 1.0);
}

// Reads a transform list such as "translate(10) scale(2)" into one QTransform. An unknown
// function, a wrong count of arguments or a missing parenthesis is refused.
QTransform Transform(const QString &text)
{
    QTransform result;
    Scanner scan(text);
    while (!scan.AtEnd()) {
        QString name;
        // Whitespace between a function name and its parenthesis is allowed, since Peek skips
        // separators.
        while (!scan.AtEnd() && scan.Peek().isLetter()) {
            name += scan.Peek();
            scan.Skip();
        }
        if (scan.Peek() != u'(')
            throw Refusal{QStringLiteral("变换“%1”无法读取").arg(text)};
        scan.Skip();
        QList<double> values;
        while (scan.AtNumber())
            values << scan.Number();
        if (scan.Peek() != u')')
            throw Refusal{QStringLiteral("变换“%1”无法读取").arg(text)};
        scan.Skip();
        const qsizetype n = values.size();
        QTransform step;
        if (name == QLatin1String("matrix") && n == 6)
            step = QTransform(values[0], values[1], values[2], values[3], values[4], values[5]);
        else if (name == QLatin1String("translate") && (n == 1 || n == 2))
            step.translate(values[0], n == 2 ? values[1] : 0.0);
        else if (name == QLatin1String("scale") && (n == 1 || n == 2))
            step.scale(values[0], n == 2 ? values[1] : values[0]);
        else if (name == QLatin1String("rotate") && (n == 1 || n == 3)) {
            const double cx = n == 3 ? values[1] : 0.0;
            const double cy = n == 3 ? values[2] : 0.0;
            // Moves the centre to the origin, rotates, and moves it back, so rotate(a, cx, cy)
            // turns about (cx, cy) rather than the origin.
            step.translate(cx, cy).rotate(values[0]).translate(-cx, -cy);
        } else if (name == QLatin1String("skewX") && n == 1)
            step.shear(std::tan(values[0] * std::numbers::pi / 180), 0);
        else if (name == QLatin1String("skewY") && n == 1)
            step.shear(0, std::tan(values[0] * std::numbers::pi / 180));
        else
            throw Refusal{QStringLiteral("变换“%1”无法读取").arg(text)};
        // The list applies right to left: the last names the innermost.
        result = step * result;
    }
    // Each step is multiplied in front of the result and Qt maps row vectors, so the first
    // function listed acts last. For "translate(10) scale(2)", the point (1, 0) becomes (2, 0) and
    // then (12, 0).
    return result;
}

// One property of `state` from a presentation attribute or a declaration
// of the style attribute.
void Apply(State &state, const QString &name, const QString &raw, const QString &element)
{
    const QString value = raw.trimmed();
    // "inherit" keeps the value already copied from the parent.
    if (value == QLatin1String("inherit"))
        return;
    const QString what = QStringLiteral("<%1>的%2").arg(element, name);
    if (name == QLatin1String("fill")) {
        // "none" sets only the flag and keeps the stored colour, so a child that names a colour
        // again is filled with it.
        state.fill_none = value == QLatin1String("none");
        if (!state.fill_none)
            state.fill = Colour(value, state, what);
    } else if (name == QLatin1String("stroke")) {
        state.stroke_none = value == QLatin1String("none");
        if (!state.stroke_none)
            state.stroke = Colour(value, state, what);
    } else if (name == QLatin1String("color")) {
        state.color = Colour(value, state, what);
    } else if (name == QLatin1String("fill-opacity")) {
        state.fill_opacity = Fraction(value, what);
    } else if (name == QLatin1String("stroke-opacity")) {
        state.stroke_opacity = Fraction(value, what);
    } else if (name == QLatin1String("opacity")) {
        state.element_opacity = Fraction(value, what);
    } else if (name == QLatin1String("stroke-width")) {
        // Takes units like a length, and a negative value becomes 0, which Painted treats as no
        // stroke at all.
        state.stroke_width = std::max(0.0, Length(value, what));
    } else if (name == QLatin1String("fill-rule")) {
        // Any value but "evenodd" selects the nonzero rule; in the same way, unknown caps and
        // joins below fall back to flat caps and miter joins.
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
        // Read through Length, so a unit suffix is accepted; values under 1 are raised to 1.
        state.miter_limit = std::max(1.0, Length(value, what));
    } else if (name == QLatin1String("stroke-dasharray")) {
        state.dashes.clear();
        if (value != QLatin1String("none")) {
            // Dash lengths are plain numbers without units, and negative entries become 0. "none"
            // leaves the list empty, which gives a solid line.
            Scanner scan(value);
            while (!scan.AtEnd())
                state.dashes << std::max(0.0, scan.Number());
        }
    } else if (name == QLatin1String("stroke-dashoffset")) {
        state.dash_offset = Length(value, what);
    } else if (name == QLatin1String("visibility")) {
        // Sets only this element's flag; a child naming visibility="visible" is drawn again
        // because Apply runs for it too.
        state.hidden = value == QLatin1String("hidden") || value == QLatin1String("collapse");
    } else if (name == QLatin1String("clip-path") || name == QLatin1String("mask") || name == QLatin1String("filter")) {
        // For these three properties, "none" is the only value accepted.
        if (value != QLatin1String("none"))
            throw Refusal{QStringLiteral("%1（本程序不画剪裁、蒙版和滤镜）").arg(what)};
    }
    // Everything else (font properties, ids, classes…) changes nothing drawn.
}

// The element's own properties on top of what its parent handed on.
State StateOf(const State &parent, const QXmlStreamAttributes &attributes, const QString &element, bool *displayed)
{
    State state = parent;
    // Opacity is not inherited as a property: the copy resets it, so the product below counts each
    // ancestor's value once.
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
        // Tests isNull, not isEmpty, so an attribute present but empty still reaches Apply and its
        // parser.
        if (!value.isNull())
            Apply(state, QString::fromLatin1(property), value.toString(), element);
    }
    *displayed = attributes.value(QLatin1String("display")).trimmed() != QLatin1String("none");
    const QStringView style = attributes.value(QLatin1String("style"));
    if (!style.isNull()) {
        // Declarations in style come after the attributes, so style="fill:red" wins over
        // fill="blue" on the same element.
        for (const QString &declaration : style.toString().split(u';', Qt::SkipEmptyParts)) {
            const qsizetype colon = declaration.indexOf(u':');
            // A declaration without a colon is passed over rather than refused.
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
    // A group with opacity 0.5 holding a path with opacity 0.4 gives the path 0.2.
    state.opacity = parent.opacity * state.element_opacity;
    const QStringView transform = attributes.value(QLatin1String("transform"));
    if (!transform.isNull())
        state.transform = Transform(transform.toString()) * parent.transform;
    return state;
}

// Appends an elliptical arc from `from` to `to` as cubic Béziers (the
// endpoint parameterisation of SVG's arc command).
void ArcTo(QPainterPath &path, QPointF from, double rx, double ry, double angle, bool large, bool sweep, QPointF to)
{
    // Equal endpoints add nothing, and a zero radius turns the arc into a straight line.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = angle * std::numbers::pi / 180;
    const double c = std::cos(phi), s = std::sin(phi);
    // The half difference of the endpoints, turned by -angle, gives (x1, y1): the start point in
    // the ellipse's own axes, relative to the chord's midpoint.
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Radii too small to span the chord are scaled up until they just do. With rx = ry = 1 from
    // (0, 0) to (4, 0): x1 = -2 and lambda = 4, so the radii become 2, the numerator below is 0,
    // and the centre lands at the midpoint (2, 0).
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // max(0, …) keeps rounding from taking the root of a slightly negative value when the radii
    // were just scaled to fit.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    // Two ellipses pass through both points; the sign picks the centre that gives the requested
    // large-arc and sweep combination.
    if (large == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (from.x() + to.x()) / 2;
    const double cy = s * cx1 + c * cy1 + (from.y() + to.y()) / 2;
    const auto angle_of = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    // theta is the start angle and delta the signed sweep, both measured on the unit circle after
    // dividing by the radii.
    const double theta = angle_of(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle_of((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // delta is forced to the sweep direction, negative for sweep 0 and positive for sweep 1, by
    // adding or taking away a full turn.
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    // Each cubic covers at most a quarter turn, so a 180° arc gives 2 pieces; the 1e-9 keeps an
    // exact 90° from splitting into two.
    const int pieces = static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9));
    const double step = delta / pieces;
    // 4/3 · tan(step/4) is the handle length of a cubic fitted to a circular arc of angle `step`,
    // applied here to the ellipse's tangent vectors.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto point = [&](double t) {
        return QPointF(cx + rx * std::cos(t) * c - ry * std::sin(t) * s,
                       cy + rx * std::cos(t) * s + ry * std::sin(t) * c);
    };
    const auto tangent = [&](double t) {
        return QPointF(-rx * std::sin(t) * c - ry * std::cos(t) * s, -rx * std::sin(t) * s + ry * std::cos(t) * c);
    };
    for (int i = 0; i < pieces; ++i) {
        const double t0 = theta + i * step, t1 = t0 + step;
        // The last piece ends exactly on `to`, so rounding in point() leaves no gap before the
        // next segment.
        const QPointF end = i + 1 == pieces ? to : point(t1);
        path.cubicTo(point(t0) + k * tangent(t0), point(t1) - k * tangent(t1), end);
    }
}

// Reads path data into a QPainterPath. It tracks the current point, the subpath start for Z, and
// the last control point for the smooth S and T commands.
QPainterPath PathData(const QString &data)
{
    QPainterPath path;
    Scanner scan(data);
    QPointF current, start, last_control;
    QChar command, previous;
    while (!scan.AtEnd()) {
        if (scan.Peek().isLetter()) {
            command = scan.Peek();
            scan.Skip();
        } else if (command.isNull()) {
            throw Refusal{QStringLiteral("路径数据不以命令开始")};
        } else if (command == u'M') {
            command = u'L'; // further pairs after a move are lines
        } else if (command == u'm') {
            command = u'l';
        }
        const bool relative = command.isLower();
        // Relative coordinates are measured from the current point as it was when this segment
        // began, so all pairs in one segment share that origin.
        const QPointF origin = relative ? current : QPointF();
        // x is read in its own statement so that it is taken before y; two calls as arguments of
        // one constructor could run in either order.
        const auto pair = [&] {
            const double x = scan.Number();
            return origin + QPointF(x, scan.Number());
        };
        const QChar upper = command.toUpper();
        if (upper == u'Z') {
            path.closeSubpath();
            current = start;
        } else if (upper == u'M') {
            current = start = pair();
            path.moveTo(current);
        } else if (upper == u'L') {
            current = pair();
            path.lineTo(current);
        } else if (upper == u'H') {
            // Absolute H and V add to 0, so only the one coordinate changes.
            current.setX((relative ? current.x() : 0) + scan.Number());
            path.lineTo(current);
        } else if (upper == u'V') {
            current.setY((relative ? current.y() : 0) + scan.Number());
            path.lineTo(current);
        } else if (upper == u'C' || upper == u'S') {
            QPointF first = current;
            if (upper == u'C')
                first = pair();
            else if (previous.toUpper() == u'C' || previous.toUpper() == u'S')
                first = 2 * current - last_control;
            last_control = pair();
            current = pair();
            path.cubicTo(first, last_control, current);
        } else if (upper == u'Q' || upper == u'T') {
            QPointF control = current;
            if (upper == u'Q')
                control = pair();
            else if (previous.toUpper() == u'Q' || previous.toUpper() == u'T')
                control = 2 * current - last_control;
            last_control = control;
            current = pair();
            path.quadTo(control, current);
        } else if (upper == u'A') {
            const double rx = scan.Number(), ry = scan.Number(), angle = scan.Number();
            const bool large = scan.Flag(), sweep = scan.Flag();
            // The end point is relative to the segment's start like any other pair; current moves
            // there even when ArcTo adds nothing.
            const QPointF to = pair();
            ArcTo(path, current, rx, ry, angle, large, sweep, to);
            current = to;
        } else {
            throw Refusal{QStringLiteral("路径命令“%1”无法识别").arg(command)};
        }
        // Kept with its case and compared upper-cased, so relative and absolute smooth commands
        // both follow a curve of either kind.
        previous = command;
        if (upper == u'Z')
            command = QChar(); // a number after Z needs a command of its own
    }
    return path;
}

// Reads x, y pairs. An odd count of numbers is refused, because the last Number call finds no
// digits.
QList<QPointF> Points(const QString &text)
{
    QList<QPointF> points;
    Scanner scan(text);
    while (!scan.AtEnd()) {
        const double x = scan.Number();
        points << QPointF(x, scan.Number());
    }
    return points;
}

// The outline of a basic shape or path element; empty for one that draws
// nothing (a zero size), as SVG says.
QPainterPath ShapePath(const QString &name, const QXmlStreamAttributes &a)
{
    QPainterPath path;
    if (name == QLatin1String("path")) {
        path = PathData(a.value(QLatin1String("d")).toString());
    } else if (name == QLatin1String("rect")) {
        // Missing lengths count as 0.
        const double w = LengthAttribute(a, "width"), h = LengthAttribute(a, "height");
        if (w < 0 || h < 0)
            throw Refusal{QStringLiteral("<rect>的宽或高为负")};
        // -1 marks an absent radius, and one given radius is copied to the other; each is then
        // capped at half its side. rx="5" on an 8 × 20 rect gives corner radii 4 and 5.
        double rx = LengthAttribute(a, "rx", -1), ry = LengthAttribute(a, "ry", -1);
        if (rx < 0)
            rx = std::max(ry, 0.0);
        if (ry < 0)
            ry = rx;
        const QRectF rect(LengthAttribute(a, "x"), LengthAttribute(a, "y"), w, h);
        // A zero width or height adds nothing, so the empty path keeps the shape from being
        // stored.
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
            throw Refusal{QStringLiteral("<%1>的半径为负").arg(name)};
        if (rx > 0 && ry > 0)
            path.addEllipse(QPointF(LengthAttribute(a, "cx"), LengthAttribute(a, "cy")), rx, ry);
    } else if (name == QLatin1String("line")) {
        // A line gets an outline even when both ends coincide; having no area, only its stroke can
        // paint anything.
        path.moveTo(LengthAttribute(a, "x1"), LengthAttribute(a, "y1"));
        path.lineTo(LengthAttribute(a, "x2"), LengthAttribute(a, "y2"));
    } else { // polyline, polygon
        // Both draw through the points in order, and only polygon closes back to the first.
        const QList<QPointF> points = Points(a.value(QLatin1String("points")).toString());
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

// Only these become a Shape; g and a are containers, and Parse refuses anything else it does not
// skip.
bool IsShape(const QString &name)
{
    static const QStringList shapes = {QStringLiteral("path"),    QStringLiteral("rect"), QStringLiteral("circle"),
                                       QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
                                       QStringLiteral("polygon")};
    return shapes.contains(name);
}

// Honoured only below the root; their content is skipped unread, so a shape inside defs is never
// drawn.
bool DrawsNothing(const QString &name)
{
    return name == QLatin1String("title") || name == QLatin1String("desc") || name == QLatin1String("metadata") ||
           name == QLatin1String("defs");
}

// Fill and stroke opacities are folded into the colours' alpha, while the accumulated element
// opacity stays apart in shape.opacity for Render.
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
    // A zero width means no pen at all rather than the one-pixel cosmetic line a QPen of width 0
    // would draw.
    if (!state.stroke_none && state.stroke_width > 0) {
        QColor colour = state.stroke;
        colour.setAlphaF(static_cast<float>(colour.alphaF() * state.stroke_opacity));
        QPen pen(QBrush(colour), state.stroke_width, Qt::SolidLine, state.cap, state.join);
        pen.setMiterLimit(state.miter_limit);
        QList<double> dashes = state.dashes;
        double total = 0;
        for (double dash : dashes)
            total += dash;
        // An empty list, or one whose entries are all 0, keeps a solid line.
        if (total > 0) {
            // [5, 3, 2] becomes [5, 3, 2, 5, 3, 2], so dashes and gaps keep alternating.
            if (dashes.size() % 2 != 0)
                dashes += QList<double>(dashes); // an odd list is repeated, as SVG says
            // With width 2, a dash of 4 units becomes 2 pen widths; the offset is divided by the
            // same width.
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
    // One entry per open element that was not skipped, root first; its back is the parent of the
    // next start tag.
    std::vector<State> states;
    bool root_seen = false;
    try {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // skipCurrentElement consumes a skipped element's own end tag, so each end tag
                // seen here matches a pushed state.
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
            // Checked before pushing and counting the root, so at most 64 levels of open elements
            // are read.
            if (static_cast<int>(states.size()) >= kMaxDepth)
                throw Refusal{QStringLiteral("元素嵌套超过%1层").arg(kMaxDepth)};
            const QXmlStreamAttributes attributes = xml.attributes();
            if (!root_seen) {
                if (name != QLatin1String("svg"))
                    throw Refusal{QStringLiteral("根元素是<%1>，不是<svg>").arg(name)};
                root_seen = true;
                // Read as two points: "0 0 24 24" gives origin (0, 0) and size 24 × 24. Any other
                // count of numbers, or a width or height of 0 or less, is refused.
                const QStringView box = attributes.value(QLatin1String("viewBox"));
                if (!box.isNull()) {
                    const QList<QPointF> corners = Points(box.toString());
                    if (corners.size() != 2 || corners[1].x() <= 0 || corners[1].y() <= 0)
                        throw Refusal{QStringLiteral("viewBox=“%1”无法读取").arg(box.toString())};
                    picture.view_box_ = QRectF(corners[0], QSizeF(corners[1].x(), corners[1].y()));
                }
                // Percentages and absent sizes fall back to the viewBox size, so a 24 × 24 viewBox
                // without width gives a picture of 24 × 24 px.
                const auto side = [&](const char *attribute, double fallback) {
                    const QStringView text = attributes.value(QLatin1String(attribute));
                    return text.isEmpty() || text.endsWith(u'%') ? fallback
                                                                 : Length(text, QString::fromLatin1(attribute));
                };
                picture.size_ =
                    QSizeF(side("width", picture.view_box_.width()), side("height", picture.view_box_.height()));
                // Without a viewBox, the user space is the width and height themselves:
                // width="100mm" height="50mm" gives about 377.95 × 188.98.
                if (picture.view_box_.isEmpty())
                    picture.view_box_ = QRectF(QPointF(), picture.size_);
                bool displayed = true;
                states.push_back(StateOf(State(), attributes, name, &displayed));
                // A transform on the root is parsed, and refused if unreadable, but then dropped;
                // the root's paint properties still reach its children, and its display is not
                // consulted.
                states.back().transform = QTransform(); // the root has no transform of its own
                continue;
            }
            bool displayed = true;
            State state = StateOf(states.back(), attributes, name, &displayed);
            // display="none" drops the element together with all its descendants, unlike
            // visibility, which only keeps the element itself from drawing.
            if (!displayed) {
                xml.skipCurrentElement();
                continue;
            }
            if (IsShape(name)) {
                const QPainterPath outline = ShapePath(name, attributes);
                if (!state.hidden && !outline.isEmpty())
                    picture.shapes_.push_back(Painted(outline, state));
            } else if (name != QLatin1String("g") && name != QLatin1String("a")) {
                throw Refusal{QStringLiteral("用了本程序不画的元素<%1>").arg(name)};
            }
            // Pushed for shapes too, so that their end tags pop a matching entry.
            states.push_back(std::move(state));
        }
        // Malformed XML is reported with the reader's line number and message.
        if (xml.hasError())
            throw Refusal{QStringLiteral("XML第%1行有错：%2").arg(xml.lineNumber()).arg(xml.errorString())};
        if (!root_seen)
            throw Refusal{QStringLiteral("没有<svg>元素")};
        // A picture with no size cannot be fitted anywhere, so it is refused.
        if (picture.size_.isEmpty())
            throw Refusal{QStringLiteral("没有大小（width、height或viewBox）")};
    } catch (const Refusal &refusal) {
        *reason = refusal.reason;
        return std::nullopt;
    }
    return picture;
}

// Fits the viewBox uniformly into target, centred. A 24 × 24 viewBox in a 100 × 50 rect is scaled
// by 50/24 ≈ 2.08, leaving 25 units free on each side horizontally.
void SvgPicture::Render(QPainter &painter, const QRectF &target) const
{
    // An empty target or viewBox draws nothing, which also keeps the scale from dividing by zero.
    if (target.isEmpty() || view_box_.isEmpty())
        return;
    const double scale = std::min(target.width() / view_box_.width(), target.height() / view_box_.height());
    QTransform fit;
    fit.translate(target.center().x(), target.center().y());
    fit.scale(scale, scale);
    fit.translate(-view_box_.center().x(), -view_box_.center().y());
    // save and restore put back the caller's transform, opacity and hints, which the loop changes
    // for every shape.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QTransform world = painter.worldTransform();
    const double opacity = painter.opacity();
    for (const Shape &shape : shapes_) {
        // Shape coordinates pass through the element's accumulated transform, then the viewBox
        // fit, then the caller's world transform.
        painter.setWorldTransform(shape.transform * fit * world);
        // Multiplies the caller's opacity: a painter already at 0.5 draws a shape of opacity 0.4
        // at 0.2.
        painter.setOpacity(opacity * shape.opacity);
        // The fill is painted first and the stroke over it, so half of each stroke covers the
        // fill's edge.
        if (shape.fill)
            painter.fillPath(shape.path, *shape.fill);
        if (shape.stroke)
            painter.strokePath(shape.path, *shape.stroke);
    }
    painter.restore();
}

} // namespace rebound::report
