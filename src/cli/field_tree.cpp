/*
 * Turns the model into a tree of Node values, each a list of keyed, labelled Field values with
 * optional children, and renders that tree either as JSON (indented, or one compact line per
 * input) or as indented label：value lines. ProjectNode, ZoneNode and UnitResultsNode build the
 * trees. WriteJson, WriteJsonLine, WriteJsonErrorLine and WritePlain render them through an Output
 * buffer that writes to the stream in pieces of about 64 KiB. A project's zones are not stored in
 * its node: make_child builds each zone when the renderer reaches it, so the returned node refers
 * to the project and must not outlive it.
 */
#include "cli/field_tree.h"

#include "core/evaluation/assessment.h"
#include "core/model/change_record.h"
#include "core/model/header_fields.h"
#include "core/model/number_text.h"
#include "export/record_rows.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rebound::cli {

namespace {

// Rendered text on its way to a stream, written out in large pieces.
class Output {
public:
    // Reserved at twice the spill threshold because text is appended freely and checked against
    // kSpillAt only in SpillIfFull, so the buffer may run past the threshold before it is written.
    explicit Output(std::ostream &stream) : stream_(stream) { text_.reserve(2 * kSpillAt); }
    // Whatever is still buffered goes out when the Output is destroyed, so each Write function
    // below finishes simply by returning; the stream must outlive the Output.
    ~Output() { Spill(); }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;
    Output &operator+=(std::string_view text)
    {
        text_.append(text);
        return *this;
    }
    Output &operator+=(char c)
    {
        text_.push_back(c);
        return *this;
    }
    // Called after each child is rendered, so a large tree reaches the stream in pieces of at
    // least 64 KiB instead of all at the end.
    void SpillIfFull()
    {
        if (text_.size() >= kSpillAt)
            Spill();
    }
    void Spill()
    {
        stream_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    static constexpr std::size_t kSpillAt = 1 << 16;
    std::ostream &stream_;
    std::string text_;
};

std::size_t ChildCount(const Node &node)
{
    // A node with make_child counts its made children and ignores `children`; otherwise the stored
    // vector decides.
    return node.make_child ? node.made_count : node.children.size();
}

// Calls `visit` with each child in order.
template <typename Visit>
void ForEachChild(const Node &node, Visit visit)
{
    if (node.make_child) {
        // Each made child is a temporary that lives only for its visit, which keeps a project's
        // zones from sitting in memory together.
        for (std::size_t i = 0; i < node.made_count; ++i)
            visit(i, node.make_child(i));
    } else {
        for (std::size_t i = 0; i < node.children.size(); ++i)
            visit(i, node.children[i]);
    }
}

void AppendNumber(Output &out, std::uint64_t value)
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // 24 digits hold any uint64
    out += std::string_view(digits, static_cast<std::size_t>(end - digits));
}

Field Text(const char *key, const char *label, const TansyString &text)
{
    return {key, label, GbkToUtf8(text)};
}

Field Integer(const char *key, const char *label, std::uint64_t value)
{
    return {key, label, value};
}

Field Float(const char *key, const char *label, float value)
{
    return {key, label, value};
}

// Where a project's position came from and whether it was amended.
void AddProvenance(std::vector<Field> &fields, const AreaData &area, const ChangeRecord &record)
{
    // When SourceOf gives null, a default PositionSource stands in, so SourceValues is always
    // given a source; values not of that source's kind are skipped, and a value with its own plain
    // text keeps it for the labelled lines.
    const PositionSource *source = record.SourceOf(area.source);
    for (KeyedValue &value : SourceValues(source ? *source : PositionSource{})) {
        if (!value.of_kind)
            continue;
        if (value.number)
            fields.push_back(Integer(value.key, value.label, *value.number));
        else
            fields.push_back({value.key, value.label, std::move(value.text), value.plain});
    }
    fields.push_back({"amended", "修改过", area.amended});
}

Node PositionNode(const AreaData &area, bool from_instrument, const ChangeRecord *record)
{
    Node node;
    // Seven is the count without provenance: four fields always, and three more outside instrument
    // files.
    node.fields.reserve(record ? 12 : 7);
    node.fields.push_back({"readings", "回弹值", area.readings});
    node.fields.push_back(Integer("carbonation_code", "碳化深度代码", area.carbonation_code));
    node.fields.push_back(Float("avg_rebound", "平均回弹", area.avg_rebound));
    node.fields.push_back(Float("strength", "砂浆强度", area.strength));
    if (!from_instrument) {
        node.fields.push_back(Integer("reserved_a", "保留字节A", area.reserved_a));
        node.fields.push_back(Integer("reserved_b", "保留字节B", area.reserved_b));
        node.fields.push_back(Float("corrected_rebound", "修正后回弹", area.corrected_rebound));
    }
    if (record)
        AddProvenance(node.fields, area, *record);
    return node;
}

template <typename Out>
void AppendJsonString(Out &out, std::string_view text)
{
    out += '"';
    // Runs that need no escape go out whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // A byte that is not part of a UTF-8 character (a file name from
            // a GBK system) becomes U+DC00 + byte, as Python's
            // "surrogateescape" writes it: valid JSON, and the bytes come back.
            if (const std::size_t length = Utf8CharLength(text.substr(i)); length > 0) {
                // A complete UTF-8 character stays in the run: i lands on its last byte and the
                // loop's increment moves past it.
                i += length - 1;
                continue;
            }
            out += text.substr(run, i - run);
            run = i + 1;
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\udc%02x", byte);
            out += std::string_view(escaped);
            continue;
        }
        // Printable ASCII other than the quote and the backslash needs no escape.
        if (byte >= 0x20 && c != '"' && c != '\\')
            continue;
        out += text.substr(run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += std::string_view(escaped);
        }
        }
    }
    out += text.substr(run);
    out += '"';
}

