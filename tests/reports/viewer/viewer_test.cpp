// The viewer under the offscreen platform: pages shown, navigation, zoom,
// and print and PDF export through injected dialogs.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "reports/engine/report.h"
#include "reports/viewer/page_view.h"
#include "reports/viewer/report_viewer.h"
#include "tests/reports/test_support.h"

namespace rebound::report {
namespace {

using test::DataPath;
using test::Feeder;
using test::PagingRecords;
using test::RunPopplerTool;

// Has three outcomes: -2 when pdfinfo is not installed (RunPopplerTool gives nullopt), -1 when the
// tool failed (empty text) or printed no "Pages:" line, and otherwise the count it reports.
// Callers test for -2 to skip the PDF checks.
int PdfPages(const QString &pdf)
{
    const auto info = RunPopplerTool("pdfinfo", {pdf});
    if (!info)
        return -2; // not installed: callers skip the check
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(*info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Dark pixels inside the first page as shown: borders and text got painted.
int DarkPixels(ReportViewer &viewer)
{
    const QImage shot = viewer.View()->viewport()->grab().toImage();
    // Clipping to the shot keeps the loop inside the image when the page is partly scrolled out of
    // view.
    const QRect page = viewer.View()->PageRect(viewer.CurrentPage()).intersected(shot.rect());
    int dark = 0;
    for (int y = page.top(); y <= page.bottom(); ++y) {
        for (int x = page.left(); x <= page.right(); ++x) {
            // A gray value below 80 counts as dark, so a page painted blank white scores about
            // zero.
            if (qGray(shot.pixel(x, y)) < 80)
                ++dark;
        }
    }
    return dark;
}

class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The template is loaded before the Feeder is made, since the Feeder binds its field
        // handles after a load.
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(report_.LoadFromFile(DataPath("paging_small_paper.xml")).ok);
        feeder_ = std::make_unique<Feeder>(report_, PagingRecords(13));
        viewer_.SetReport(&report_);
        // Messages are collected here instead of being shown, so tests can count them.
        viewer_.SetMessageFunction([this](QWidget *, const QString &m) { messages_.append(m); });
        viewer_.resize(900, 700);
        viewer_.show();
    }
    QTemporaryDir dir_;
    // Members are destroyed in reverse order, so viewer_ goes before feeder_ and report_, which it
    // reaches through pointers.
    Report report_;
    std::unique_ptr<Feeder> feeder_;
    ReportViewer viewer_;
    QStringList messages_;
};

TEST_F(Viewer, StartShowsPagesAndStopDropsThem)
{
    ASSERT_TRUE(viewer_.Start());
    EXPECT_TRUE(viewer_.IsRunning());
    // There are 13 records, one call for each, plus a last call that answers eof: 14.
    EXPECT_EQ(feeder_->Calls(), 14);
    EXPECT_EQ(viewer_.PageCount(), 4);
    EXPECT_EQ(viewer_.CurrentPage(), 0);
    EXPECT_GT(DarkPixels(viewer_), 200);

    viewer_.GoToPage(2);
    EXPECT_EQ(viewer_.CurrentPage(), 2);
    viewer_.GoToPage(99);
    // A page past the end clamps to the last page, index 3 of 4.
    EXPECT_EQ(viewer_.CurrentPage(), 3);
    viewer_.GoToPage(0);
    EXPECT_EQ(viewer_.CurrentPage(), 0);

    viewer_.Stop();
    EXPECT_FALSE(viewer_.IsRunning());
    EXPECT_EQ(viewer_.PageCount(), 0);
    EXPECT_EQ(viewer_.CurrentPage(), -1);

    // Starting again fetches the records again.
    feeder_->Rewind();
    ASSERT_TRUE(viewer_.Start());
    // Rewind resets only the record index, not the call count, so the second Start adds another 14
    // calls, giving 28.
    EXPECT_EQ(feeder_->Calls(), 28);
    EXPECT_EQ(viewer_.PageCount(), 4);
}

TEST_F(Viewer, StartWithoutTemplateShowsWhy)
{
    Report empty;
    viewer_.SetReport(&empty);
    EXPECT_FALSE(viewer_.Start());
    EXPECT_EQ(viewer_.PageCount(), 0);
    // With no template loaded, the reason shows up in the view's own message, not through the
    // message function.
    EXPECT_FALSE(viewer_.View()->Message().isEmpty());
}

TEST_F(Viewer, ZoomFitsWidthPageOrPercent)
{
    ASSERT_TRUE(viewer_.Start());
    PageView *view = viewer_.View();
    const QSize area = view->viewport()->size();

    viewer_.ZoomPercent(100);
    EXPECT_EQ(view->ZoomPercent(), 100);
    // At 100% the width is the paper's 120 mm in inches times the logical DPI. At 96 dpi that is
    // 120 / 25.4 × 96 ≈ 453.5 px, and the 1.5 px tolerance absorbs rounding.
    EXPECT_NEAR(view->PageRect(0).width(), 120 / 25.4 * view->logicalDpiX(), 1.5);

    viewer_.ZoomFitWidth();
    EXPECT_EQ(view->GetZoomMode(), PageView::ZoomMode::FitWidth);
    EXPECT_LE(view->PageRect(0).width(), area.width());
    // The fitted width may fall short of the viewport by at most 80 px, whatever the view keeps
    // around the page.
    EXPECT_GT(view->PageRect(0).width(), area.width() - 80);

    viewer_.ZoomFitPage();
    const QRect page = view->PageRect(0);
    EXPECT_LE(page.height(), view->viewport()->height());
    EXPECT_GT(page.height(), view->viewport()->height() - 80);
    // The paper keeps its proportions.
    EXPECT_NEAR(double(page.width()) / page.height(), 120.0 / 100.0, 0.02);
    EXPECT_GT(DarkPixels(viewer_), 100);

    viewer_.ZoomPercent(5); // clamped
    // Asking for 5% is clamped up to kMinPercent.
    EXPECT_EQ(view->ZoomPercent(), PageView::kMinPercent);
}

TEST_F(Viewer, ExportAndPrintUseTheShownPages)
{
    ASSERT_TRUE(viewer_.Start());
    // A baseline for the check further down that export and printing reuse the pages already made.
    const int calls = feeder_->Calls();

    QString suggested;
    const QString chosen = dir_.filePath("导出"); // no suffix: ".pdf" is added
    viewer_.SetSaveFileFunction([&](QWidget *, const QString &s) {
        suggested = s;
        return chosen;
    });
    ASSERT_TRUE(viewer_.ExportPdf());
    EXPECT_EQ(suggested, QStringLiteral("分页测试.pdf"));
    EXPECT_TRUE(QFileInfo::exists(chosen + ".pdf"));

    // Cancelled dialog: nothing written, nothing said.
    viewer_.SetSaveFileFunction([](QWidget *, const QString &) { return QString(); });
    // An empty name from the dialog counts as cancelled: false is returned and no message is
    // added, as the single message below confirms.
    EXPECT_FALSE(viewer_.ExportPdf());

    // A place that cannot be written: the user is told.
    viewer_.SetSaveFileFunction([](QWidget *, const QString &) { return QStringLiteral("/nonexistent-dir/x.pdf"); });
    EXPECT_FALSE(viewer_.ExportPdf());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_.first().contains("/nonexistent-dir/x.pdf"));

