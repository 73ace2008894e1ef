// Pictures and colours in templates, rows that vanish when empty, and load
// errors in Chinese (XML faults and pictures that cannot be read).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

#include "reports/engine/page_painter.h"
#include "reports/engine/pdf_book.h"
#include "reports/engine/pdf_stream.h"
#include "reports/engine/report.h"
#include "reports/engine/report_image.h"
#include "reports/engine/units.h"
#include "tests/reports/test_support.h"
#include "tests/support/poppler.h"

namespace rebound::report {
namespace {

using test::Cells;
using test::Feeder;
using test::FindCell;
using test::Record;

void Write(const QString &path, const QByteArray &bytes)
{
    // If open fails, ASSERT_TRUE leaves only this helper; the failure is still recorded against
    // the test.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A folder with the template's pictures: a red PNG 200×100 pixels at
// 254 dpi (20 × 10 mm), a blue square SVG, and a damaged PNG.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Template src paths resolve against dir_, because TemplateFile writes the template there.
        // This is why one picture sits in the 图片 subfolder and the others in dir_ itself.
        QDir(dir_.path()).mkdir("图片");
        QImage png(200, 100, QImage::Format_RGB32);
        png.fill(QColor(255, 0, 0));
        png.setDotsPerMeterX(10000);
        png.setDotsPerMeterY(10000);
        ASSERT_TRUE(png.save(dir_.filePath("图片/红.png")));
        Write(dir_.filePath("蓝.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">
            <rect width="50" height="50" fill="#0000ff"/></svg>)");
        // The file starts with a valid PNG signature but contains nothing decodable after it. It
        // is therefore judged a damaged PNG rather than an unknown format.
        Write(dir_.filePath("坏.png"), "\x89PNG\r\n\x1a\n this is not the rest of a PNG");
    }

    QString TemplateFile(const QString &cells, const QString &extra = QString())
    {
        const QString xml = QStringLiteral(R"(<report name="图片">
<paper size="A5"/>
<fields><field name="页眉"/></fields>
<page-header>
<columns><column width="40"/><column width="40"/><column/></columns>
%1
</page-header>
%2
</report>)")
                                .arg(cells, extra);
        const QString path = dir_.filePath("模板.xml");
        Write(path, xml.toUtf8());
        return path;
    }

    QImage Render(const Document &doc, double pixelsPerMm)
    {
        // Document sizes are in layout units, so pixels per millimetre divided by units per
        // millimetre gives pixels per unit.
        const double scale = pixelsPerMm / kUnitsPerMm;
        QImage image((doc.pageSize * scale).toSize(), QImage::Format_RGB32);
        // A white fill lets any pixel the painter did not touch read as white.
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, doc, 0, QRectF(QPointF(0, 0), doc.pageSize * scale));
        return image;
    }

