#pragma once
// The model's fields as a tree of (name, label, value), the one place that
// lists which fields `info` shows; rendered as JSON or as labelled lines.

#include "core/model/rebound_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace rebound::cli {

using FieldValue = std::variant<std::string /* UTF-8 text */, std::uint64_t, float, std::array<std::uint8_t, 12>, bool>;

struct Field {
    const char *key;   // the model's field name
    const char *label; // the label a person reads
    FieldValue value;
    const char *plain = nullptr; // what the labelled lines show instead, when the value is a key for scripts
};

struct Node {
    std::vector<Field> fields;
    const char *children_key = nullptr; // "components" or "areas"
    const char *child_label = nullptr;  // "测区" or "测位"
    const char *count_label = nullptr;  // "测区数目" or "测位数"
    std::vector<Node> children;
    // Children made one at a time while rendering, instead of `children`:
    // a large project's zones are rendered and written out one by one, so
    // the output never sits whole in memory.
    std::size_t made_count = 0;
    std::function<Node(std::size_t index)> make_child;
};

// The fields a project file stores (the extension texts always, empty when
// the file has none), and whether its results are the ones its readings
// give; the zones are made while rendering and refer to `project`.
Node ProjectNode(const ReboundFile &project);
// The fields a zone record stores, or with `from_instrument` only those an
// instrument file carries; with the project's `record`, each position's
// source and amended mark too.
Node ZoneNode(const ComponentInfo &zone, bool from_instrument, const ChangeRecord *record = nullptr);

// The unit results of a calculation and each zone's strength.
Node UnitResultsNode(const ReboundFile &project);

// `text` (UTF-8) as a JSON string, quotes included, appended to `out`. A
// byte that is not part of a UTF-8 character is written as \udcXX (U+DC00
// plus the byte, Python's "surrogateescape"), so any bytes give valid JSON
// and can be recovered.
void AppendJsonText(std::string &out, std::string_view text);

// The shortest decimal that reads back to the same float; "nan", "inf",
// "-inf" for the others.
std::string FloatText(float value);

// {"<root_key>": {...}} with two-space indentation and a final newline.
void WriteJson(std::ostream &out, const char *root_key, const Node &node);
// Several inputs: one line per input (JSON Lines), {"file": …, "<root_key>":
// {...}} without blanks, or {"file": …, "error": …} for an input that failed.
void WriteJsonLine(std::ostream &out, const std::string &file, const char *root_key, const Node &node);
void WriteJsonErrorLine(std::ostream &out, const std::string &file, const std::string &error);
// One "label：value" line per field, children numbered from 1 and indented.
void WritePlain(std::ostream &out, const Node &node);

} // namespace rebound::cli
