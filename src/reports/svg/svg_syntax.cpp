/*
 * Reads SVG attribute text into Qt values. A small scanner pulls numbers, arc flags and letters
 * off the front of a text, passing over spaces and commas, and the transform, path, number-list
 * and point-list readers call it in a loop until the text is used up. Path arcs go through ArcTo,
 * which turns SVG's endpoint form into a centre and two angles and then into cubic Béziers.
 * Lengths, colours and fractions are read whole with Qt's own conversions. Every reader reports
 * text it cannot read by throwing SvgRefusal, so a caller gets a whole value or a refusal, never a
 * partial path or transform.
 */
#include "reports/svg/svg_syntax.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rebound::report::svg {
namespace {

// Numbers in SVG's own syntax, read from the front of a text.
class Scanner {
public:
    explicit Scanner(QStringView text) : text_(text) {}

    // Spaces and commas count alike, and any run of them may come between items, so "1,,2" reads
    // as two numbers.
    void SkipSeparators()
    {
        while (at_ < text_.size() && (text_[at_].isSpace() || text_[at_] == u','))
            ++at_;
    }
    bool AtEnd()
    {
        SkipSeparators();
        return at_ >= text_.size();
    }
    // At the end this returns a null QChar, which fails every letter, digit and bracket test, so
    // callers need not ask AtEnd first.
    QChar Peek()
    {
        SkipSeparators();
        return at_ < text_.size() ? text_[at_] : QChar();
    }
    // Takes no separators; it follows a Peek, which has already passed over them.
    void Skip() { ++at_; }
    // A lone sign or dot counts as a start here; Number then refuses it if no digit follows.
    bool AtNumber()
    {
        const QChar c = Peek();
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    // Takes the longest number SVG allows, so a second dot or a sign ends it: "1.5.5" reads as 1.5
    // then 0.5, and "3-4" as 3 then -4.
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
        // The exponent is taken only when a digit follows the e and its optional sign, so "2e" or
        // "2em" ends the number at 2 and leaves the e for the next reader.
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
        // No digits covers a bare "-", "." or an empty rest; the refusal quotes at most 12
        // characters from where the number began.
        if (!digits || !ok || !std::isfinite(value))
            throw SvgRefusal{QStringLiteral("数字“%1”无法读取").arg(text_.mid(start, 12).toString())};
        return value;
    }
    // An arc's flag: one digit, which may touch the next number.
    bool Flag()
    {
        // Exactly one character is consumed, so after an arc's radii and angle the text "0110"
        // gives flags 0 and 1 and then the number 10.
        const QChar c = Peek();
        if (c != u'0' && c != u'1')
            throw SvgRefusal{QStringLiteral("路径的圆弧标志无法读取")};
        ++at_;
        return c == u'1';
    }

private:
    QStringView text_;
    qsizetype at_ = 0;
};

// Appends an elliptical arc from `from` to `to` as cubic Béziers (the
// endpoint parameterisation of SVG's arc command).
void ArcTo(QPainterPath &path, QPointF from, double rx, double ry, double angle, bool large, bool sweep, QPointF to)
{
    // An arc whose ends coincide adds nothing at all.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A zero radius makes the arc a straight line to its end.
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = angle * std::numbers::pi / 180;
    const double c = std::cos(phi), s = std::sin(phi);
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    // Half the chord, rotated into the ellipse's own axes.
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the radii are too small to span the chord; scaling both by the square root of lambda
    // makes the ellipse just reach, with its centre on the chord's midpoint.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // The clamp at 0 keeps rounding after that scaling from taking the root of a tiny negative
    // number.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    // Of the two possible centres, the negative root is taken when the large-arc and sweep flags
    // are equal.
    if (large == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (from.x() + to.x()) / 2;
    const double cy = s * cx1 + c * cy1 + (from.y() + to.y()) / 2;
    const auto angle_of = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta = angle_of(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    // From (0,0) to (2,0) with rx = ry = 1, angle 0 and both flags 0: x1 = -1, y1 = 0, lambda = 1,
    // factor = 0, centre (1,0); theta = π and delta = π, which the lines below turn into -π
    // because sweep is 0.
    double delta = angle_of((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    // Each piece spans at most a quarter turn; the small subtraction keeps an exact quarter from
    // rounding up to two pieces, so delta = π/2 gives 1 piece and delta = -π gives 2.
    const int pieces = static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9));
    const double step = delta / pieces;
    // The Bézier handle length per radian of tangent; for a quarter-turn piece k is about 0.552.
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
        // The last piece ends exactly on `to`, so rounding in cos and sin leaves no gap before the
        // next segment.
        const QPointF end = i + 1 == pieces ? to : point(t1);
        path.cubicTo(point(t0) + k * tangent(t0), point(t1) - k * tangent(t1), end);
    }
}

} // namespace

// A two-letter unit suffix sets the scale: "10mm" gives about 37.8 and "12pt" gives 16. Any other
// suffix, such as "%" or "em", stays in the number and fails to convert, so it is refused; a space
// between number and unit is allowed.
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
        throw SvgRefusal{QStringLiteral("长度%1=“%2”无法读取").arg(what, trimmed)};
    return value * scale;
}

