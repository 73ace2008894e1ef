/*
 * Draws one laid-out page on any QPainter by mapping the page's layout units onto a target
 * rectangle, then painting its cells in passes: backgrounds, borders, pictures, then text at the
 * baselines the layout stored. Fonts are built once per font, size and face and reused for the
 * rest of the page. The painter's state is saved and restored around the page, so the caller's
 * transform and pen are unchanged afterwards.
 */
#include "reports/engine/page_painter.h"

#include <QFont>
#include <QHash>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "reports/engine/report_font.h"

namespace rebound::report {
namespace {

// device_per_unit is device pixels per layout unit: a 2-unit border at 0.5 pixels per unit comes
// to 1 pixel, under 1.5, so it takes a cosmetic pen.
void DrawBorders(QPainter &painter, const PageCell &cell, double device_per_unit)
{
    if (!cell.borders.Any())
        return;
    QPen pen(cell.borderColor);
    // On a coarse device (the screen) a line under one and a half pixels is
    // drawn exactly one pixel wide: thinner it would vanish or turn grey,
    // a fraction above one it would come out one or two pixels by position.
    if (cell.borderWidth * device_per_unit < 1.5) {
        // A cosmetic pen of width 0 is one device pixel wide whatever the transform.
        pen.setWidthF(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(cell.borderWidth);
    }
    // Square caps stretch each side by half the pen width, so adjoining sides meet at the corners.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const QRectF &r = cell.rect;
    if (cell.borders.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (cell.borders.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (cell.borders.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (cell.borders.right)
        painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

void paintPage(QPainter &painter, const Document &doc, int page_index, const QRectF &target)
{
    // An index outside the document's pages draws nothing.
    if (page_index >= 0 && page_index < doc.pages.size())
        paintPage(painter, doc, doc.pages[page_index], target);
}

void paintPage(QPainter &painter, const Document &doc, const Page &page, const QRectF &target)
{
    // An empty page size would make the scale below divide by zero.
    if (doc.pageSize.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / doc.pageSize.width(), target.height() / doc.pageSize.height());
    const QTransform &t = painter.deviceTransform();
    // The square root of the determinant is the mean of the two scales: 2 across and 8 down give a
    // determinant of 16 and so 4 device units per layout unit.
    const double device_per_unit = std::sqrt(std::abs(t.determinant()));

    // Backgrounds, then borders without antialiasing so that thin lines stay
    // crisp on screen, then pictures and text on top.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PageCell &cell : page.cells) {
        // Invalid or fully transparent backgrounds are skipped.
        if (cell.background.isValid() && cell.background.alpha() > 0)
            painter.fillRect(cell.rect, cell.background);
    }
    for (const PageCell &cell : page.cells)
        DrawBorders(painter, cell, device_per_unit);

    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageCell &cell : page.cells) {
        if (cell.image >= 0 && cell.image < doc.images.size() && doc.images[cell.image])
            doc.images[cell.image]->Paint(painter, cell.imageRect.translated(cell.rect.topLeft()));
    }

    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QHash<quint64, QFont> fonts;
    // The key packs the font index above bit 40, the face's low eight bits at bits 32 to 39 and
    // the pixel size below: font 2, face 1, size 40 give (2<<40)|(1<<32)|40.
    auto font_for = [&](int font_index, int pixel_size, int face) -> const QFont & {
        const quint64 key = (static_cast<quint64>(font_index) << 40) | (static_cast<quint64>(face & 0xff) << 32) |
                            static_cast<quint32>(pixel_size);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            // With no fonts in the document, a default FontDef stands in for every index.
            const FontDef def = doc.fonts.isEmpty() ? FontDef{} : doc.fonts[font_index];
            it = fonts.insert(key, MakeReportFont(def, pixel_size, face));
        }
        return it.value();
    };
    for (const PageCell &cell : page.cells) {
        if (cell.lines.isEmpty())
            continue;
        // Clamped into the font list, or 0 when it is empty.
        const int font_index = std::clamp(cell.font, 0, std::max(0, static_cast<int>(doc.fonts.size()) - 1));
        painter.setPen(cell.color.isValid() ? cell.color : QColor(Qt::black));
        // The clip is intersected with the painter's current one and undone by the restore after
        // the cell's lines.
        if (cell.clip) {
            painter.save();
            painter.setClipRect(cell.clipRect, Qt::IntersectClip);
        }
        for (const TextLine &line : cell.lines) {
            if (line.text.isEmpty())
                continue;
            const QPointF origin = cell.rect.topLeft() + line.baseline;
            if (line.runs.isEmpty()) {
                painter.setFont(font_for(font_index, cell.pixelSize, 0));
                painter.drawText(origin, line.text);
                continue;
            }
            // Each stretch in the face the layout chose for it, where the layout put it.
            for (const TextRun &run : line.runs) {
                painter.setFont(font_for(font_index, cell.pixelSize, run.face));
                // Each run starts run.x from the line's origin on the same baseline.
                painter.drawText(origin + QPointF(run.x, 0), line.text.mid(run.start, run.length));
            }
        }
        if (cell.clip)
            painter.restore();
    }
    painter.restore();
}

} // namespace rebound::report
