#pragma once
// The project's header texts and the unit's results, each listed once. The
// file reader and writer, Reset and the copy after a load, the undo history,
// `info`, `set`, `calc`, the exports, the summary, the report binding, the
// header panel and the chart all walk these tables, so adding a header text
// or a result is one row here.

#include "core/model/rebound_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rebound {

// Where a header text is kept in a project file.
enum class HeaderStorage {
    Record,    // one of the sixteen texts of the established project record
    Extension, // the optional block after the last zone
};

// What Reset puts into a header text.
enum class HeaderReset {
    Empty,
    Today,          // the date provider's text for today
    NewProjectName, // "新工程"
};

struct HeaderField {
    TansyString ReboundFile::*member;
    HeaderStorage storage;
    int record; // 1-16, its place in the project record; 0 outside it
    HeaderReset reset;
    bool is_date;            // a date text, edited with a date picker
    const char *key;         // the model's name: the JSON key of `info --json` and `set`
    const char *label;       // what a person reads in the window, the exports and `info`
    const char *report_name; // the unit report field it is printed in
    const char *control;     // object name of its control in the header panel
};

inline constexpr std::size_t kHeaderFieldCount = 18;

// In the order of the header: the sixteen record texts in record order,
// then the texts kept in the extension block.
const std::array<HeaderField, kHeaderFieldCount> &HeaderFields();

// The row of `key`, or nullptr.
const HeaderField *FindHeaderField(std::string_view key);

// The text Reset gives a field.
TansyString HeaderResetText(const HeaderField &field, const DateProvider &dates);

// A result of the unit's assessment.
struct ResultField {
    float ReboundFile::*member;
    bool stored;             // in the project record; the zone strength mean and minimum come from the zones
    const char *key;         // the model's name: the JSON key of `info --json` and `calc --json`
    const char *label;       // what a person reads in the window, `calc`, `info` and the exports
    const char *unit;        // "MPa", or "" for a ratio
    int decimals;            // of every fixed-point display: panel, `calc`, exports, report, chart
    const char *report_name; // the unit report field it is printed in
    const char *control;     // object name of its control in the header panel
    int sheet_place;         // its place among the results in the exported sheet and the summary
};

inline constexpr std::size_t kResultFieldCount = 5;

// In the order of the header panel, `calc` and `info`.
const std::array<ResultField, kResultFieldCount> &ResultFields();

// The results in the order of the exported sheet and the summary.
std::array<const ResultField *, kResultFieldCount> ResultFieldsInSheetOrder();

// The row of `member`; every result member has one.
const ResultField &ResultFieldOf(float ReboundFile::*member);

// A sheet's column title: the label with its unit, "测区强度平均值(MPa)".
std::string ResultSheetTitle(const ResultField &field);

// The project class, 0 for masonry being built and anything else for
// existing masonry, as the calculation treats it.
inline constexpr const char *kProjectClassKey = "project_class";
inline constexpr const char *kProjectClassLabel = "工程分类";
const char *ProjectClassText(std::uint8_t project_class);

// The number of zones, as the panel, `calc`, `info` and the sheet name it.
inline constexpr const char *kZoneCountLabel = "测区数目";

} // namespace rebound
