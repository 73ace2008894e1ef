// The templates shipped in report/构件 and report/测区, fed by the data
// binding from a project: the report number and page N of M on every page,
// the results block kept with the last zones, the header rule only with the
// page header, no 修正后回弹 column, six-digit record numbers on one line,
// and the letterhead template's logo.
#include <algorithm>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/config/report_config.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_binding.h"
#include "reports/binding/report_run.h"
#include "reports/engine/page_painter.h"
#include "reports/engine/units.h"
#include "tests/reports/test_support.h"
#include "tests/support/test_support.h"

namespace rebound {
namespace {

using report::BandKind;
using report::Document;
using report::PageCell;
using report::Report;

const FixedDateProvider kToday("2026/12/11");

QString Shipped(const char *kind, const char *name)
{
    return QStringLiteral(REBOUND_DOCS "/../report/%1/%2").arg(QString::fromUtf8(kind), QString::fromUtf8(name));
}

const char *const kTemplates[] = {"默认模版", "带徽标模版"};

struct Env {
    ReboundFile project{kToday};
    Rebound_Tester_Config config;
    Report report;
    ReportFetcher fetcher{project, config};

    explicit Env(int zones, int positions = 1)
    {
        test::FillSampleHeaderTexts(project);
        for (int z = 0; z < zones; ++z) {
            ComponentInfo zone = project.NewZone();
            zone.component_name = test::Gbk("墙");
            zone.mean_strength = 5.0f + 0.01f * static_cast<float>(z);
            for (int p = 0; p < positions; ++p) {
                AreaData area;
                area.avg_rebound = 30.5f;
                area.corrected_rebound = 10.0f; // nothing computes it: must not print
                area.strength = 4.25f;
                zone.AddArea(area);
            }
            project.AddComponent(zone);
        }
        report.SetFetchRecordHandler([this](bool &eof) { fetcher.Grid_ReportFetchRecord(eof); });
    }

    std::shared_ptr<const Document> Unit(const char *name)
    {
        const report::LoadResult r = LoadReport(report, Shipped("构件", name).toStdString(), ReportKind::Unit, fetcher);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(report.Generate());
        return report.GeneratedDocument();
    }

    std::shared_ptr<const Document> Zone(const char *name)
    {
        const report::LoadResult r = LoadReport(report, Shipped("测区", name).toStdString(), ReportKind::Zone, fetcher);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        fetcher.SetComponent(project.GetComponent(0));
        EXPECT_TRUE(report.Generate());
        return report.GeneratedDocument();
    }
};

QStringList AllTexts(const report::Page &page)
{
    QStringList out;
    for (const PageCell &c : page.cells)
        out.append(c.text);
    return out;
}

TEST(ShippedTemplates, UnitReportOf90ZonesShowsTheReportNumberOnEveryPage)
{
    for (const char *name : kTemplates) {
        SCOPED_TRACE(name);
        Env env(90);
        const auto doc = env.Unit(name);
        ASSERT_GE(doc->PageCount(), 3);
        for (int p = 0; p < doc->PageCount(); ++p) {
            const QStringList texts = AllTexts(doc->pages[p]);
            EXPECT_TRUE(texts.contains(QStringLiteral("报告编号：报告-001"))) << "page " << p + 1;
            EXPECT_TRUE(texts.contains(QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(doc->PageCount())))
                << "page " << p + 1;
        }
        // The results block shares its page with the last zone rows.
        const report::Page &last = doc->pages.last();
        EXPECT_FALSE(report::test::Cells(last, BandKind::ReportFooter).isEmpty());
        EXPECT_TRUE(last.records.contains(89));
    }
}

TEST(ShippedTemplates, ResultsBlockNeverStartsAPageAlone)
{
    // Whatever the number of zones, the page with the results has zone rows.
    for (const char *name : kTemplates) {
        for (int zones = 20; zones <= 75; ++zones) {
            SCOPED_TRACE(testing::Message() << name << ", " << zones << " zones");
            Env env(zones);
            const auto doc = env.Unit(name);
            for (const report::Page &page : doc->pages) {
                if (!report::test::Cells(page, BandKind::ReportFooter).isEmpty()) {
                    EXPECT_FALSE(page.records.isEmpty());
                }
            }
        }
    }
}

TEST(ShippedTemplates, HeaderRuleOnlyWithThePageHeader)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        Env env(2);
        env.config.print_header.value = on ? "1" : "0";
        env.config.page_header.value = test::Gbk("某某检测中心");
        const auto doc = env.Unit("默认模版");
        const PageCell *header = report::test::FindCell(doc->pages[0], BandKind::PageHeader, 0, 0);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->borders.bottom, on);
        EXPECT_EQ(header->rect.height() > 0, on);
        EXPECT_EQ(header->text, on ? QStringLiteral("某某检测中心") : QString());
    }
}

