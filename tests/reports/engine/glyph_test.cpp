// Every character of the GBK code page that is not a Han character must
// draw: a face that maps a character to an empty outline must not leave a
// blank on the page (WenQuanYi Micro Hei does so for ℃, Ⅴ, ǎ …).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <iconv.h>

#include "reports/binding/report_run.h"
#include "reports/engine/field.h"
#include "reports/engine/page_painter.h"
#include "reports/engine/report.h"
#include "reports/engine/report_font.h"
#include "reports/engine/units.h"
#include "tests/reports/test_support.h"

namespace rebound::report {
namespace {

using test::Cells;
using test::Feeder;
using test::Record;
using test::RunPopplerTool;

bool IsHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) || c >= 0x20000;
}

// Every two-byte GBK code (lead 0x81-0xFE, trail 0x40-0xFE but 0x7F) that
// iconv's code page 936 decodes to one character outside the Han ranges,
// the private use area (user-defined codes) and the blanks.
QList<char32_t> GbkSymbols()
{
    QList<char32_t> out;
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char32_t ch = 0;
            char *inp = in;
            char *outp = reinterpret_cast<char *>(&ch);
            size_t inLeft = 2, outLeft = sizeof ch;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 0)
                continue;
            if (IsHan(ch) || (ch >= 0xE000 && ch <= 0xF8FF) || QChar::isSpace(ch))
                continue;
            out.append(ch);
        }
    }
    iconv_close(cd);
    return out;
}

constexpr int kColumns = 20;

// No <fonts>: the engine's default face, 10.5 pt; no borders, so any ink
// inside a cell is its character.
QByteArray GlyphTemplate()
{
    QByteArray xml = R"(<report name="字符"><paper size="custom" width="300" height="200"/><fields>)";
    for (int c = 0; c < kColumns; ++c)
        xml += QStringLiteral(R"(<field name="c%1"/>)").arg(c).toUtf8();
    xml += R"(</fields><detail align="center" fit="clip"><record><row height="8">)";
    for (int c = 0; c < kColumns; ++c)
        xml += QStringLiteral("<cell>{c%1}</cell>").arg(c).toUtf8();
    return xml + "</row></record></detail></report>";
}

bool HasInk(const QImage &image, const QRect &box)
{
    const QRect r = box.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                return true;
        }
    }
    return false;
}

