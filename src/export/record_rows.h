#pragma once
// The change record's texts, in one place for every view of it: the rows of
// the 修改记录 dialog, its CSV file and the 修改记录 report (first where the
// positions came from, one row per source and zone, then every recorded
// change in the order made), the lines of `rebound-cli history`, and the
// keyed values its JSON and `info --json` write. All texts UTF-8.

#include "core/model/rebound_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rebound {

struct ChangeRecordRow {
    std::string kind;     // 类别: "来源" or what the change was
    std::string time;     // local, with the UTC offset
    std::string person;   // who made the change (empty for a source)
    std::string zone;     // "1 墙A" (number and name), empty for the project
    std::string position; // "3", "1-12", or empty
    std::string field;    // what changed, or the source's kind
    std::string old_value;
    std::string new_value;
    std::string note;    // the reason given, or the source's file, SHA-256, seed, range
    int zone_number = 0; // 1-based, 0 for none; the dialog's filter
};

// What a project without a record says, wherever it is shown.
inline constexpr const char *kNoRecordText = "此文件没有修改记录";

struct ChangeRecordTable {
    // Empty, or what the record says about itself ("此文件的测试数据在本程序之外被修改过…",
    // kNoRecordText).
    std::string state;
    std::vector<ChangeRecordRow> rows;
};

// The column titles, in the order of ChangeRecordRow's texts.
const std::vector<std::string> &ChangeRecordTitles();
// The texts of `row` in the order of the titles.
std::vector<std::string> ChangeRecordCells(const ChangeRecordRow &row);

// The rows of `project`'s record; with `zone` (0-based), only that zone's.
ChangeRecordTable ChangeRecordRows(const ReboundFile &project, std::optional<std::size_t> zone = std::nullopt);
// The table as a CSV file: UTF-8 with a byte order mark, the state (when
// there is one) on a line of its own, the titles, then the rows.
std::string ChangeRecordCsv(const ChangeRecordTable &table);

// The notice of an outside change with the positions that differ; empty
// when the record found none.
std::string OutsideChangeText(const ChangeRecord &record);

// The source of `position` in `project`'s record; null when unknown.
const PositionSource *SourceOf(const ReboundFile &project, const AreaData &position);
// A source in a few words, for a report's cell: "仪器文件 a.kst", "随机生成
// 50-60", "手工输入", "未知".
std::string ShortSourceText(const ReboundFile &project, const AreaData &position);
// What identifies a source beyond its kind and time: the file and its
// SHA-256, or the seed and range; empty for a typed one.
std::string SourceDetails(const PositionSource &source);
// A source in one line: its kind, then the file and its SHA-256 and import
// time, or the seed and range, or the time typed.
std::string SourceText(const PositionSource &source);

// `history`'s lines. A source in a list: "仪器文件 a.kst  SHA-256 …  time".
std::string SourceLine(const PositionSource &source);
// A zone's positions in runs of the same source and mark: "测位1-3 来源1；测位4 来源未知（修改过）".
std::string PositionRunsText(const ComponentInfo &zone);
// Where an entry applies: "测区2测位3", "测区2", or "工程表头".
std::string EntryPlaceText(const RecordEntry &entry);
// An entry in one line, without indent or line end: time, person, what it
// was, where, the field, "old → new" and the reason; for what was found on
// opening the file, what was found and why.
std::string EntryLine(const RecordEntry &entry);

// A value with its JSON key, for `info --json` and `history --json`.
struct KeyedValue {
    const char *key;     // the key both outputs use
    const char *old_key; // history's earlier key for it, kept beside the new one; nullptr for none
    const char *label;   // what a person reads (`info`'s labelled lines)
    std::string text;    // the value, when not a number
    const char *plain;   // what the labelled lines show instead of `text`, or nullptr
    std::optional<std::uint64_t> number;
    bool of_kind; // whether the source's kind has it (`info` shows only those)
};
// A source's values: its kind, file, SHA-256, seed, range and time.
std::vector<KeyedValue> SourceValues(const PositionSource &source);

} // namespace rebound
