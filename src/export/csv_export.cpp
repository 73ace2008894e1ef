/*
 * Turns a project into CSV text and writes it in one step. ProjectCsv emits the project's
 * label/value rows, then the zone table, then the position table, each table after a blank line
 * and its own header, and every row passes through CsvLine. ExportCsv hands the finished text to
 * WriteFileAtomically.
 */
#include "core/io/atomic_write.h"
#include "export/export_rows.h"
#include "export/project_export.h"

#include <string_view>

namespace rebound {

namespace {

// A text a spreadsheet program would evaluate ("=1+1", "@SUM(…)") is kept
// a text by a leading apostrophe.
std::string Defused(const std::string &text)
{
    // Only the first character counts: "-5" held as text becomes "'-5", while a number cell never
    // reaches here.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return "'" + text;
    return text;
}

std::string Quoted(const std::string &field)
{
    // Quoting comes after defusing, so "=a,b" comes out as "'=a,b" inside quotes; a quote inside a
    // field is doubled, so a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

void AppendRow(std::string &out, const exporting::Row &row)
{
    out += exporting::CsvLine(row);
}

} // namespace

std::string exporting::CsvLine(const Row &row)
{
    std::string out;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i)
            out += ',';
        out += Quoted(row[i].is_number ? row[i].Formatted() : Defused(row[i].text));
    }
    out += "\r\n";
    return out;
}

std::string ProjectCsv(const ReboundFile &project)
{
    using namespace exporting;
    std::string out = "\xEF\xBB\xBF";
    for (const Row &row : ProjectRows(project))
        AppendRow(out, row);
    out += "\r\n";
    AppendRow(out, ZoneHeader());
    ForEachZoneRow(project, [&out](const Row &row) { AppendRow(out, row); });
    out += "\r\n";
    AppendRow(out, PositionHeader());
    ForEachPositionRow(project, [&out](const Row &row) { AppendRow(out, row); });
    return out;
}

IoResult ExportCsv(const ReboundFile &project, const std::string &path)
{
    return WriteFileAtomically(path, ProjectCsv(project));
}

} // namespace rebound
