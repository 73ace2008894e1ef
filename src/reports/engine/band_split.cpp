#include "reports/engine/band_split.h"

#include <QSet>

#include <algorithm>

#include "reports/engine/units.h"

namespace rebound::report {
namespace {

constexpr double kEpsilon = 0.01; // layout units: far below a printer dot

struct Span {
    double top;
    double bottom;
};

// What may not be cut, in band coordinates: every text line and picture.
QList<Span> Solids(const BandBlock &band)
{
    QList<Span> solids;
    for (const PageCell &cell : band.cells) {
        const double top = cell.rect.top();
        for (const TextLine &line : cell.lines) {
            if (line.text.isEmpty())
                continue;
            solids.append(Span{top + line.baseline.y() - line.ascent, top + line.baseline.y() + line.descent});
        }
        if (cell.image >= 0 && !cell.imageRect.isEmpty())
            solids.append(Span{top + cell.imageRect.top(), top + cell.imageRect.bottom()});
    }
    return solids;
}

// The height of a cell's text block, from the top of its first line to the
// bottom of its last.
double BlockHeight(const QList<TextLine> &lines)
{
    if (lines.isEmpty())
        return 0;
    const TextLine &first = lines.first(), &last = lines.last();
    return last.baseline.y() + last.descent - (first.baseline.y() - first.ascent);
}

// A piece of a cut cell with all of `lines` again, placed in the piece as
// the cell's style places them in a whole cell: a row's label, a number
// beside a long text, stands on every part of the row.
void Realign(PageCell &piece, const QList<TextLine> &lines, const CellDef &def)
{
    const double pad_v = MmToUnits(def.style.paddingVMm);
    const double block = BlockHeight(lines);
    const double room = piece.rect.height() - 2 * pad_v;
    double top = pad_v;
    if (def.style.valign == VAlign::Middle) {
        top += std::max(0.0, (room - block) / 2);
    } else if (def.style.valign == VAlign::Bottom) {
        top += std::max(0.0, room - block);
    }
    const double shift = top - (lines.first().baseline.y() - lines.first().ascent);
    piece.lines = lines;
    for (TextLine &line : piece.lines)
        line.baseline.ry() += shift;
}

// Whether the cells a cut at `y` goes through keep some text on each side
// of it (a cut between rows goes through none).
bool HasTextOnBothSides(const BandBlock &band, double y)
{
    bool crossed = false, above = false, below = false;
    for (const PageCell &cell : band.cells) {
        if (cell.rect.top() >= y - kEpsilon || cell.rect.bottom() <= y + kEpsilon)
            continue;
        crossed = true;
        for (const TextLine &line : cell.lines) {
            if (line.text.isEmpty())
                continue;
            const double top = cell.rect.top() + line.baseline.y() - line.ascent;
            const double bottom = cell.rect.top() + line.baseline.y() + line.descent;
            above = above || bottom <= y + kEpsilon;
            below = below || top >= y - kEpsilon;
        }
    }
    return !crossed || (above && below);
}

} // namespace

double SafeCut(const BandBlock &band, double limit)
{
    const QList<Span> solids = Solids(band);
    // Candidates: the edges of rows and of every line and picture.
    QList<double> candidates;
    for (const PageCell &cell : band.cells) {
        candidates.append(cell.rect.top());
        candidates.append(cell.rect.bottom());
    }
    for (const Span &s : solids) {
        candidates.append(s.top);
        candidates.append(s.bottom);
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<double>());
    // Best a cut with text on both sides: one that leaves a piece of only
    // padding makes an empty box at the foot of one page or the head of
    // the next.
    double bare = 0;
    for (double y : candidates) {
        if (y > limit + kEpsilon || y <= kEpsilon)
            continue;
        const bool clear = std::none_of(solids.begin(), solids.end(),
                                        [&](const Span &s) { return s.top < y - kEpsilon && s.bottom > y + kEpsilon; });
        if (!clear)
            continue;
        if (HasTextOnBothSides(band, y))
            return std::min(y, limit);
        if (bare == 0)
            bare = std::min(y, limit);
    }
    return bare;
}

void SplitBand(const BandBlock &band, double y, BandBlock *top, BandBlock *rest)
{
    *top = BandBlock{};
    *rest = BandBlock{};
    top->height = y;
    rest->height = std::max(0.0, band.height - y);
    for (int i = 0; i < band.cells.size(); ++i) {
        const PageCell &cell = band.cells[i];
        const CellDef *source = band.sources[i];
        if (cell.rect.bottom() <= y + kEpsilon) {
            top->cells.append(cell);
            top->sources.append(source);
            top->cut.append(i < band.cut.size() && band.cut[i]);
            continue;
        }
        if (cell.rect.top() >= y - kEpsilon) {
            PageCell moved = cell;
            moved.rect.translate(0, -y);
            moved.clipRect.translate(0, -y);
            rest->cells.append(moved);
            rest->sources.append(source);
            rest->cut.append(i < band.cut.size() && band.cut[i]);
            continue;
        }
        // The cell crosses the cut: one piece on each side.
        const double in_cell = y - cell.rect.top();
        PageCell upper = cell, lower = cell;
        upper.rect.setBottom(y);
        lower.rect = QRectF(cell.rect.left(), 0, cell.rect.width(), cell.rect.bottom() - y);
        upper.clipRect = cell.clipRect.intersected(
            QRectF(cell.clipRect.left(), cell.clipRect.top(), cell.clipRect.width(), y - cell.clipRect.top()));
        lower.clipRect = cell.clipRect.translated(0, -y).intersected(lower.rect);
        upper.lines.clear();
        lower.lines.clear();
        QStringList upper_text, lower_text;
        for (const TextLine &line : cell.lines) {
            const double line_top = line.baseline.y() - line.ascent;
            if (line_top < in_cell - kEpsilon) {
                upper.lines.append(line);
                upper_text.append(line.text);
            } else {
                TextLine moved = line;
                moved.baseline.ry() -= in_cell;
                lower.lines.append(moved);
                lower_text.append(line.text);
            }
        }
        upper.text = upper_text.join(u'\n');
        lower.text = lower_text.join(u'\n');
        // Text short enough for each piece is not cut but repeated on both.
        const double pad_v = MmToUnits(source->style.paddingVMm);
        const double block = BlockHeight(cell.lines);
        // A piece opens or closes at the cut without padding there.
        if (!cell.lines.isEmpty() && block <= upper.rect.height() - pad_v + kEpsilon &&
            block <= lower.rect.height() - pad_v + kEpsilon) {
            Realign(upper, cell.lines, *source);
            Realign(lower, cell.lines, *source);
            upper.text = lower.text = cell.text;
        }
        if (cell.image >= 0) {
            // A picture is never cut: it stays with the piece its top is in.
            if (cell.imageRect.top() < in_cell - kEpsilon) {
                lower.image = -1;
            } else {
                upper.image = -1;
                lower.imageRect.translate(0, -in_cell);
            }
        }
        if (cell.borders.Any()) {
            upper.borders.bottom = true;
            lower.borders.top = true;
        }
        top->cells.append(upper);
        top->sources.append(source);
        top->cut.append(true);
        rest->cells.append(lower);
        rest->sources.append(source);
        rest->cut.append(true);
    }
}

} // namespace rebound::report
