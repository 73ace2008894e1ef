// rebound-cli export-xlsx IN.prj -o OUT.xlsx
// rebound-cli export-csv IN.prj -o OUT.csv

#include "cli/backends.h"
#include "cli/commands.h"
#include "cli/outputs.h"
#include "export/project_export.h"

namespace rebound::cli {

namespace {

using Writer = IoResult (*)(const ReboundFile &, const std::string &);

int RunSpreadsheet(const ParsedArgs &args, CliContext &context, const char *name, Writer write)
{
    if (args.operands.size() != 1) {
        return UsageError(context,
                          args.operands.empty() ? "缺少输入工程文件" : std::string(name) + " 只接受一个输入工程文件");
    }
    int code = kExitOk;
    const std::optional<std::string> path = CheckedOutput(args, args.operands, context, code);
    if (!path)
        return code;
    ReboundFile project(context.dates, kDatesFromFile);
    const IoResult read = LoadProject(project, args.operands.front(), context);
    if (!read)
        return Fail(context, read.message);
    const IoResult written = write(project, *path);
    if (!written)
        return Fail(context, written.message);
    if (!written.notice.empty())
        context.err << "rebound-cli：注意：" << written.notice << "\n";
    return kExitOk;
}

} // namespace

int RunExportXlsx(const ParsedArgs &args, CliContext &context)
{
    Writer write = context.write_xlsx;
    if (!write) {
        std::string error;
        write = reinterpret_cast<Writer>(BackendEntry(kXlsxBackend, kXlsxEntry, error));
        if (!write)
            return Fail(context, error);
    }
    return RunSpreadsheet(args, context, "export-xlsx", write);
}

int RunExportCsv(const ParsedArgs &args, CliContext &context)
{
    return RunSpreadsheet(args, context, "export-csv", ExportCsv);
}

} // namespace rebound::cli
