// rebound-cli report IN.prj --kind unit|zone|record [--zone N] [--template FILE] -o OUT.pdf|OUT.docx
//
// The output is a PDF or a Word document by the extension of -o.
// The template: --template, else the name the settings file
// "Setting/Config.ini" under the base directory gives (read, never created
// or written), else "默认模版"; a name is looked up in "report/构件" or
// "report/测区" under the base directory, and the shipped "默认模版" also
// among the templates installed with the program. The change record's
// report (record) has one template, "report/修改记录/默认模版", looked up
// the same way.

#include "cli/commands.h"
#include "cli/outputs.h"
#include "core/config/report_config.h"
#include "core/io/file_names.h"
#include "core/io/program_dirs.h"
#include "core/model/rebound_file.h"
#include "export/record_rows.h"
#include "reports/binding/record_report.h"
#include "reports/binding/report_run.h"
#include "reports/engine/report.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace rebound::cli {

namespace {

// As the window: the working directory when it holds the program's files,
// else the per-user data directory (only read, never set up here). Looked
// up only here, so that the commands that print no report pay nothing for it.
std::string BaseDirectory(const CliContext &context)
{
    if (!context.base_dir.empty())
        return context.base_dir;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return ExistingBaseDir(error ? std::string(".") : here.string(),
                           UserDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

// The templates the package ships, beside the executable.
std::string ShippedDataDirectory(const CliContext &context)
{
    return context.shipped_data_dir.empty() ? ShippedDataDir(ExecutableDir()) : context.shipped_data_dir;
}

// Reads the settings file of `base` when there is one; nothing is created.
IoResult ReadSettingsIfPresent(Rebound_Tester_Config &config, const std::string &base)
{
    config.SetBaseDir(base);
    if (!IsRegularFile(config.ini_path))
        return IoResult::Success();
    return config.ReadConfig();
}

// The template file to use: --template, else the one `found`; an empty path
// after reporting why there is none (`missing` says which template it was).
std::string FindTemplate(const ParsedArgs &args, const TemplateLookup &found, const std::string &missing,
                         CliContext &context, int &code)
{
    if (const std::string *given = args.Value("--template")) {
        std::error_code ignored;
        if (given->empty())
            code = UsageError(context, "选项--template的值为空");
        else if (!std::filesystem::exists(*given, ignored))
            code = Fail(context, "模版文件[" + *given + "]不存在");
        else if (!IsRegularFile(*given)) // never waited on, as a FIFO would be
            code = Fail(context, "模版文件[" + *given + "]不是普通文件");
        return *given;
    }
    if (found.found)
        return found.path;
    code = Fail(context, missing + "：" + found.path + "；请用--template指定模版文件");
    return {};
}

// The extension of the kind of file to write, ".pdf" or ".docx": -o's,
// letter case ignored (standard output "-" takes --format's, PDF unless
// told, and so does a device, a FIFO or another output written straight
// through whose name has no such extension); --format, when given, must
// agree. Empty after a usage error: never PDF bytes under another name.
std::string OutputKind(const ParsedArgs &args, const std::string &output, CliContext &context, int &code)
{
    const std::string wanted = OutputExtension(args, CommandNamed("report"), context, code);
    if (wanted.empty() || output == "-")
        return wanted;
    std::string ext = FileExtension(output);
    for (char &c : ext)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (ext != ".pdf" && ext != ".docx" && IsSpecialOutput(OutputPath(output)))
        return wanted;
    if (ext != ".pdf" && ext != ".docx") {
        code = UsageError(context, (ext.empty() ? "-o的文件名“" + output + "”没有扩展名"
                                                : "-o的扩展名“" + FileExtension(output) + "”不是报表能写的格式") +
                                       "：应为.pdf（PDF）或.docx（Word文档）");
        return {};
    }
    if (args.Value("--format") && ext != wanted) {
        code = UsageError(context,
                          "-o的扩展名“" + FileExtension(output) + "”与--format " + *args.Value("--format") + "不符");
        return {};
    }
    return ext;
}

IoResult WriteSeries(report::Report &report, std::size_t count, const ReportSeries &series, const std::string &path,
                     const std::string &output_kind)
{
    // Both written report by report: memory stays that of one report (a
    // few pages of it for the PDF) whatever the number of zones, and a
    // refused report leaves nothing.
    return output_kind == ".docx" ? WriteReportsDocx(report, count, series, path)
                                  : WriteReportsPdf(report, series, path);
}

// What every report starts from: the settings (the page header and footer,
// the configured template) in `config`, the template file of `kind` (the
// change record's without one), and the output's path, which must name
// neither the input nor the template. kExitOk, or the exit status after
// saying why.
int PrepareReport(const ParsedArgs &args, CliContext &context, std::optional<ReportKind> kind, const std::string &input,
                  const std::string &output, Rebound_Tester_Config &config, std::string &template_path,
                  std::string &path)
{
    const IoResult settings = ReadSettingsIfPresent(config, BaseDirectory(context));
    if (!settings)
        return Fail(context, settings.message);
    const std::string shipped = ShippedDataDirectory(context);
    const TemplateLookup found =
        kind ? LookUpTemplate(config, *kind, shipped) : LookUpRecordTemplate(config.GetBaseDir(), shipped);
    int code = kExitOk;
    template_path = FindTemplate(
        args, found, kind ? MissingTemplateText(*kind, found.name) : "修改记录模版[默认模版]不存在", context, code);
    if (template_path.empty() || code != kExitOk)
        return code;
    path = OutputPath(output);
    return RefuseOutputOverInput(path, {input, template_path}, context);
}

// The change record's report: its rows (one zone's with --zone), the
// record template, one report.
int WriteRecordReport(const ParsedArgs &args, CliContext &context, const ReboundFile &project, const std::string &input,
                      const std::string &output, const std::string &output_kind, std::optional<std::size_t> only_zone)
{
    ChangeRecordTable table = ChangeRecordRows(project, only_zone);
    if (table.rows.empty())
        return Fail(context, "工程文件[" + input + "]没有要打印的修改记录");
    Rebound_Tester_Config config;
    std::string template_path;
    std::string path;
    if (const int code = PrepareReport(args, context, std::nullopt, input, output, config, template_path, path))
        return code;

    report::Report report;
    RecordReportFetcher fetcher(config);
    report.SetFetchRecordHandler([&fetcher](bool &eof) { fetcher.Fetch(eof); });
    const report::LoadResult loaded = LoadRecordReport(report, fetcher, template_path, project, std::move(table));
    if (!loaded.ok)
        return Fail(context, loaded.message.toStdString());
    const IoResult written = WriteSeries(
        report, 1, [](const std::function<bool()> &each) { return each(); }, path, output_kind);
    return written ? kExitOk : Fail(context, written.message);
}

} // namespace

int RunReport(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.size() != 1)
        return UsageError(context, args.operands.empty() ? "缺少输入工程文件" : "report 只接受一个输入工程文件");
    int code = kExitOk;
    const std::string *kind_text = RequiredOption(args, "--kind", context, code);
    if (!kind_text)
        return code;
    if (*kind_text != "unit" && *kind_text != "zone" && *kind_text != "record")
        return UsageError(context, "--kind的值“" + *kind_text + "”应为unit、zone或record");
    const bool record = *kind_text == "record";
    const ReportKind kind = *kind_text == "unit" ? ReportKind::Unit : ReportKind::Zone;
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return code;
    const std::string output_kind = OutputKind(args, *output, context, code);
    if (output_kind.empty())
        return code;
    unsigned long zone_number = 0;
    if (const std::string *zone_text = args.Value("--zone")) {
        if (kind == ReportKind::Unit)
            return UsageError(context, "--zone只用于--kind zone或record");
        if (!ParseZoneNumber(*zone_text, zone_number))
            return UsageError(context, "--zone的值“" + *zone_text + "”不是从1数起的测区序号");
    }
    // Text layout needs the GUI application (the offscreen platform will do).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Fail(context, "内部错误：生成报表需要 QGuiApplication");
    const std::string &input = args.operands.front();

    ReboundFile project(context.dates);
    const IoResult read = LoadProject(project, input, context);
    if (!read)
        return Fail(context, read.message);
    if (zone_number > project.ComponentCount()) {
        return Fail(context, "--zone的值" + std::to_string(zone_number) + "超出范围：工程文件[" + input + "]只有" +
                                 std::to_string(project.ComponentCount()) + "个测区");
    }
    const std::optional<std::size_t> only_zone =
        zone_number ? std::optional<std::size_t>(zone_number - 1) : std::nullopt;
    // A record can outlive every zone (they were deleted); the reports cannot.
    if (record)
        return WriteRecordReport(args, context, project, input, *output, output_kind, only_zone);
    if (project.ComponentCount() == 0)
        return Fail(context, "没有要打印的数据！");

    Rebound_Tester_Config config;
    std::string template_path;
    std::string path;
    if (const int prepared = PrepareReport(args, context, kind, input, *output, config, template_path, path))
        return prepared;

    report::Report report;
    ReportFetcher fetcher(project, config);
    report.SetFetchRecordHandler([&fetcher](bool &eof) { fetcher.Grid_ReportFetchRecord(eof); });
    const report::LoadResult loaded = LoadReport(report, template_path, kind, fetcher);
    if (!loaded.ok)
        return Fail(context, loaded.message.toStdString());

    const IoResult written = WriteSeries(
        report, ReportCount(project, kind, only_zone),
        [&](const std::function<bool()> &each) {
            return RunNamedReports(report, fetcher, project, kind, each, only_zone);
        },
        path, output_kind);
    if (!written)
        return Fail(context, written.message);
    return kExitOk;
}

} // namespace rebound::cli
