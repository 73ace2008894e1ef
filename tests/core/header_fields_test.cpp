/*
 * Tests the tables that tie each project text and result to a member, a key, a label, a control
 * name and a report name, and the helpers that look fields up by key, by member or by sheet
 * position. They also check the project-class wording, that WriteTo puts the record-stored texts
 * in table order, and the Reset default for each. The last two tests cover number formatting:
 * FixedText against printf, including its away-from-zero tie mode and how NaN is printed, and
 * ShortestText's float round trip.
 */
#include "core/base/binary_io.h"
#include "core/model/header_fields.h"
#include "core/model/number_text.h"
#include "core/model/rebound_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

using namespace rebound;
using namespace rebound::test;

namespace {

const FixedDateProvider kToday("2026/12/11");

} // namespace

TEST(HeaderFields, EveryTextAndResultHasItsOwnMemberKeyLabelControlAndReportName)
{
    // Across both tables: `info` and `set` find a field by its key, the panel
    // a control by its name, the binding a report field by its name.
    std::set<std::string> keys, labels, controls, reports;
    // Members are compared by address within one project, so two table entries naming the same
    // member would collide here.
    std::set<const void *> members;
    ReboundFile project(kToday);
    // A set's insert reports false when the value is already present, so any duplicate key, label,
    // control, report name or member fails the check.
    const auto own = [&](const char *key, const char *label, const char *control, const char *report,
                         const void *member) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(keys.insert(key).second);
        EXPECT_TRUE(labels.insert(label).second);
        EXPECT_TRUE(controls.insert(control).second);
        EXPECT_TRUE(reports.insert(report).second);
        EXPECT_TRUE(members.insert(member).second);
    };
    for (const HeaderField &field : HeaderFields()) {
        own(field.key, field.label, field.control, field.report_name, &(project.*field.member));
        // The lookup must return the table entry itself, not an equal copy.
        EXPECT_EQ(FindHeaderField(field.key), &field);
    }
    for (const ResultField &field : ResultFields()) {
        own(field.key, field.label, field.control, field.report_name, &(project.*field.member));
        EXPECT_EQ(&ResultFieldOf(field.member), &field);
        // Each sheet_place indexes the sheet order, so the places have to be distinct and lie
        // within that vector.
        EXPECT_EQ(ResultFieldsInSheetOrder()[static_cast<std::size_t>(field.sheet_place)], &field);
    }
    EXPECT_EQ(FindHeaderField("no_such_field"), nullptr);
    // Lookup is by exact key: a differently capitalized key is not found.
    EXPECT_EQ(FindHeaderField("Project_Name"), nullptr);
    // The sheet and the summary list the zone strengths first, the assessed strength last.
    const auto sheet = ResultFieldsInSheetOrder();
    EXPECT_EQ(ResultSheetTitle(*sheet.front()), "测区强度平均值(MPa)");
    EXPECT_EQ(ResultSheetTitle(*sheet[3]), "变异系数");
    EXPECT_EQ(ResultSheetTitle(*sheet.back()), "砂浆强度评定值(MPa)");
}

TEST(ResultFields, AnyProjectClassButZeroIsExistingMasonry)
{
    const struct {
        std::uint8_t project_class;
        const char *text;
    } cases[] = {{0, "在建或新建砌体工程"}, {1, "既有砌体工程"}, {2, "既有砌体工程"}, {255, "既有砌体工程"}};
    // 0 is the in-construction or new masonry case; every other byte value, up to 255, is existing
    // masonry.
    for (const auto &c : cases)
        EXPECT_STREQ(ProjectClassText(c.project_class), c.text) << int(c.project_class);
}

TEST(HeaderFields, TheWriterPutsEachRecordTextAtItsPlace)
{
    // Each text names its field, so the file shows which field went where.
    ReboundFile project(kToday);
    // Each text is set to its own key, so a field written in the wrong slot shows up by name.
    for (const HeaderField &field : HeaderFields())
        project.*field.member = field.key;
    BinaryWriter out;
    project.WriteTo(out);
    BinaryReader in(out.data());
    // Reading starts at the beginning of the written data and follows table order. This relies on
    // WriteTo emitting the record texts first, in that order, while skipping fields stored
    // elsewhere.
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage != HeaderStorage::Record)
            continue;
        TansyString text;
        ASSERT_TRUE(in.ReadText(text, "text"));
        EXPECT_EQ(text, field.key) << "record text " << field.record;
    }
}

