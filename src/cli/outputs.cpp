/*
 * Holds the checks a command makes before it writes: "-" becomes /dev/stdout, files are compared
 * by identity through sys::Stat, and an output that is one of the inputs is refused. It also
 * creates output folders and decides whether bytes of a project that could not be read may be
 * dropped. RunWithJsonErrorLine gathers a command's stderr in a string stream, so the same
 * messages reach stderr and also form one JSON error line. SaveProject runs CheckUnreadTail before
 * Save, so nothing is written until that check passes.
 */
#include "cli/outputs.h"

#include "cli/field_tree.h"
#include "core/model/rebound_file.h"
#include "core/system/error_text.h"
#include "core/system/system.h"

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace rebound::cli {

// Mapping "-" to a path lets callers stat and open standard output like any other output.
std::string OutputPath(const std::string &given)
{
    return given == "-" ? "/dev/stdout" : given;
}

bool SameFile(const std::string &a, const std::string &b)
{
    // If either stat fails the answer is false, so an output that does not exist yet never matches
    // an input.
    sys::FileInfo first;
    sys::FileInfo second;
    return sys::Stat(a, first) && sys::Stat(b, second) && first.SameFileAs(second);
}

int RefuseOutputOverInput(const std::string &output, const std::vector<std::string> &inputs, CliContext &context,
                          const std::string &hint)
{
    sys::FileInfo info;
    // Only a regular file can be lost: a pipe or a device is written through.
    if (!sys::Stat(output, info) || info.type != sys::FileType::Regular)
        return kExitOk;
    for (const std::string &input : inputs) {
        if (SameFile(output, input))
            return UsageError(context, "输出文件[" + output + "]就是输入文件[" + input + "]，不能覆盖输入" + hint);
    }
    return kExitOk;
}

int MakeOutputFolder(const std::string &folder, CliContext &context)
{
    sys::FileInfo info;
    if (!sys::Stat(folder, info)) {
        // errno is saved at once, before the next calls can change it.
        const int error = errno;
        sys::FileInfo link;
        // ENOENT while the link itself stats means a link to nowhere; the target is shown when it
        // can be read. Any other stat failure falls through to create_directories, which reports
        // the system's reason.
        if (error == ENOENT && sys::StatLink(folder, link) && link.type == sys::FileType::Link) {
            std::error_code unread;
            const std::string target = std::filesystem::read_symlink(folder, unread).string();
            return Fail(context, "输出目录[" + folder + "]是符号链接，指向的位置不存在" +
                                     (target.empty() ? std::string() : "（" + target + "）"));
        }
    } else if (info.type != sys::FileType::Directory) {
        return Fail(context, "输出目录[" + folder + "]已存在，但不是目录");
    }
    std::error_code error;
    // An existing directory is no error here, so a folder that is already there passes.
    std::filesystem::create_directories(folder, error);
    if (error)
        return Fail(context, "无法创建输出目录[" + folder + "]：" + SystemErrorText(error.value()));
    return kExitOk;
}

bool IsSpecialOutput(const std::string &path)
{
    if (path == "-" || sys::DescriptorNamed(path) >= 0)
        return true;
    sys::FileInfo info;
    return sys::Stat(path, info) && (info.type == sys::FileType::Fifo || info.type == sys::FileType::CharacterDevice ||
                                     info.type == sys::FileType::Socket);
}
std::optional<std::string> CheckedOutput(const ParsedArgs &args, const std::vector<std::string> &inputs,
                                         CliContext &context, int &code)
{
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return std::nullopt;
    std::string path = OutputPath(*output);
    // code is kExitOk on success and the refusal's status otherwise; RequiredOption has already
    // set it when -o is missing.
    code = RefuseOutputOverInput(path, inputs, context);
    if (code != kExitOk)
        return std::nullopt;
    return path;
}

std::string JsonErrorText(const std::string &err)
{
    std::string text;
    std::istringstream lines(err);
    // For example "rebound-cli：A\n\nrebound-cli：B" gives "A；B". Empty lines are dropped, and lines
    // without the prefix are kept whole.
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "rebound-cli：";
        if (line.rfind(prefix, 0) == 0)
            line.erase(0, prefix.size());
        if (!line.empty())
            text += (text.empty() ? "" : "；") + line;
    }
    return text;
}

int RunWithJsonErrorLine(const ParsedArgs &args, CliContext &context, int (*run)(const ParsedArgs &, CliContext &))
{
    std::ostringstream err;
    // The command writes to its own stderr stream, so its messages can be reused after it returns.
    // They reach the real stderr unchanged, but only once run has finished.
    CliContext own = WithStreams(context, context.out, err);
    const int code = run(args, own);
    const std::string messages = err.str();
    // The JSON line is written only for a failure of a one-operand run.
    if (code == kExitFailure && args.operands.size() == 1)
        WriteJsonErrorLine(context.out, args.operands.front(), JsonErrorText(messages));
    context.err << messages;
    return code;
}

int CheckUnreadTail(const ReboundFile &project, const std::string &input, const std::string &output,
                    const ParsedArgs &args, CliContext &context)
{
    // Nothing was left unread, or dropping it was allowed: there is nothing to check.
    if (project.unread_tail_bytes == 0 || args.Has("--drop-unknown"))
        return kExitOk;
    const std::string what = "工程文件[" + input + "]最后一个测区之后有" + std::to_string(project.unread_tail_bytes) +
                             "字节无法识别（如较新版本写的扩展块）";
    // Saving over the file that was read would lose the bytes, so that case fails. Writing to
    // another file goes ahead with a note on stderr.
    if (SameFile(input, output))
        return Fail(context, what + "，写回会丢掉它们，未写出；确实要丢掉时加--drop-unknown");
    context.err << "rebound-cli：注意：" << what << "，未写入[" << output << "]\n";
    return kExitOk;
}

int SaveProject(const ReboundFile &project, const std::string &input, const std::string &path, const ParsedArgs &args,
                CliContext &context)
{
    if (const int refused = CheckUnreadTail(project, input, path, args, context))
        return refused;
    const IoResult written = project.Save(path);
    if (!written)
        return Fail(context, written.message);
    return kExitOk;
}

} // namespace rebound::cli