TEST(Glyphs, EveryGbkSymbolDrawsInTheDefaultFace)
{
    const QList<char32_t> symbols = GbkSymbols();
    ASSERT_GT(symbols.size(), 800) << "iconv lacks code page 936";
    // The fixture is meaningful: the default face alone leaves ℃ blank.
    EXPECT_GT(InkedFace(ReportFaces(FontDef{}), U'℃'), 0);

    QList<Record> records;
    for (int i = 0; i < symbols.size(); i += kColumns) {
        Record r;
        for (int c = 0; c < kColumns && i + c < symbols.size(); ++c)
            r.insert(QStringLiteral("c%1").arg(c), QString::fromUcs4(&symbols[i + c], 1));
        records.append(r);
    }
    Report report;
    ASSERT_TRUE(report.LoadFromData(GlyphTemplate(), "字符").ok);
    Feeder feeder(report, records);
    ASSERT_TRUE(report.Generate());
    const auto doc = report.GeneratedDocument();

    constexpr double kPixelsPerMm = 8;
    const double scale = kPixelsPerMm / kUnitsPerMm;
    QStringList blank;
    int checked = 0;
    for (int p = 0; p < doc->PageCount(); ++p) {
        QImage image((doc->pageSize * scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintPage(painter, *doc, p, QRectF(QPointF(0, 0), doc->pageSize * scale));
        }
        for (const PageCell *cell : Cells(doc->pages[p], BandKind::Detail)) {
            if (cell->text.isEmpty())
                continue;
            ++checked;
            const QRectF r(cell->rect.topLeft() * scale, cell->rect.size() * scale);
            if (!HasInk(image, r.toAlignedRect()))
                blank.append(
                    QStringLiteral("U+%1 %2").arg(cell->text.toUcs4().first(), 4, 16, QChar(u'0')).arg(cell->text));
        }
    }
    EXPECT_EQ(checked, symbols.size());
    EXPECT_TRUE(blank.isEmpty()) << blank.size() << " blank: " << blank.join(u' ').toStdString();
}

TEST(Glyphs, FaceIsChosenPerCharacterPreferringTheTemplatesFace)
{
    FontDef zen;
    zen.family = QStringLiteral("WenQuanYi Zen Hei");
    const QStringList faces = ReportFaces(zen);
    EXPECT_EQ(faces.first(), QStringLiteral("WenQuanYi Zen Hei"));
    EXPECT_EQ(faces.count(QStringLiteral("WenQuanYi Zen Hei")), 1);
    EXPECT_EQ(InkedFace(faces, U'砂'), 0); // the template's face draws it
    EXPECT_EQ(InkedFace(faces, U' '), 0);

    FontDef missing;
    missing.family = QStringLiteral("No Such Face 12345");
    const QStringList withMissing = ReportFaces(missing);
    EXPECT_GT(InkedFace(withMissing, U'砂'), 0); // an absent face never wins
    const int degree = InkedFace(ReportFaces(FontDef{}), U'℃');
    EXPECT_EQ(InkedFace(ReportFaces(FontDef{}), U'℃'), degree); // cached, the same answer
}

TEST(Glyphs, DegreeSignPrintsAndCopiesOutOfThePdf)
{
    // A template that names no font, as in the documentation's example.
    Report report;
    ASSERT_TRUE(report
                    .LoadFromData(R"(<report><fields><field name="检测环境"/></fields>
                    <report-header><row><cell>检测环境：{检测环境}</cell></row></report-header></report>)",
                                  "环境")
                    .ok);
    Feeder feeder(report, {Record{{"检测环境", QStringLiteral("晴，18℃，Ⅴ级风")}}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("a.pdf");
    ASSERT_TRUE(report.Generate());
    PdfBook book;
    book.Append(report.GeneratedDocument());
    ASSERT_TRUE(WriteReportPdf(book, pdf.toStdString()));
    const PageCell *cell = Cells(report.GeneratedDocument()->pages[0], BandKind::ReportHeader).first();
    ASSERT_EQ(cell->lines.size(), 1);
    // ℃ and Ⅴ come from another face than the text around them.
    EXPECT_GE(cell->lines[0].runs.size(), 3);
    const auto text = RunPopplerTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!text)
        GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_TRUE(text->contains(QStringLiteral("检测环境：晴，18℃，Ⅴ级风"))) << text->toStdString();
}

TEST(Glyphs, ControlCharactersInAValueAreNeverDrawn)
{
    // A value from a file may hold control characters no face draws (an
    // empty box in one face, nothing in another): every band, the PDF and
    // the Word document show the same text without them.
    struct Case {
        QString value;
        QString printed;
    };
    const Case cases[] = {
        {QStringLiteral("JC-2026-07"), QStringLiteral("JC-2026-07")},
        {QStringLiteral("JC\x01-2026\x1f-07"), QStringLiteral("JC-2026-07")},
        {QStringLiteral("JC\t2026\x7f"), QStringLiteral("JC 2026")},
        {QStringLiteral("一行\r\n二行\r三行\n四行"), QStringLiteral("一行\n二行\n三行\n四行")},
        {QString(QChar(0x85)) + QChar(0x9f) + QStringLiteral("编号") + QChar(0), QStringLiteral("编号")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintableText(c.value), c.printed) << c.value.toStdString();

    Report report;
    ASSERT_TRUE(report
                    .LoadFromData(R"(<report><fields><field name="报告编号"/></fields>
                    <page-header><row><cell>报告编号：{报告编号}</cell></row></page-header>
                    <report-header><row><cell>编号 {报告编号}</cell></row></report-header></report>)",
                                  "编号")
                    .ok);
    Feeder feeder(report, {Record{{"报告编号", QStringLiteral("JC\x01-2026\t07")}}});
    ASSERT_TRUE(report.Generate());
    const Page &page = report.GeneratedDocument()->pages[0];
    const PageCell *header = Cells(page, BandKind::PageHeader).first();
    const PageCell *cell = Cells(page, BandKind::ReportHeader).first();
    EXPECT_EQ(header->text, QStringLiteral("报告编号：JC-2026 07"));
    EXPECT_EQ(cell->text, QStringLiteral("编号 JC-2026 07"));
    // What the Word document is written from holds the same value.
    EXPECT_EQ(report.GeneratedDocument()->source->records[0][0], QStringLiteral("JC-2026 07"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("a.pdf");
    PdfBook book;
    book.Append(report.GeneratedDocument());
    ASSERT_TRUE(WriteReportPdf(book, pdf.toStdString()));
    const auto text = RunPopplerTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!text)
        GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_TRUE(text->contains(QStringLiteral("报告编号：JC-2026 07"))) << text->toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("编号 JC-2026 07"))) << text->toStdString();
}

} // namespace
} // namespace rebound::report