TEST(HeaderFields, ResetGivesEachRecordTextItsDefault)
{
    ReboundFile project(kToday);
    // Every field is set to "x", so any field that Reset skips would still read "x".
    for (const HeaderField &field : HeaderFields())
        project.*field.member = "x";
    project.Reset();
    for (const HeaderField &field : HeaderFields()) {
        SCOPED_TRACE(field.key);
        if (field.storage == HeaderStorage::Record) {
            // Only record-stored fields are checked against HeaderResetText; the others are
            // spot-checked below.
            EXPECT_EQ(project.*field.member, HeaderResetText(field, kToday));
        }
    }
    EXPECT_EQ(project.project_name, Gbk("新工程"));
    EXPECT_EQ(project.construction_date, "2026/12/11");
    EXPECT_EQ(project.agent_date, "2026/12/11");
    EXPECT_EQ(project.design_strength, "");
}

// 7.25 is an exact binary tie: the default mode rounds to even and gives 7.2, while AwayFromZero
// gives 7.3. 9.995 is stored just below the tie, so both modes give 9.99. For this reason, the
// expected text is compared in both modes only for the non-tie cases.
TEST(NumberText, FixedTextIsPrintfWithEveryNanAsNanAndTiesAsAsked)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int decimals;
        const char *expected;
        bool tie;
    } cases[] = {
        {nan, 2, "nan", false},
        {-nan, 2, "nan", false},
        {std::copysign(nan, -1.0), 1, "nan", false},
        {inf, 2, "inf", false},
        {-inf, 1, "-inf", false},
        {0.0, 0, "0", false},
        {-0.0, 2, "-0.00", false},
        {1e10, 1, "10000000000.0", false},
        {double(5.31f), 1, "5.3", false},
        {double(6.583333f), 2, "6.58", false},
        {double(0.15f), 1, "0.2", false}, // float 0.15 is just above 0.15
        {0.15, 1, "0.1", false},          // double 0.15 is just below
        {7.25, 1, "7.3", true},
        {-7.25, 1, "-7.3", true},
        {2.5, 0, "3", true},
        {-0.5, 0, "-1", true},
        {0.125, 2, "0.13", true},
        {9.995, 2, "9.99", false}, // below the tie in binary
        {99.5, 0, "100", true},
        {-9.75, 1, "-9.8", true},
    };
    for (const auto &c : cases) {
        // NaN prints as "nan" whatever its sign bit, while infinity keeps its sign.
        EXPECT_EQ(FixedText(c.value, c.decimals, Ties::AwayFromZero), c.expected) << c.value << " with " << c.decimals;
        // NaN is not compared with printf, because printf may put a sign on a negative NaN, which
        // FixedText drops.
        if (std::isnan(c.value))
            continue;
        // Rounding ties to even, it is printf.
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.*f", c.decimals, c.value);
        EXPECT_EQ(FixedText(c.value, c.decimals), printed) << c.value << " with " << c.decimals;
        if (!c.tie) {
            EXPECT_EQ(FixedText(c.value, c.decimals), c.expected);
        }
    }
    // 5.125 is exact in binary, so the default mode rounds the tie to the even digit, 2.
    EXPECT_EQ(FixedText(5.125, 2), "5.12");
    EXPECT_EQ(FixedText(-std::numeric_limits<double>::quiet_NaN(), 2), "nan");
}

TEST(NumberText, ShortestTextReadsBackToTheSameFloat)
{
    for (float value : {0.1f, 5.31f, 1.17f, 1e-30f, 3.4e38f, -2.5f}) {
        const std::string text = ShortestText(value);
        // The text must parse back to exactly the same float, from tiny values up to near the
        // float maximum.
        EXPECT_EQ(std::stof(text), value) << text;
    }
    EXPECT_EQ(ShortestText(-std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(ShortestText(-std::numeric_limits<float>::infinity()), "-inf");
}
