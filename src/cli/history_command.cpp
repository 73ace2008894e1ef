// rebound-cli history FILE [--json]: where each position came from and every
// amendment, as the project's change record holds them.

#include "cli/commands.h"
#include "cli/field_tree.h"
#include "core/model/tansy_string.h"

#include <string>

namespace rebound::cli {

namespace {

constexpr const char *kNoRecord = "此文件没有修改记录";

std::string SourceText(const PositionSource &source)
{
    std::string text = SourceKindText(source.kind);
    if (source.kind == SourceKind::InstrumentFile || source.kind == SourceKind::ZoneFile)
        text += " " + source.file_name + "  SHA-256 " + Sha256Hex(source.sha256);
    if (source.kind == SourceKind::Generated)
        text += " 种子" + std::to_string(source.seed) + " 范围" + source.range;
    if (!source.time.empty())
        text += "  " + source.time;
    return text;
}

std::string Where(const RecordEntry &entry)
{
    std::string text;
    if (entry.zone > 0)
        text += "测区" + std::to_string(entry.zone);
    if (entry.position > 0)
        text += "测位" + std::to_string(entry.position);
    return text.empty() ? "工程表头" : text;
}

void WritePlainHistory(const ReboundFile &project, std::string &out)
{
    const ChangeRecord &record = project.record;
    if (record.tampered)
        out += TamperNoticeText(TamperedPositionsText(record.tampered_positions)) + "\n";
    out += "来源：\n";
    for (std::size_t i = 0; i < record.sources.size(); ++i)
        out += "  " + std::to_string(i + 1) + ". " + SourceText(record.sources[i]) + "\n";
    // Runs of positions with the same source and mark, one line per zone.
    out += "测位：\n";
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &zone = *project.GetComponent(z);
        out += "  测区" + std::to_string(z + 1) + " " + GbkToUtf8(zone.component_name) + "：";
        for (std::size_t k = 0; k < zone.areas.size();) {
            std::size_t end = k + 1;
            while (end < zone.areas.size() && zone.areas[end].source == zone.areas[k].source &&
                   zone.areas[end].amended == zone.areas[k].amended)
                ++end;
            out += k ? "；测位" : "测位";
            out += std::to_string(k + 1) + (end - k > 1 ? "-" + std::to_string(end) : std::string());
            out += zone.areas[k].source ? " 来源" + std::to_string(zone.areas[k].source) : std::string(" 来源未知");
            if (zone.areas[k].amended)
                out += "（修改过）";
            k = end;
        }
        out += "\n";
    }
    out += "修改记录：\n";
    for (const RecordEntry &entry : record.entries) {
        out += "  " + entry.time + " " + entry.person + " " + EntryKindText(entry.kind);
        if (entry.kind == EntryKind::OutsideChange || entry.kind == EntryKind::RecordUnreadable) {
            // What was found on opening the file, not a change of one field.
            if (!entry.new_value.empty())
                out += " " + entry.new_value;
            out += "\n";
            continue;
        }
        out += " " + Where(entry);
        if (!entry.field.empty())
            out += " " + entry.field;
        if (!entry.old_value.empty() || !entry.new_value.empty())
            out += "：" + entry.old_value + " → " + entry.new_value;
        if (!entry.reason.empty())
            out += " 原因：" + entry.reason;
        out += "\n";
    }
}

void Key(std::string &out, const char *key, const std::string &value, bool comma = true)
{
    out += '"';
    out += key;
    out += "\":";
    AppendJsonText(out, value);
    if (comma)
        out += ',';
}

void Number(std::string &out, const char *key, std::uint64_t value, bool comma = true)
{
    out += '"';
    out += key;
    out += "\":" + std::to_string(value) + (comma ? "," : "");
}

void WriteJsonHistory(const std::string &path, const ReboundFile &project, std::string &out)
{
    const ChangeRecord &record = project.record;
    out += "{\n  \"history\": {";
    Key(out, "file", path);
    out += std::string("\"has_record\":") + (record.HasAnything() ? "true" : "false") + ",";
    if (!record.HasAnything())
        Key(out, "message", kNoRecord);
    out += std::string("\"tampered\":") + (record.tampered ? "true" : "false") + ",\"tampered_positions\":[";
    for (std::size_t i = 0; i < record.tampered_positions.size(); ++i) {
        out += i ? ",{" : "{";
        Number(out, "zone", static_cast<std::uint64_t>(record.tampered_positions[i].zone));
        Number(out, "position", static_cast<std::uint64_t>(record.tampered_positions[i].position), false);
        out += '}';
    }
    out += "],\n    \"sources\":[";
    for (std::size_t i = 0; i < record.sources.size(); ++i) {
        const PositionSource &source = record.sources[i];
        out += i ? ",\n      {" : "\n      {";
        Number(out, "index", i + 1);
        Key(out, "kind", SourceKindKey(source.kind));
        Key(out, "file", source.file_name);
        Key(out, "sha256", Sha256Hex(source.sha256));
        Key(out, "time", source.time);
        Number(out, "seed", source.seed);
        Key(out, "range", source.range, false);
        out += '}';
    }
    out += "],\n    \"positions\":[";
    bool first = true;
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &zone = *project.GetComponent(z);
        for (std::size_t k = 0; k < zone.areas.size(); ++k) {
            out += first ? "\n      {" : ",\n      {";
            first = false;
            Number(out, "zone", z + 1);
            Number(out, "position", k + 1);
            Number(out, "source", zone.areas[k].source);
            out += std::string("\"amended\":") + (zone.areas[k].amended ? "true" : "false") + "}";
        }
    }
    out += "],\n    \"entries\":[";
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        const RecordEntry &entry = record.entries[i];
        out += i ? ",\n      {" : "\n      {";
        Key(out, "kind", EntryKindKey(entry.kind));
        Key(out, "time", entry.time);
        Key(out, "person", entry.person);
        Number(out, "zone", static_cast<std::uint64_t>(entry.zone));
        Number(out, "position", static_cast<std::uint64_t>(entry.position));
        Key(out, "field", entry.field);
        Key(out, "old", entry.old_value);
        Key(out, "new", entry.new_value);
        Key(out, "reason", entry.reason, false);
        out += '}';
    }
    out += "]\n  }\n}\n";
}

} // namespace

int RunHistory(const ParsedArgs &args, CliContext &context)
{
    if (args.operands.size() != 1)
        return UsageError(context, args.operands.empty() ? "缺少工程文件" : "history 只接受一个工程文件");
    const std::string &path = args.operands.front();
    ReboundFile project(context.dates, kDatesFromFile);
    const IoResult read = LoadProject(project, path, context);
    if (!read)
        return Fail(context, read.message);
    std::string out;
    if (args.Has("--json"))
        WriteJsonHistory(path, project, out);
    else if (!project.record.HasAnything())
        out = std::string(kNoRecord) + "\n";
    else
        WritePlainHistory(project, out);
    context.out << out;
    return kExitOk;
}

} // namespace rebound::cli