TEST(ShippedTemplates, ZoneReportLeavesOutCorrectedRebound)
{
    for (const char *name : kTemplates) {
        SCOPED_TRACE(name);
        Env env(1, 3);
        const auto doc = env.Zone(name);
        for (const report::Page &page : doc->pages) {
            for (const QString &text : AllTexts(page)) {
                EXPECT_FALSE(text.contains(QStringLiteral("修正后"))) << text.toStdString();
                EXPECT_NE(text, QStringLiteral("10.00"));
            }
        }
        EXPECT_TRUE(AllTexts(doc->pages[0]).contains(QStringLiteral("30.50")));
    }
}

// A zone report carries the project's report number on every page, as the
// unit report does; the plain template names the zone beside it.
TEST(ShippedTemplates, ZoneReportShowsTheReportNumberOnEveryPage)
{
    for (const char *name : kTemplates) {
        SCOPED_TRACE(name);
        Env env(1, 120);
        const auto doc = env.Zone(name);
        ASSERT_GT(doc->pages.size(), 1);
        for (qsizetype p = 0; p < doc->pages.size(); ++p) {
            const QStringList texts = AllTexts(doc->pages[p]);
            const bool found = std::any_of(texts.begin(), texts.end(), [](const QString &text) {
                return text.startsWith(QStringLiteral("报告编号：报告-001"));
            });
            EXPECT_TRUE(found) << "page " << p + 1;
        }
    }
    Env env(1, 3);
    const QStringList first = AllTexts(env.Zone("默认模版")->pages[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("报告编号：报告-001　测区编号：墙")));
}

TEST(ShippedTemplates, RecordNumbersBelow100000StayOnOneLine)
{
    for (const char *kind : {"构件", "测区"}) {
        for (const char *name : kTemplates) {
            SCOPED_TRACE(testing::Message() << kind << "/" << name);
            Report report;
            ASSERT_TRUE(report.LoadFromFile(Shipped(kind, name)).ok);
            report::test::Feeder feeder(
                report, {report::test::Record{{"序号", "99999"}}, report::test::Record{{"序号", "100000"}}});
            ASSERT_TRUE(report.Generate());
            const auto doc = report.GeneratedDocument();
            const PageCell *cell = report::test::FindCell(doc->pages[0], BandKind::Detail, 0, 0, 0);
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(cell->lines.size(), 1);
            EXPECT_EQ(cell->lines[0].text, QStringLiteral("99999"));
        }
    }
}

