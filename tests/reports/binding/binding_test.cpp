// The data binding, checked on the records the report receives: which
// fields are bound, which values each record carries and in which format,
// and how the fetch state counts records.
#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>

#include "core/config/report_config.h"
#include "core/evaluation/assessment.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_binding.h"
#include "tests/reports/binding/binding_env.h"
#include "tests/reports/test_support.h"

// tests/support's helpers for the model.
#include "tests/support/test_support.h"

namespace rebound {
namespace {

using namespace binding_test;

// A zone report prints one record per position. Zone-wide values come only with the first record,
// and position values come with each.
TEST(ReportBinding, ZoneRecordsAreNumberedAndTheFirstCarriesTheSummary)
{
    Env env;
    FromInstrument(env, 0);
    const QList<Record> records = env.Zone();
    ASSERT_EQ(records.size(), 3);
    // Three records, then the event that answers eof.
    EXPECT_EQ(env.fetcher.record_counter(), 4);

    Record first = records[0];
    EXPECT_EQ(first["构件名称"], "一层墙A轴");
    EXPECT_EQ(first["检测日期"], "2009/03/15");
    EXPECT_EQ(first["版本号"], "版本2.1");
    EXPECT_EQ(first["仪器型号"], "ZC5型");
    EXPECT_EQ(first["仪器编号"], "编号88");
    EXPECT_EQ(first["标定号"], "标定77");
    EXPECT_EQ(first["测区数"], "3");
    EXPECT_EQ(first["砂浆种类"], QString::fromUtf8(mortar_kind_names[1]));
    // Zone carbonation code 3 prints as 1.50, with two decimals.
    EXPECT_EQ(first["碳化深度平均值"], "1.50");
    EXPECT_EQ(first["回弹干湿修正系数"], "1.17");
    EXPECT_EQ(first["强度干湿修正系数"], "1.06");
    EXPECT_EQ(first["砂浆强度评定值"], "23.46"); // two decimals in the zone report
    EXPECT_EQ(first["强度标准差"], "0.75");
    EXPECT_EQ(first["变异系数"], "0.26");
    // The expected text comes from HomogeneityRating itself, so the test fixes which value is
    // rated but not the rating's wording.
    EXPECT_EQ(first["砂浆匀质性"], QString::fromUtf8(HomogeneityRating(0.26f)));

    const QStringList numbers = {"1", "2", "3"};
    // Each reading is a blank followed by its number, twelve per position, from 30 + p + r as Env
    // sets them.
    const QStringList readings = {" 30 31 32 33 34 35 36 37 38 39 40 41", " 31 32 33 34 35 36 37 38 39 40 41 42",
                                  " 32 33 34 35 36 37 38 39 40 41 42 43"};
    // These are the position codes 0, 1 and 7 from Env; code 7 prints as > 3.0.
    const QStringList carbonation = {"0.0", "0.50", "> 3.0"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(records[k]["序号"], numbers[k]);
        EXPECT_EQ(records[k]["强度数据"], readings[k]);
        EXPECT_EQ(records[k]["碳化深度"], carbonation[k]);
        // Env's 35.5 + k printed with two decimals, giving 35.50, 36.50 and 37.50.
        EXPECT_EQ(records[k]["平均回弹"], QString::asprintf("%.2f", 35.5 + k));
        EXPECT_EQ(records[k]["修正后回弹"], QString::asprintf("%.2f", 36.25 + k));
        EXPECT_EQ(records[k]["砂浆强度"], QString::asprintf("%.2f", 4.5 + k));
        EXPECT_EQ(records[k]["页眉"], "");
        if (k > 0) {
            // Rows 33 to 47 are the zone's summary fields, and each is blank after the first
            // record.
            for (const QString &summary : Names(33, 47))
                EXPECT_EQ(records[k][summary], "") << summary.toStdString();
        }
    }
    // Twelve readings of 10: twelve times a blank and "10".
    Env tens;
    tens.project.GetComponent(1)->areas[0].readings.fill(10);
    const QList<Record> ten = tens.Zone(1);
    ASSERT_EQ(ten.size(), 1);
    EXPECT_EQ(ten[0]["强度数据"], QString(" 10").repeated(12));
    // Three characters per reading times twelve readings gives 36.
    EXPECT_EQ(ten[0]["强度数据"].size(), 36);
}

// The three positions have three kinds of source: an instrument file, a generated range, and none.
// The last prints as 未知.
TEST(ReportBinding, PositionSourceAndAmendedFlagInTheZoneReport)
{
    Env env;
    PositionSource kst;
    kst.kind = SourceKind::InstrumentFile;
    kst.file_name = "墙A.kst";
    PositionSource generated;
    generated.kind = SourceKind::Generated;
    generated.range = "50-60";
    std::vector<AreaData> &areas = env.project.GetComponent(0)->areas;
    areas[0].source = env.project.change_record.AddSource(kst);
    areas[0].amended = true;
    areas[1].source = env.project.change_record.AddSource(generated);
    // The two extra names aren't in kZoneNames, so they are appended to give the template cells
    // for them.
    const QList<Record> records = env.Zone(0, kZoneNames + QStringList{"测位来源", "已修改"});
    ASSERT_EQ(records.size(), 3);
    const QStringList sources = {"仪器文件 墙A.kst", "随机生成 50-60", "未知"};
    const QStringList amended = {"是", "", ""};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(records[k]["测位来源"], sources[k]) << k;
        EXPECT_EQ(records[k]["已修改"], amended[k]) << k;
    }
}

// The unit report has one record per zone, and the project summary comes only with the first.
TEST(ReportBinding, UnitRecordsAreTheZonesWithTheProjectOnTheFirst)
{
    Env env;
    const QList<Record> records = env.Unit();
    ASSERT_EQ(records.size(), 2);
    const Record &first = records[0];
    const QMap<QString, QString> summary = {
        {"工程名称", "砂浆回弹检测工程"},
        {"工程地址", "北京市海淀区学院路1号"},
        {"施工日期", "2009/03/14"},
        {"施工单位", "第一建筑公司"},
        {"设计单位", "设计研究院"},
        {"监理单位", "监理公司"},
        {"监督单位", "质量监督站"},
        {"混凝土生产单位", "砂浆厂"},
        {"委托单位", "委托单位甲"},
        {"委托日期", "2009-03-20"},
        {"报告编号", "报告-001"},
        {"检测编号", "检测-002"},
        {"检测原因", "验收检测"},
        {"检测依据", "砌体工程现场检测技术标准"},
        {"检测环境", "晴，20℃"},
        {"设计强度", "M7.5"},
        {"工程分类", "在建或新建砌体工程"},
        {"测试部位", "一层墙体"},
        {"原材料", "水泥砂浆"},
        {"测区数目", "2"},
        {"测区强度平均值", "5.12"},
        {"测区强度最小值", "3.50"},
        {"砂浆强度评定值", "23.5"}, // one decimal in the unit report
        {"标准差", "1.24"},
        {"变异系数", "0.20"},
    };
    for (auto it = summary.begin(); it != summary.end(); ++it) {
        EXPECT_EQ(first[it.key()], it.value()) << it.key().toStdString();
        // The second record carries none of the summary values.
        EXPECT_EQ(records[1][it.key()], "") << it.key().toStdString();
    }
    EXPECT_EQ(first["序号"], "1");
    EXPECT_EQ(first["测区编号"], "一层墙A轴");
    EXPECT_EQ(first["测位数目"], "3");
    // The zone's mean strength with two decimals: 23.46 here, and 6.0 as 6.00 for the second zone.
    EXPECT_EQ(first["测区平均强度值"], "23.46");
    EXPECT_EQ(records[1]["序号"], "2");
    EXPECT_EQ(records[1]["测区编号"], "二层墙B轴");
    EXPECT_EQ(records[1]["测位数目"], "1");
    EXPECT_EQ(records[1]["测区平均强度值"], "6.00");
    // Rows 29-32 are looked up but never given a value.
    for (std::size_t row = 29; row <= 32; ++row) {
        // A non-null handle shows that the binding found the field in the template.
        EXPECT_TRUE(env.fetcher.tagGridReportFieldPtr()[row]) << row;
        for (const Record &record : records)
            EXPECT_EQ(record[ReportFieldTable()[row].name], "") << row;
    }
}

// Generate doesn't reset the fetch state. A second run starts past the last record, and Rewind
// makes the report fetch both records again.
TEST(ReportBinding, RecordCounterNeedsAResetBeforeFetchingAgain)
{
    Env env;
    ASSERT_EQ(env.Unit().size(), 2);
    // Fetched again without a reset, the counter is past the last record.
    ASSERT_TRUE(env.report.Generate());
    EXPECT_EQ(env.report.GeneratedDocument()->recordCount, 0);
    EXPECT_EQ(env.fetcher.record_counter(), 4);
    env.fetcher.Rewind();
    ASSERT_TRUE(env.report.Generate());
    EXPECT_EQ(env.report.GeneratedDocument()->recordCount, 2);
}

// One value in every record of one report, as the configuration or the model
// gives it.
struct Case {
    // The label that SCOPED_TRACE shows when a case fails.
    const char *what;
    // True runs the unit report with two records; false runs the zone report of the first zone
    // with three.
    bool unit;
    // Changes the configuration or the model before the run.
    std::function<void(Env &)> setup;
    const char *field;
    const char *expected; // in every record
};

TEST(ReportBinding, ValuesFollowTheModelAndTheConfiguration)
{
    // Sets both switches and both texts, so one case can check either the header field or the
    // footer field.
    const auto header = [](const char *on, const char *text) {
        return [on, text](Env &env) {
            env.config.print_header.value = on;
            env.config.page_header.value = Gbk(text);
            env.config.print_footer.value = on;
            env.config.page_footer.value = Gbk(text);
        };
    };
    const auto project_class = [](int value) {
        return [value](Env &env) { env.project.project_class = static_cast<std::uint8_t>(value); };
    };
    const auto mortar = [](int value) {
        return [value](Env &env) { env.project.GetComponent(0)->mortar_kind = static_cast<std::uint8_t>(value); };
    };
    const auto zone_carbonation = [](int code) {
        return [code](Env &env) { env.project.GetComponent(0)->carbonation_code = static_cast<std::uint8_t>(code); };
    };
    // Only a switch of exactly "1" prints the page texts; " 1", "01" and "" leave them blank.
    // Project class 0 gives the new-work text and any other value the existing-work text. Mortar
    // kinds 9 and 255 print as their number. Carbonation codes 7 and 200 both print > 3.0. NaN and
    // negative infinity print as nan and -inf.
    const Case cases[] = {
        {"header on, unit", true, header("1", "某检测中心"), "页眉", "某检测中心"},
        {"footer on, zone", false, header("1", "第一页脚"), "页脚", "第一页脚"},
        {"switch 0", false, header("0", "A"), "页眉", ""},
        {"switch ' 1'", true, header(" 1", "A"), "页脚", ""},
        {"switch '01'", false, header("01", "A"), "页眉", ""},
        {"switch empty", true, header("", "A"), "页眉", ""},
        {"class 0", true, project_class(0), "工程分类", "在建或新建砌体工程"},
        {"class 1", true, project_class(1), "工程分类", "既有砌体工程"},
        {"class 2", true, project_class(2), "工程分类", "既有砌体工程"},
        {"class 255", true, project_class(255), "工程分类", "既有砌体工程"},
        {"mortar kind 3", false, mortar(3), "砂浆种类", "细砂,微沫"},
        {"mortar kind 7, the admixture spelt as for kind 3", false, mortar(7), "砂浆种类", "中砂,微沫"},
        {"mortar kind 8", false, mortar(8), "砂浆种类", mortar_kind_names[8]},
        {"mortar kind 9", false, mortar(9), "砂浆种类", "9"},
        {"mortar kind 255", false, mortar(255), "砂浆种类", "255"},
        {"zone carbonation 7", false, zone_carbonation(7), "碳化深度平均值", "> 3.0"},
        {"zone carbonation 200", false, zone_carbonation(200), "碳化深度平均值", "> 3.0"},
        {"zone carbonation 1", false, zone_carbonation(1), "碳化深度平均值", "0.50"},
        {"unit NaN", true, [](Env &env) { env.project.strength_std_dev = std::numeric_limits<float>::quiet_NaN(); },
         "标准差", "nan"},
        {"zone -inf", false,
         [](Env &env) { env.project.GetComponent(0)->k2 = -std::numeric_limits<float>::infinity(); },
         "强度干湿修正系数", "-inf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Env env;
        c.setup(env);
        const QList<Record> records = c.unit ? env.Unit() : env.Zone();
        ASSERT_EQ(records.size(), c.unit ? 2 : 3);
        // 页眉 and 页脚 are page texts given with every record; every other field in these cases is a
        // summary field.
        const bool summary = QString(c.field) != "页眉" && QString(c.field) != "页脚";
        for (int k = 0; k < records.size(); ++k) {
            // Summary values come with the first record only; page texts with all.
            EXPECT_EQ(records[k][c.field], summary && k > 0 ? QString() : QString::fromUtf8(c.expected)) << k;
        }
    }
}

// A zone template of rows 33 to 53 has no page fields. Their handles stay null, and all three
// records still arrive.
TEST(ReportBinding, TemplateWithoutPageFieldsStillGetsEveryRecord)
{
    Env env;
    env.config.print_header.value = "1";
    env.config.page_header.value = Gbk("页眉文字");
    EXPECT_EQ(env.Zone(0, Names(33, 53)).size(), 3);
    EXPECT_FALSE(env.fetcher.tagGridReportFieldPtr()[54]);
    EXPECT_FALSE(env.fetcher.tagGridReportFieldPtr()[55]);
    // A template with a single field of the report.
    EXPECT_EQ(env.Unit({"测区编号"}).size(), 2);
}

// A zone with no positions gives an empty report rather than a failed run.
TEST(ReportBinding, ZoneWithoutPositionsOrWithoutAZoneHasNoRecords)
{
    Env env;
    env.project.GetComponent(1)->areas.clear();
    const QList<Record> none = env.Zone(1);
    EXPECT_TRUE(none.isEmpty());
    // No zone at all: eof at once and the counter stays.
    env.fetcher.SetComponent(nullptr);
    bool eof = false;
    // Called directly, with no report run.
    env.fetcher.Grid_ReportFetchRecord(eof);
    EXPECT_TRUE(eof);
    EXPECT_EQ(env.fetcher.record_counter(), 0);
    // A project without zones gives the unit report no records.
    while (env.project.ComponentCount() > 0)
        env.project.RemoveComponent(0);
    // With no zones, the unit report has no records at all.
    EXPECT_TRUE(env.Unit().isEmpty());
}

// Binding one kind replaces only the handles its template names. After a zone run the unit rows 0
// to 32 are unchanged, and rows 33 to 55 are all set.
TEST(ReportBinding, BindingOneKindKeepsTheOthersHandles)
{
    Env env;
    env.Unit();
    const ReportFieldHandles unit = env.fetcher.tagGridReportFieldPtr();
    env.Zone();
    for (std::size_t row = 0; row <= 32; ++row)
        EXPECT_EQ(env.fetcher.tagGridReportFieldPtr()[row], unit[row]) << row;
    for (std::size_t row = 33; row <= 55; ++row)
        EXPECT_TRUE(env.fetcher.tagGridReportFieldPtr()[row]) << row;
    // Row 54 is a page field that both templates name, so the zone run binds it again.
    EXPECT_NE(env.fetcher.tagGridReportFieldPtr()[54], unit[54]);
    const ReportFieldHandles zone = env.fetcher.tagGridReportFieldPtr();
    EXPECT_EQ(env.Unit().size(), 2);
    // Rows 54 and 55 are left out because the unit run binds those page fields again.
    for (std::size_t row = 33; row <= 53; ++row)
        EXPECT_EQ(env.fetcher.tagGridReportFieldPtr()[row], zone[row]) << row;
}

TEST(ReportBinding, EveryHeaderTextPrintsInTheUnitReportUnderItsOwnName)
{
    // Each header text must map to a summary row within the unit rows.
    for (const HeaderField &field : HeaderFields()) {
        const std::size_t row = UnitRowOf(field.report_name);
        ASSERT_LE(row, field_row::kUnitLast) << field.key;
        EXPECT_EQ(ReportFieldTable()[row].level, ReportFieldLevel::Summary) << field.key;
    }
    // Each text names its field, so a text delivered to another field shows.
    Env env;
    for (const HeaderField &field : HeaderFields())
        env.project.*field.member = field.key;
    const QList<Record> records = env.Unit();
    ASSERT_FALSE(records.isEmpty());
    for (const HeaderField &field : HeaderFields())
        EXPECT_EQ(records[0][QString::fromUtf8(field.report_name)], QString::fromUtf8(field.key));
}

TEST(ReportBinding, NamedRowsHoldTheFieldsTheirNamesSay)
{
    // Some names appear twice (序号, 变异系数, 砂浆强度评定值) because unit rows and zone rows share them; the
    // constants pick the row.
    const struct {
        std::size_t row;
        const char *name;
    } rows[] = {
        {field_row::kProjectClass, "工程分类"},
        {field_row::kZoneCount, "测区数目"},
        {field_row::kZoneStrengthMean, "测区强度平均值"},
        {field_row::kZoneStrengthMin, "测区强度最小值"},
        {field_row::kAssessedStrength, "砂浆强度评定值"},
        {field_row::kUnitStdDev, "标准差"},
        {field_row::kUnitVariation, "变异系数"},
        {field_row::kUnitRecordNumber, "序号"},
        {field_row::kUnitZoneName, "测区编号"},
        {field_row::kUnitPositionCount, "测位数目"},
        {field_row::kUnitZoneStrength, "测区平均强度值"},
        {field_row::kZoneName, "构件名称"},
        {field_row::kZoneDate, "检测日期"},
        {field_row::kDeviceVersion, "版本号"},
        {field_row::kDeviceType, "仪器型号"},
        {field_row::kDeviceSerial, "仪器编号"},
        {field_row::kCheckNum, "标定号"},
        {field_row::kPositionCount, "测区数"},
        {field_row::kMortarKind, "砂浆种类"},
        {field_row::kZoneCarbonation, "碳化深度平均值"},
        {field_row::kK1, "回弹干湿修正系数"},
        {field_row::kK2, "强度干湿修正系数"},
        {field_row::kZoneStrength, "砂浆强度评定值"},
        {field_row::kZoneStdDev, "强度标准差"},
        {field_row::kZoneVariation, "变异系数"},
        {field_row::kHomogeneity, "砂浆匀质性"},
        {field_row::kPositionNumber, "序号"},
        {field_row::kReadings, "强度数据"},
        {field_row::kCarbonation, "碳化深度"},
        {field_row::kAvgRebound, "平均回弹"},
        {field_row::kCorrectedRebound, "修正后回弹"},
        {field_row::kStrength, "砂浆强度"},
        {field_row::kPageHeader, "页眉"},
        {field_row::kPageFooter, "页脚"},
    };
    for (const auto &r : rows)
        EXPECT_STREQ(ReportFieldTable()[r.row].name, r.name) << r.row;
}

TEST(ReportBinding, ReportsAreNamedFromTheProjectSafeForFileNames)
{
    // The report serial is used as the prefix in preference to the project name. The unit report
    // ends in 单元报告, and the zone report ends in 测区报告 plus the zone's name when it has one.
    struct Case {
        const char *serial;
        const char *project;
        const char *zone; // null: the unit report
        const char *name;
    };
    const Case cases[] = {
        {"JC-2026-0815", "综合楼", nullptr, "JC-2026-0815-单元报告"},
        {"JC-2026-0815", "综合楼", "一层墙A轴", "JC-2026-0815-测区报告-一层墙A轴"},
        {"", "综合楼", nullptr, "综合楼-单元报告"},
        {"", "", "3", "测区报告-3"},
        {"JC/2026:07*?", "", "A<1>|\"\\", "JC_2026_07__-测区报告-A_1____"},
        {" .隐藏. ", "", nullptr, "隐藏-单元报告"},
        {"\t报告\n编号", "", "", "_报告_编号-测区报告"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReboundFile project(kToday);
        project.report_serial = Utf8ToGbk(c.serial).bytes;
        project.project_name = Utf8ToGbk(c.project).bytes;
        ComponentInfo zone = project.NewZone();
        if (c.zone)
            zone.component_name = Utf8ToGbk(c.zone).bytes;
        EXPECT_EQ(ReportDocumentName(project, c.zone ? &zone : nullptr).toStdString(), c.name);
    }
    // A number of thousands of characters still gives a name a file system takes.
    ReboundFile project(kToday);
    // 4500 bytes of J. The name must fit in 255 bytes of UTF-8 with four bytes to spare.
    project.report_serial = Utf8ToGbk(std::string(1500 * 3, 'J')).bytes;
    const ComponentInfo zone = project.NewZone();
    EXPECT_LE(ReportDocumentName(project, &zone).toUtf8().size() + 4, 255);
}

} // namespace
} // namespace rebound
