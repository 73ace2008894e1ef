#pragma once
// A table across projects: one row per project file with its name, header
// texts and unit results, in the program's decimals. A file that does not
// open gets a row with its reason, and the others are still summarised.
// Written as .xlsx (numbers as numbers) or CSV, by the output's extension.

#include "core/base/io_result.h"
#include "core/evaluation/assessment.h"
#include "core/model/date_provider.h"
#include "export/export_rows.h"

#include <string>
#include <vector>

namespace rebound {

// The 结果 column: empty when the stored results are what the readings give,
// "需重新计算" when a calculation would change them, "不能计算" when the
// calculation refuses the project. Such a row leaves the zones' mean and
// minimum empty.
const char *ResultsText(ResultsState state);

exporting::Row SummaryHeader();
// `failed` counts the files that did not open. Each row names its file by
// `labels` (one per path), or by the path as given when there are none, so
// that files of the same name in different folders are told apart.
std::vector<exporting::Row> SummaryRows(const std::vector<std::string> &paths, const DateProvider &dates,
                                        int *failed = nullptr, const std::vector<std::string> &labels = {});
// The paths relative to the deepest folder they all lie in ("a/x.prj" and
// "b/x.prj" for /d/a/x.prj and /d/b/x.prj): the labels of files picked
// in the window.
std::vector<std::string> RelativeToCommonFolder(const std::vector<std::string> &paths);

std::string SummaryCsv(const std::vector<exporting::Row> &rows);

// The header row and `rows` as the one sheet `sheet` of a new workbook.
IoResult ExportTableXlsx(const std::string &sheet, const exporting::Row &header,
                         const std::vector<exporting::Row> &rows, const std::string &path);
using TableXlsxWriter = IoResult (*)(const std::string &sheet, const exporting::Row &header,
                                     const std::vector<exporting::Row> &rows, const std::string &path);

// By the extension of `output` (.xlsx or .csv, any letter case); another
// extension is refused with a message naming it. The spreadsheet goes
// through `write_xlsx`, so that a caller can keep the spreadsheet library
// out of its process until it is needed (the command-line tool loads it on
// demand).
IoResult ExportSummary(const std::vector<exporting::Row> &rows, const std::string &output, TableXlsxWriter write_xlsx);
inline IoResult ExportSummary(const std::vector<exporting::Row> &rows, const std::string &output)
{
    return ExportSummary(rows, output, ExportTableXlsx);
}

} // namespace rebound
