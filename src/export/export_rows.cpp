/*
 * Builds the exported rows from a project: header texts pass through GbkToUtf8, floats are widened
 * to double, and each number keeps the decimals the project shows it with. ProjectRows gives
 * label/value pairs, ZoneRows gives one row per zone, and PositionRows gives one row per position
 * with its zone repeated. ZoneHeader and PositionHeader give the matching column titles, and
 * Cell::Formatted turns a number into its text through FixedText.
 */
#include "export/export_rows.h"

#include "core/evaluation/strength.h"
#include "core/model/header_fields.h"
#include "core/model/number_text.h"

namespace rebound::exporting {

std::string Cell::Formatted() const
{
    if (!is_number)
        return text;
    return FixedText(number, decimals);
}

namespace {

Cell Gbk(const TansyString &value)
{
    return Cell::Text(GbkToUtf8(value));
}

Cell Float(float value, int decimals)
{
    return Cell::Number(static_cast<double>(value), decimals);
}

// Codes 0 to 6 are a depth in millimetres; 7 and above mean "more than 3.0".
Cell Carbonation(std::uint8_t code)
{
    if (code >= 7)
        return Cell::Text(CarbonationText(code));
    // Code 0 is shown with one decimal and codes 1 to 6 with two; CarbonationText supplies the
    // wording for 7 and above.
    return Cell::Number(static_cast<double>(CarbonationDepth(code)), code == 0 ? 1 : 2);
}

} // namespace

std::vector<Row> ProjectRows(const ReboundFile &p)
{
    std::vector<Row> rows;
    // Each header field names a member of ReboundFile, read through a pointer to member, so a
    // label and its value come from one table entry.
    for (const HeaderField &field : HeaderFields())
        rows.push_back({Cell::Text(field.label), Gbk(p.*field.member)});
    rows.push_back({Cell::Text(kProjectClassLabel), Cell::Text(ProjectClassText(p.project_class))});
    rows.push_back({Cell::Text(kZoneCountLabel), Cell::Number(static_cast<double>(p.ComponentCount()), 0)});
    // Results follow the sheet order, and each keeps its own field's decimals.
    for (const ResultField *field : ResultFieldsInSheetOrder())
        rows.push_back({Cell::Text(ResultSheetTitle(*field)), Float(p.*field->member, field->decimals)});
    return rows;
}

Row ZoneHeader()
{
    return {Cell::Text("序号"), Cell::Text("测区编号"), Cell::Text("测位数"), Cell::Text("检测日期"),
            Cell::Text("砂浆强度平均值(MPa)")};
}

std::vector<Row> ZoneRows(const ReboundFile &project)
{
    std::vector<Row> rows;
    rows.reserve(project.ComponentCount());
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        const ComponentInfo &zone = *project.GetComponent(i);
        rows.push_back({Cell::Number(static_cast<double>(i + 1), 0), Gbk(zone.component_name),
                        Cell::Number(static_cast<double>(zone.AreaCount()), 0), Gbk(zone.examine_date),
                        Float(zone.mean_strength, 2)});
    }
    return rows;
}

Row PositionHeader()
{
    Row header = {Cell::Text("测区序号"), Cell::Text("测区编号"), Cell::Text("测位序号")};
    // Three leading columns, twelve numbered reading columns and four trailing ones make 19 titles
    // in all.
    for (int i = 1; i <= 12; ++i)
        header.push_back(Cell::Text(std::to_string(i)));
    for (const char *title : {"碳化(mm)", "平均回弹", "砂浆强度(MPa)", "测区强度(MPa)"})
        header.push_back(Cell::Text(title));
    return header;
}

std::vector<Row> PositionRows(const ReboundFile &project)
{
    std::vector<Row> rows;
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        const ComponentInfo &zone = *project.GetComponent(i);
        const Cell zone_name = Gbk(zone.component_name);
        for (std::size_t j = 0; j < zone.AreaCount(); ++j) {
            const AreaData &area = zone.areas[j];
            Row row = {Cell::Number(static_cast<double>(i + 1), 0), zone_name,
                       Cell::Number(static_cast<double>(j + 1), 0)};
            // One cell per stored reading, in order, under the header's numbered columns; every
            // row of a zone repeats the zone's name and mean strength.
            for (std::uint8_t reading : area.readings)
                row.push_back(Cell::Number(reading, 0));
            row.push_back(Carbonation(area.carbonation_code));
            row.push_back(Float(area.avg_rebound, 1));
            row.push_back(Float(area.strength, 1));
            row.push_back(Float(zone.mean_strength, 2));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

} // namespace rebound::exporting
