#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "reports/engine/page_model.h"
#include "reports/engine/template_model.h"
#include "reports/engine/text_layout.h"

// Lays out one band's grid for one record: row heights grow until every
// wrapped text fits, rowspan cells push their last row down when needed.
namespace rebound::report {

struct PageNumberTexts {
    QString page;
    QString pages;
};

struct BandBlock {
    double height = 0;
    QList<PageCell> cells;          // rects relative to the band's top-left
    QList<const CellDef *> sources; // the template cell of each placed cell
    QList<bool> cut;                // the cell is a piece of one split across pages
};

BandBlock LayoutGrid(const GridDef &grid, BandKind kind, int record, const QStringList *values,
                     const PageNumberTexts &numbers, double width, TextMeasurer &measurer);

// empty="hide": a cell with neither picture nor text (its expanded `text`)
// draws no lines or background, and a row of the template's that hides
// when empty takes no room when every cell in it is such; a cell spanning
// several rows keeps them. `texts` are the grid's cells' texts, in order.
bool IsBlankCell(const CellDef &cell, const QString &text);
QList<bool> HiddenRows(const GridDef &grid, const QList<QString> &texts);

// Fills `cell` (whose rect is already set) with `text` laid out by the
// style of `def`.
void PlaceCellText(PageCell &cell, const CellDef &def, const QString &text, TextMeasurer &measurer);

// Why a page header `ph` and footer `pf` (laid out for `record` with
// `values`) leave the body less than `min_share` of the `content` between
// the margins, in Chinese. A field is named only when its own text is what
// makes them tall: with that field empty, the body would fit (of several
// such, the longest). When the bands are too tall even with every field
// empty, they are named with their heights; when no one field is to blame
// but their texts are, the bands and those fields. The share given is the
// rule's own (more than the rest of `min_share`).
QString FrameTooTallReason(const Template &tpl, const BandBlock &ph, const BandBlock &pf, int record,
                           const QStringList *values, const PageNumberTexts &numbers, QSizeF content, double min_share,
                           TextMeasurer &measurer);

} // namespace rebound::report
