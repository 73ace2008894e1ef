/*
 * Lays out a template grid for one record in device units, producing a BandBlock of placed
 * PageCells. Column edges are scaled to the band width, and each row starts from its minimum
 * height or one line of its font. Cell texts are expanded and measured, rows that hide when empty
 * are collapsed, and rows then grow until every cell's text or picture fits. FrameTooTallReason
 * reuses LayoutGrid on the page header and footer, with field values blanked, to explain in
 * Chinese which band or which field leaves too little room for the body.
 */
#include "reports/engine/grid_layout.h"

#include <algorithm>
#include <numeric>

#include "reports/engine/cell_text.h"
#include "reports/engine/units.h"

namespace rebound::report {
namespace {

void AlignBlock(PageCell &cell, const CellDef &def, const TextBlock &block)
{
    const double pad_v = MmToUnits(def.style.paddingVMm);
    const double pad_h = MmToUnits(def.style.paddingHMm);
    // dy is clamped at 0, so text taller than the room starts at the top instead of above it. For
    // example, room 100 with a block of 60 gives dy 20 for Middle and 40 for Bottom.
    const double room = cell.rect.height() - 2 * pad_v;
    double dy = 0;
    if (def.style.valign == VAlign::Middle) {
        dy = (room - block.height) / 2;
    } else if (def.style.valign == VAlign::Bottom) {
        dy = room - block.height;
    }
    dy = std::max(dy, 0.0);
    cell.lines = block.lines;
    for (TextLine &l : cell.lines)
        l.baseline += QPointF(pad_h, pad_v + dy);
    cell.pixelSize = block.pixelSize;
    cell.clip = block.clip;
}

// A picture's size in a cell `width` wide: the template's box, narrowed
// with its aspect kept when the cell is narrower.
QSizeF ImageSize(const CellDef &def, double width)
{
    const double inner = std::max(width - 2 * MmToUnits(def.style.paddingHMm), 1.0);
    QSizeF size(MmToUnits(def.image.widthMm), MmToUnits(def.image.heightMm));
    // Only width is limited. For example, a 50-unit box in a 40-unit inner width is scaled by 0.8
    // on both sides; the height is never clamped to the cell.
    if (size.width() > inner)
        size *= inner / size.width();
    return size;
}

void PlaceImage(PageCell &cell, const CellDef &def)
{
    const QSizeF size = ImageSize(def, cell.rect.width());
    const double pad_v = MmToUnits(def.style.paddingVMm);
    const double pad_h = MmToUnits(def.style.paddingHMm);
    const double room_w = cell.rect.width() - 2 * pad_h, room_h = cell.rect.height() - 2 * pad_v;
    double x = pad_h, y = pad_v;
    if (def.style.align == HAlign::Center) {
        x += (room_w - size.width()) / 2;
    } else if (def.style.align == HAlign::Right) {
        x += room_w - size.width();
    }
    if (def.style.valign == VAlign::Middle) {
        // Vertical offsets are clamped at zero, so a picture taller than the room is drawn from
        // the top padding down.
        y += std::max(0.0, (room_h - size.height()) / 2);
    } else if (def.style.valign == VAlign::Bottom) {
        y += std::max(0.0, room_h - size.height());
    }
    cell.image = def.image.index;
    cell.imageRect = QRectF(QPointF(std::max(x, 0.0), y), size);
}

TextBlock MeasureCell(const CellDef &def, const QString &text, double width, TextMeasurer &measurer)
{
    // A picture cell has no lines; its height is the picture's scaled height.
    if (def.image.index >= 0) {
        TextBlock block;
        block.height = ImageSize(def, width).height();
        return block;
    }
    const double inner = width - 2 * MmToUnits(def.style.paddingHMm);
    // The inner width is kept at 1 or more so that padding wider than the cell still yields a
    // layout.
    return measurer.Layout(text, def.style.font, std::max(inner, 1.0), def.style.fit, def.style.align);
}

} // namespace

bool IsBlankCell(const CellDef &cell, const QString &text)
{
    // Text made only of whitespace counts as blank.
    return cell.image.index < 0 && text.trimmed().isEmpty();
}

QList<bool> HiddenRows(const GridDef &grid, const QList<QString> &texts)
{
    // Each row starts from its own hideEmpty flag. Any cell covering it that spans several rows,
    // has text or a picture, or whose style does not hide when empty then un-hides every row that
    // cell covers.
    QList<bool> hidden(grid.rows.size(), false);
    for (int r = 0; r < grid.rows.size(); ++r)
        hidden[r] = grid.rows[r].hideEmpty;
    for (int i = 0; i < grid.cells.size(); ++i) {
        const CellDef &c = grid.cells[i];
        for (int r = c.row; r < c.row + c.rowSpan && r < hidden.size(); ++r) {
            if (c.rowSpan > 1 || !IsBlankCell(c, texts.value(i)) || !c.style.hideEmpty)
                hidden[r] = false;
        }
    }
    return hidden;
}

void PlaceCellText(PageCell &cell, const CellDef &def, const QString &text, TextMeasurer &measurer)
{
    if (def.image.index >= 0)
        return;
    cell.text = text;
    AlignBlock(cell, def, MeasureCell(def, text, cell.rect.width(), measurer));
}

BandBlock LayoutGrid(const GridDef &grid, BandKind kind, int record, const QStringList *values,
                     const PageNumberTexts &numbers, double width, TextMeasurer &measurer)
{
    BandBlock band;
    // A grid without rows gives a band of height 0 with no cells.
    if (grid.rows.isEmpty())
        return band;

    // Column edges; the widths fill `width` exactly.
    const double total_mm = std::accumulate(grid.columnWidthsMm.begin(), grid.columnWidthsMm.end(), 0.0);
    QList<double> x{0};
    for (double w : grid.columnWidthsMm)
        x.append(x.last() + (total_mm > 0 ? w * width / total_mm : 0));
    // Spans that reach past the last column are cut at the last edge.
    auto span_width = [&](const CellDef &c) {
        const int last = std::min<int>(c.column + c.colSpan, static_cast<int>(x.size()) - 1);
        return x[last] - x[std::min<int>(c.column, last)];
    };

    QList<double> row_height;
    for (const RowDef &row : grid.rows) {
        row_height.append(row.minHeightMm > 0 ? MmToUnits(row.minHeightMm)
                                              : measurer.LineHeight(row.font) + 2 * MmToUnits(row.paddingVMm));
    }

    QList<TextBlock> blocks;
    QList<QString> texts;
    for (const CellDef &c : grid.cells) {
        // Fields and page numbers are expanded for this record before measuring.
        texts.append(ExpandText(c.text, values, numbers.page, numbers.pages));
        blocks.append(MeasureCell(c, texts.last(), span_width(c), measurer));
    }
    // empty="hide": a cell without text draws no lines or background; a row
    // whose cells are all such takes no room at all.
    auto blank = [&](int i) { return IsBlankCell(grid.cells[i], texts[i]); };
    const QList<bool> collapsed = HiddenRows(grid, texts);
    for (int r = 0; r < row_height.size(); ++r) {
        if (collapsed[r])
            row_height[r] = 0;
    }
    auto needed = [&](int i) {
        // Cells in a collapsed row need no height, so they cannot reopen it.
        return collapsed[grid.cells[i].row] ? 0.0 : blocks[i].height + 2 * MmToUnits(grid.cells[i].style.paddingVMm);
    };
    // Single-row cells first, then cells spanning more rows, shortest span
    // first, each pushing down the last row it covers when it needs more.
    QList<int> order(grid.cells.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps written order within one span length, so single-row cells settle their
    // rows before spanning cells add only their shortfall. For example, rows of 10 and 10 with a
    // rowspan-2 cell needing 35 make the second row 25.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return grid.cells[a].rowSpan < grid.cells[b].rowSpan; });
    for (int i : order) {
        const CellDef &c = grid.cells[i];
        double have = 0;
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            have += row_height[r];
        const double need = needed(i);
        if (need > have)
            row_height[c.row + c.rowSpan - 1] += need - have;
    }

    QList<double> y{0};
    for (double h : row_height)
        y.append(y.last() + h);
    // The band height is the sum of the final row heights.
    band.height = y.last();

    for (int i = 0; i < grid.cells.size(); ++i) {
        const CellDef &c = grid.cells[i];
        PageCell cell;
        cell.band = kind;
        cell.record = record;
        cell.row = c.row;
        cell.column = c.column;
        cell.rowSpan = c.rowSpan;
        cell.colSpan = c.colSpan;
        // A cell's rect runs from its first row's top edge to the edge below its last row.
        cell.rect = QRectF(x[c.column], y[c.row], span_width(c), y[c.row + c.rowSpan] - y[c.row]);
        cell.text = texts[i];
        cell.font = c.style.font;
        cell.borders = c.style.borders;
        cell.borderWidth = PointsToUnits(c.style.borderWidthPt);
        cell.color = c.style.color;
        cell.borderColor = c.style.borderColor;
        cell.background = c.style.background;
        // Blank cells that hide when empty lose their borders and background.
        if (c.style.hideEmpty && blank(i)) {
            cell.borders = Borders{};
            cell.background = QColor();
        }
        // A picture cell shows no text even when its template text expands to some.
        if (c.image.index >= 0) {
            cell.text.clear();
            PlaceImage(cell, c);
        } else {
            AlignBlock(cell, c, blocks[i]);
        }
        const double half = cell.borderWidth / 2;
        // Contents are clipped half a border width inside the rect, so they do not paint over the
        // cell's border line.
        cell.clipRect = cell.rect.adjusted(half, half, -half, -half);
        band.cells.append(cell);
        // sources point into grid.cells, so the GridDef must outlive the returned band.
        band.sources.append(&c);
        band.cut.append(false);
    }
    return band;
}

namespace {

// The room a page header and footer of heights `header` and `footer` leave
// the body, with the spaces between them and it.
double BodyRoom(const Template &tpl, double content_height, double header, double footer)
{
    double room = content_height;
    // A band's gap to the body is subtracted only when that band has height.
    if (header > 0)
        room -= header + MmToUnits(tpl.pageHeader.spaceMm);
    if (footer > 0)
        room -= footer + MmToUnits(tpl.pageFooter.spaceMm);
    return room;
}

// "页眉高 180 毫米", "页脚高 …", or both.
QString BandHeights(const BandBlock &ph, const BandBlock &pf)
{
    QStringList parts;
    // Heights are printed in whole millimetres.
    if (ph.height > 0)
        parts << QStringLiteral("页眉高 %1 毫米").arg(QString::number(UnitsToMm(ph.height), 'f', 0));
    if (pf.height > 0)
        parts << QStringLiteral("页脚高 %1 毫米").arg(QString::number(UnitsToMm(pf.height), 'f', 0));
    return parts.join(QStringLiteral("，"));
}

// A share above `above` percent, with as many decimals as it takes not to
// read as `above` or less.
QString Percent(double used, double above)
{
    // Adds decimals until the text reads above `above`, with at most 3. For example, with above at
    // 75, a used value of 75.3 prints "75.3", not "75".
    for (int decimals = 0;; ++decimals) {
        const QString text = QString::number(used, 'f', decimals);
        if (text.toDouble() > above || decimals == 3)
            return text;
    }
}

QString BandWord(bool header, bool footer)
{
    // With neither flag set, this falls through to the footer word.
    return header && footer ? QStringLiteral("页眉和页脚") : header ? QStringLiteral("页眉") : QStringLiteral("页脚");
}

} // namespace

QString FrameTooTallReason(const Template &tpl, const BandBlock &ph, const BandBlock &pf, int record,
                           const QStringList *values, const PageNumberTexts &numbers, QSizeF content, double min_share,
                           TextMeasurer &measurer)
{
    const double height = content.height();
    const auto fits = [&](double header, double footer) {
        // The body fits when its room is at least min_share of the content height.
        return BodyRoom(tpl, height, header, footer) >= height * min_share;
    };
    // The page header and footer heights with `texts` in their fields.
    const auto heights = [&](const QStringList *texts) {
        return std::pair{
            LayoutGrid(tpl.pageHeader.grid, BandKind::PageHeader, record, texts, numbers, content.width(), measurer)
                .height,
            LayoutGrid(tpl.pageFooter.grid, BandKind::PageFooter, record, texts, numbers, content.width(), measurer)
                .height};
    };
    const QString bands = BandWord(ph.height > 0, pf.height > 0);
    // used is the share of the content height taken by the bands as passed in, spacing included.
    const double used = 100 - BodyRoom(tpl, height, ph.height, pf.height) / height * 100;
    const QString share =
        used >= 100 ? QStringLiteral("%1比版心（页边距以内）还高，报表印不下").arg(bands)
                    : QStringLiteral("%1连同间距占去了版心（页边距以内）的 %2%，超过四分之三，正文不到四分之一页，"
                                     "报表印不下")
                          .arg(bands, Percent(used, 100 * (1 - min_share)));
    // The fields with text in the two bands, each once, in order, and in which band.
    struct Printed {
        int field;
        bool header;
        bool footer;
    };
    QList<Printed> printed;
    for (const BandBlock *band : {&ph, &pf}) {
        for (const CellDef *def : band->sources) {
            for (const TextPiece &piece : def->text) {
                // Only field pieces whose value is in range and non-empty count. Each field is
                // listed once, with the bands it appears in.
                if (piece.kind != TextPiece::Kind::Field || !values || piece.field < 0 ||
                    piece.field >= values->size() || values->at(piece.field).isEmpty())
                    continue;
                auto it = std::find_if(printed.begin(), printed.end(),
                                       [&](const Printed &p) { return p.field == piece.field; });
                if (it == printed.end()) {
                    printed.append(Printed{piece.field, false, false});
                    it = printed.end() - 1;
                }
                (band == &ph ? it->header : it->footer) = true;
            }
        }
    }
    // First all printed fields are cleared together. If the bands still do not fit, no field text
    // is to blame, and the advice goes to the bands.
    if (values && !printed.isEmpty()) {
        QStringList bare = *values;
        for (const Printed &p : printed)
            bare[p.field].clear();
        const auto [bare_header, bare_footer] = heights(&bare);
        if (fits(bare_header, bare_footer)) {
            // The longest field whose text alone makes the bands too tall.
            const Printed *cause = nullptr;
            // Clears one field at a time. Among fields whose clearing alone makes the body fit,
            // the longest value is chosen, and on a tie the first one found.
            for (const Printed &p : printed) {
                QStringList without = *values;
                without[p.field].clear();
                const auto [header, footer] = heights(&without);
                if (fits(header, footer) && (!cause || values->at(p.field).size() > values->at(cause->field).size()))
                    cause = &p;
            }
            if (cause) {
                return QStringLiteral("字段“%1”的内容太长（%2 个字）：%3，%4；请缩短它或换用%5里不印它的模版")
                    .arg(tpl.fields.value(cause->field))
                    .arg(values->at(cause->field).size())
                    .arg(BandHeights(ph, pf), share, BandWord(cause->header, cause->footer));
            }
            // No single field is enough, but all of them together are, so every printed field is
            // named.
            QStringList long_fields;
            for (const Printed &p : printed) {
                long_fields
                    << QStringLiteral("“%1”（%2 个字）").arg(tpl.fields.value(p.field)).arg(values->at(p.field).size());
            }
            return QStringLiteral("%1，%2；字段%3的内容太长，请缩短它们或换用不印它们的模版")
                .arg(BandHeights(ph, pf), share, long_fields.join(QStringLiteral("、")));
        }
    }
    // The advice names the band that is tall, or both when both are.
    const double quarter = height * min_share;
    // A band is named when it reaches the quarter itself. If neither does, the taller one is
    // named, with the header winning ties. For example, with a quarter of 60, ph 70 and pf 20 give
    // the header; ph 40 and pf 50 give the footer; ph 70 and pf 70 give both.
    const bool tall_header = ph.height >= quarter || (ph.height >= pf.height && pf.height < quarter);
    const bool tall_footer = pf.height >= quarter || (pf.height > ph.height && ph.height < quarter);
    return QStringLiteral("%1，%2；请把%3改矮").arg(BandHeights(ph, pf), share, BandWord(tall_header, tall_footer));
}

} // namespace rebound::report