    QTemporaryDir dir_;
};

TEST_F(Pictures, PicturesKeepTheirAspectAndColoursPaint)
{
    Report report;
    const LoadResult r = report.LoadFromFile(TemplateFile(
        R"(<row>
  <cell align="center"><image src="图片/红.png" width="30"/></cell>
  <cell><image src="蓝.svg" width="40" height="12" align="right" valign="bottom"/></cell>
  <cell background="#00ff00" color="#ffffff" border="all" border-color="#ff00ff" border-width="2">彩色文字</cell>
</row>)"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_TRUE(report.Generate());
    const auto doc = report.GeneratedDocument();
    // One entry for each picture the template uses: the PNG and the SVG.
    ASSERT_EQ(doc->images.size(), 2);
    const PageCell *png = FindCell(doc->pages[0], BandKind::PageHeader, 0, 0);
    const PageCell *svg = FindCell(doc->pages[0], BandKind::PageHeader, 0, 1);
    const PageCell *text = FindCell(doc->pages[0], BandKind::PageHeader, 0, 2);
    ASSERT_TRUE(png && svg && text);
    // 20 × 10 mm at its own resolution, asked 30 wide: 30 × 15.
    EXPECT_NEAR(UnitsToMm(png->imageRect.width()), 30, 0.01);
    EXPECT_NEAR(UnitsToMm(png->imageRect.height()), 15, 0.01);
    // A square in a 40 × 12 box: 12 × 12, at the right and bottom of its cell.
    EXPECT_NEAR(UnitsToMm(svg->imageRect.width()), 12, 0.01);
    EXPECT_NEAR(UnitsToMm(svg->imageRect.height()), 12, 0.01);
    // imageRect is measured inside the cell. Its right edge lies 1.2 mm from the cell's right
    // side, within half a unit.
    EXPECT_NEAR(svg->imageRect.right() + MmToUnits(1.2), svg->rect.width(), 0.5);
    // The row grew to hold the taller picture.
    EXPECT_GE(UnitsToMm(png->rect.height()), 15);

    // At 6 pixels per millimetre, s converts layout units to pixels.
    const double ppm = 6;
    const QImage page = Render(*doc, ppm);
    const double s = ppm / kUnitsPerMm;
    // Offsets are cell-relative, so they are added to the cell's top-left corner before scaling
    // and rounding to a pixel.
    auto at = [&](const PageCell *c, QPointF inCell) {
        return QColor(page.pixel(((c->rect.topLeft() + inCell) * s).toPoint()));
    };
    EXPECT_EQ(at(png, png->imageRect.center()), QColor(255, 0, 0));
    EXPECT_EQ(at(svg, svg->imageRect.center()), QColor(0, 0, 255));
    // The point is 0.5 mm from the left and 1.5 mm above the bottom, inside the green fill and
    // clear of the text.
    EXPECT_EQ(at(text, QPointF(MmToUnits(0.5), text->rect.height() - MmToUnits(1.5))), QColor(0, 255, 0));
    EXPECT_EQ(at(text, QPointF(text->rect.width() / 2, 0)), QColor(255, 0, 255)); // top border
    // Some pixels of the text are white on the green.
    bool white = false;
    // The cell's pixel box is shrunk by 3 pixels on each side so the magenta border stays out. The
    // search stops at the first white pixel.
    const QRect box = QRectF(text->rect.topLeft() * s, text->rect.size() * s).toAlignedRect().adjusted(3, 3, -3, -3);
    for (int y = box.top(); y <= box.bottom() && !white; ++y) {
        for (int x = box.left(); x <= box.right() && !white; ++x)
            white = QColor(page.pixel(x, y)) == QColor(Qt::white);
    }
    EXPECT_TRUE(white);
}

TEST_F(Pictures, EmptyRowsAndCellsCanVanish)
{
    Report report;
    ASSERT_TRUE(report
                    .LoadFromFile(TemplateFile(
                        R"(<row empty="hide" height="6"><cell colspan="3" border="bottom">{页眉}</cell></row>
<row height="8"><cell colspan="2" empty="hide" border="all">{页眉}</cell><cell>编号</cell></row>)"))
                    .ok);
    // The same report is generated twice, once with an empty header and once with text, so hiding
    // must depend on each run's data.
    for (const QString &header : {QString(), QStringLiteral("某检测中心")}) {
        SCOPED_TRACE(header.toStdString());
        Feeder feeder(report, {Record{{"页眉", header}}});
        ASSERT_TRUE(report.Generate());
        const Page &page = report.GeneratedDocument()->pages[0];
        const PageCell *rule = FindCell(page, BandKind::PageHeader, 0, 0);
        const PageCell *box = FindCell(page, BandKind::PageHeader, 1, 0);
        if (header.isEmpty()) {
            // A hidden row still has its cell, but with zero height and no borders.
            EXPECT_EQ(rule->rect.height(), 0);
            EXPECT_FALSE(rule->borders.Any());
            EXPECT_FALSE(box->borders.Any());
            EXPECT_NEAR(UnitsToMm(box->rect.height()), 8, 0.01); // the row with other text stays
        } else {
            EXPECT_NEAR(UnitsToMm(rule->rect.height()), 6, 0.01);
            EXPECT_TRUE(rule->borders.bottom);
            // With text present, the spanning cell keeps its "all" border.
            EXPECT_TRUE(box->borders.left && box->borders.top);
        }
    }
}

TEST_F(Pictures, PictureAndStyleErrorsNameFileLineAndReason)
{
    struct Case {
        const char *what;
        QString row;
        int line;
        const char *reason;
    };
    // Each line number is where the faulty element sits in the written template: row 6, or 7 when
    // the image starts on the row's second line.
    const Case cases[] = {
        {"missing file", R"(<row><cell><image src="无.png"/></cell></row>)", 6, "不存在"},
        {"damaged PNG", R"(<row><cell>
<image src="坏.png" height="9"/></cell></row>)",
         7, "已损坏"},
        {"not a picture format", R"(<row><cell><image src="模板.xml"/></cell></row>)", 6, "不是 PNG、JPEG 或 SVG"},
        {"no src", R"(<row><cell><image width="3"/></cell></row>)", 6, "要有 src"},
        {"text beside a picture", R"(<row><cell>徽标<image src="蓝.svg"/></cell></row>)", 6, "不能再写文字"},
        {"two pictures", R"(<row><cell><image src="蓝.svg"/><image src="蓝.svg"/></cell></row>)", 6, "只能有一个"},
        {"bad colour", R"(<row><cell color="深蓝">a</cell></row>)", 6, "不是颜色"},
        {"bad background", R"(<row background="#12345"><cell>a</cell></row>)", 6, "不是颜色"},
        {"bad empty", R"(<row empty="yes"><cell>a</cell></row>)", 6, "empty 应是 hide 或 show"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Report report;
        const QString path = TemplateFile(c.row);
        const LoadResult r = report.LoadFromFile(path);
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line) << r.message.toStdString();
        EXPECT_GT(r.column, 0);
        // The message must begin with the template path and the line number, followed by the
        // reason.
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("报表模板“%1”第 %2 行").arg(path).arg(c.line)))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.reason))) << r.message.toStdString();
    }
}

