/*
 * TextMeasurer turns a cell's text into positioned lines, using pixel sizes in page units, and
 * caches fonts by (font, size, face) and the face chosen for each character. Layout picks the
 * pixel size and the wrap mode from the fit rule, then aligns each line in the width. Lines does
 * the QTextLayout pass and splits each line into runs drawn by fallback faces. NaturalWidth
 * measures the widest unwrapped line for the shrink search. The public entries clamp the font
 * index, so the private helpers they call get an index inside fonts_.
 */
#include "reports/engine/text_layout.h"

#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "reports/engine/report_font.h"

namespace rebound::report {

// An empty list gets one default FontDef so every clamp to 0..size-1 lands on an entry; without it
// the range would be 0..-1.
TextMeasurer::TextMeasurer(const QList<FontDef> &fonts) : fonts_(fonts)
{
    if (fonts_.isEmpty())
        fonts_.append(FontDef{});
}

const QFont &TextMeasurer::Font(int font, int pixel_size, int face)
{
    font = std::clamp(font, 0, static_cast<int>(fonts_.size()) - 1);
    // Packs font index above bit 40, the low 8 bits of face at bits 32–39 and the pixel size in
    // the low 32 bits, so font 1, face 2, 240 px gets its own key; faces above 255 would share
    // keys.
    const quint64 key = (static_cast<quint64>(font) << 40) | (static_cast<quint64>(face & 0xff) << 32) |
                        static_cast<quint32>(pixel_size);
    auto it = cache_.find(key);
    if (it == cache_.end())
        it = cache_.insert(key, MakeReportFont(fonts_[font], pixel_size, face));
    return it.value();
}

double TextMeasurer::LineHeight(int font)
{
    font = std::clamp(font, 0, static_cast<int>(fonts_.size()) - 1);
    // The height comes from laying out an empty text at the font's base size, unwrapped, so it
    // does not depend on any cell's content.
    return Lines(QString(), font, BasePixelSize(fonts_[font]), 1e9, false).height;
}

QList<TextLayoutRun> TextMeasurer::FaceRuns(const QString &text, int font)
{
    QList<TextLayoutRun> runs;
    const QStringList &faces = Faces(font);
    for (int i = 0; i < text.size();) {
        char32_t ch = text[i].unicode();
        int length = 1;
        // A surrogate pair is looked up as one code point and advances i by 2, so a run never
        // splits a pair.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        // Most characters recur in every record: ask the face cache once each.
        const quint64 key = (static_cast<quint64>(font) << 32) | ch;
        auto known = face_of_.constFind(key);
        if (known == face_of_.constEnd())
            known = face_of_.insert(key, InkedFace(faces, ch));
        const int face = known.value();
        // Neighbouring characters with the same face merge: "ab" in face 0 followed by one face-1
        // character gives runs {0,2,0} and {2,1,1}.
        if (!runs.isEmpty() && runs.last().face == face) {
            runs.last().length += length;
        } else {
            runs.append(TextLayoutRun{i, length, face});
        }
        i += length;
    }
    return runs;
}

const QStringList &TextMeasurer::Faces(int font)
{
    auto it = faces_.find(font);
    if (it == faces_.end())
        it = faces_.insert(font, ReportFaces(fonts_[font]));
    return it.value();
}

TextBlock TextMeasurer::Lines(const QString &text, int font, int pixel_size, double width, bool wrap)
{
    QString t = text;
    // A line separator makes QTextLayout start a new line inside the one layout while keeping
    // character offsets unchanged, so run starts still index t.
    t.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(t, Font(font, pixel_size));
    // Characters the first face draws blank go to a face with ink.
    const QList<TextLayoutRun> runs = FaceRuns(t, font);
    QList<QTextLayout::FormatRange> formats;
    for (const TextLayoutRun &run : runs) {
        // Face 0 is the layout's base font, so only the other faces need format ranges.
        if (run.face == 0)
            continue;
        QTextCharFormat format;
        format.setFont(Font(font, pixel_size, run.face), QTextCharFormat::FontPropertiesAll);
        formats.append(QTextLayout::FormatRange{run.start, run.length, format});
    }
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    TextBlock block;
    block.pixelSize = pixel_size;
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Without wrapping, a width of 1e9 keeps each text line on one layout line whatever the
        // cell width; wrapping needs at least 1 unit to make progress.
        line.setLineWidth(wrap ? std::max(width, 1.0) : 1e9);
        line.setPosition(QPointF(0, y));
        QString s = t.mid(line.textStart(), line.textLength());
        // Trailing separators and spaces are dropped from the stored text; the width reported is
        // the layout's natural width.
        s.remove(QChar::LineSeparator);
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        TextLine out{s, QPointF(0, y + line.ascent()), line.naturalTextWidth(), line.ascent(), line.descent(), {}};
        if (!formats.isEmpty()) {
            // The line's share of the face runs, placed where the layout put them.
            const int start = line.textStart();
            // The end uses the trimmed length, so runs that cover only trailing spaces or the
            // separator are left out.
            const int end = start + static_cast<int>(s.size());
            for (const TextLayoutRun &run : runs) {
                const int a = std::max(run.start, start), b = std::min(run.start + run.length, end);
                if (a < b)
                    out.runs.append(TextRun{a - start, b - a, line.cursorToX(a), run.face});
            }
        }
        block.lines.append(out);
        // Lines stack by the layout's line height, and the block height is the sum.
        y += line.height();
    }
    layout.endLayout();
    block.height = y;
    return block;
}

