// rebound-cli calc IN.prj -o OUT.prj [--json]; several inputs go through cli/batch.h

#include "cli/commands.h"
#include "cli/field_tree.h"
#include "cli/outputs.h"
#include "core/evaluation/assessment.h"
#include "core/model/header_fields.h"
#include "core/model/number_text.h"

namespace rebound::cli {

namespace {

int CalcOne(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.size() != 1)
        return UsageError(context, args.operands.empty() ? "缺少输入工程文件" : "calc 只接受一个输入工程文件");
    int code = kExitOk;
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return code;
    const std::string &input = args.operands.front();

    ReboundFile project(context.dates, kDatesFromFile);
    // The change record goes along; an outside change found on reading is
    // noted under --person.
    const RecordStamp stamp = CommandStamp(args);
    const IoResult read = LoadProject(project, input, context, &stamp);
    if (!read)
        return Fail(context, read.message);
    const RecalcOutcome outcome = RecalculateProject(project);
    if (!outcome.ok())
        return Fail(context, "工程文件[" + input + "]：" + RecalcMessage(outcome));
    if (const int failed = SaveProject(project, input, OutputPath(*output), args, context))
        return failed;

    // With the project on standard output, the results go to stderr.
    std::ostream &results = *output == "-" ? context.err : context.out;
    if (args.Has("--json")) {
        if (context.in_batch)
            WriteJsonLine(results, input, "unit", UnitResultsNode(project));
        else
            WriteJson(results, "unit", UnitResultsNode(project));
        return kExitOk;
    }
    // As the header panel shows the unit results.
    for (const ResultField &field : ResultFields())
        results << field.label << "：" << FixedText(project.*field.member, field.decimals) << "\n";
    results << kZoneCountLabel << "：" << project.ComponentCount() << "\n";
    return kExitOk;
}

} // namespace

int RunCalc(const ParsedArgs &args, CliContext &context)
{
    // A script reads one input's failure under --json as it reads a batch's.
    if (args.Has("--json") && !context.in_batch)
        return RunWithJsonErrorLine(args, context, CalcOne);
    return CalcOne(args, context);
}

} // namespace rebound::cli
