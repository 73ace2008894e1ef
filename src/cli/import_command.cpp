// rebound-cli import FILE|DIR... -o OUT.prj [--into BASE.prj]

#include "cli/commands.h"
#include "cli/outputs.h"
#include "core/io/zone_batch.h"
#include "core/io/zone_exchange.h"

#include <filesystem>
#include <sstream>

namespace rebound::cli {

int RunImport(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.empty())
        return UsageError(context, "缺少要导入的文件");
    int code = kExitOk;
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return code;
    const std::string *base = args.Value("--into");
    if (base && base->empty())
        return UsageError(context, "选项--into的值为空");

    const std::string path = OutputPath(*output);

    // The files to read, folders listed first: nothing is read or written
    // when one is missing or empty, or when the output is one of them (the
    // project given with --into is the one input that may be replaced).
    struct Input {
        std::string path;
        bool from_folder; // a memory card's worth: duplicates skipped, damage does not stop the others
    };
    std::vector<Input> inputs;
    std::vector<std::string> input_paths;
    for (const std::string &operand : args.operands) {
        std::error_code ignored;
        // A missing name without an extension was meant as a folder.
        const bool folder = std::filesystem::is_directory(operand, ignored) ||
                            (!std::filesystem::exists(operand, ignored) && FileExtension(operand).empty());
        if (!folder) {
            inputs.push_back({operand, false});
            input_paths.push_back(operand);
            continue;
        }
        std::vector<std::string> files;
        if (const IoResult listed = ZoneFilesIn(operand, files); !listed)
            return Fail(context, listed.message);
        for (std::string &file : files) {
            input_paths.push_back(file);
            inputs.push_back({std::move(file), true});
        }
    }
    if (const int refused = RefuseOutputOverInput(path, input_paths, context))
        return refused;

    // A new project starts without zones: every zone comes from a file.
    ReboundFile project(context.dates, kDatesFromFile);
    // Each file becomes the source of its zone's positions in the record.
    const RecordStamp stamp = CommandStamp(args);
    if (!base)
        project.Reset();
    if (base) {
        const IoResult read = LoadProject(project, *base, context, &stamp);
        if (!read)
            return Fail(context, read.message);
        if (const int refused = CheckUnreadTail(project, *base, path, args, context))
            return refused;
    }
    const InstrumentDate instrument_date = [&context](const std::string &file) {
        return context.instrument_test_date ? context.instrument_test_date(file) : TansyString();
    };
    // A file named on the command line must import, or nothing is written.
    ZoneBatchResult folders;
    for (std::size_t i = 0; i < inputs.size();) {
        if (inputs[i].from_folder) {
            std::vector<std::string> run;
            for (; i < inputs.size() && inputs[i].from_folder; ++i)
                run.push_back(inputs[i].path);
            ZoneBatchResult batch = ImportZoneFiles(project, run, instrument_date, {}, stamp);
            folders.imported += batch.imported;
            folders.duplicates.insert(folders.duplicates.end(), batch.duplicates.begin(), batch.duplicates.end());
            folders.refused.insert(folders.refused.end(), batch.refused.begin(), batch.refused.end());
            continue;
        }
        ComponentInfo zone = project.NewZone();
        const IoResult read = ImportZoneInto(project, inputs[i].path, instrument_date(inputs[i].path), stamp, zone);
        if (!read)
            return Fail(context, read.message);
        project.AddComponent(zone);
        ++i;
    }
    const IoResult written = project.Save(path);
    if (!written)
        return Fail(context, written.message);
    // One line each, every one with the program's name, for scripts that grep.
    std::istringstream report(folders.Report());
    for (std::string line; std::getline(report, line);)
        context.err << "rebound-cli：" << line << "\n";
    return folders.refused.empty() ? kExitOk : kExitFailure;
}

} // namespace rebound::cli