void AppendJsonValue(Output &out, const FieldValue &value, bool compact)
{
    if (const auto *text = std::get_if<std::string>(&value)) {
        AppendJsonString(out, *text);
    } else if (const auto *integer = std::get_if<std::uint64_t>(&value)) {
        AppendNumber(out, *integer);
    } else if (const auto *number = std::get_if<float>(&value)) {
        // JSON has no NaN or infinity, so those go out as strings such as "nan", while finite
        // floats are bare numbers.
        if (std::isfinite(*number))
            out += FloatText(*number);
        else
            AppendJsonString(out, FloatText(*number));
    } else if (const auto *flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    } else {
        // The only alternative left in FieldValue is the twelve readings, written as an array:
        // [30, 31, …] pretty, or [30,31,…] compact.
        const auto &readings = std::get<std::array<std::uint8_t, 12>>(value);
        out += '[';
        for (std::size_t i = 0; i < readings.size(); ++i) {
            if (i)
                out += compact ? "," : ", ";
            AppendNumber(out, readings[i]);
        }
        out += ']';
    }
}

void AppendIndent(Output &out, std::size_t width)
{
    // Indentation comes from one 64-blank block: a width of 130 appends it twice, then its first 2
    // blanks.
    static const std::string blanks(64, ' ');
    for (; width > blanks.size(); width -= blanks.size())
        out += blanks;
    out += std::string_view(blanks).substr(0, width);
}

// Pretty with two-space indentation at `depth`, or with `depth` < 0 on one
// line without blanks (JSON Lines).
void AppendJsonObject(Output &out, const Node &node, int depth)
{
    const bool compact = depth < 0;
    // Fields sit two spaces deeper than the object's own braces: WriteJson passes depth 1, so
    // fields indent 4 and the closing brace 2; each child is rendered at depth + 2, its fields at
    // 8 and its closing brace at 6.
    const std::size_t indent = compact ? 0 : static_cast<std::size_t>(depth + 1) * 2;
    const char *next_line = compact ? "" : "\n";
    const char *comma = compact ? "," : ",\n";
    out += "{";
    out += next_line;
    bool first = true;
    for (const Field &field : node.fields) {
        if (!first)
            out += comma;
        first = false;
        AppendIndent(out, indent);
        AppendJsonString(out, field.key);
        out += compact ? ":" : ": ";
        AppendJsonValue(out, field.value, compact);
    }
    if (node.children_key) {
        // The children array follows the fields and needs a separator only when a field came
        // before it.
        if (!first)
            out += comma;
        AppendIndent(out, indent);
        AppendJsonString(out, node.children_key);
        out += compact ? ":[" : ": [";
        ForEachChild(node, [&](std::size_t i, const Node &child) {
            // The first child opens a new line after the bracket and later ones follow a comma;
            // compactly both are empty or a bare comma.
            out += i ? comma : next_line;
            AppendIndent(out, compact ? 0 : indent + 2);
            AppendJsonObject(out, child, compact ? -1 : depth + 2);
            out.SpillIfFull();
        });
        // With no children the array closes at once as [], with no line break inside.
        if (ChildCount(node) != 0) {
            out += next_line;
            AppendIndent(out, indent);
        }
        out += "]";
    }
    out += next_line;
    AppendIndent(out, compact ? 0 : static_cast<std::size_t>(depth) * 2);
    out += "}";
}

