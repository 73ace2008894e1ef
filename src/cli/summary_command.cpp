// rebound-cli summary FILE... -o OUT.xlsx|OUT.csv

#include "cli/commands.h"
#include "export/project_summary.h"

namespace rebound::cli {

int RunSummary(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.empty())
        return UsageError(context, "缺少要汇总的工程文件");
    int code = kExitOk;
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return code;
    int failed = 0;
    const std::vector<exporting::Row> rows = SummaryRows(args.operands, context.dates, &failed);
    const IoResult written = ExportSummary(rows, *output);
    if (!written)
        return Fail(context, written.message);
    // The reasons are in the table; stderr names the files as well.
    for (const exporting::Row &row : rows) {
        if (!row.back().text.empty())
            context.err << "rebound-cli：" << row.back().text << "\n";
    }
    return failed == 0 ? kExitOk : kExitFailure;
}

} // namespace rebound::cli
