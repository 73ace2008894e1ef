#include "export/project_summary.h"

#include "core/evaluation/assessment.h"
#include "core/io/atomic_file.h"
#include "core/io/file_names.h"
#include "core/model/rebound_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace rebound {

using exporting::Cell;
using exporting::Row;

namespace {

std::string BaseName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

const char *ResultsText(ResultsState state)
{
    switch (state) {
    case ResultsState::Current:
        return "";
    case ResultsState::Stale:
        return "需重新计算";
    case ResultsState::NotComputable:
        return "不能计算";
    }
    return "";
}

Row SummaryHeader()
{
    Row row;
    for (const char *title :
         {"文件", "工程名称", "报告编号", "工程分类", "设计强度", "测区数", "测区强度平均值(MPa)",
          "测区强度最小值(MPa)", "强度标准差(MPa)", "变异系数", "砂浆强度评定值(MPa)", "结果", "说明"})
        row.push_back(Cell::Text(title));
    return row;
}

std::vector<Row> SummaryRows(const std::vector<std::string> &paths, const DateProvider &dates, int *failed)
{
    std::vector<Row> rows;
    if (failed)
        *failed = 0;
    for (const std::string &path : paths) {
        ReboundFile project(dates);
        const IoResult loaded = project.Load(path);
        if (!loaded) {
            Row row(SummaryHeader().size(), Cell::Text(""));
            row.front() = Cell::Text(BaseName(path));
            row.back() = Cell::Text(loaded.message);
            rows.push_back(std::move(row));
            if (failed)
                ++*failed;
            continue;
        }
        const auto number = [](float value, int decimals) {
            return Cell::Number(static_cast<double>(value), decimals);
        };
        // A file keeps no mean and minimum of its last calculation: they are
        // worked out from the zones when it is read. When the zones no longer
        // give the stored results, those two would come from other zones than
        // the rest of the row, so they are left empty and the row says why.
        const ResultsState results = CheckResults(project);
        const bool zones = project.ComponentCount() > 0 && results != ResultsState::Stale;
        rows.push_back({
            Cell::Text(BaseName(path)),
            Cell::Text(GbkToUtf8(project.project_name)),
            Cell::Text(GbkToUtf8(project.report_serial)),
            Cell::Text(project.project_class == 0 ? "在建或新建砌体工程" : "既有砌体工程"),
            Cell::Text(GbkToUtf8(project.design_strength)),
            Cell::Number(static_cast<double>(project.ComponentCount()), 0),
            zones ? number(project.zone_strength_mean, 2) : Cell::Text(""),
            zones ? number(project.zone_strength_min, 2) : Cell::Text(""),
            number(project.strength_std_dev, 2),
            number(project.variation_coefficient, 2),
            number(project.assessed_strength, 1),
            Cell::Text(ResultsText(results)),
            Cell::Text(""),
        });
    }
    return rows;
}

std::string SummaryCsv(const std::vector<Row> &rows)
{
    std::string out = "\xEF\xBB\xBF" + exporting::CsvLine(SummaryHeader());
    for (const Row &row : rows)
        out += exporting::CsvLine(row);
    return out;
}

IoResult ExportSummary(const std::vector<Row> &rows, const std::string &output, TableXlsxWriter write_xlsx)
{
    std::string extension = FileExtension(output);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".xlsx")
        return write_xlsx("多工程汇总", SummaryHeader(), rows, output);
    if (extension == ".csv")
        return WriteFileAtomically(output, SummaryCsv(rows));
    return IoResult::Failure("文件[" + output + "]的扩展名" + (extension.empty() ? "为空" : extension) +
                             "无法识别，应为.xlsx或.csv");
}

} // namespace rebound
