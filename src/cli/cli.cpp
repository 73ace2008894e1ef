/*
 * Holds the subcommand table, the usage and help texts, argument dispatch and the helpers the
 * subcommands share for loading projects and reporting errors. RunCli wraps Dispatch, turning
 * exceptions into failures and checking standard output after a flush. Dispatch matches the first
 * argument against the table and records the command's name in the context, which UsageError later
 * reads to choose the usage text. It then parses the rest with that command's option spec, answers
 * --help, and converts --person to record text. Last, it runs the command either as a batch or
 * once.
 */
#include "cli/cli.h"

#include "cli/backends.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "core/io/record_stamp.h"
#include "core/model/rebound_file.h"
#include "core/system/system.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>

namespace rebound::cli {

namespace {

// Shared by every command that writes a change record.
constexpr const char *kPersonHelp = "记入修改记录的检测人员；不给时为登录用户的全名，没有全名时为登录名";
constexpr const char *kExitStatus = "退出状态：0 成功；1 输入或输出失败，或计算被拒绝；2 用法错误。\n";

// Columns a UTF-8 text takes in a terminal: two for a CJK character, one
// for the rest.
std::size_t DisplayWidth(const std::string &text)
{
    // Counts by the UTF-8 lead byte only. For example "-o 输出.prj" is three ASCII columns, two
    // 3-byte characters at two columns each, and four more columns, giving 11.
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

} // namespace

// Built once on first call. Its order is the order of the general usage text, and its first entry
// is the fallback of CommandNamed. Entries with no batch part have a null extension, so Dispatch
// never runs them as a batch. Report's batch part also lists the values --format accepts.
const std::vector<CliCommand> &Commands()
{
    static const std::vector<CliCommand> commands = {
        {"info",
         "info 文件... [--json]",
         "显示工程文件（.prj）、测区文件（.xcmp）或设备文件（.kst、.KST）的内容",
         {{}, {"--json"}},
         RunInfo,
         {{"文件...", "工程文件、测区文件或设备文件，按扩展名区分；多个文件时各自的内容前标出文件名"},
          {"--json", "以JSON输出，键为模型的字段名，浮点数为能读回原值的最短写法；多个文件时每行一个JSON对象"
                     "（JSON Lines），带文件名（file）；打不开的文件（只有一个时也一样）为一行file和error"}}},
        {"calc",
         "calc 输入.prj... (-o 输出.prj | --out-dir 目录 | --in-place) [--json] [--drop-unknown] [--person 姓名]",
         "重新计算全部测位、测区和单元，显示单元结果，写出工程文件",
         {{"-o", "--out-dir", "--person"}, {"--json", "--in-place", "--drop-unknown"}},
         RunCalc,
         {{"输入.prj...", "要计算的工程文件，可以有多个"},
          {"-o 输出.prj", "写出的工程文件，可以与输入相同（只有一个输入时）；-表示标准输出"},
          {"--out-dir 目录", "每个输入写到该目录，文件名同输入；目录不存在时创建；不能是输入所在的目录"},
          {"--in-place", "写回各输入文件"},
          {"--json", "以JSON输出单元结果和各测区强度，浮点数写法与info --json相同；"
                     "多个输入时每行一个JSON对象（JSON Lines），按输入顺序，带文件名（file）；"
                     "失败的输入（只有一个时也一样）为一行file和error"},
          {"--drop-unknown", "工程文件最后一个测区之后有无法识别的字节（如较新版本写的扩展块或损坏的修改记录）时，"
                             "仍然写回输入文件并丢掉它们；不给时不写回，退出状态为1"},
          {"--person 姓名", kPersonHelp}},
         {".prj", true}},
        {"set",
         "set 输入.prj 名称=值... -o 输出.prj [--drop-unknown] [--person 姓名]",
         "设置工程表头的字段（名称为info --json中的名称），写出工程文件；改动已有的值记入修改记录",
         {{"-o", "--person"}, {"--drop-unknown"}},
         RunSet,
         {{"输入.prj", "工程文件"},
          {"名称=值", "表头文字（如project_name、raw_material、test_part）、construction_date、agent_date，"
                      "或project_class（0 在建或新建砌体工程，1 既有砌体工程）"},
          {"-o 输出.prj", "写出的工程文件，可以与输入相同；有一项不能设置时什么也不写；-表示标准输出"},
          {"--drop-unknown", "同calc：写回输入文件时丢掉无法识别的字节"},
          {"--person 姓名", kPersonHelp}}},
        {"import",
         "import 文件或文件夹... -o 输出.prj [--into 原工程.prj] [--drop-unknown] [--person 姓名]",
         "按给出的顺序，把每个设备文件或测区文件作为一个新测区追加到原工程（或一个没有测区的新工程）；"
         "文件夹中的文件按名称的自然顺序（2在10之前，不分大小写）导入",
         {{"-o", "--into", "--person"}, {"--drop-unknown"}},
         RunImport,
         {{"文件...", "设备文件（.kst、.KST）或测区文件（.xcmp）；有一个不能导入时什么也不写"},
          {"文件夹...", "其中全部.kst、.KST和.xcmp文件；与工程中已有测区相同（测区编号和各测位回弹值都相同）的跳过，"
                        "损坏的不导入，其余照常导入；跳过和未导入的文件在标准错误中列出，有文件未导入时退出状态为1"},
          {"-o 输出.prj", "写出的工程文件，不能是要导入的文件；-表示标准输出"},
          {"--into 原工程.prj", "追加到这个工程（-o可以与它相同）；不给时从一个没有测区的新工程开始"},
          {"--drop-unknown", "同calc：写回原工程时丢掉无法识别的字节"},
          {"--person 姓名", kPersonHelp}}},
        {"history",
         "history 工程文件 [--json]",
         "显示工程的修改记录：每个测位的来源（设备文件、测区文件、手工输入、随机生成或未知）和每一处修改；"
         "测试数据在本程序之外被修改过时说明",
         {{}, {"--json"}},
         RunHistory,
         {{"工程文件", "工程文件（.prj）；没有修改记录的文件说明没有，退出状态为0"},
          {"--json", "以JSON输出：来源表（sources）、各测位的来源与是否修改过（positions）、修改记录（entries）、"
                     "是否在本程序之外被修改过（outside_change；旧名tampered照旧给出）"}}},
        {"export",
         "export 输入.prj --zone N -o 输出.xcmp",
         "把第N个测区（从1数起）写成测区文件",
         {{"-o", "--zone"}, {}},
         RunExport,
         {{"输入.prj", "工程文件"},
          {"--zone N", "测区序号，从1数起"},
          {"-o 输出.xcmp", "写出的测区文件；-表示标准输出"}}},
        {"export-xlsx",
         "export-xlsx 输入.prj... (-o 输出.xlsx | --out-dir 目录)",
         "把工程写成电子表格：工程表头与单元结果、各测区、各测位（数值保留程序的小数位）",
         {{"-o", "--out-dir"}, {}},
         RunExportXlsx,
         {{"输入.prj...", "工程文件，可以有多个"},
          {"-o 输出.xlsx", "写出的电子表格（只有一个输入时）；-表示标准输出"},
          {"--out-dir 目录", "每个输入写到该目录，文件名同输入、扩展名为.xlsx；目录不存在时创建"}},
         {".xlsx"}},
        {"export-csv",
         "export-csv 输入.prj... (-o 输出.csv | --out-dir 目录)",
         "把工程写成CSV文件（UTF-8，带BOM）；以=、+、-、@、制表符或回车开头的文字前加一个'，"
         "以免电子表格程序把它当作公式",
         {{"-o", "--out-dir"}, {}},
         RunExportCsv,
         {{"输入.prj...", "工程文件，可以有多个"},
          {"-o 输出.csv", "写出的CSV文件（只有一个输入时）；-表示标准输出"},
          {"--out-dir 目录", "每个输入写到该目录，文件名同输入、扩展名为.csv；目录不存在时创建"}},
         {".csv"}},
        {"summary",
         "summary 工程文件... -o 输出.xlsx|输出.csv",
         "多工程汇总：每个工程一行（文件、工程名称、报告编号、工程分类、设计强度、测区数、测区强度平均值、"
         "测区强度最小值、强度标准差、变异系数、砂浆强度评定值）",
         {{"-o"}, {}},
         RunSummary,
         {{"工程文件...", "要汇总的工程文件（.prj），表中按命令行上的写法标出；打不开的文件占一行并写明原因，"
                          "其余照常汇总，退出状态为1"},
          {"-o 输出.xlsx|输出.csv",
           "写出的电子表格或CSV文件，按扩展名区分；-表示以CSV写到标准输出，设备和FIFO也写CSV"}}},
        {"report",
         "report 输入.prj... --kind unit|zone|record [--zone N] [--template 模版文件] "
         "(-o 输出.pdf|输出.docx | --out-dir 目录 [--format pdf|docx])",
         "把单元报告（unit）、测区报告（zone，不给--zone时每个测区一份，各自另起一页）"
         "或修改记录（record）写成PDF或Word文档",
         {{"-o", "--kind", "--zone", "--template", "--out-dir", "--format"}, {}},
         RunReportCommand,
         {{"输入.prj...", "工程文件，可以有多个"},
          {"--kind unit|zone|record",
           "单元报告、测区报告或修改记录（测位来源和每一处修改，用report/修改记录/默认模版）"},
          {"--zone N", "只打印第N个测区的报告或修改记录（从1数起，只用于--kind zone或record）"},
          {"--template 模版文件", "用这个模版，不用Setting/Config.ini中设置的模版"},
          {"-o 输出.pdf|输出.docx", "写出的文件（只有一个输入时），按扩展名（不分大小写）写成PDF或Word文档；-"
                                    "表示标准输出；标准输出、设备和FIFO的格式由--format给出"},
          {"--out-dir 目录", "每个输入写到该目录，文件名同输入、扩展名为.pdf或--format给的.docx；目录不存在时创建"},
          {"--format pdf|docx", "写成PDF（默认）或Word文档（.docx）"}},
         {".pdf", false, false, {"pdf", "docx"}}},
    };
    return commands;
}

const CliCommand &CommandNamed(const std::string &name)
{
    const std::vector<CliCommand> &commands = Commands();
    const auto found =
        std::find_if(commands.begin(), commands.end(), [&](const CliCommand &c) { return name == c.name; });
    // An unknown name yields the first command rather than an error, so callers must know the name
    // is in the table.
    return found != commands.end() ? *found : commands.front();
}

// An empty result means no extension. When --format was given and did not match, exit_code also
// holds the usage status.
std::string OutputExtension(const ParsedArgs &args, const CliCommand &command, CliContext &context, int &exit_code)
{
    const std::string *format = args.Value("--format");
    if (!format)
        return command.batch.extension ? command.batch.extension : "";
    std::string lower = *format;
    // ASCII-only lowering, independent of the C locale, so "--format DOCX" matches "docx" and
    // yields ".docx".
    for (char &c : lower)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string names;
    // The names list is only used in the error and is joined in table order.
    for (const char *known : command.batch.formats) {
        if (lower == known)
            return "." + lower;
        names += std::string(names.empty() ? "" : "或") + known;
    }
    exit_code = UsageError(context, "--format的值“" + *format + "”应为" + names);
    return {};
}

std::string UsageText()
{
    std::string text = "用法：\n";
    for (const CliCommand &command : Commands()) {
        text += "  rebound-cli " + std::string(command.synopsis) + "\n";
        text += "      " + std::string(command.summary) + "\n";
    }
    // General notes on outputs and batches that hold for every command.
    text += "  rebound-cli help 子命令\n"
            "      显示一个子命令的用法（也可用：rebound-cli 子命令 --help）\n"
            "  rebound-cli --help\n"
            "      显示本说明\n"
            "  rebound-cli --version\n"
            "      显示版本\n"
            "\n"
            "输出文件整体替换：写入失败时原文件保持不变；中断（Ctrl+C）时不留下临时文件，退出状态为128加信号值。"
            "输出不能是输入文件（calc、set 和 import --into 除外：它们可以写回输入）；"
            "-o - 写到标准输出，管道、设备等特殊文件直接写入。\n"
            "多个输入文件：--out-dir 把每个输出写到该目录，文件名同输入、扩展名随输出；calc 的 --in-place "
            "写回输入文件。各文件分到全部处理器核上处理，结果按输入顺序显示；某个文件失败时报告其文件名，"
            "其余照常完成，最后以状态1退出。\n";
    text += kExitStatus;
    return text;
}

// An unknown name yields an empty string, which Dispatch and UsageError use to tell an unknown
// subcommand apart.
std::string CommandUsageText(const std::string &name)
{
    for (const CliCommand &command : Commands()) {
        if (name != command.name)
            continue;
        std::string text = "用法：rebound-cli " + std::string(command.synopsis) + "\n" + command.summary + "\n";
        if (!command.help.empty()) {
            // The help column starts two columns past the widest option. Each option is padded by
            // the widest width minus its own width, plus two spaces.
            std::size_t width = 0;
            for (const OptionHelp &option : command.help)
                width = std::max(width, DisplayWidth(option.option));
            text += "\n";
            for (const OptionHelp &option : command.help) {
                text += "  " + std::string(option.option) + std::string(width - DisplayWidth(option.option) + 2, ' ') +
                        option.text + "\n";
            }
        }
        text += "\n";
        text += kExitStatus;
        return text;
    }
    return {};
}

namespace {

// The locale the terminal's text is in, as the C library picks it.
std::string_view TerminalLocale()
{
    // Checked in this order; the first set, non-empty variable wins, and an empty view is returned
    // when none is set.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

std::string HelpUsageText()
{
    return std::string(
               "用法：rebound-cli help [子命令]\n不给子命令时显示全部子命令的用法，给出时显示该子命令的用法\n\n") +
           kExitStatus;
}

} // namespace

std::string VersionText()
{
    // REBOUND_VERSION is a macro that must be defined by the build.
    return std::string("rebound-cli ") + REBOUND_VERSION + "\n";
}

RecordStamp CommandStamp(const ParsedArgs &args)
{
    const std::string *person = args.Value("--person");
    // Without --person an empty name is passed on to StampNow.
    return StampNow(person ? *person : std::string());
}

IoResult LoadProject(ReboundFile &project, const std::string &path, const CliContext &context, const RecordStamp *stamp)
{
    // Heap preparation is skipped inside a batch and when the file's size cannot be read; Load
    // then reports any problem itself.
    if (!context.in_batch) {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(path, error);
        if (!error)
            sys::PrepareHeapForRead(bytes);
    }
    const IoResult read = project.Load(path, stamp);
    // Whatever the command, the user hears of bytes set aside or of data
    // changed outside the program before anything is made from them.
    if (read && !read.notice.empty())
        context.err << "rebound-cli：注意：" << read.notice << "\n";
    return read;
}

int Fail(CliContext &context, const std::string &message)
{
    context.err << "rebound-cli：" << message << "\n";
    return kExitFailure;
}

int UsageError(CliContext &context, const std::string &message)
{
    // context.command stays empty until Dispatch matches a subcommand, so earlier errors print the
    // full usage text.
    const std::string own = CommandUsageText(context.command);
    context.err << "rebound-cli：" << message << "\n\n" << (own.empty() ? UsageText() : own);
    return kExitUsage;
}

const std::string *RequiredOption(const ParsedArgs &args, const std::string &option, CliContext &context,
                                  int &exit_code)
{
    // Null is returned both for a missing and for an empty value; exit_code is set only then, and
    // the caller returns it.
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
    // --version is honoured only on its own; with more arguments it falls through to the
    // unknown-option error.
    if (name == "--version" && args.size() == 1) {
        context.out << VersionText();
        return kExitOk;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        if (args.size() == 1) {
            context.out << UsageText();
            return kExitOk;
        }
        // "help calc" prints calc's usage, and "help help" prints this command's own help. "--help
        // calc" or extra arguments are rejected as superfluous, and "help nosuch" is reported as
        // an unknown subcommand.
        const std::string own = args[1] == "help" ? HelpUsageText() : CommandUsageText(args[1]);
        if (name != "help" || args.size() > 2 || own.empty())
            return UsageError(context, name == "help" && args.size() == 2 ? "未知子命令：" + args[1] : "多余的参数");
        context.out << own;
        return kExitOk;
    }
    for (const CliCommand &command : Commands()) {
        if (name != command.name)
            continue;
        // Set before parsing, so a parse error already shows this command's usage.
        context.command = command.name;
        ParsedArgs parsed = ParseArguments(std::vector<std::string>(args.begin() + 1, args.end()), command.options);
        // --help is answered even when the rest of the arguments failed to parse.
        if (parsed.Has("--help")) {
            context.out << CommandUsageText(command.name);
            return kExitOk;
        }
        if (!parsed.error.empty())
            return UsageError(context, parsed.error);
        if (const auto person = parsed.values.find("--person"); person != parsed.values.end()) {
            // Typed on this terminal: the record keeps it as UTF-8, one line.
            std::string why;
            // Converts the value in place, replacing what was typed, before either the batch or
            // the single run sees it.
            if (!TerminalRecordText(person->second, TerminalLocale(), person->second, why))
                return UsageError(context, "--person的姓名" + why);
        }
        // Only commands with a batch extension can run as a batch; the others get every operand in
        // one run.
        if (command.batch.extension && WantsBatch(parsed))
            return RunBatch(command, parsed, context);
        return command.run(parsed, context);
    }
    // A leading '-' marks the word as an option rather than a subcommand.
    return UsageError(context, (name.rfind('-', 0) == 0 ? "未知选项：" : "未知子命令：") + name);
}

} // namespace

int RunCli(const std::vector<std::string> &args, CliContext &context)
{
    // Exceptions from any command become failure messages instead of ending the process.
    int code;
    try {
        code = Dispatch(args, context);
    } catch (const std::bad_alloc &) {
        return Fail(context, "内存不足");
    } catch (const std::exception &error) {
        return Fail(context, std::string("内部错误：") + error.what());
    }
    context.out.flush();
    // A failed write to standard output, such as a closed pipe, turns any status into a failure.
    // The stream state is cleared first so that state no longer marks the stream as failed.
    if (!context.out) {
        context.out.clear();
        return Fail(context, "无法写出结果到标准输出");
    }
    return code;
}

} // namespace rebound::cli
