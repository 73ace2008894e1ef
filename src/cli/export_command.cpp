// rebound-cli export IN.prj --zone N -o OUT.xcmp

#include "cli/commands.h"
#include "cli/outputs.h"
#include "core/io/zone_exchange.h"

namespace rebound::cli {

int RunExport(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.size() != 1)
        return UsageError(context, args.operands.empty() ? "缺少输入工程文件" : "export 只接受一个输入工程文件");
    // RequiredOption reports a missing option itself and sets code to the exit status to return.
    int code = kExitOk;
    const std::string *zone_text = RequiredOption(args, "--zone", context, code);
    if (!zone_text)
        return code;
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return code;
    unsigned long number = 0;
    if (!ParseZoneNumber(*zone_text, number))
        return UsageError(context, "--zone的值“" + *zone_text + "”不是从1数起的测区序号");
    const std::string &input = args.operands.front();
    const std::string path = OutputPath(*output);
    // Refused before loading, so an output naming the input never overwrites it; a nonzero result
    // is the exit code.
    if (const int refused = RefuseOutputOverInput(path, {input}, context))
        return refused;

    ReboundFile project(context.dates, kDatesFromFile);
    const IoResult read = LoadProject(project, input, context);
    if (!read)
        return Fail(context, read.message);
    // The zone number counts from 1: --zone 3 on a project of 2 zones fails here, and otherwise
    // zone N is component N − 1.
    if (number > project.ComponentCount()) {
        return Fail(context, "--zone的值" + *zone_text + "超出范围：工程文件[" + input + "]只有" +
                                 std::to_string(project.ComponentCount()) + "个测区");
    }
    const IoResult written = ExportZone(*project.GetComponent(number - 1), path);
    if (!written)
        return Fail(context, written.message);
    return kExitOk;
}

} // namespace rebound::cli
