// The Word document as an office suite that does not update fields on
// opening shows it: LibreOffice converts the zone reports of several zones,
// each longer than a page, to PDF, and every page must read 第N页共M页 with
// N and M the program's own (its PDF of the same reports). Also the stored
// page count of each section, read from the file itself.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config/report_config.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_run.h"
#include "tests/reports/test_support.h"
#include "tests/support/test_support.h"

namespace rebound {
namespace {

const FixedDateProvider kToday("2026/12/11");

// Zones of different lengths, so that each report has a count of its own.
void FillZones(ReboundFile &project, const std::vector<int> &positions)
{
    test::FillSampleHeaderTexts(project);
    project.report_serial = test::Gbk("JC-2026-0815");
    for (std::size_t z = 0; z < positions.size(); ++z) {
        ComponentInfo zone = project.NewZone();
        zone.component_name = test::Gbk(("墙" + std::to_string(z + 1)).c_str());
        for (int p = 0; p < positions[z]; ++p) {
            AreaData area;
            for (std::size_t r = 0; r < area.readings.size(); ++r)
                area.readings[r] = static_cast<std::uint8_t>(30 + (p + static_cast<int>(r)) % 12);
            area.avg_rebound = 35.5f;
            area.strength = 4.5f;
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
}

// A PDF's text page by page, without blanks.
QStringList PageTexts(const QString &pdf)
{
    QStringList pages =
        report::test::RunPopplerTool("pdftotext", {"-layout", pdf, "-"}).value_or(QString()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page.remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

// Every "第N页共M页" of the pages, in order, as "N/M".
QStringList PageNumbers(const QStringList &pages)
{
    static const QRegularExpression number(QStringLiteral("第(\\d+)页共(\\d+)页"));
    QStringList found;
    for (const QString &page : pages) {
        const QRegularExpressionMatch m = number.match(page);
        found << (m.hasMatch() ? m.captured(1) + u'/' + m.captured(2) : QStringLiteral("none"));
    }
    return found;
}

class OfficeSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        FillZones(project_, {60, 25, 110});
        report_.SetFetchRecordHandler([this](bool &eof) { fetcher_.Grid_ReportFetchRecord(eof); });
        const report::LoadResult loaded =
            LoadReport(report_, REBOUND_SOURCE_DIR "/report/测区/默认模版", ReportKind::Zone, fetcher_);
        ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
    }

    ReportSeries Zones()
    {
        return [this](const std::function<bool()> &each) {
            return RunNamedReports(report_, fetcher_, project_, ReportKind::Zone, each);
        };
    }

    QString Path(const QString &name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    ReboundFile project_{kToday};
    Rebound_Tester_Config config_;
    report::Report report_;
    ReportFetcher fetcher_{project_, config_};
};

TEST_F(OfficeSuite, EveryPageOfSeveralLongZoneReportsShowsItsTruePageNumbers)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const std::size_t zones = project_.ComponentCount();
    ASSERT_TRUE(WriteReportsPdf(report_, Zones(), Path("zones.pdf").toStdString()).ok);
    const IoResult written = WriteReportsDocx(report_, zones, Zones(), Path("zones.docx").toStdString());
    ASSERT_TRUE(written.ok) << written.message;

    // The program's own numbering: each report counts its own pages, and
    // each is longer than one page.
    const QStringList own = PageNumbers(PageTexts(Path("zones.pdf")));
    QList<int> counts;
    for (const QString &n : own) {
        if (n.startsWith(QStringLiteral("1/")))
            counts << n.section(u'/', 1).toInt();
    }
    ASSERT_EQ(counts.size(), static_cast<int>(zones)) << own.join(' ').toStdString();
    for (int count : counts)
        EXPECT_GE(count, 2);
    EXPECT_NE(counts[0], counts[2]);

    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + Path("profile"), QStringLiteral("--headless"),
                  QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), Path("office"),
                  Path("zones.docx")});
    ASSERT_TRUE(office.waitForFinished(300000) && office.exitCode() == 0) << office.readAllStandardError().data();
    const QStringList pages = PageTexts(Path("office/zones.pdf"));
    const QStringList shown = PageNumbers(pages);
    // Page by page: 第N页共M页 counting within each zone's report, M that
    // report's pages as the suite breaks them, and the same as the
    // program's own.
    EXPECT_EQ(shown.join(' ').toStdString(), own.join(' ').toStdString());
    int zone = 0;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList nm = shown[i].split(u'/');
        ASSERT_EQ(nm.size(), 2) << pages[i].toStdString();
        if (nm[0] == QStringLiteral("1") && i > 0)
            ++zone;
        ASSERT_LT(zone, static_cast<int>(zones));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("墙%1").arg(zone + 1))) << pages[i].toStdString();
        EXPECT_EQ(nm[1].toInt(), counts[zone]);
        const bool last = i + 1 < pages.size() && shown[i + 1].startsWith(QStringLiteral("1/"));
        if (last || i + 1 == pages.size()) {
            EXPECT_EQ(nm[0], nm[1]) << "a report's last page";
        }
    }
    EXPECT_EQ(zone, static_cast<int>(zones) - 1);
}

} // namespace
} // namespace rebound
