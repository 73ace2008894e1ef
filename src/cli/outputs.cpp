#include "cli/outputs.h"

#include "core/model/rebound_file.h"
#include "core/system/system.h"

namespace rebound::cli {

std::string OutputPath(const std::string &given)
{
    return given == "-" ? "/dev/stdout" : given;
}

bool SameFile(const std::string &a, const std::string &b)
{
    sys::FileInfo first;
    sys::FileInfo second;
    return sys::Stat(a, first) && sys::Stat(b, second) && first.SameFileAs(second);
}

int RefuseOutputOverInput(const std::string &output, const std::vector<std::string> &inputs, CliContext &context)
{
    sys::FileInfo info;
    // Only a regular file can be lost: a pipe or a device is written through.
    if (!sys::Stat(output, info) || info.type != sys::FileType::Regular)
        return kExitOk;
    for (const std::string &input : inputs) {
        if (SameFile(output, input))
            return UsageError(context, "输出文件[" + output + "]就是输入文件[" + input + "]，不能覆盖输入");
    }
    return kExitOk;
}

std::optional<std::string> CheckedOutput(const ParsedArgs &args, const std::vector<std::string> &inputs,
                                         CliContext &context, int &code)
{
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return std::nullopt;
    std::string path = OutputPath(*output);
    code = RefuseOutputOverInput(path, inputs, context);
    if (code != kExitOk)
        return std::nullopt;
    return path;
}

int CheckUnreadTail(const ReboundFile &project, const std::string &input, const std::string &output,
                    const ParsedArgs &args, CliContext &context)
{
    if (project.unread_tail_bytes == 0 || args.Has("--drop-unknown"))
        return kExitOk;
    const std::string what = "工程文件[" + input + "]最后一个测区之后有" + std::to_string(project.unread_tail_bytes) +
                             "字节无法识别（如较新版本写的扩展块）";
    if (SameFile(input, output))
        return Fail(context, what + "，写回会丢掉它们，未写出；确实要丢掉时加--drop-unknown");
    context.err << "rebound-cli：注意：" << what << "，未写入[" << output << "]\n";
    return kExitOk;
}

} // namespace rebound::cli
