// rebound-cli calc IN.prj -o OUT.prj [--json]; several inputs go through cli/batch.h

#include "cli/commands.h"
#include "cli/field_tree.h"
#include "core/evaluation/assessment.h"
#include "core/model/header_fields.h"
#include "core/model/number_text.h"

namespace rebound::cli {

int RunCalc(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.size() != 1)
        return UsageError(context, args.operands.empty() ? "缺少输入工程文件" : "calc 只接受一个输入工程文件");
    int code = kExitOk;
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return code;
    const std::string &input = args.operands.front();

    ReboundFile project(context.dates, kDatesFromFile);
    const IoResult read = LoadProject(project, input, context);
    if (!read)
        return Fail(context, read.message);
    const RecalcOutcome outcome = RecalculateProject(project);
    if (!outcome.ok())
        return Fail(context, "工程文件[" + input + "]：" + RecalcMessage(outcome));
    const IoResult written = project.Save(*output);
    if (!written)
        return Fail(context, written.message);

    if (args.Has("--json")) {
        Node unit = UnitResultsNode(project);
        if (context.in_batch)
            unit.fields.insert(unit.fields.begin(), Field{"file", "文件", input});
        WriteJson(context.out, "unit", unit);
        return kExitOk;
    }
    // As the header panel shows the unit results.
    for (const ResultField &field : ResultFields())
        context.out << field.label << "：" << FixedText(project.*field.member, field.decimals) << "\n";
    context.out << kZoneCountLabel << "：" << project.ComponentCount() << "\n";
    return kExitOk;
}

} // namespace rebound::cli
