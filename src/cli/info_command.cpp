// rebound-cli info FILE [--json]

#include "cli/commands.h"
#include "cli/field_tree.h"
#include "core/io/zone_exchange.h"

namespace rebound::cli {

int RunInfo(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.size() != 1)
        return UsageError(context, args.operands.empty() ? "缺少文件" : "info 只接受一个文件");
    const std::string &path = args.operands.front();
    const bool json = args.Has("--json");

    const FileKind kind = FileKindOf(path);
    if (kind == FileKind::Project) {
        ReboundFile project(context.dates, kDatesFromFile);
        const IoResult read = LoadProject(project, path, context);
        if (!read)
            return Fail(context, read.message);
        if (!read.notice.empty())
            context.err << "rebound-cli：注意：" << read.notice << "\n";
        const Node node = ProjectNode(project);
        if (json)
            WriteJson(context.out, "project", node);
        else
            WritePlain(context.out, node);
        return kExitOk;
    }

    if (!IsZoneFile(kind))
        return Fail(context, "文件[" + path + "]的扩展名无法识别：应为.prj、.xcmp、.kst或.KST");
    ComponentInfo zone(context.dates, kDatesFromFile);
    const IoResult read = ReadZoneFile(path, zone);
    if (!read)
        return Fail(context, read.message);
    const Node node = ZoneNode(zone, kind == FileKind::Instrument);
    if (json)
        WriteJson(context.out, "component", node);
    else
        WritePlain(context.out, node);
    return kExitOk;
}

} // namespace rebound::cli
