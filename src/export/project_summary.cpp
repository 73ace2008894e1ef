/*
 * Summarises many project files in one table. SummaryRows loads each path into a fresh ReboundFile
 * and builds one row laid out like SummaryHeader; SummaryCsv or ExportSummary then writes those
 * rows, and RelativeToCommonFolder supplies shorter file labels. A row's cells must keep the
 * header's column order, since a failed load fills a header-sized row and sets only its first and
 * last cells.
 */
#include "export/project_summary.h"

#include "core/evaluation/assessment.h"
#include "core/io/atomic_write.h"
#include "core/io/file_names.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace rebound {

using exporting::Cell;
using exporting::Row;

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
    // Reached only for a value outside the three cases.
    return "";
}

Row SummaryHeader()
{
    Row row;
    for (const char *title : {"文件", "工程名称", "报告编号", kProjectClassLabel, "设计强度", "测区数"})
        row.push_back(Cell::Text(title));
    for (const ResultField *field : ResultFieldsInSheetOrder())
        row.push_back(Cell::Text(ResultSheetTitle(*field)));
    row.push_back(Cell::Text("结果"));
    row.push_back(Cell::Text("说明"));
    return row;
}

std::vector<std::string> RelativeToCommonFolder(const std::vector<std::string> &paths)
{
    namespace fs = std::filesystem;
    if (paths.empty())
        return {};
    // The common folder starts as the first file's folder and shrinks to the leading parts that
    // each next folder shares: /d/a and /d/b leave /d. Files that all lie in one folder are
    // labelled by their bare names.
    fs::path common = fs::path(paths.front()).parent_path();
    for (const std::string &path : paths) {
        const fs::path folder = fs::path(path).parent_path();
        fs::path shared;
        for (auto a = common.begin(), b = folder.begin(); a != common.end() && b != folder.end() && *a == *b; ++a, ++b)
            shared /= *a;
        common = shared;
    }
    std::vector<std::string> labels;
    for (const std::string &path : paths)
        labels.push_back(common.empty() ? path : fs::path(path).lexically_relative(common).string());
    return labels;
}

std::vector<Row> SummaryRows(const std::vector<std::string> &paths, const DateProvider &dates, int *failed,
                             const std::vector<std::string> &labels)
{
    std::vector<Row> rows;
    // The count restarts at zero on every call.
    if (failed)
        *failed = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string &path = paths[i];
        // When labels is shorter than paths, the remaining files fall back to the path itself.
        const std::string &label = i < labels.size() ? labels[i] : path;
        ReboundFile project(dates);
        const IoResult loaded = project.Load(path);
        if (!loaded) {
            // Header-sized and blank, so the label lands under 文件 and the load message under the
            // last column, 说明.
            Row row(SummaryHeader().size(), Cell::Text(""));
            row.front() = Cell::Text(label);
            row.back() = Cell::Text(loaded.message);
            rows.push_back(std::move(row));
            if (failed)
                ++*failed;
            continue;
        }
        // A file keeps no mean and minimum of its last calculation: they are
        // worked out from the zones when it is read. When the zones no longer
        // give the stored results, those two would come from other zones than
        // the rest of the row, so they are left empty and the row says why.
        const ResultsState results = CheckResults(project);
        // A project whose results cannot be computed still shows these values when it has zones;
        // only stale results or no zones empty them.
        const bool zones = project.ComponentCount() > 0 && results != ResultsState::Stale;
        Row row = {
            Cell::Text(label),
            Cell::Text(GbkToUtf8(project.project_name)),
            Cell::Text(GbkToUtf8(project.report_serial)),
            Cell::Text(ProjectClassText(project.project_class)),
            Cell::Text(GbkToUtf8(project.design_strength)),
            Cell::Number(static_cast<double>(project.ComponentCount()), 0),
        };
        // Without zones there is no zone strength mean or minimum to show.
        for (const ResultField *field : ResultFieldsInSheetOrder()) {
            row.push_back(field->stored || zones
                              ? Cell::Number(static_cast<double>(project.*field->member), field->decimals)
                              : Cell::Text(""));
        }
        row.push_back(Cell::Text(ResultsText(results)));
        // The 说明 column stays empty for a file that loaded.
        row.push_back(Cell::Text(""));
        rows.push_back(std::move(row));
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
    // Lower-cased first, so output.XLSX and output.Csv are recognised.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".xlsx")
        return write_xlsx("多工程汇总", SummaryHeader(), rows, output);
    if (extension == ".csv")
        return WriteFileAtomically(output, SummaryCsv(rows));
    // The message names the extension, or says it is empty when the output has none.
    return IoResult::Failure("文件[" + output + "]的扩展名" + (extension.empty() ? "为空" : extension) +
                             "无法识别，应为.xlsx或.csv");
}

} // namespace rebound
