#pragma once
// The project's header texts, listed once. The file reader and writer,
// Reset and the copy after a load, `info`, `set`, the exports, the report
// binding and the header panel all walk this table, so adding a header
// text is one row here.

#include "core/model/rebound_file.h"

#include <array>
#include <cstddef>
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

} // namespace rebound
