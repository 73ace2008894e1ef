// rebound-cli calc IN.prj -o OUT.prj [--json]; several inputs go through cli/batch.h

#include "cli/commands.h"
#include "cli/field_tree.h"
#include "cli/outputs.h"
#include "core/evaluation/assessment.h"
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
    const std::string path = OutputPath(*output);
    if (const int refused = CheckUnreadTail(project, input, path, args, context))
        return refused;
    const IoResult written = project.Save(path);
    if (!written)
        return Fail(context, written.message);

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
    results << "砂浆强度评定值：" << FixedText(project.assessed_strength, 1) << "\n"
            << "强度标准差：" << FixedText(project.strength_std_dev, 2) << "\n"
            << "变异系数：" << FixedText(project.variation_coefficient, 2) << "\n"
            << "测区强度平均值：" << FixedText(project.zone_strength_mean, 2) << "\n"
            << "测区强度最小值：" << FixedText(project.zone_strength_min, 2) << "\n"
            << "测区数目：" << project.ComponentCount() << "\n";
    return kExitOk;
}

} // namespace rebound::cli
