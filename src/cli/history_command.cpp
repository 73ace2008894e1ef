// rebound-cli history FILE [--json]: where each position came from and every
// amendment, as the project's change record holds them.

#include "cli/commands.h"
#include "cli/field_tree.h"
#include "core/model/tansy_string.h"
#include "export/record_rows.h"

#include <string>

namespace rebound::cli {

namespace {

// Builds the readable listing: the outside-change line if there is one, the sources numbered from
// 1, one line of position runs per zone, and then each entry. RunHistory calls it only when the
// record has something.
void WritePlainHistory(const ReboundFile &project, std::string &out)
{
    const ChangeRecord &record = project.change_record;
    if (record.outside_change)
        out += OutsideChangeText(record) + "\n";
    out += "来源：\n";
    for (std::size_t i = 0; i < record.sources.size(); ++i)
        out += "  " + std::to_string(i + 1) + ". " + SourceLine(record.sources[i]) + "\n";
    // Runs of positions with the same source and mark, one line per zone.
    out += "测位：\n";
    // Zones are shown numbered from 1. Zone names are stored in GBK and converted to UTF-8 for
    // output.
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &zone = *project.GetComponent(z);
        out += "  测区" + std::to_string(z + 1) + " " + GbkToUtf8(zone.component_name) + "：" + PositionRunsText(zone) +
               "\n";
    }
    out += "修改记录：\n";
    for (const RecordEntry &entry : record.entries)
        out += "  " + EntryLine(entry) + "\n";
}

// Appends "key": followed by the value as JSON text. The key is not escaped, so it must be a
// literal that needs no escaping. Pass comma false for the last member of an object.
void Key(std::string &out, const char *key, const std::string &value, bool comma = true)
{
    out += '"';
    out += key;
    out += "\":";
    AppendJsonText(out, value);
    if (comma)
        out += ',';
}

// Like Key, but the value is written as an unquoted decimal number.
void Number(std::string &out, const char *key, std::uint64_t value, bool comma = true)
{
    out += '"';
    out += key;
    out += "\":" + std::to_string(value) + (comma ? "," : "");
}

// A source's value under `key` (its new or its old one).
void Value(std::string &out, const char *key, const KeyedValue &value, bool comma = true)
{
    // A value that holds a number is written as a JSON number, and any other value as text.
    if (value.number)
        Number(out, key, *value.number, comma);
    else
        Key(out, key, value.text, comma);
}

// Always writes every key and array, even for an empty record. In that case has_record is false
// and a message is added.
void WriteJsonHistory(const std::string &path, const ReboundFile &project, std::string &out)
{
    const ChangeRecord &record = project.change_record;
    out += "{\n  \"history\": {";
    Key(out, "file", path);
    out += std::string("\"has_record\":") + (record.HasAnything() ? "true" : "false") + ",";
    if (!record.HasAnything())
        Key(out, "message", kNoRecordText);
    // "tampered" and its positions stay for the scripts that read them; a
    // hash without a key shows an outside change, not who made it.
    const std::string changed = record.outside_change ? "true" : "false";
    // The array is built once and written under both names, so the two lists always agree. Each
    // element holds the zone and position as stored.
    std::string positions = "[";
    for (std::size_t i = 0; i < record.outside_change_positions.size(); ++i) {
        // A comma goes before every object except the first.
        positions += i ? ",{" : "{";
        Number(positions, "zone", static_cast<std::uint64_t>(record.outside_change_positions[i].zone));
        Number(positions, "position", static_cast<std::uint64_t>(record.outside_change_positions[i].position), false);
        positions += '}';
    }
    positions += "]";
    out += "\"tampered\":" + changed + ",\"tampered_positions\":" + positions + ",";
    // No comma after this member; the next write begins with one.
    out += "\"outside_change\":" + changed + ",\"outside_change_positions\":" + positions;
    out += ",\n    \"sources\":[";
    for (std::size_t i = 0; i < record.sources.size(); ++i) {
        const PositionSource &source = record.sources[i];
        out += i ? ",\n      {" : "\n      {";
        Number(out, "index", i + 1);
        // The keys of old first, in their order, then the keys `info`
        // shares for them.
        const std::vector<KeyedValue> values = SourceValues(source);
        // For each old key, in this fixed order, a value whose old_key matches is written under
        // that name. Then all values follow under their own keys.
        for (const char *old_key : {"kind", "file", "sha256", "time", "seed", "range"}) {
            for (const KeyedValue &value : values) {
                if (std::string_view(value.old_key) == old_key)
                    Value(out, value.old_key, value);
            }
        }
        for (std::size_t k = 0; k < values.size(); ++k)
            Value(out, values[k].key, values[k], k + 1 < values.size());
        out += '}';
    }
    out += "],\n    \"positions\":[";
    // Positions from all zones go into one array, so the comma rule depends on a flag and not on a
    // zone's index.
    bool first = true;
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &zone = *project.GetComponent(z);
        for (std::size_t k = 0; k < zone.areas.size(); ++k) {
            out += first ? "\n      {" : ",\n      {";
            first = false;
            // Zone and position numbers are written 1-based here.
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
        Key(out, "key", EntryFieldKey(entry));
        Key(out, "old", entry.old_value);
        Key(out, "new", entry.new_value);
        // reason is the last member, so it gets no comma.
        Key(out, "reason", entry.reason, false);
        out += '}';
    }
    out += "]\n  }\n}\n";
}

} // namespace

// Accepts exactly one project file. JSON is written even when the record is empty; plain output
// then prints only kNoRecordText. The whole text is built first and written at once, so a load
// failure prints nothing on stdout.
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
    else if (!project.change_record.HasAnything())
        out = std::string(kNoRecordText) + "\n";
    else
        WritePlainHistory(project, out);
    context.out << out;
    return kExitOk;
}

} // namespace rebound::cli