std::string PlainValue(const FieldValue &value)
{
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    if (const auto *integer = std::get_if<std::uint64_t>(&value))
        return std::to_string(*integer);
    if (const auto *number = std::get_if<float>(&value))
        return FloatText(*number);
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? "是" : "否";
    std::string out;
    for (std::uint8_t reading : std::get<std::array<std::uint8_t, 12>>(value)) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(reading);
    }
    return out;
}

void AppendPlain(Output &out, const Node &node, std::size_t indent)
{
    for (const Field &field : node.fields) {
        AppendIndent(out, indent);
        out += field.label;
        out += "：";
        // A field's plain text, when set, replaces the rendered value, so people read the text
        // while JSON keeps the key for scripts.
        out += field.plain ? std::string(field.plain) : PlainValue(field.value);
        out += '\n';
    }
    if (!node.children_key)
        return;
    AppendIndent(out, indent);
    // The child count comes first, then each child under its label numbered from 1, such as 测位1：,
    // with its fields two blanks deeper.
    out += node.count_label;
    out += "：";
    AppendNumber(out, ChildCount(node));
    out += '\n';
    ForEachChild(node, [&](std::size_t i, const Node &child) {
        AppendIndent(out, indent);
        out += node.child_label;
        AppendNumber(out, i + 1);
        out += "：\n";
        AppendPlain(out, child, indent + 2);
        out.SpillIfFull();
    });
}

// The unit's results, all or only those the project record stores, then
// its class.
void AddResults(std::vector<Field> &fields, const ReboundFile &project, bool stored_only)
{
    for (const ResultField &field : ResultFields()) {
        // The result list holds member pointers into ReboundFile; stored_only keeps just those the
        // project record stores, and the class is appended in either case.
        if (field.stored || !stored_only)
            fields.push_back(Float(field.key, field.label, project.*field.member));
    }
    fields.push_back(Integer(kProjectClassKey, kProjectClassLabel, project.project_class));
}

// A project's children are its zones.
void NameZoneChildren(Node &node)
{
    node.children_key = "components";
    node.child_label = "测区";
    node.count_label = kZoneCountLabel;
}

} // namespace

Node ZoneNode(const ComponentInfo &zone, bool from_instrument, const ChangeRecord *record)
{
    Node node;
    auto &f = node.fields;
    // 17 is the full count of zone fields; an instrument zone leaves five of them out.
    f.reserve(17);
    f.push_back(Text("component_name", "测区编号", zone.component_name));
    f.push_back(Text("device_version", "版本号", zone.device_version));
    f.push_back(Text("device_type", "仪器型号", zone.device_type));
    f.push_back(Text("device_serial", "仪器编号", zone.device_serial));
    if (!from_instrument) {
        f.push_back(Text("examine_date", "检测日期", zone.examine_date));
        f.push_back(Text("extra_date", "第二日期", zone.extra_date));
        f.push_back(Text("extra_text", "备用文字", zone.extra_text));
        f.push_back(Text("component_condition", "测区状况", zone.component_condition));
    }
    f.push_back(Text("check_num", "标定号", zone.check_num));
    if (!from_instrument)
        f.push_back(Integer("stored_tick", "勾选标记", zone.stored_tick));
    f.push_back(Integer("mortar_kind", "砂浆种类", zone.mortar_kind));
    f.push_back(Integer("carbonation_code", "碳化深度代码", zone.carbonation_code));
    f.push_back(Float("strength_std_dev", "强度标准差", zone.strength_std_dev));
    f.push_back(Float("k1", "回弹干湿修正系数", zone.k1));
    f.push_back(Float("k2", "强度干湿修正系数", zone.k2));
    f.push_back(Float("mean_strength", "砂浆强度平均值", zone.mean_strength));
    f.push_back(Float("variation_coefficient", "变异系数", zone.variation_coefficient));
    node.children_key = "areas";
    node.child_label = "测位";
    node.count_label = "测位数";
    node.children.reserve(zone.areas.size());
    // Every position gets the same record, so with a record each position carries its provenance
    // fields.
    for (const AreaData &area : zone.areas)
        node.children.push_back(PositionNode(area, from_instrument, record));
    return node;
}

