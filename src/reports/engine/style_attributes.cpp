/*
 * Reads the style attributes of the current start tag into a CellStyle. Only the fields whose
 * attribute is present change, so whatever an outer level handed down stays for the rest.
 * Attributes are checked one after another in a fixed order, and the first bad value ends the
 * reading with cur.Fail and a reason listing the accepted forms. Fields set before that point stay
 * changed. StyleAttributeNames holds the eleven names read here. "height", which is read only for
 * callers that pass height_mm, is not among them.
 */
#include "reports/engine/style_attributes.h"

namespace rebound::report {

// A function-local static, built once on the first call and returned by reference, so callers may
// keep the reference.
const QSet<QString> &StyleAttributeNames()
{
    static const QSet<QString> names = {"font",    "align", "valign",       "fit",        "border", "border-width",
                                        "padding", "color", "border-color", "background", "empty"};
    return names;
}

namespace {

// "#1f4e79", "#fff" or a colour name such as "navy"; "none" only where no
// colour is allowed (backgrounds).
bool ReadColor(XmlCursor &cur, const char *name, bool none_allowed, QColor *out)
{
    // An absent attribute leaves `out` as it was and counts as success.
    if (!cur.HasAttr(name))
        return true;
    const QString v = cur.Attr(name).trimmed();
    // "none" stores a default, invalid QColor, which is how a background with no colour is
    // recorded.
    if (none_allowed && v == QLatin1String("none")) {
        *out = QColor();
        return true;
    }
    // isValidColorName screens the text first, so any form QColor does not know becomes an invalid
    // colour and leads to the refusal below.
    const QColor color = QColor::isValidColorName(v) ? QColor::fromString(v) : QColor();
    if (!color.isValid()) {
        return cur.Fail(cur.Here(),
                        QStringLiteral("属性 %1=\"%2\" 不是颜色：写 #RRGGBB（如 #1F4E79）或颜色名（如 navy）%3")
                            .arg(QLatin1String(name), v, none_allowed ? QStringLiteral("，或 none") : QString()));
    }
    *out = color;
    return true;
}

} // namespace

// `fonts` is the template's font list, and a cell's font is stored as an index into it; the result
// is false at the first attribute that fails.
bool ReadStyleAttributes(XmlCursor &cur, const QList<FontDef> &fonts, CellStyle *style, double *height_mm)
{
    CellStyle &s = *style;
    if (cur.HasAttr("font")) {
        const QString id = cur.Attr("font").trimmed();
        // The loop does not stop at the first match, so if two fonts share an id the later one is
        // used.
        int index = -1;
        for (int i = 0; i < fonts.size(); ++i) {
            if (fonts[i].id == id)
                index = i;
        }
        if (index < 0)
            return cur.Fail(cur.Here(), QStringLiteral("字体“%1”没有在 <fonts> 里定义").arg(id));
        s.font = index;
    }
    if (cur.HasAttr("align")) {
        const QString v = cur.Attr("align").trimmed();
        if (v == QLatin1String("left")) {
            s.align = HAlign::Left;
        } else if (v == QLatin1String("center")) {
            s.align = HAlign::Center;
        } else if (v == QLatin1String("right")) {
            s.align = HAlign::Right;
        } else {
            return cur.Fail(cur.Here(), QStringLiteral("align 应是 left、center 或 right"));
        }
    }
    if (cur.HasAttr("valign")) {
        const QString v = cur.Attr("valign").trimmed();
        if (v == QLatin1String("top")) {
            s.valign = VAlign::Top;
        } else if (v == QLatin1String("middle")) {
            s.valign = VAlign::Middle;
        } else if (v == QLatin1String("bottom")) {
            s.valign = VAlign::Bottom;
        } else {
            return cur.Fail(cur.Here(), QStringLiteral("valign 应是 top、middle 或 bottom"));
        }
    }
    if (cur.HasAttr("fit")) {
        const QString v = cur.Attr("fit").trimmed();
        if (v == QLatin1String("wrap")) {
            s.fit = Fit::Wrap;
        } else if (v == QLatin1String("shrink")) {
            s.fit = Fit::Shrink;
        } else if (v == QLatin1String("clip")) {
            s.fit = Fit::Clip;
        } else {
            return cur.Fail(cur.Here(), QStringLiteral("fit 应是 wrap、shrink 或 clip"));
        }
    }
    if (cur.HasAttr("border")) {
        Borders b;
        // Words apply left to right from an empty set: "left top" sets two sides, "none left"
        // leaves only left, and "left all" ends with all four.
        const QStringList parts = cur.Attr("border").split(u' ', Qt::SkipEmptyParts);
        for (const QString &p : parts) {
            if (p == QLatin1String("all")) {
                b = Borders{true, true, true, true};
            } else if (p == QLatin1String("none")) {
                b = Borders{};
            } else if (p == QLatin1String("left")) {
                b.left = true;
            } else if (p == QLatin1String("top")) {
                b.top = true;
            } else if (p == QLatin1String("right")) {
                b.right = true;
            } else if (p == QLatin1String("bottom")) {
                b.bottom = true;
            } else {
                return cur.Fail(cur.Here(),
                                QStringLiteral("border 的“%1”不认识：可用 all、none、left、top、right、bottom").arg(p));
            }
        }
        // The whole set replaces the inherited one, so sides not named are off even where an outer
        // level had them.
        s.borders = b;
    }
    // The bounds 0.1 and 5 are passed to cur.Number, which writes into borderWidthPt.
    if (cur.HasAttr("border-width") && !cur.Number("border-width", 0.1, 5, &s.borderWidthPt))
        return false;
    if (cur.HasAttr("padding")) {
        const QStringList parts = cur.Attr("padding").split(u' ', Qt::SkipEmptyParts);
        // One value sets both directions and two set vertical then horizontal. "2" gives 2 mm all
        // round, and "1 3" gives 1 mm top and bottom and 3 mm left and right. An empty value or
        // three values fail here.
        bool ok1 = parts.size() == 1 || parts.size() == 2, ok2 = true;
        const double v = ok1 ? parts.first().toDouble(&ok1) : 0;
        // With one value, h copies v; a bad second number clears ok2.
        const double h = parts.size() == 2 ? parts.last().toDouble(&ok2) : v;
        // Both values must lie in 0 to 20 mm inclusive.
        if (!ok1 || !ok2 || !(v >= 0 && v <= 20) || !(h >= 0 && h <= 20)) {
            return cur.Fail(cur.Here(), QStringLiteral("padding 应是一个或两个 0 到 20 之间的毫米数（上下 左右）"));
        }
        s.paddingVMm = v;
        s.paddingHMm = h;
    }
    // Text and border colours must be real colours; only the background may be "none".
    if (!ReadColor(cur, "color", false, &s.color) || !ReadColor(cur, "border-color", false, &s.borderColor) ||
        !ReadColor(cur, "background", true, &s.background)) {
        return false;
    }
    if (cur.HasAttr("empty")) {
        const QString v = cur.Attr("empty").trimmed();
        if (v != QLatin1String("hide") && v != QLatin1String("show"))
            return cur.Fail(cur.Here(), QStringLiteral("empty 应是 hide 或 show"));
        // Stored as a flag: "hide" sets it and "show" clears it, so an inner level can undo an
        // outer "hide".
        s.hideEmpty = v == QLatin1String("hide");
    }
    // height_mm is null for cells, so their height attribute is not read here; for rows the bounds
    // are 0 to 500.
    if (height_mm && cur.HasAttr("height") && !cur.Number("height", 0, 500, height_mm))
        return false;
    return true;
}

} // namespace rebound::report
