// rebound-cli import FILE|DIR... -o OUT.prj [--into BASE.prj]

#include "cli/commands.h"
#include "core/io/zone_batch.h"
#include "core/io/zone_exchange.h"

#include <filesystem>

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

    // A new project starts without zones: every zone comes from a file.
    ReboundFile project(context.dates, kDatesFromFile);
    if (!base)
        project.Reset();
    if (base) {
        const IoResult read = LoadProject(project, *base, context);
        if (!read)
            return Fail(context, read.message);
    }
    const InstrumentDate instrument_date = [&context](const std::string &path) {
        return context.instrument_test_date ? context.instrument_test_date(path) : TansyString();
    };
    // A file named on the command line must import, or nothing is written;
    // a folder is a memory card's worth, where duplicates are skipped and a
    // damaged file does not stop the others.
    ZoneBatchResult folders;
    for (const std::string &path : args.operands) {
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored)) {
            std::vector<std::string> files;
            if (const IoResult listed = ZoneFilesIn(path, files); !listed)
                return Fail(context, listed.message);
            ZoneBatchResult batch = ImportZoneFiles(project, files, instrument_date);
            folders.imported += batch.imported;
            folders.duplicates.insert(folders.duplicates.end(), batch.duplicates.begin(), batch.duplicates.end());
            folders.refused.insert(folders.refused.end(), batch.refused.begin(), batch.refused.end());
            continue;
        }
        ComponentInfo zone = project.NewZone();
        const IoResult read = ImportZoneFile(path, instrument_date(path), zone);
        if (!read)
            return Fail(context, read.message);
        project.AddComponent(zone);
    }
    const IoResult written = project.Save(*output);
    if (!written)
        return Fail(context, written.message);
    if (const std::string report = folders.Report(); !report.empty())
        context.err << report << "\n";
    return folders.refused.empty() ? kExitOk : kExitFailure;
}

} // namespace rebound::cli
