// rebound-cli set IN.prj NAME=VALUE... -o OUT.prj

#include "cli/commands.h"
#include "cli/outputs.h"
#include "core/model/amendments.h"
#include "core/model/header_fields.h"
#include "core/model/project_history.h"
#include "core/model/snapshot.h"

#include <map>

namespace rebound::cli {

int RunSet(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.empty())
        return UsageError(context, "缺少输入工程文件");
    if (args.operands.size() == 1)
        return UsageError(context, "缺少要设置的字段（名称=值）");
    int code = kExitOk;
    const std::string *output = RequiredOption(args, "-o", context, code);
    if (!output)
        return code;
    const std::string &input = args.operands.front();

    // Every assignment is checked before the file is read: a refused one
    // writes nothing.
    std::map<const HeaderField *, TansyString> texts;
    int project_class = -1;
    for (std::size_t i = 1; i < args.operands.size(); ++i) {
        const std::string &assignment = args.operands[i];
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos || equals == 0)
            return UsageError(context, "“" + assignment + "”不是“名称=值”");
        const std::string name = assignment.substr(0, equals);
        const std::string value = assignment.substr(equals + 1);
        if (name == "project_class") {
            if (project_class >= 0)
                return UsageError(context, "字段project_class给了两次");
            if (value != "0" && value != "1")
                return UsageError(context, "project_class的值“" + value + "”应为0或1");
            project_class = value == "0" ? 0 : 1;
            continue;
        }
        const HeaderField *field = FindHeaderField(name);
        if (!field)
            return UsageError(context, "未知字段：" + name + "（可设置表头文字、两个日期和project_class）");
        if (texts.count(field))
            return UsageError(context, "字段" + name + "给了两次");
        const GbkEncoding encoded = Utf8ToGbk(value);
        if (!encoded.ok)
            return UsageError(context, std::string(field->label) + "（" + name + "）中的字符“" + encoded.bad_char +
                                           "”无法存入工程文件（GBK编码）");
        // A line break would forge a line of the change record's listing.
        if (!IsCleanRecordText(value))
            return UsageError(context, std::string(field->label) + "（" + name + "）含有换行或控制字符");
        texts.emplace(field, encoded.bytes);
    }

    ReboundFile project(context.dates, kDatesFromFile);
    const RecordStamp stamp = CommandStamp(args);
    const IoResult read = LoadProject(project, input, context, &stamp);
    if (!read)
        return Fail(context, read.message);
    // The header compared as the window's undo history compares it, so a
    // text that had a value is recorded the same way from both.
    const std::string header_before = CaptureHeader(project);
    for (const auto &[field, text] : texts)
        project.*(field->member) = text;
    if (project_class >= 0)
        project.project_class = static_cast<std::uint8_t>(project_class);
    for (RecordEntry &entry : FindAmendments(project, header_before, CaptureHeader(project), 0, {}, {}).entries) {
        entry.time = stamp.time;
        entry.person = stamp.person;
        project.change_record.entries.push_back(std::move(entry));
    }
    return SaveProject(project, input, OutputPath(*output), args, context);
}

} // namespace rebound::cli
