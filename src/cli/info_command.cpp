// rebound-cli info FILE... [--json]

#include "cli/commands.h"
#include "cli/field_tree.h"
#include "core/io/zone_exchange.h"

namespace rebound::cli {

namespace {

// Writes what `path` holds: one JSON document, one JSON line naming the
// file (`lines`), or labelled lines. The reason when it cannot be read.
std::string Describe(const std::string &path, bool json, bool lines, CliContext &context)
{
    const auto write = [&](const char *root_key, const Node &node) {
        if (lines)
            WriteJsonLine(context.out, path, root_key, node);
        else if (json)
            WriteJson(context.out, root_key, node);
        else
            WritePlain(context.out, node);
    };
    const FileKind kind = FileKindOf(path);
    if (kind == FileKind::Project) {
        ReboundFile project(context.dates, kDatesFromFile);
        const IoResult read = LoadProject(project, path, context);
        if (!read)
            return read.message;
        write("project", ProjectNode(project));
        return {};
    }

    if (!IsZoneFile(kind))
        return "文件[" + path + "]的扩展名无法识别：应为.prj、.xcmp、.kst或.KST";
    ComponentInfo zone(context.dates, kDatesFromFile);
    const IoResult read = ReadZoneFile(path, zone);
    if (!read)
        return read.message;
    write("component", ZoneNode(zone, kind == FileKind::Instrument));
    return {};
}

} // namespace

int RunInfo(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.empty())
        return UsageError(context, "缺少文件");
    const bool json = args.Has("--json");
    // Several files: JSON Lines (one object per file, a failed one with its
    // error), or each file's lines under its name. One file that fails
    // gives its error line too, so a script reads stdout the same way.
    const bool several = args.operands.size() > 1;
    int code = kExitOk;
    for (const std::string &path : args.operands) {
        if (several && !json)
            context.out << "文件：" << path << "\n";
        const std::string error = Describe(path, json, several && json, context);
        if (error.empty())
            continue;
        if (json)
            WriteJsonErrorLine(context.out, path, error);
        code = Fail(context, error);
    }
    return code;
}

} // namespace rebound::cli
