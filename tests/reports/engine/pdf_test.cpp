// PDF output: page count and the exact text poppler extracts, including the
// characters some CJK fonts copy out as look-alikes (页 一 日).
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "reports/binding/report_run.h"
#include "reports/engine/pdf_book.h"
#include "reports/engine/report.h"
#include "tests/reports/test_support.h"

namespace rebound::report {
namespace {

using test::DataPath;
using test::Feeder;
using test::Record;
using test::RunPopplerTool;

// Builds twelve readings, each with a leading space, from 20 + (seed·7 + k·3) mod 25, so every
// value lies between 20 and 44. For seed 1 the string starts " 27 30 33". The spaces disappear
// later through NoSpace.
QString Readings(int seed)
{
    QString s;
    for (int k = 0; k < 12; ++k)
        s += QStringLiteral(" %1").arg(20 + (seed * 7 + k * 3) % 25);
    return s;
}

// Records are numbered from 1 to n, and every record carries the page header and footer texts.
// 碳化深度 is "> 3.0" on every seventh record and 0.5·(i mod 4) with two decimals otherwise; for
// example, i = 6 gives "1.00".
QList<Record> ZoneRecords(int n)
{
    QList<Record> out;
    for (int i = 1; i <= n; ++i) {
        Record r{
            {"序号", QString::number(i)},
            {"强度数据", Readings(i)},
            {"碳化深度", i % 7 == 0 ? QStringLiteral("> 3.0") : QStringLiteral("%1").arg(0.5 * (i % 4), 0, 'f', 2)},
            {"平均回弹", QString::number(30 + (i % 13) * 0.37, 'f', 2)},
            {"修正后回弹", QString::number(29 + (i % 11) * 0.41, 'f', 2)},
            {"砂浆强度", QString::number(5 + (i % 17) * 0.83, 'f', 2)},
            {"页眉", QStringLiteral("某某建设工程质量检测有限公司 一号楼")},
            {"页脚", QStringLiteral("报告日期：2024年5月1日")}};
        // Only the first record gets the report-wide fields, so each of them should appear just
        // once in the whole PDF text.
        if (i == 1) {
            r.insert({{"构件名称", QStringLiteral("一层 A 轴砖墙")},
                      {"检测日期", QStringLiteral("2024年4月28日")},
                      {"仪器型号", QStringLiteral("ZC5")},
                      {"仪器编号", QStringLiteral("0123")},
                      {"标定号", QStringLiteral("一〇一")},
                      {"测区数", QString::number(n)},
                      {"砂浆种类", QStringLiteral("水泥混合砂浆")},
                      {"碳化深度平均值", QStringLiteral("1.00")},
                      {"回弹干湿修正系数", QStringLiteral("1.00")},
                      {"强度干湿修正系数", QStringLiteral("1.00")},
                      {"砂浆强度评定值", QStringLiteral("12.34")},
                      {"强度标准差", QStringLiteral("2.10")},
                      {"变异系数", QStringLiteral("0.17")},
                      {"砂浆匀质性", QStringLiteral("一般")}});
        }
        out.append(r);
    }
    return out;
}

// Takes its argument by value, so the caller's string is left alone. Removing all whitespace makes
// comparisons ignore the padding that pdftotext -layout inserts to line up columns.
QString NoSpace(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The lines pdftotext -layout gives for one page, blanks removed.
QStringList PageLines(const QString &pdf, int page)
{
    // -f and -l name the same page, so only that page is extracted, and "-" sends the text to
    // standard output. If the tool fails, value_or yields an empty string, the list comes back
    // empty, and the caller's ASSERT_FALSE catches it.
    const auto text = RunPopplerTool(
        "pdftotext", {"-layout", "-enc", "UTF-8", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    QStringList out;
    for (const QString &line : text.value_or(QString()).split(u'\n')) {
        const QString s = NoSpace(line);
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

// Returns -1 when pdfinfo fails or prints no "Pages:" line, so the comparison with a real page
// count fails instead of passing by chance.
int PdfPages(const QString &pdf)
{
    const auto info = RunPopplerTool("pdfinfo", {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.value_or(QString()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class PdfOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Probing each tool with -v skips the whole fixture on machines without poppler, before
        // the temporary folder is even checked.
        if (!RunPopplerTool("pdftotext", {"-v"}) || !RunPopplerTool("pdfinfo", {"-v"})) {
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) not installed";
        }
        ASSERT_TRUE(dir_.isValid());
    }
    QTemporaryDir dir_;
};

TEST_F(PdfOutput, HundredsOfRecordsCopyOutExactly)
{
    Report report;
    const LoadResult r = report.LoadFromFile(DataPath("zone_report_example.xml"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QList<Record> records = ZoneRecords(300);
    Feeder feeder(report, records);
    const QString pdf = dir_.filePath("zone.pdf");
    QString error;
    ASSERT_TRUE(report.Generate(&error)) << error.toStdString();
    const auto doc = report.GeneratedDocument();
    PdfBook book;
    book.Append(doc);
    const IoResult written = WriteReportPdf(book, pdf.toStdString());
    ASSERT_TRUE(written) << written.message;
    const int pages = doc->PageCount();
    // Requiring more than five pages makes sure the 300 records really spread across many pages.
    ASSERT_GT(pages, 5);
    EXPECT_EQ(PdfPages(pdf), pages);

    // Counts the rows checked on all pages. The per-page record lists must add up to 300.
    int seen = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList lines = PageLines(pdf, p + 1);
        ASSERT_FALSE(lines.isEmpty());
        // The first extracted line of each page must be the header, and the last must be the
        // footer. On page 1 of N, the footer reads "…第1页共N页" once the spaces are removed.
        EXPECT_EQ(lines.first(), NoSpace(QStringLiteral("某某建设工程质量检测有限公司 一号楼")));
        EXPECT_EQ(lines.last(),
                  NoSpace(QStringLiteral("报告日期：2024年5月1日 第 %1 页 共 %2 页").arg(p + 1).arg(pages)));
        // The column header, on every page.
        const QString joined = lines.join(QString());
        // Column headings can wrap over several extracted lines, so they are looked for in the
        // page's joined text rather than line by line.
        for (const char *header : {"序号", "碳化深度", "(mm)", "平均", "修正后", "砂浆强度", "(MPa)"}) {
            EXPECT_TRUE(joined.contains(QString::fromUtf8(header))) << header;
        }
        // Every record row of the page, cell after cell, exactly as delivered.
        for (int rec : doc->pages[p].records) {
            const Record &d = records[rec];
            // All six cells are joined without spaces and must equal one whole extracted line. The
            // cells therefore have to come out on a single line, in order, with no character
            // changed.
            const QString row =
                NoSpace(d["序号"] + d["强度数据"] + d["碳化深度"] + d["平均回弹"] + d["修正后回弹"] + d["砂浆强度"]);
            EXPECT_TRUE(lines.contains(row)) << row.toStdString();
            ++seen;
        }
    }
    EXPECT_EQ(seen, 300);

    // A second extraction without -layout covers the whole file. It is used for text that appears
    // once: the title, the first record's fields and the signature labels.
    const QString all = RunPopplerTool("pdftotext", {"-enc", "UTF-8", pdf, "-"}).value_or(QString());
    for (const char *expected :
         {"砂浆强度检测记录（回弹法）", "一层A轴砖墙", "2024年4月28日", "水泥混合砂浆", "一般", "检测：", "审核："}) {
        EXPECT_TRUE(NoSpace(all).contains(QString::fromUtf8(expected))) << expected;
    }
    // Kangxi and CJK radical look-alikes of 页, 一 and 日 must not appear.
    for (char32_t lookAlike : {U'\u2EDA', U'\u2F00', U'\u2F47'}) {
        EXPECT_FALSE(all.contains(QString::fromUcs4(&lookAlike, 1)));
    }
}

TEST_F(PdfOutput, BookKeepsEachReportsPaperAndNumbering)
{
    Report first;
    ASSERT_TRUE(first.LoadFromFile(DataPath("paging_small_paper.xml")).ok);
    Feeder firstFeeder(first, test::PagingRecords(11));
    ASSERT_TRUE(first.Generate());
    const auto a = first.GeneratedDocument();
    // Eleven records on the small paper fill three pages.
    ASSERT_EQ(a->PageCount(), 3);

    // The same report object generates the next zone; the book keeps the pages
    // it was given.
    ASSERT_TRUE(first.Generate());
    // The same Report object now loads a different template, so b comes from a fresh layout while
    // a must keep its own pages.
    ASSERT_TRUE(first.LoadFromFile(DataPath("zone_report_example.xml")).ok);
    Feeder zoneFeeder(first, ZoneRecords(3));
    ASSERT_TRUE(first.Generate());
    const auto b = first.GeneratedDocument();
    ASSERT_EQ(b->PageCount(), 1);

    PdfBook book;
    book.Append(a);
    book.Append(b);
    book.Append(a);
    // a is appended twice: 3 + 1 + 3 gives 7.
    EXPECT_EQ(book.PageCount(), 7);
    const QString pdf = dir_.filePath("book.pdf");
    const IoResult written = WriteReportPdf(book, pdf.toStdString());
    ASSERT_TRUE(written) << written.message;
    EXPECT_EQ(PdfPages(pdf), 7);
    // Each document keeps its own numbering, and the second copy of a starts again at 1.
    const QString footers[] = {"第1页共3页", "第2页共3页", "第3页共3页", "第1页共1页",
                               "第1页共3页", "第2页共3页", "第3页共3页"};
    for (int p = 0; p < 7; ++p) {
        const QStringList lines = PageLines(pdf, p + 1);
        ASSERT_FALSE(lines.isEmpty());
        // endsWith is used because the footer line also holds other text, such as the report date,
        // before the page number.
        EXPECT_TRUE(lines.last().endsWith(footers[p])) << p << " " << lines.last().toStdString();
    }
    // With -f and -l, pdfinfo prints a size line for each page. Pages 1 and 5 come from a, and
    // page 4 comes from b.
    const QString sizes = RunPopplerTool("pdfinfo", {"-f", "1", "-l", "7", pdf}).value_or(QString());
    EXPECT_TRUE(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+340(\\.\\d*)? x 283"))));
    // The height pattern accepts either 841 or 842.
    EXPECT_TRUE(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+4 size:\\s+595(\\.\\d*)? x 84[12]"))));
    EXPECT_TRUE(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+5 size:\\s+340(\\.\\d*)? x 283"))));
}

QByteArray ReadAll(const std::string &path)
{
    // An unreadable or missing file gives an empty array.
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is written the way the window's PDF export and rebound-cli write it.
TEST(PdfWrite, FailureSaysWhyAndKeepsTheFileThere)
{
    // Writing into a folder that does not exist must fail, and the message must contain the whole
    // path as given.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Report report;
    ASSERT_TRUE(report.LoadFromFile(DataPath("paging_small_paper.xml")).ok);
    Feeder feeder(report, test::PagingRecords(3));
    ASSERT_TRUE(report.Generate());
    PdfBook book;
    book.Append(report.GeneratedDocument());
    const IoResult missing_dir = WriteReportPdf(book, "/nonexistent-dir/报表.pdf");
    EXPECT_FALSE(missing_dir);
    EXPECT_NE(missing_dir.message.find("/nonexistent-dir/报表.pdf"), std::string::npos) << missing_dir.message;

    // No pages: nothing is written, and a file already there stays as it was.
    const std::string kept = dir.filePath("kept.pdf").toStdString();
    // A good write first leaves a real PDF at this path. Writing an empty book over it must then
    // fail with a message and leave the earlier bytes untouched.
    ASSERT_TRUE(WriteReportPdf(book, kept));
    const QByteArray before = ReadAll(kept);
    const IoResult empty = WriteReportPdf(PdfBook(), kept);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.message.empty());
    EXPECT_EQ(ReadAll(kept), before);
}

} // namespace
} // namespace rebound::report