TEST(ShippedTemplates, HeaderTextsOfThousandsOfCharactersBreakCleanly)
{
    // Every header text but the report number 2,000 characters long: rows
    // taller than a page are cut between lines, no line is struck through
    // by a closing rule or printed below its table, every part of a cut row
    // has its label, and no page but the last stops with most of it blank.
    QString text;
    for (int i = 1; text.size() < 2000; ++i)
        text += QStringLiteral("第%1条依据砌体工程现场检测技术标准的规定执行。").arg(i);
    for (const char *name : kTemplates) {
        SCOPED_TRACE(name);
        Env env(3);
        for (const HeaderField &field : HeaderFields()) {
            if (field.member != &ReboundFile::report_serial)
                env.project.*field.member = Utf8ToGbk(text.left(2000).toStdString()).bytes;
        }
        const auto doc = env.Unit(name);
        ASSERT_TRUE(doc);
        ASSERT_GT(doc->PageCount(), 10);
        for (int p = 0; p < doc->PageCount(); ++p) {
            SCOPED_TRACE(p + 1);
            const report::Page &page = doc->pages[p];
            double body_top = doc->pageSize.height(), body_bottom = 0, footer_top = doc->pageSize.height();
            for (const PageCell &c : page.cells) {
                if (c.band == BandKind::PageFooter) {
                    footer_top = std::min(footer_top, c.rect.top());
                    continue;
                }
                for (const report::TextLine &l : c.lines) {
                    if (l.text.isEmpty())
                        continue; // a row hidden when empty keeps an empty line, never drawn
                    EXPECT_GE(l.baseline.y() - l.ascent, -0.01) << l.text.toStdString();
                    EXPECT_LE(l.baseline.y() + l.descent, c.rect.height() + 0.01) << l.text.toStdString();
                }
                if (c.band != BandKind::PageHeader) {
                    body_top = std::min(body_top, c.rect.top());
                    body_bottom = std::max(body_bottom, c.rect.bottom());
                }
                // The first column of the summary holds labels: on every part of a cut row.
                if (c.band == BandKind::ReportHeader && c.column == 0 && c.rect.height() > 0) {
                    EXPECT_FALSE(c.lines.isEmpty()) << "row " << c.row;
                }
            }
            EXPECT_LE(body_bottom, footer_top + 0.01);
            if (p + 1 < doc->PageCount()) {
                EXPECT_GT(body_bottom - body_top, (footer_top - body_top) / 2) << "page mostly blank";
            }
        }
    }
}

TEST(ShippedTemplates, LetterheadLogoIsDrawn)
{
    for (const char *kind : {"构件", "测区"}) {
        SCOPED_TRACE(kind);
        Env env(3, 2);
        const auto doc =
            QString::fromUtf8(kind) == QStringLiteral("构件") ? env.Unit("带徽标模版") : env.Zone("带徽标模版");
        ASSERT_EQ(doc->images.size(), 1);
        const PageCell *logo = nullptr;
        for (const PageCell &c : doc->pages[0].cells) {
            if (c.image >= 0)
                logo = &c;
        }
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->band, BandKind::PageHeader);
        // The drawn logo is square and its ring is the letterhead's dark blue.
        EXPECT_NEAR(logo->imageRect.width(), logo->imageRect.height(), 0.5);
        const double s = 8 / report::kUnitsPerMm;
        QImage page((doc->pageSize * s).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            report::paintPage(painter, *doc, 0, QRectF(QPointF(0, 0), doc->pageSize * s));
        }
        const QRectF ring = logo->imageRect.translated(logo->rect.topLeft());
        const QPoint left = (QPointF(ring.left() + ring.width() * 0.02, ring.center().y()) * s).toPoint();
        const QColor c(page.pixel(left));
        EXPECT_LT(std::abs(c.red() - 0x1f) + std::abs(c.green() - 0x4e) + std::abs(c.blue() - 0x79), 60)
            << c.name().toStdString();

        QTemporaryDir dir;
        const QString pdf = dir.filePath("a.pdf");
        report::PdfBook book;
        book.Append(doc);
        const IoResult written = WriteReportPdf(book, pdf.toStdString());
        ASSERT_TRUE(written) << written.message;
        const auto images = report::test::RunPopplerTool("pdfimages", {"-list", pdf});
        if (!images)
            GTEST_SKIP() << "poppler-utils not installed";
        // The SVG logo is drawn as vectors: no picture and no mask in the
        // PDF, so a printer gets the page as text and lines.
        EXPECT_EQ(images->count(QRegularExpression(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+(image|smask)\\s"),
                                                   QRegularExpression::MultilineOption)),
                  0)
            << images->toStdString();
    }
}

} // namespace
} // namespace rebound