double LengthAttribute(const QXmlStreamAttributes &attributes, const char *name, double fallback)
{
    const QStringView text = attributes.value(QLatin1String(name));
    // An absent and an empty attribute both give `fallback`; a present one is read and refused if
    // bad, never quietly defaulted.
    return text.isEmpty() ? fallback : Length(text, QString::fromLatin1(name));
}

QColor Colour(const QString &text, const QColor &current, const QString &what)
{
    const QString value = text.trimmed();
    if (value == QLatin1String("currentColor"))
        return current;
    if (value.startsWith(QLatin1String("url(")))
        throw SvgRefusal{QStringLiteral("%1用了渐变或图案（%2），本程序只画纯色").arg(what, value)};
    // The prefix is matched without regard to case; the text between "rgb(" and ")" is split on
    // commas and each part read as 0–255 or as a percentage.
    if (value.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive) && value.endsWith(u')')) {
        const QStringList parts = value.mid(4, value.size() - 5).split(u',');
        if (parts.size() == 3) {
            int channels[3];
            for (int i = 0; i < 3; ++i) {
                const QString part = parts[i].trimmed();
                bool ok = false;
                // A percentage is scaled by 2.55, and the clamp below bounds each channel:
                // "rgb(50%, 0, 300)" gives 128, 0, 255.
                const double number = part.endsWith(u'%') ? part.chopped(1).toDouble(&ok) * 2.55 : part.toDouble(&ok);
                if (!ok)
                    throw SvgRefusal{QStringLiteral("%1的颜色“%2”无法读取").arg(what, value)};
                channels[i] = static_cast<int>(std::lround(std::clamp(number, 0.0, 255.0)));
            }
            return QColor(channels[0], channels[1], channels[2]);
        }
    }
    // #rgb, #rrggbb and SVG's colour keywords, which QColor knows by name
    // (QColor also takes forms SVG has not, with an alpha: not those).
    const bool hex = value.startsWith(u'#');
    const QColor colour = QColor::fromString(value);
    // The length check limits hex to "#rgb" and "#rrggbb", refusing forms with alpha such as
    // "#rrggbbaa" that QColor would take.
    if (!colour.isValid() || (hex && value.size() != 4 && value.size() != 7))
        throw SvgRefusal{QStringLiteral("%1的颜色“%2”无法读取").arg(what, value)};
    return colour;
}

// Values outside 0–1 are clamped, not refused: "1.5" gives 1 and "-0.2" gives 0; "50%" does not
// convert and is refused.
double Fraction(const QString &text, const QString &what)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw SvgRefusal{QStringLiteral("%1=“%2”无法读取").arg(what, text)};
    return std::clamp(value, 0.0, 1.0);
}