Node ProjectNode(const ReboundFile &project)
{
    Node node;
    auto &f = node.fields;
    // Every header text, also those of the extension block when the file
    // has none: scripts find the same keys in every project.
    for (const HeaderField &field : HeaderFields())
        f.push_back(Text(field.key, field.label, project.*field.member));
    f.push_back(Integer("reserved", "保留字节", project.reserved));
    AddResults(f, project, true);
    // Worked out again from the readings: a project whose zones changed since
    // its last calculation holds results that no longer belong to it.
    f.push_back(Field{"results_current", "结果为最新计算", CheckResults(project) == ResultsState::Current});
    NameZoneChildren(node);
    node.made_count = project.ComponentCount();
    // The lambda captures the project by reference, so the node must be rendered while the project
    // lives; each zone is a full zone record with its positions' provenance.
    node.make_child = [&project](std::size_t i) {
        return ZoneNode(*project.GetComponent(i), false, &project.change_record);
    };
    return node;
}

Node UnitResultsNode(const ReboundFile &project)
{
    Node node;
    auto &f = node.fields;
    // false: every result, not only the stored ones.
    AddResults(f, project, false);
    NameZoneChildren(node);
    // Unlike ProjectNode, the zones here are built up front, each with only its name and mean
    // strength.
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        const ComponentInfo &zone = *project.GetComponent(i);
        Node child;
        child.fields.push_back(Text("component_name", "测区编号", zone.component_name));
        child.fields.push_back(Float("mean_strength", "砂浆强度平均值", zone.mean_strength));
        node.children.push_back(std::move(child));
    }
    return node;
}

// Gives callers that build JSON in a std::string the same escaping, since AppendJsonString works
// on any target taking += of a string_view and of a char.
void AppendJsonText(std::string &out, std::string_view text)
{
    AppendJsonString(out, text);
}

std::string FloatText(float value)
{
    return ShortestText(value);
}

void WriteJson(std::ostream &stream, const char *root_key, const Node &node)
{
    Output out(stream);
    // The root object is written by hand, its key at two blanks, and the node goes at depth 1 so
    // its fields indent four.
    out += "{\n  ";
    AppendJsonString(out, root_key);
    out += ": ";
    AppendJsonObject(out, node, 1);
    out += "\n}\n";
}

namespace {

// `{"file":"<file>",` : how every JSON line begins.
void BeginFileLine(Output &out, const std::string &file)
{
    out += "{\"file\":";
    AppendJsonString(out, file);
    out += ",";
}

} // namespace

void WriteJsonLine(std::ostream &stream, const std::string &file, const char *root_key, const Node &node)
{
    Output out(stream);
    // BeginFileLine opens the outer object and the closing brace below ends it; the node is
    // rendered at depth -1 so the whole input stays on one line.
    BeginFileLine(out, file);
    AppendJsonString(out, root_key);
    out += ":";
    AppendJsonObject(out, node, -1);
    out += "}\n";
}

void WriteJsonErrorLine(std::ostream &stream, const std::string &file, const std::string &error)
{
    Output out(stream);
    BeginFileLine(out, file);
    // The same line shape, with the error text in place of the node.
    out += "\"error\":";
    AppendJsonString(out, error);
    out += "}\n";
}

void WritePlain(std::ostream &stream, const Node &node)
{
    Output out(stream);
    AppendPlain(out, node, 0);
}

} // namespace rebound::cli
