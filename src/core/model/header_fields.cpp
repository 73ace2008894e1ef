/*
 * Holds the constant tables of header texts and results, checks their order while compiling, and
 * answers lookups over them. Each header row ties a ReboundFile member to where the file keeps it,
 * what Reset gives it, its key, its label, its report field and its panel control. Each result row
 * does the same for a float result and adds its decimals and its place in the sheet.
 * RecordOrderHolds and SheetPlacesHold stop the build when a row breaks the order the reader, the
 * writer and the sheet rely on. HeaderResetText asks the DateProvider only for fields that reset
 * to today.
 */
#include "core/model/header_fields.h"

namespace rebound {

namespace {

using S = HeaderStorage;
using R = HeaderReset;
using P = ReboundFile;

// These name the is_date column so that each row reads as a date or a text.
constexpr bool kDate = true;
constexpr bool kText = false;

// Row order is the header order: the sixteen record rows numbered 1 to 16, then the extension rows
// with record 0, as RecordOrderHolds checks below.
constexpr std::array<HeaderField, kHeaderFieldCount> kFields = {{
    {&P::project_name, S::Record, 1, R::NewProjectName, kText, "project_name", "工程名称", "工程名称",
     "txt_project_name"},
    {&P::project_address, S::Record, 2, R::Empty, kText, "project_address", "工程地址", "工程地址",
     "txt_project_address"},
    {&P::construction_date, S::Record, 3, R::Today, kDate, "construction_date", "施工日期", "施工日期",
     "dt_construction_date"},
    {&P::construction_unit, S::Record, 4, R::Empty, kText, "construction_unit", "施工单位", "施工单位",
     "txt_constructor"},
    {&P::design_unit, S::Record, 5, R::Empty, kText, "design_unit", "设计单位", "设计单位", "txt_design_unit"},
    {&P::supervision_unit, S::Record, 6, R::Empty, kText, "supervision_unit", "监理单位", "监理单位",
     "txt_supervision_unit"},
    {&P::monitor_unit, S::Record, 7, R::Empty, kText, "monitor_unit", "监督单位", "监督单位", "txt_monitor"},
    // The window says mortar producer; the report field keeps its old name.
    {&P::concrete_producer, S::Record, 8, R::Empty, kText, "concrete_producer", "砂浆生产单位", "混凝土生产单位",
     "txt_concrete_producer"},
    {&P::agent_unit, S::Record, 9, R::Empty, kText, "agent_unit", "委托单位", "委托单位", "txt_agent_unit"},
    {&P::agent_date, S::Record, 10, R::Today, kDate, "agent_date", "委托日期", "委托日期", "dt_agent_date"},
    {&P::report_serial, S::Record, 11, R::Empty, kText, "report_serial", "报告编号", "报告编号", "txt_report_serial"},
    {&P::examine_serial, S::Record, 12, R::Empty, kText, "examine_serial", "检测编号", "检测编号",
     "txt_examine_serial"},
    {&P::examine_reason, S::Record, 13, R::Empty, kText, "examine_reason", "检测原因", "检测原因",
     "txt_examine_reason"},
    {&P::examine_basis, S::Record, 14, R::Empty, kText, "examine_basis", "检测依据", "检测依据", "txt_examine_basis"},
    {&P::examine_condition, S::Record, 15, R::Empty, kText, "examine_condition", "检测环境", "检测环境",
     "txt_examine_condition"},
    {&P::design_strength, S::Record, 16, R::Empty, kText, "design_strength", "设计强度", "设计强度",
     "Edit_DesignPower"},
    {&P::raw_material, S::Extension, 0, R::Empty, kText, "raw_material", "原材料", "原材料", "Edit_Yuanliao"},
    {&P::test_part, S::Extension, 0, R::Empty, kText, "test_part", "测试部位", "测试部位", "Edit_CeshiBuwei"},
}};

// The record texts come first and in record order: the reader and the
// writer walk the table as it stands.
constexpr bool RecordOrderHolds()
{
    // The record number the next Record row must carry.
    int expected = 1;
    bool in_record = true;
    for (const HeaderField &field : kFields) {
        if (field.storage == S::Record) {
            if (!in_record || field.record != expected)
                return false;
            ++expected;
        } else {
            // After the first Extension row, any later Record row fails the check.
            in_record = false;
            if (field.record != 0)
                return false;
        }
    }
    // Sixteen Record rows numbered 1 to 16 leave expected at 17; a missing or extra row does not.
    return expected == 17;
}
static_assert(RecordOrderHolds());

// Results without a unit use "" instead, so their sheet title has no parentheses.
constexpr const char *kMpa = "MPa";

// The last column is sheet_place, so the sheet order is zone mean (0), zone minimum (1), standard
// deviation (2), variation coefficient (3), assessed strength (4).
constexpr std::array<ResultField, kResultFieldCount> kResults = {{
    {&P::assessed_strength, true, "assessed_strength", "砂浆强度评定值", kMpa, 1, "砂浆强度评定值", "txt_Fn", 4},
    {&P::strength_std_dev, true, "strength_std_dev", "强度标准差", kMpa, 2, "标准差", "txt_sfcu", 2},
    {&P::variation_coefficient, true, "variation_coefficient", "变异系数", "", 2, "变异系数", "txt_Cv", 3},
    {&P::zone_strength_mean, false, "zone_strength_mean", "测区强度平均值", kMpa, 2, "测区强度平均值",
     "Edit_CequPinjun", 0},
    {&P::zone_strength_min, false, "zone_strength_min", "测区强度最小值", kMpa, 2, "测区强度最小值", "Edit_MinCequ", 1},
}};

// Every sheet place is taken once.
constexpr bool SheetPlacesHold()
{
    // With five rows and five places, passing this check means each place 0-4 is held by exactly
    // one row.
    std::array<bool, kResultFieldCount> taken{};
    for (const ResultField &field : kResults) {
        if (field.sheet_place < 0 || static_cast<std::size_t>(field.sheet_place) >= kResultFieldCount ||
            taken[static_cast<std::size_t>(field.sheet_place)])
            return false;
        taken[static_cast<std::size_t>(field.sheet_place)] = true;
    }
    return true;
}
static_assert(SheetPlacesHold());

} // namespace

const std::array<HeaderField, kHeaderFieldCount> &HeaderFields()
{
    return kFields;
}

// A linear scan with an exact, case-sensitive comparison of the key bytes.
const HeaderField *FindHeaderField(std::string_view key)
{
    for (const HeaderField &field : kFields) {
        if (key == field.key)
            return &field;
    }
    return nullptr;
}

const std::array<ResultField, kResultFieldCount> &ResultFields()
{
    return kResults;
}

// Inverts sheet_place; SheetPlacesHold ensures every slot is filled, so no entry stays nullptr.
std::array<const ResultField *, kResultFieldCount> ResultFieldsInSheetOrder()
{
    std::array<const ResultField *, kResultFieldCount> ordered{};
    for (const ResultField &field : kResults)
        ordered[static_cast<std::size_t>(field.sheet_place)] = &field;
    return ordered;
}

// Matches by member pointer; a member without a row would get the first row.
const ResultField &ResultFieldOf(float ReboundFile::*member)
{
    for (const ResultField &field : kResults) {
        if (field.member == member)
            return field;
    }
    return kResults.front(); // not reached: every result member has a row
}

// The variation coefficient has an empty unit and keeps its bare label.
std::string ResultSheetTitle(const ResultField &field)
{
    std::string title = field.label;
    if (*field.unit != '\0')
        title = title + "(" + field.unit + ")";
    return title;
}

// Only 0 gives the first text; every other value gives the second.
const char *ProjectClassText(std::uint8_t project_class)
{
    return project_class == 0 ? "在建或新建砌体工程" : "既有砌体工程";
}

// Today asks the provider on each call, so the text follows whatever date it answers; Empty
// returns a default TansyString.
TansyString HeaderResetText(const HeaderField &field, const DateProvider &dates)
{
    switch (field.reset) {
    case R::Today:
        return dates.Today();
    case R::NewProjectName:
        return TansyString(kNewProjectName);
    case R::Empty:
        break;
    }
    return {};
}

} // namespace rebound