double TextMeasurer::NaturalWidth(const QString &text, int font, int pixel_size)
{
    double w = 0;
    for (const TextLine &l : Lines(text, font, pixel_size, 1e9, false).lines)
        w = std::max(w, l.width);
    return w;
}

TextBlock TextMeasurer::Layout(const QString &text, int font, double width, Fit fit, HAlign align)
{
    font = std::clamp(font, 0, static_cast<int>(fonts_.size()) - 1);
    const int base = BasePixelSize(fonts_[font]);
    TextBlock block;
    if (fit == Fit::Clip) {
        block = Lines(text, font, base, width, false);
        block.clip = true;
    } else if (fit == Fit::Shrink) {
        int size = base;
        double natural = NaturalWidth(text, font, size);
        // A base size already below the minimum is never enlarged: the floor is the smaller of the
        // two.
        const int smallest = std::min(base, kMinShrinkPixelSize);
        if (natural > width && natural > 0) {
            // Scales the size by the overflow: base 240, natural 600, width 400 gives
            // floor(240*400/600) = 160, then re-measures.
            size = std::max(smallest, static_cast<int>(std::floor(size * width / natural)));
            natural = NaturalWidth(text, font, size);
            // Glyph advances do not scale exactly linearly; step down the rest.
            while (natural > width && size > smallest) {
                // Steps of about 2% (at least 1): from 160 the next try is 157.
                size = std::max(smallest, size - std::max(1, size / 50));
                natural = NaturalWidth(text, font, size);
            }
        }
        // Wraps only if the text is still too wide at the smallest size, so no text is lost.
        block = Lines(text, font, size, width, natural > width);
    } else {
        block = Lines(text, font, base, width, true);
    }
    for (TextLine &l : block.lines) {
        // Free space may be negative when a line is wider than the cell; centring then moves the
        // line left of 0.
        const double free = width - l.width;
        if (align == HAlign::Center) {
            l.baseline.rx() += free / 2;
        } else if (align == HAlign::Right) {
            l.baseline.rx() += free;
        }
        // Clipped text never starts left of the cell, so an over-wide line is cut on the right
        // only.
        if (block.clip && l.baseline.x() < 0)
            l.baseline.setX(0);
    }
    return block;
}

} // namespace rebound::report