// Each item is a name and a bracketed list of numbers with optional commas; an empty text gives
// the identity, and a wrong count such as "rotate(30, 5)" is refused.
QTransform Transform(const QString &text)
{
    QTransform result;
    Scanner scan(text);
    while (!scan.AtEnd()) {
        QString name;
        while (!scan.AtEnd() && scan.Peek().isLetter()) {
            name += scan.Peek();
            scan.Skip();
        }
        if (scan.Peek() != u'(')
            throw SvgRefusal{QStringLiteral("变换“%1”无法读取").arg(text)};
        scan.Skip();
        QList<double> values;
        while (scan.AtNumber())
            values << scan.Number();
        if (scan.Peek() != u')')
            throw SvgRefusal{QStringLiteral("变换“%1”无法读取").arg(text)};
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
            // Moves the centre to the origin, rotates by the angle in degrees and moves the centre
            // back.
            step.translate(cx, cy).rotate(values[0]).translate(-cx, -cy);
        } else if (name == QLatin1String("skewX") && n == 1)
            step.shear(std::tan(values[0] * std::numbers::pi / 180), 0);
        else if (name == QLatin1String("skewY") && n == 1)
            step.shear(0, std::tan(values[0] * std::numbers::pi / 180));
        else
            throw SvgRefusal{QStringLiteral("变换“%1”无法读取").arg(text)};
        // The list applies right to left: the last names the innermost.
        result = step * result;
    }
    // For "translate(10) scale(2)" the result maps (1,0) by scaling to (2,0) and then translating
    // to (12,0).
    return result;
}

// Builds the path segment by segment; an empty text gives an empty path.
QPainterPath PathData(const QString &data)
{
    QPainterPath path;
    Scanner scan(data);
    // The current pen point, the start of the subpath that Z returns to, and the last control
    // point for S and T to reflect.
    QPointF current, start, last_control;
    QChar command, previous;
    while (!scan.AtEnd()) {
        // A letter starts a new command; bare numbers repeat the last one, so "M10 10 20 20" moves
        // and then draws a line.
        if (scan.Peek().isLetter()) {
            command = scan.Peek();
            scan.Skip();
        } else if (command.isNull()) {
            throw SvgRefusal{QStringLiteral("路径数据不以命令开始")};
        } else if (command == u'M') {
            command = u'L'; // further pairs after a move are lines
        } else if (command == u'm') {
            command = u'l';
        }
        const bool relative = command.isLower();
        // The origin is fixed before any pair is read, so all points of one relative C or Q
        // measure from where that segment began.
        const QPointF origin = relative ? current : QPointF();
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
            // An absolute H adds to 0, so only the relative form keeps the old x.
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
            // Radii, then the rotation in degrees, then the two flags, then the end point.
            const double rx = scan.Number(), ry = scan.Number(), angle = scan.Number();
            const bool large = scan.Flag(), sweep = scan.Flag();
            const QPointF to = pair();
            ArcTo(path, current, rx, ry, angle, large, sweep, to);
            current = to;
        } else {
            throw SvgRefusal{QStringLiteral("路径命令“%1”无法识别").arg(command)};
        }
        // The letter is kept with its case, so the S and T checks above compare it through
        // toUpper.
        previous = command;
        if (upper == u'Z')
            command = QChar(); // a number after Z needs a command of its own
    }
    return path;
}

// An empty text gives an empty list; anything that is not a number is refused.
QList<double> Numbers(const QString &text)
{
    QList<double> numbers;
    Scanner scan(text);
    while (!scan.AtEnd())
        numbers << scan.Number();
    return numbers;
}

// Numbers are taken two at a time; an odd count leaves the last Number with no digits, so it is
// refused.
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

} // namespace rebound::report::svg
