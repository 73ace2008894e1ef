/*
 * Builds every text of the change record from a project's record and zones. ChangeRecordRows makes
 * the dialog's table: a state line, then one row per source for each zone, then one row per
 * recorded entry. ChangeRecordCsv turns that table into CSV through ChangeRecordTitles and
 * ChangeRecordCells, which must keep the same column order. The history lines (SourceLine,
 * PositionRunsText, EntryPlaceText, EntryLine) and SourceValues read the same record separately
 * and do not go through the table.
 */
#include "export/record_rows.h"

#include "core/model/tansy_string.h"
#include "export/export_rows.h"

#include <map>

namespace rebound {

namespace {

// "1-3、5、7-8": 1-based numbers of positions in order.
std::string NumberRuns(const std::vector<int> &numbers)
{
    // Expects ascending numbers. Each step moves j on while the next number is one more, then
    // writes the run's first number and, if the run is longer than one, its last. For {2,3,9}, i=0
    // gives j=1 and "2-3", then i=2 gives "9". An empty list gives an empty text.
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (!text.empty())
            text += "、";
        text += std::to_string(numbers[i]);
        if (j > i)
            text += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return text;
}

std::string ZoneText(const ReboundFile &project, std::size_t zone)
{
    // The zone is 0-based and is shown 1-based before its stored name, which is converted from
    // GBK; zone 0 named 墙A gives "1 墙A".
    return std::to_string(zone + 1) + " " + GbkToUtf8(project.GetComponent(zone)->component_name);
}

// One row per source the zone's positions came from, in the order of the
// sources table, unknown last.
void AddSourceRows(const ReboundFile &project, std::size_t zone, std::vector<ChangeRecordRow> &rows)
{
    // Keyed by source number, so the map iterates in ascending number; key 0 collects every
    // position whose source the record does not know.
    std::map<std::uint32_t, std::vector<int>> by_source;
    const ComponentInfo &info = *project.GetComponent(zone);
    for (std::size_t i = 0; i < info.areas.size(); ++i) {
        // A position whose source number has no entry in the record is counted under 0, the same
        // as one without a source.
        const std::uint32_t source = project.change_record.SourceOf(info.areas[i].source) ? info.areas[i].source : 0;
        by_source[source].push_back(static_cast<int>(i) + 1);
    }
    const auto add = [&](std::uint32_t source, const std::vector<int> &positions) {
        ChangeRecordRow row;
        row.kind = "来源";
        row.zone = ZoneText(project, zone);
        row.position = NumberRuns(positions);
        row.zone_number = static_cast<int>(zone) + 1;
        if (const PositionSource *known = project.change_record.SourceOf(source)) {
            row.time = known->time;
            row.field = SourceKindText(known->kind);
            row.note = SourceDetails(*known);
        } else {
            row.field = SourceKindText(SourceKind::Unknown);
            row.note = "读入的文件没有来源记录";
        }
        rows.push_back(std::move(row));
    };
    // The map puts 0 first, so it is skipped here and added after the loop, which puts unknown
    // last. Sources 2,2,0,5 give a row for 2 ("1-2"), then 5 ("4"), then unknown ("3").
    for (const auto &[source, positions] : by_source) {
        if (source != 0)
            add(source, positions);
    }
    if (const auto unknown = by_source.find(0); unknown != by_source.end())
        add(0, unknown->second);
}

ChangeRecordRow EntryRow(const RecordEntry &entry)
{
    ChangeRecordRow row;
    row.kind = EntryKindText(entry.kind);
    row.time = entry.time;
    row.person = entry.person;
    // A zone or position of 0 or less means none and shows empty; zone_number keeps the raw number
    // for the dialog's filter.
    row.zone = entry.zone > 0 ? std::to_string(entry.zone) : std::string();
    row.position = entry.position > 0 ? std::to_string(entry.position) : std::string();
    row.field = entry.field;
    row.old_value = entry.old_value;
    row.new_value = entry.new_value;
    row.note = entry.reason;
    row.zone_number = entry.zone;
    return row;
}

std::string StateText(const ChangeRecord &record)
{
    // The outside-change notice comes first, then the unreadable notice, joined by "；". Only when
    // both are empty and the record holds nothing does the state become kNoRecordText.
    std::string text = OutsideChangeText(record);
    if (record.unreadable)
        text += std::string(text.empty() ? "" : "；") + "此文件的修改记录无法读取，以下只有本次打开以后的记录";
    if (text.empty() && !record.HasAnything())
        text = kNoRecordText;
    return text;
}

} // namespace

std::string OutsideChangeText(const ChangeRecord &record)
{
    if (!record.outside_change)
        return {};
    return OutsideChangeNoticeText(OutsideChangePositionsText(record.outside_change_positions));
}

const std::vector<std::string> &ChangeRecordTitles()
{
    static const std::vector<std::string> titles = {"类别", "时间", "人员", "测区",          "测位",
                                                    "项目", "原值", "新值", "原因或来源说明"};
    return titles;
}

std::vector<std::string> ChangeRecordCells(const ChangeRecordRow &row)
{
    return {row.kind, row.time, row.person, row.zone, row.position, row.field, row.old_value, row.new_value, row.note};
}

const PositionSource *SourceOf(const ReboundFile &project, const AreaData &position)
{
    return project.change_record.SourceOf(position.source);
}

std::string ShortSourceText(const ReboundFile &project, const AreaData &position)
{
    const PositionSource *source = SourceOf(project, position);
    // With no record of the source, the text is the unknown kind's text alone.
    if (!source)
        return SourceKindText(SourceKind::Unknown);
    std::string text = SourceKindText(source->kind);
    // A file name takes precedence; only a generated source without a file name shows its range.
    if (!source->file_name.empty())
        text += " " + source->file_name;
    else if (source->kind == SourceKind::Generated)
        text += " " + source->range;
    return text;
}

std::string SourceDetails(const PositionSource &source)
{
    switch (source.kind) {
    case SourceKind::InstrumentFile:
    case SourceKind::ZoneFile:
        return source.file_name + "，SHA-256 " + Sha256Hex(source.sha256);
    case SourceKind::Generated:
        return "种子 " + std::to_string(source.seed) + "，范围 " + source.range;
    case SourceKind::Typed:
    case SourceKind::Unknown:
        break;
    }
    return {};
}

std::string SourceText(const PositionSource &source)
{
    std::string text = SourceKindText(source.kind);
    const std::string details = SourceDetails(source);
    // With a file name, the details follow after a space, otherwise after "，". The time is marked
    // as an import time only when there is a file name.
    if (!details.empty())
        text += (source.file_name.empty() ? "，" : " ") + details;
    if (!source.time.empty())
        text += source.file_name.empty() ? "，" + source.time : "，导入于 " + source.time;
    return text;
}

ChangeRecordTable ChangeRecordRows(const ReboundFile &project, std::optional<std::size_t> zone)
{
    ChangeRecordTable table;
    const ChangeRecord &record = project.change_record;
    table.state = StateText(record);
    // A record holding nothing gives the state alone, with no source rows for its zones.
    if (!record.HasAnything())
        return table;
    // A zone past the last one gives the state and no rows, rather than reading past the
    // components.
    if (zone && *zone >= project.ComponentCount())
        return table;
    // Without a zone this covers every zone from 0 to ComponentCount()-1; with one it is the
    // single range [zone, zone+1). All source rows come before any entry row.
    const std::size_t first = zone.value_or(0);
    const std::size_t end = zone ? *zone + 1 : project.ComponentCount();
    for (std::size_t i = first; i < end; ++i)
        AddSourceRows(project, i, table.rows);
    for (const RecordEntry &entry : record.entries) {
        // Entries hold 1-based zones, so an entry for the project header (zone 0) shows only in
        // the unfiltered table.
        if (!zone || entry.zone == static_cast<int>(*zone) + 1)
            table.rows.push_back(EntryRow(entry));
    }
    return table;
}

std::string ChangeRecordCsv(const ChangeRecordTable &table)
{
    using exporting::Cell;
    const auto line = [](const std::vector<std::string> &texts) {
        exporting::Row row;
        for (const std::string &text : texts)
            row.push_back(Cell::Text(text));
        return exporting::CsvLine(row);
    };
    // The byte order mark the header promises comes before any line.
    std::string out = "\xEF\xBB\xBF";
    // The state becomes a line with a single cell; when it is empty the line is left out, so the
    // titles come first.
    if (!table.state.empty())
        out += line({table.state});
    out += line(ChangeRecordTitles());
    for (const ChangeRecordRow &row : table.rows)
        out += line(ChangeRecordCells(row));
    return out;
}

std::string SourceLine(const PositionSource &source)
{
    std::string text = SourceKindText(source.kind);
    // File sources show their name and hash, and generated ones their seed and range. A typed
    // source shows only its kind and time. The whole line is cleaned before it is returned.
    if (source.kind == SourceKind::InstrumentFile || source.kind == SourceKind::ZoneFile)
        text += " " + source.file_name + "  SHA-256 " + Sha256Hex(source.sha256);
    if (source.kind == SourceKind::Generated)
        text += " 种子" + std::to_string(source.seed) + " 范围" + source.range;
    if (!source.time.empty())
        text += "  " + source.time;
    return CleanRecordText(text);
}

std::string PositionRunsText(const ComponentInfo &zone)
{
    std::string text;
    // Groups consecutive positions that share both source number and amended mark; k is the run's
    // 0-based start and end is one past its last. Sources 1,1,1,0 with only the fourth amended
    // give "测位1-3 来源1；测位4 来源未知（修改过）".
    for (std::size_t k = 0; k < zone.areas.size();) {
        std::size_t end = k + 1;
        while (end < zone.areas.size() && zone.areas[end].source == zone.areas[k].source &&
               zone.areas[end].amended == zone.areas[k].amended)
            ++end;
        text += k ? "；测位" : "测位";
        text += std::to_string(k + 1) + (end - k > 1 ? "-" + std::to_string(end) : std::string());
        // Goes by the stored number alone, without looking it up in the record: only 0 reads as
        // unknown.
        text += zone.areas[k].source ? " 来源" + std::to_string(zone.areas[k].source) : std::string(" 来源未知");
        if (zone.areas[k].amended)
            text += "（修改过）";
        k = end;
    }
    return text;
}

std::string EntryPlaceText(const RecordEntry &entry)
{
    std::string text;
    if (entry.zone > 0)
        text += "测区" + std::to_string(entry.zone);
    if (entry.position > 0)
        text += "测位" + std::to_string(entry.position);
    // An entry with neither zone nor position above 0 applies to the project header.
    return text.empty() ? "工程表头" : text;
}

namespace {

// The line of an entry as the record holds it; EntryLine makes it safe to print.
std::string EntryText(const RecordEntry &entry)
{
    std::string text = entry.time + " " + entry.person + " " + EntryKindText(entry.kind);
    // What was found on opening the file, not a change of one field: the
    // positions that differ, or why the block did not read.
    if (entry.kind == EntryKind::OutsideChange)
        return entry.new_value.empty() ? text : text + " " + entry.new_value;
    // A record that did not read keeps its reason in old_value, while an outside change keeps the
    // positions in new_value.
    if (entry.kind == EntryKind::RecordUnreadable)
        return entry.old_value.empty() ? text : text + " " + entry.old_value;
    text += " " + EntryPlaceText(entry);
    if (!entry.field.empty())
        text += " " + entry.field;
    // The arrow shows when either side has a value, so an added or cleared value shows one side
    // empty.
    if (!entry.old_value.empty() || !entry.new_value.empty())
        text += "：" + entry.old_value + " → " + entry.new_value;
    if (!entry.reason.empty())
        text += " 原因：" + entry.reason;
    return text;
}

} // namespace

// A text an older program stored may hold control characters: cleaned, a
// line can neither forge another nor reach the terminal as an escape.
std::string EntryLine(const RecordEntry &entry)
{
    return CleanRecordText(EntryText(entry));
}

std::vector<KeyedValue> SourceValues(const PositionSource &source)
{
    // of_kind marks which values the kind carries: file and hash for file sources, seed and range
    // for generated ones, and time whenever it is set. The kind itself is always marked. The seed
    // goes as a number with empty text.
    const bool from_file = source.kind == SourceKind::InstrumentFile || source.kind == SourceKind::ZoneFile;
    const bool generated = source.kind == SourceKind::Generated;
    return {
        {"source", "kind", "来源", SourceKindKey(source.kind), SourceKindText(source.kind), std::nullopt, true},
        {"source_file", "file", "来源文件", source.file_name, nullptr, std::nullopt, from_file},
        {"source_sha256", "sha256", "来源文件SHA-256", Sha256Hex(source.sha256), nullptr, std::nullopt, from_file},
        {"source_seed", "seed", "随机种子", {}, nullptr, source.seed, generated},
        {"source_range", "range", "随机范围", source.range, nullptr, std::nullopt, generated},
        {"source_time", "time", "来源时间", source.time, nullptr, std::nullopt, !source.time.empty()},
    };
}

} // namespace rebound