TEST_F(Pictures, PdfKeepsPicturesAsTheyAre)
{
    // The PNG without lossy compression and, having no transparency, without
    // a mask (a page with one is printed as a bitmap); the SVG as vectors,
    // no image at all; the JPEG as the file's own bytes.
    if (!rebound::test::RunPopplerTool("pdfimages", {"-v"}))
        GTEST_SKIP() << "poppler-utils not installed";
    // The JPEG is made here rather than in SetUp because only this test needs it.
    QImage photo(120, 80, QImage::Format_RGB32);
    photo.fill(QColor(0, 128, 0));
    ASSERT_TRUE(photo.save(dir_.filePath("图片/绿.jpg"), "JPEG"));
    Report report;
    const LoadResult r = report.LoadFromFile(TemplateFile(
        R"(<row>
  <cell><image src="图片/红.png" width="30"/></cell>
  <cell><image src="蓝.svg" width="20"/></cell>
  <cell><image src="图片/绿.jpg" width="20"/></cell>
</row>)"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    QByteArray bytes;
    // Every chunk of PDF output is appended to bytes; returning true tells the stream the write
    // succeeded.
    PdfStream pdf(
        [&bytes](const char *data, qint64 size) {
            bytes.append(data, size);
            return true;
        },
        QString());
    // Each page is handed to the stream as soon as it is laid out. Finish completes the file
    // before it is written to disk.
    ASSERT_TRUE(report.GeneratePages([&pdf](const Document &doc, const Page &page) { return pdf.AddPage(doc, page); }));
    ASSERT_TRUE(pdf.Finish());
    const QString path = dir_.filePath("图片.pdf");
    Write(path, bytes);
    const auto list = rebound::test::RunPopplerTool("pdfimages", {"-list", path});
    ASSERT_TRUE(list);
    // "page num type width height color comp bpc enc …" after two heading lines.
    QStringList images;
    // Of each listed image the type, width and height are kept, together with the column the
    // comment names as enc, for example "image 200 100 image". Sorting makes page order
    // irrelevant.
    for (const QString &line : list->split(u'\n').mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() > 8)
            images << columns.mid(2, 3).join(u' ') + u' ' + columns[8];
    }
    images.sort();
    // Exactly two entries are expected: the SVG adds none, and a PNG mask would add a further
    // "smask" row.
    EXPECT_EQ(images, QStringList({"image 120 80 jpeg", "image 200 100 image"})) << list->toStdString();
    // The JPEG in the PDF is the file, byte for byte.
    ASSERT_TRUE(rebound::test::RunPopplerTool("pdfimages", {"-j", path, dir_.filePath("取出")}));
    QFile original(dir_.filePath("图片/绿.jpg")), extracted(dir_.filePath("取出-001.jpg"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && extracted.open(QIODevice::ReadOnly));
    EXPECT_TRUE(original.readAll() == extracted.readAll());
}

TEST_F(Pictures, DamagedPngIsToldInOurWordsOnly)
{
    // Qt's own PNG reader lets libpng print "libpng error: …" in English on
    // the terminal before our message; nothing may reach it.
    QFile whole(dir_.filePath("图片/红.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray png = whole.readAll();
    // A second kind of damage: a real PNG cut off halfway, with an intact header and truncated
    // data.
    Write(dir_.filePath("半.png"), png.left(png.size() / 2));
    // Flushing first keeps earlier buffered output out of the capture file.
    std::fflush(stderr);
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    // The real stderr is kept in saved while descriptor 2 points at the capture file; both are
    // restored after the loads.
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    QStringList reasons;
    for (const char *name : {"坏.png", "半.png"}) {
        QString reason;
        // Each load must fail with a null picture and still fill in a reason.
        EXPECT_EQ(ReportImage::Load(dir_.filePath(QString::fromUtf8(name)), &reason), nullptr) << name;
        reasons << reason;
    }
    // Flushes anything the loads buffered into the capture before stderr is restored.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    for (const QString &reason : reasons)
        EXPECT_TRUE(reason.contains(QStringLiteral("已损坏，读不出PNG图片"))) << reason.toStdString();
    capture.seek(0);
    // An empty capture shows that nothing was printed on stderr during either load.
    EXPECT_EQ(capture.readAll().toStdString(), "");
}

TEST(TemplateMessages, XmlFaultsReadInChinese)
{
    struct Case {
        const char *what;
        QByteArray xml;
        const char *reason;
    };
    const Case cases[] = {
        {"mismatched tag", "<report>\n<page-header><row><cell>x</row></page-header>\n</report>",
         "开始标签和结束标签不配对"},
        {"premature end", "<report>\n<page-header><row>", "文件在元素结束之前就结束了"},
        {"empty file", "", "文件在元素结束之前就结束了"},
        {"attribute twice", "<report name=\"a\" name=\"b\"/>", "属性“name”写了两次"},
        {"content after the root", "<report/>\n<report/>", "根元素结束后还有多余的内容"},
        {"bad name", "<report><1cell/></report>", "XML 格式错误"},
        {"undeclared entity", "<report><page-header><row><cell>&nbsp;</cell></row></page-header></report>",
         "实体“nbsp”没有声明"},
        {"declaration not at the start", "\n<?xml version=\"1.0\"?><report/>", "XML 声明"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Report report;
        // The second argument is the name the message reports for data that has no file.
        const LoadResult r = report.LoadFromData(c.xml, "坏.xml");
        ASSERT_FALSE(r.ok);
        EXPECT_GT(r.line, 0);
        // An empty input has no column to point at, so only the line is checked.
        if (!c.xml.isEmpty()) {
            EXPECT_GT(r.column, 0);
        }
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.reason))) << r.message.toStdString();
        // No English words from the XML reader are left in the message.
        EXPECT_FALSE(r.message.contains(QRegularExpression(
            QStringLiteral("tag|document|[Uu]nexpected|[Ee]xpected|[Ii]nvalid|declared|[Aa]ttribute|content"))))
            << r.message.toStdString();
    }
}

} // namespace
} // namespace rebound::report
