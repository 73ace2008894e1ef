// The report's own values as the binding declares them: a summary field
// (given on the first record only) shows the first record's value in the
// page header of every page; every other field shows the value of the
// record the page starts with. Checked for every field of both kinds
// through the run's own load (LoadReport).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/config/report_config.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_binding.h"
#include "reports/binding/report_run.h"
#include "tests/reports/test_support.h"
#include "tests/support/test_support.h"

namespace rebound {
namespace {

using report::BandKind;
using report::Document;
using report::Report;

const FixedDateProvider kToday("2026/12/11");

// The rows of the table a template of `kind` has.
std::vector<std::size_t> RowsOf(ReportKind kind)
{
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < kReportFieldCount; ++row) {
        const ReportFieldKind of = ReportFieldTable()[row].kind;
        if (of == ReportFieldKind::Both || (of == ReportFieldKind::Unit) == (kind == ReportKind::Unit))
            rows.push_back(row);
    }
    return rows;
}

// A page header of one row per field, and a record row taller than half the
// body: one record per page, and each page's header shows the fields as the
// layout fills them for that page.
QByteArray Template(const std::vector<std::size_t> &rows)
{
    QString fields, header, record;
    for (const std::size_t row : rows) {
        const QString name = QString::fromUtf8(ReportFieldTable()[row].name);
        fields += QStringLiteral(R"(<field name="%1"/>)").arg(name);
        header += QStringLiteral("<row><cell>{%1}</cell></row>").arg(name);
        record += QStringLiteral("<cell>{%1}</cell>").arg(name);
    }
    return QStringLiteral(R"(<report name="整页"><paper size="A3" margin-top="5" margin-bottom="5"/>
  <fields>%1</fields><page-header>%2</page-header>
  <detail fit="clip"><record><row height="160">%3</row></record></detail></report>)")
        .arg(fields, header, record)
        .toUtf8();
}

class ReportWide : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::FillSampleHeaderTexts(project_);
        project_.test_part = test::Gbk("一层墙体");
        project_.raw_material = test::Gbk("水泥砂浆");
        config_.print_header.value = "1";
        config_.page_header.value = test::Gbk("页眉文字");
        for (int z = 0; z < 3; ++z) {
            ComponentInfo zone = project_.NewZone();
            zone.component_name = test::Gbk(z == 0 ? "一层墙" : "二层墙");
            zone.device_type = test::Gbk("ZC5型");
            zone.mean_strength = 5.0f + static_cast<float>(z);
            for (int p = 0; p <= z; ++p) {
                AreaData area;
                area.readings.fill(static_cast<std::uint8_t>(30 + p));
                area.strength = 4.25f + static_cast<float>(p);
                zone.AddArea(area);
            }
            project_.AddComponent(zone);
        }
        report_.SetFetchRecordHandler([this](bool &eof) { fetcher_.Grid_ReportFetchRecord(eof); });
    }

    // Generates `kind` (the zone report of the last zone) and checks the
    // page header of every page against the first page and the records.
    void Check(ReportKind kind)
    {
        const std::vector<std::size_t> rows = RowsOf(kind);
        const QString path = dir_.filePath(QStringLiteral("整页.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Template(rows));
        file.close();
        const report::LoadResult loaded = LoadReport(report_, path.toStdString(), kind, fetcher_);
        ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
        if (kind == ReportKind::Zone)
            fetcher_.SetComponent(project_.GetComponent(2));
        QString error;
        ASSERT_TRUE(report_.Generate(&error)) << error.toStdString();
        const Document &doc = *report_.GeneratedDocument();
        ASSERT_EQ(doc.PageCount(), 3);
        for (int p = 0; p < doc.PageCount(); ++p) {
            ASSERT_EQ(doc.pages[p].records, QList<int>{p});
            for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
                const ReportFieldRow &row = ReportFieldTable()[rows[static_cast<std::size_t>(i)]];
                SCOPED_TRACE(testing::Message() << "page " << p + 1 << ", " << row.name);
                const auto *shown = report::test::FindCell(doc.pages[p], BandKind::PageHeader, i, 0);
                const auto *own = report::test::FindCell(doc.pages[p], BandKind::Detail, 0, i, p);
                const auto *first = report::test::FindCell(doc.pages[0], BandKind::Detail, 0, i, 0);
                ASSERT_TRUE(shown && own && first);
                if (row.level == ReportFieldLevel::Summary) {
                    EXPECT_FALSE(first->text.isEmpty());
                    EXPECT_EQ(shown->text, first->text);
                } else {
                    EXPECT_EQ(shown->text, own->text);
                }
            }
        }
    }

    QTemporaryDir dir_;
    ReboundFile project_{kToday};
    Rebound_Tester_Config config_;
    Report report_;
    ReportFetcher fetcher_{project_, config_};
};

TEST_F(ReportWide, UnitSummaryOnEveryPageZoneRowsTheirOwn)
{
    Check(ReportKind::Unit);
}

TEST_F(ReportWide, ZoneSummaryOnEveryPagePositionRowsTheirOwn)
{
    Check(ReportKind::Zone);
}

} // namespace
} // namespace rebound
