#include "cli/cli.h"

#include "cli/backends.h"
#include "cli/batch.h"
#include "cli/commands.h"

#include <exception>
#include <new>

namespace rebound::cli {

const std::vector<CliCommand> &Commands()
{
    static const std::vector<CliCommand> commands = {
        {"info",
         "info 文件 [--json]",
         "显示工程文件（.prj）、测区文件（.xcmp）或设备文件（.kst、.KST）的内容",
         {{}, {"--json"}},
         RunInfo},
        {"calc",
         "calc 输入.prj... (-o 输出.prj | --out-dir 目录 | --in-place)",
         "重新计算全部测位、测区和单元，显示单元结果，写出工程文件",
         {{"-o", "--out-dir"}, {"--in-place"}},
         RunCalc,
         {".prj", true}},
        {"import",
         "import 文件... -o 输出.prj [--into 原工程.prj]",
         "按给出的顺序，把每个设备文件或测区文件作为一个新测区追加到原工程（或一个没有测区的新工程）",
         {{"-o", "--into"}, {}},
         RunImport},
        {"export",
         "export 输入.prj --zone N -o 输出.xcmp",
         "把第N个测区（从1数起）写成测区文件",
         {{"-o", "--zone"}, {}},
         RunExport},
        {"export-xlsx",
         "export-xlsx 输入.prj... (-o 输出.xlsx | --out-dir 目录)",
         "把工程写成电子表格：工程表头与单元结果、各测区、各测位（数值保留程序的小数位）",
         {{"-o", "--out-dir"}, {}},
         RunExportXlsx,
         {".xlsx"}},
        {"export-csv",
         "export-csv 输入.prj... (-o 输出.csv | --out-dir 目录)",
         "把工程写成CSV文件（UTF-8，带BOM）",
         {{"-o", "--out-dir"}, {}},
         RunExportCsv,
         {".csv"}},
        {"report",
         "report 输入.prj... --kind unit|zone [--zone N] [--template 模版文件] (-o 输出.pdf | --out-dir 目录)",
         "把单元报告（unit）或测区报告（zone，不给--zone时每个测区一份，各自另起一页）写成PDF",
         {{"-o", "--kind", "--zone", "--template", "--out-dir"}, {}},
         RunReportCommand,
         {".pdf", false, false}},
    };
    return commands;
}

std::string UsageText()
{
    std::string text = "用法：\n";
    for (const CliCommand &command : Commands()) {
        text += "  rebound-cli " + std::string(command.synopsis) + "\n";
        text += "      " + std::string(command.summary) + "\n";
    }
    text += "  rebound-cli --help\n"
            "      显示本说明\n"
            "\n"
            "输出文件整体替换：写入失败时原文件保持不变；-o 可以与输入文件相同。\n"
            "多个输入文件：--out-dir 把每个输出写到该目录，文件名同输入、扩展名随输出；calc 的 --in-place "
            "写回输入文件。各文件分到全部处理器核上处理，结果按输入顺序显示；某个文件失败时报告其文件名，"
            "其余照常完成，最后以状态1退出。\n"
            "退出状态：0 成功；1 输入或输出失败，或计算被拒绝；2 用法错误。\n";
    return text;
}

int Fail(CliContext &context, const std::string &message)
{
    context.err << "rebound-cli：" << message << "\n";
    return kExitFailure;
}

int UsageError(CliContext &context, const std::string &message)
{
    context.err << "rebound-cli：" << message << "\n\n" << UsageText();
    return kExitUsage;
}

const std::string *RequiredOption(const ParsedArgs &args, const std::string &option, CliContext &context,
                                  int &exit_code)
{
    const std::string *value = args.Value(option);
    if (!value)
        exit_code = UsageError(context, "缺少选项" + option);
    else if (value->empty())
        exit_code = UsageError(context, "选项" + option + "的值为空");
    return value && !value->empty() ? value : nullptr;
}

namespace {

int Dispatch(const std::vector<std::string> &args, CliContext &context)
{
    if (args.empty())
        return UsageError(context, "缺少子命令");
    const std::string &name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        context.out << UsageText();
        return kExitOk;
    }
    for (const CliCommand &command : Commands()) {
        if (name != command.name)
            continue;
        const ParsedArgs parsed =
            ParseArguments(std::vector<std::string>(args.begin() + 1, args.end()), command.options);
        if (parsed.Has("--help")) {
            context.out << UsageText();
            return kExitOk;
        }
        if (!parsed.error.empty())
            return UsageError(context, parsed.error);
        if (command.batch.extension && WantsBatch(parsed))
            return RunBatch(command, parsed, context);
        return command.run(parsed, context);
    }
    return UsageError(context, "未知子命令：" + name);
}

} // namespace

int RunCli(const std::vector<std::string> &args, CliContext &context)
{
    int code;
    try {
        code = Dispatch(args, context);
    } catch (const std::bad_alloc &) {
        return Fail(context, "内存不足");
    } catch (const std::exception &error) {
        return Fail(context, std::string("内部错误：") + error.what());
    }
    context.out.flush();
    if (!context.out) {
        context.out.clear();
        return Fail(context, "无法写出结果到标准输出");
    }
    return code;
}

} // namespace rebound::cli
