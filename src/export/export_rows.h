#pragma once
// The project as rows of labelled values, in the program's own decimals:
// one description serves the spreadsheet and the CSV writers.

#include "core/model/rebound_file.h"

#include <functional>
#include <string>
#include <vector>

namespace rebound::exporting {

// A cell: text, or a number shown with `decimals` places.
struct Cell {
    std::string text; // UTF-8; used when !is_number
    double number = 0.0;
    int decimals = 0;
    bool is_number = false;

    static Cell Text(std::string value) { return Cell{std::move(value), 0.0, 0, false}; }
    static Cell Number(double value, int decimals) { return Cell{{}, value, decimals, true}; }
    // The number as the program shows it ("%.Nf").
    std::string Formatted() const;
};

using Row = std::vector<Cell>;

// Label/value rows: the project header and the unit results.
std::vector<Row> ProjectRows(const ReboundFile &project);
// Rows are handed out one at a time, so that a large project's rows never
// exist all at once.
using RowSink = std::function<void(const Row &row)>;
// Column titles and one row per zone: number, name, positions, date, strength.
Row ZoneHeader();
void ForEachZoneRow(const ReboundFile &project, const RowSink &sink);
// Column titles and one row per position: zone, position, twelve readings,
// carbonation, average rebound, strength, zone strength.
Row PositionHeader();
void ForEachPositionRow(const ReboundFile &project, const RowSink &sink);
// One CSV line (fields quoted where needed, CR LF at the end). A text that
// a spreadsheet program would take for a formula (it begins with =, +, -,
// @, a tab or a carriage return) gets a leading apostrophe; numbers stay
// as they are.
std::string CsvLine(const Row &row);

} // namespace rebound::exporting
