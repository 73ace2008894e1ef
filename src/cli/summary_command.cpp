// rebound-cli summary FILE... -o OUT.xlsx|OUT.csv

#include "cli/backends.h"
#include "cli/commands.h"
#include "cli/outputs.h"
#include "core/io/atomic_write.h"
#include "core/io/file_names.h"
#include "export/project_summary.h"

namespace rebound::cli {

int RunSummary(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.empty())
        return UsageError(context, "缺少要汇总的工程文件");
    int code = kExitOk;
    const std::optional<std::string> path = CheckedOutput(args, args.operands, context, code);
    if (!path)
        return code;
    int failed = 0;
    const std::vector<exporting::Row> rows = SummaryRows(args.operands, context.dates, &failed);
    TableXlsxWriter write_xlsx = context.write_table_xlsx;
    if (!write_xlsx) {
        // The spreadsheet library is loaded only when a spreadsheet is asked for.
        write_xlsx = [](const std::string &sheet, const exporting::Row &header, const std::vector<exporting::Row> &rows,
                        const std::string &file) {
            std::string error;
            auto write = reinterpret_cast<TableXlsxWriter>(BackendEntry(kXlsxBackend, kTableXlsxEntry, error));
            return write ? write(sheet, header, rows, file) : IoResult::Failure(error);
        };
    }
    // Standard output has no extension to go by, nor has a device or a FIFO
    // named without one: they get the CSV.
    std::string extension = FileExtension(*path);
    for (char &c : extension)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const bool named = extension == ".xlsx" || extension == ".csv";
    const bool csv = *path == OutputPath("-") || (!named && IsSpecialOutput(*path));
    const IoResult written =
        csv ? WriteFileAtomically(*path, SummaryCsv(rows)) : ExportSummary(rows, *path, write_xlsx);
    if (!written)
        return Fail(context, written.message);
    if (!written.notice.empty())
        context.err << "rebound-cli：注意：" << written.notice << "\n";
    // The reasons are in the table; stderr names the files as well.
    for (const exporting::Row &row : rows) {
        if (!row.back().text.empty())
            context.err << "rebound-cli：" << row.back().text << "\n";
    }
    return failed == 0 ? kExitOk : kExitFailure;
}

} // namespace rebound::cli
