/*
 * GridBuilder gathers a table while it is parsed: first the declared column widths, then rows,
 * then each row's cells. Place then gives every cell its row and column in grid_, skipping columns
 * that rowspans from above already cover, and checks the column, rowspan and overlap limits. Place
 * rebuilds grid_.cells each time it runs. The static ResolveWidths turns declared widths into real
 * millimetre widths for the space between the margins.
 */
#include "reports/engine/grid_builder.h"

#include <algorithm>

namespace rebound::report {

void GridBuilder::SetColumns(const QList<double> &widths_mm, SourcePos pos)
{
    declared_widths_ = widths_mm;
    columns_pos_ = pos;
}

void GridBuilder::AddRow(const RowDef &row)
{
    rows_.append(row);
    cells_by_row_.append(QList<PendingCell>());
}

void GridBuilder::AddCell(const CellDef &cell, SourcePos pos)
{
    // A cell that arrives before any row is dropped.
    if (cells_by_row_.isEmpty())
        return;
    cells_by_row_.last().append(PendingCell{cell, pos});
}

bool GridBuilder::Place(int columns, int *used_columns, GridError *error)
{
    const int declared = static_cast<int>(declared_widths_.size());
    // The column limit is the declared column count, otherwise the caller's count, otherwise
    // kMaxColumns.
    const int limit = declared > 0 ? declared : (columns > 0 ? columns : kMaxColumns);
    const int row_count = static_cast<int>(rows_.size());
    // occupied[r][c]: some cell covers row r, column c.
    QList<QList<bool>> occupied(row_count);
    int extent = 0;
    grid_.rows = rows_;
    grid_.cells.clear();
    for (int r = 0; r < row_count; ++r) {
        int c = 0;
        for (const PendingCell &pending : cells_by_row_[r]) {
            CellDef cell = pending.cell;
            // Skips columns covered by rowspan cells from earlier rows.
            while (c < occupied[r].size() && occupied[r][c])
                ++c;
            if (c + cell.colSpan > limit) {
                error->pos = pending.pos;
                error->reason = declared > 0 || columns > 0
                                    ? QStringLiteral("这一行的单元格超出了表格的 %1 列").arg(limit)
                                    : QStringLiteral("这一行超过 %1 列").arg(kMaxColumns);
                return false;
            }
            // A rowspan may not reach past the table's last row.
            if (r + cell.rowSpan > row_count) {
                error->pos = pending.pos;
                error->reason = QStringLiteral("rowspan=\"%1\" 超出了表格的最后一行").arg(cell.rowSpan);
                return false;
            }
            // Marks every covered slot. A slot that is already taken means a rowspan from above
            // lies inside this cell's span. For example, a row-0 cell at column 1 with rowspan 2
            // clashes with a row-1 cell of colspan 2 that starts at column 0.
            for (int rr = r; rr < r + cell.rowSpan; ++rr) {
                QList<bool> &line = occupied[rr];
                if (line.size() < c + cell.colSpan)
                    line.resize(c + cell.colSpan, false);
                for (int cc = c; cc < c + cell.colSpan; ++cc) {
                    if (line[cc]) {
                        error->pos = pending.pos;
                        error->reason = QStringLiteral("单元格与上方跨行（rowspan）的单元格重叠");
                        return false;
                    }
                    line[cc] = true;
                }
            }
            // Cells are stored in the order they were written, row by row, with their placed
            // coordinates.
            cell.row = r;
            cell.column = c;
            grid_.cells.append(cell);
            c += cell.colSpan;
            if (c > extent)
                extent = c;
        }
    }
    *used_columns = declared > 0 ? declared : (columns > 0 ? columns : std::max(extent, 1));
    return true;
}

bool GridBuilder::ResolveWidths(const QList<double> &declared, int columns, double content_width_mm,
                                QList<double> *widths, QString *reason)
{
    widths->clear();
    // Without declared widths, the columns split the content width equally.
    if (declared.isEmpty()) {
        for (int i = 0; i < columns; ++i)
            widths->append(content_width_mm / columns);
        return true;
    }
    double fixed = 0;
    int automatic = 0;
    for (double w : declared) {
        if (w < 0) {
            ++automatic;
        } else {
            fixed += w;
        }
    }
    // All widths fixed: they are scaled to fill. For example, 30 and 60 in 180 mm become 60 and
    // 120.
    if (automatic == 0) {
        // All widths given: they are proportions of the width between the margins.
        for (double w : declared)
            widths->append(w * content_width_mm / fixed);
        return true;
    }
    // Negative widths share what the fixed columns leave. For example, 50, -1 and -1 in 180 mm
    // give 50, 65 and 65.
    const double rest = content_width_mm - fixed;
    // Each automatic column must get at least 1 mm.
    if (rest < automatic * 1.0) {
        *reason = QStringLiteral("列宽之和 %1 毫米超过了版心宽度 %2 毫米，没有留给未定宽度的列")
                      .arg(fixed, 0, 'f', 1)
                      .arg(content_width_mm, 0, 'f', 1);
        return false;
    }
    for (double w : declared)
        widths->append(w < 0 ? rest / automatic : w);
    return true;
}

} // namespace rebound::report
