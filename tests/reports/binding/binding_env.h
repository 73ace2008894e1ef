/*
 * Builds the shared fixture for the binding tests and reads back what a report printed. Names
 * takes field names from ReportFieldTable over an inclusive row range. TemplateWith turns a name
 * list into a template with one detail cell per name. Env fills a project, links the report's
 * fetch handler to its ReportFetcher, and offers a Unit run and a Zone run. Each run loads the
 * template, binds the fetcher for its kind and generates; Delivered then maps each printed record
 * back to a name-to-text map by column.
 */
#pragma once
// The binding tests' project: two zones (three positions and one), the
// report configuration, a template with one cell per field, and every
// record the report received, field by field.

#include "core/config/report_config.h"
#include "core/evaluation/assessment.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_binding.h"
#include "tests/reports/test_support.h"
#include "tests/support/test_support.h"
#include <QMap>
#include <QStringList>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace rebound::binding_test {

using report::BandKind;
using report::Report;
using Record = QMap<QString, QString>;

inline const FixedDateProvider kToday("2026/12/11");

// Both ends of the range are included, so Names(0, 32) gives 33 names and Names(33, 55) gives 23.
inline QStringList Names(std::size_t first, std::size_t last)
{
    QStringList names;
    for (std::size_t row = first; row <= last; ++row)
        names << QString::fromUtf8(ReportFieldTable()[row].name);
    return names;
}

// Rows 0 to 32 hold no page fields, so the unit list adds 页眉 and 页脚 by name. The zone range 33 to
// 55 already ends with them, as the tests that leave out rows 54 and 55 show.
inline const QStringList kUnitNames = Names(0, 32) + QStringList{"页眉", "页脚"};
inline const QStringList kZoneNames = Names(33, 55);

// A template with one detail row of one cell per field, kept to one line
// per cell so that layout stays quick.
inline QByteArray TemplateWith(const QStringList &names)
{
    QString xml = QStringLiteral(R"(<report name="字段"><paper size="A3" orientation="landscape"/><fields>)");
    for (const QString &name : names)
        xml += QStringLiteral(R"(<field name="%1"/>)").arg(name);
    xml += QStringLiteral(R"(</fields><detail fit="clip"><record><row>)");
    for (const QString &name : names)
        xml += QStringLiteral("<cell>{%1}</cell>").arg(name);
    xml += QStringLiteral("</row></record></detail></report>");
    return xml.toUtf8();
}

// Every record the report received, field by field.
inline QList<Record> Delivered(const Report &report, const QStringList &names)
{
    QList<Record> records;
    // With no generated document the list is empty, and the callers' size checks then fail.
    const auto doc = report.GeneratedDocument();
    if (!doc)
        return records;
    for (const report::Page &page : doc->pages) {
        for (int r : page.records) {
            Record record;
            for (int column = 0; column < names.size(); ++column) {
                const report::PageCell *cell = report::test::FindCell(page, BandKind::Detail, 0, column, r);
                // Column i of detail row 0 carries names[i]. A missing cell is marked so that it
                // can't pass for a value that is correctly blank.
                record[names[column]] = cell ? cell->text : QStringLiteral("<no cell>");
            }
            records << record;
        }
    }
    return records;
}

using test::Gbk;

// A project of two zones; the first has three positions, the second one.
struct Env {
    ReboundFile project{kToday};
    Rebound_Tester_Config config;
    Report report;
    // Declared after project and config because members are built in declaration order and the
    // fetcher is given both.
    ReportFetcher fetcher{project, config};

    Env()
    {
        test::FillSampleHeaderTexts(project);
        project.test_part = Gbk("一层墙体");
        project.raw_material = Gbk("水泥砂浆");
        project.project_class = 0;
        // These values print as 5.12, 3.50, 23.5, 1.24 and 0.20 in the unit report.
        project.zone_strength_mean = 5.125f;
        project.zone_strength_min = 3.5f;
        project.assessed_strength = 23.46f;
        project.strength_std_dev = 1.239f;
        project.variation_coefficient = 0.2f;

        ComponentInfo first = project.NewZone();
        first.component_name = Gbk("一层墙A轴");
        first.examine_date = Gbk("2009/03/15");
        first.device_version = Gbk("版本2.1");
        first.device_type = Gbk("ZC5型");
        first.device_serial = Gbk("编号88");
        first.check_num = Gbk("标定77");
        first.mortar_kind = 1;
        first.carbonation_code = 3;
        first.k1 = 1.17f;
        first.k2 = 1.06f;
        first.mean_strength = 23.46f;
        first.strength_std_dev = 0.75f;
        first.variation_coefficient = 0.26f;
        // Position p holds 30 + p + r for reading r, so position 0 prints 30 to 41. The
        // carbonation codes of the three positions are 0, 1 and 7.
        for (int p = 0; p < 3; ++p) {
            AreaData area;
            for (std::size_t r = 0; r < area.readings.size(); ++r)
                area.readings[r] = static_cast<std::uint8_t>(30 + p + static_cast<int>(r));
            area.carbonation_code = static_cast<std::uint8_t>(p == 2 ? 7 : p);
            area.avg_rebound = 35.5f + static_cast<float>(p);
            area.corrected_rebound = 36.25f + static_cast<float>(p);
            area.strength = 4.5f + static_cast<float>(p);
            first.AddArea(area);
        }
        project.AddComponent(first);

        // A zone of one default position. It gives the unit report its second record and is used
        // for the single-position and empty-zone cases.
        ComponentInfo second = project.NewZone();
        second.component_name = Gbk("二层墙B轴");
        second.mean_strength = 6.0f;
        second.AddArea(AreaData());
        project.AddComponent(second);

        // The report calls this once per record. The lambda holds this, so an Env must stay where
        // it was built.
        report.SetFetchRecordHandler([this](bool &eof) { fetcher.Grid_ReportFetchRecord(eof); });
    }

    QList<Record> Unit(const QStringList &names = kUnitNames)
    {
        // EXPECT rather than ASSERT lets the helper return a value. A failed load or run leaves
        // Delivered with fewer records, or none, for the caller's checks.
        EXPECT_TRUE(report.LoadFromData(TemplateWith(names), "单元").ok);
        fetcher.Bind(report, ReportKind::Unit);
        EXPECT_TRUE(report.Generate());
        return Delivered(report, names);
    }

    QList<Record> Zone(std::size_t index = 0, const QStringList &names = kZoneNames)
    {
        EXPECT_TRUE(report.LoadFromData(TemplateWith(names), "测区").ok);
        fetcher.Bind(report, ReportKind::Zone);
        // The zone is chosen after Bind, the order every zone run here uses.
        fetcher.SetComponent(project.GetComponent(index));
        EXPECT_TRUE(report.Generate());
        return Delivered(report, names);
    }
};

// Every position of zone `index` read from one instrument file.
inline void FromInstrument(Env &env, std::size_t index, const char *file = "墙A.kst")
{
    PositionSource kst;
    kst.kind = SourceKind::InstrumentFile;
    kst.file_name = file;
    // Every position of the zone points at the one source id that the change record returns.
    const std::uint32_t source = env.project.change_record.AddSource(kst);
    for (AreaData &area : env.project.GetComponent(index)->areas)
        area.source = source;
}

} // namespace rebound::binding_test