    const QString printed = dir_.filePath("printed.pdf");
    const QString range = dir_.filePath("range.pdf");
    int shownPageCount = 0;
    // The stub sends the printer into a PDF file, so printed output can be read back; pages
    // records the page count offered to the dialog.
    viewer_.SetPrintDialogFunction([&](QWidget *, QPrinter &printer, int pages) {
        shownPageCount = pages;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    ASSERT_TRUE(viewer_.PrintPages());
    EXPECT_EQ(shownPageCount, 4);
    viewer_.SetPrintDialogFunction([&](QWidget *, QPrinter &printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(range);
        printer.setPrintRange(QPrinter::PageRange);
        // The range is one-based and inclusive, so pages 2 to 3 give 2 PDF pages. The text checks
        // below expect pages 2 and 3 and not page 1.
        printer.setFromTo(2, 3);
        return true;
    });
    ASSERT_TRUE(viewer_.PrintPages());
    viewer_.SetPrintDialogFunction([](QWidget *, QPrinter &, int) { return false; });
    EXPECT_FALSE(viewer_.PrintPages());

    EXPECT_EQ(feeder_->Calls(), calls); // nothing fetched again
    // Skipped as a whole when pdfinfo is not installed (-2).
    if (PdfPages(printed) != -2) {
        EXPECT_EQ(PdfPages(chosen + ".pdf"), 4);
        EXPECT_EQ(PdfPages(printed), 4);
        EXPECT_EQ(PdfPages(range), 2);
        QString text = RunPopplerTool("pdftotext", {"-enc", "UTF-8", range, "-"}).value_or(QString());
        // Whitespace is removed because pdftotext may split one label across spaces or lines.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(text.contains(QStringLiteral("第2页共4页"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第3页共4页")));
        EXPECT_FALSE(text.contains(QStringLiteral("第1页")));
    }
}

TEST(LetterheadViewer, ShowsTheLogo)
{
    Report report;
    const LoadResult r = report.LoadFromFile(QStringLiteral(REBOUND_TEST_DATA "/../../report/构件/带徽标模版"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // One record, fed only once, since this test starts the viewer once.
    Feeder feeder(report, {test::Record{{"报告编号", "JC-1"}, {"序号", "1"}}});
    ReportViewer viewer;
    viewer.SetReport(&report);
    viewer.resize(900, 700);
    viewer.show();
    ASSERT_TRUE(viewer.Start());

    // Where the logo stands on the first page, in the viewport.
    const auto doc = report.GeneratedDocument();
    const PageCell *logo = nullptr;
    // A non-negative image index marks an image cell; if there are several, the last one on page 0
    // is taken.
    for (const PageCell &c : doc->pages[0].cells) {
        if (c.image >= 0)
            logo = &c;
    }
    ASSERT_NE(logo, nullptr);
    const QRect page = viewer.View()->PageRect(0);
    // Scales document units to viewport pixels: the page rect's width divided by the document's
    // page width.
    const double s = page.width() / doc->pageSize.width();
    // imageRect is relative to its cell, so it is moved by the cell's top-left before scaling.
    const QRectF box = logo->imageRect.translated(logo->rect.topLeft());
    // toAlignedRect rounds outward, so pixels the logo only partly covers are included.
    const QRect shown = QRectF(page.topLeft() + box.topLeft() * s, box.size() * s).toAlignedRect();
    const QImage shot = viewer.View()->viewport()->grab().toImage();
    int blue = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QColor c(shot.pixel(x, y));
            // Counts pixels that are clearly blue but not bright. White and black both fail this
            // test, since their blue never exceeds red by 40.
            if (c.blue() > c.red() + 40 && c.blue() < 200)
                ++blue;
        }
    }
    // The ring and the bricks are dark blue: a good part of the box.
    EXPECT_GT(blue, shown.width() * shown.height() / 8) << shown.width() << "x" << shown.height();
}

} // namespace
} // namespace rebound::report
