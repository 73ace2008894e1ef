#pragma once
// The change record as rows of texts, one description for the 修改记录
// dialog, its CSV file and the 修改记录 report: first where the positions
// came from (one row per source and zone), then every recorded change in
// the order made. All texts UTF-8.

#include "core/model/rebound_file.h"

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

struct ChangeRecordTable {
    // Empty, or what the record says about itself ("此文件的测试数据在本程序之外被修改过…",
    // "此文件没有修改记录").
    std::string state;
    std::vector<ChangeRecordRow> rows;
};

// The column titles, in the order of ChangeRecordRow's texts.
const std::vector<std::string> &ChangeRecordTitles();
// The texts of `row` in the order of the titles.
std::vector<std::string> ChangeRecordCells(const ChangeRecordRow &row);

// The rows of `project`'s record; with `zone` (0-based), only that zone's.
ChangeRecordTable ChangeRecordRows(const ReboundFile &project, std::optional<std::size_t> zone = std::nullopt);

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

} // namespace rebound
