// The change record as rows (sources grouped per zone, entries, the zone
// filter, the record's state) and the shipped 修改记录 template fed with
// them: the report number and page N of M on every page.
#include <gtest/gtest.h>

#include "core/config/report_config.h"
#include "core/model/rebound_file.h"
#include "export/record_rows.h"
#include "reports/binding/record_report.h"
#include "reports/binding/report_run.h"
#include "reports/engine/report.h"
#include "tests/reports/test_support.h"
#include "tests/support/test_support.h"

namespace rebound {
namespace {

using report::BandKind;

const FixedDateProvider kToday("2026/12/11");

// Two zones of five positions: the first from an instrument file but its
// fourth position typed, the second of unknown source; one amendment in
// each zone and one of a header text.
void FillSample(ReboundFile &project)
{
    project.report_serial = test::Gbk("JC-2026-017");
    PositionSource kst;
    kst.kind = SourceKind::InstrumentFile;
    kst.file_name = "一层.kst";
    // Filled with 0xAB so that the note's hex digest starts with abababab.
    kst.sha256.fill(0xAB);
    kst.time = "2026-12-13T09:10:11+08:00";
    PositionSource typed;
    typed.kind = SourceKind::Typed;
    typed.time = "2026-12-13T09:20:00+08:00";
    for (int z = 0; z < 2; ++z) {
        ComponentInfo zone = project.NewZone();
        zone.component_name = test::Gbk(z == 0 ? "一层墙" : "二层墙");
        for (int p = 0; p < 5; ++p) {
            AreaData area;
            // Only zone 0 gets sources, and its position 3 is typed, so its rows read 1-3、5 and 4.
            // Zone 1 has no sources and shows as 未知.
            if (z == 0)
                area.source = project.change_record.AddSource(p == 3 ? typed : kst);
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    // Zone and position count from 1. Zone 0 with position 0 marks the header-text amendment,
    // which the rows show with an empty zone and position.
    const auto entry = [&](int zone, int position, const char *field, const char *reason) {
        RecordEntry e;
        e.time = "2026-12-13T10:00:00+08:00";
        e.person = "张工";
        e.zone = zone;
        e.position = position;
        e.field = field;
        e.old_value = "41";
        e.new_value = "44";
        e.reason = reason;
        project.change_record.entries.push_back(e);
    };
    entry(1, 2, "回弹值3", "仪器误读");
    entry(2, 1, "回弹值1", "");
    entry(0, 0, "工程名称", "=笔误");
}

// Source rows come first, grouped by zone and by source with positions folded into ranges. The
// entries follow in the order they were added.
TEST(ChangeRecordRows, SourcesPerZoneThenEntriesAndTheZoneFilter)
{
    ReboundFile project(kToday);
    FillSample(project);
    const ChangeRecordTable all = ChangeRecordRows(project);
    EXPECT_EQ(all.state, "");
    struct Expected {
        const char *kind, *zone, *position, *field;
    };
    const Expected expected[] = {
        {"来源", "1 一层墙", "1-3、5", "仪器文件"},
        {"来源", "1 一层墙", "4", "手工输入"},
        {"来源", "2 二层墙", "1-5", "未知"},
        {"修改", "1", "2", "回弹值3"},
        {"修改", "2", "1", "回弹值1"},
        {"修改", "", "", "工程名称"},
    };
    ASSERT_EQ(all.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < all.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all.rows[i].kind, expected[i].kind);
        EXPECT_EQ(all.rows[i].zone, expected[i].zone);
        EXPECT_EQ(all.rows[i].position, expected[i].position);
        EXPECT_EQ(all.rows[i].field, expected[i].field);
    }
    // The note names the file and the start of its digest.
    EXPECT_NE(all.rows[0].note.find("一层.kst，SHA-256 abababab"), std::string::npos) << all.rows[0].note;
    EXPECT_EQ(all.rows[3].note, "仪器误读");

    // The filter index counts from 0, so index 1 keeps the second zone's source row and the entry
    // for zone 2. The header-text entry is dropped.
    const ChangeRecordTable second = ChangeRecordRows(project, 1);
    ASSERT_EQ(second.rows.size(), 2u);
    EXPECT_EQ(second.rows[0].field, "未知");
    EXPECT_EQ(second.rows[1].field, "回弹值1");
    // An index past the last zone gives no rows.
    EXPECT_TRUE(ChangeRecordRows(project, 7).rows.empty());
}

TEST(ChangeRecordRows, StateSaysWhenThereIsNoRecordOrAnOutsideChange)
{
    // A project with no record at all gets a state text rather than an empty one.
    EXPECT_EQ(ChangeRecordRows(ReboundFile(kToday)).state, "此文件没有修改记录");
    ReboundFile changed(kToday);
    FillSample(changed);
    changed.change_record.outside_change = true;
    changed.change_record.outside_change_positions = {{1, 2}, {2, 5}};
    // Worded as the notice on opening the file.
    const std::string notice = "此文件的测试数据在本程序之外被修改过（测区1测位2、测区2测位5）";
    EXPECT_EQ(ChangeRecordRows(changed).state, notice);
    // The same text as OutsideChangeText, which lists each changed position by zone and position.
    EXPECT_EQ(OutsideChangeText(changed.change_record), notice);
    changed.change_record.unreadable = true;
    // An unreadable record appends its notice after the outside-change notice.
    EXPECT_EQ(ChangeRecordRows(changed).state, notice + "；此文件的修改记录无法读取，以下只有本次打开以后的记录");
}

TEST(RecordReport, ShippedTemplatePrintsEveryRowWithReportNumberAndPageNOfM)
{
    ReboundFile project(kToday);
    FillSample(project);
    // Eighty copies of the first entry make the table run over at least two pages.
    for (int i = 0; i < 80; ++i)
        project.change_record.entries.push_back(project.change_record.entries.front());
    const ChangeRecordTable table = ChangeRecordRows(project);

    Rebound_Tester_Config config;
    report::Report report;
    RecordReportFetcher fetcher(config);
    report.SetFetchRecordHandler([&fetcher](bool &eof) { fetcher.Fetch(eof); });
    // The first location doesn't exist, so the shipped template must be found from the second.
    const TemplateLookup found = LookUpRecordTemplate("/nonexistent", REBOUND_DOCS "/..");
    ASSERT_TRUE(found.found) << found.path;
    // Set before loading. The rows don't use the project name, but the page header shows it.
    project.project_name = test::Gbk("某工程");
    const report::LoadResult loaded = LoadRecordReport(report, fetcher, found.path, project, table);
    ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
    ASSERT_TRUE(report.Generate());
    const auto doc = report.GeneratedDocument();
    ASSERT_GE(doc->PageCount(), 2);
    // Named for the report: the print job, the PDF's title, the file proposed.
    EXPECT_EQ(doc->title, QStringLiteral("JC-2026-017-修改记录"));
    int records = 0;
    for (int p = 0; p < doc->PageCount(); ++p) {
        SCOPED_TRACE(p);
        const QStringList header = report::test::Texts(doc->pages[p], BandKind::PageHeader);
        EXPECT_TRUE(header.contains(QStringLiteral("报告编号：JC-2026-017　工程名称：某工程")))
            << header.join('|').toStdString();
        // Every page, the first included, knows the total page count.
        EXPECT_TRUE(header.contains(QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(doc->PageCount())));
        records += static_cast<int>(doc->pages[p].records.size());
    }
    // Summed over all pages, each row is printed exactly once, so no row is lost or repeated at a
    // page break.
    EXPECT_EQ(records, static_cast<int>(table.rows.size()));
    const QStringList first = report::test::Texts(doc->pages[0], BandKind::Detail);
    EXPECT_TRUE(first.contains(QStringLiteral("仪器误读")));
    EXPECT_TRUE(first.contains(QStringLiteral("1-3、5")));
}

} // namespace
} // namespace rebound
