// Content taller than the room left: bands move to the next page, bands
// taller than a page are cut between lines and carried on, nothing is drawn
// over the page footer and nothing is lost. Checked on the placed cells and
// on the PDF's text. Also the report's values (given on the first record
// only) on every page.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "reports/binding/report_run.h"
#include "reports/engine/pdf_book.h"
#include "reports/engine/report.h"
#include "reports/engine/units.h"
#include "tests/reports/test_support.h"

namespace rebound::report {
namespace {

using test::Cells;
using test::Feeder;
using test::Record;
using test::RunPopplerTool;

// A5 with a page header (report number, page N of M), a report header with
// an optional tall row and the 检测依据 row, records of two cells, a report
// footer and a page footer with a rule. Labels stand at the top of their
// rows so that the PDF's text has them before the long texts, not inside.
QByteArray Template(double tallRowMm = 0)
{
    QString xml = QStringLiteral(R"(<report name="分页">
  <paper size="A5" margin-top="10" margin-bottom="10" margin-left="10" margin-right="10"/>
  <fields><field name="报告编号"/><field name="工程名称"/><field name="检测依据"/>
          <field name="序号"/><field name="测区编号"/><field name="结论"/></fields>
  <page-header space="2"><columns><column/><column width="40"/></columns>
    <row><cell>报告编号：{报告编号}</cell><cell align="right">第 {#page} 页 共 {#pages} 页</cell></row>
  </page-header>
  <report-header space="3"><columns><column width="25"/><column/></columns>
    <row><cell colspan="2" align="center">砌体砂浆强度检测报告</cell></row>
    %1
    <row border="all" valign="top"><cell>检测依据</cell><cell>{检测依据}</cell></row>
    <row border="all"><cell colspan="2">概况块 {工程名称}</cell></row>
  </report-header>
  <detail border="all"><columns><column width="20"/><column/></columns>
    <column-header><row><cell>序号</cell><cell>测区编号</cell></row></column-header>
    <record><row valign="top"><cell>{序号}</cell><cell>{测区编号}</cell></row></record>
  </detail>
  <report-footer space="2"><row border="all"><cell>结果：{结论}</cell></row></report-footer>
  <page-footer space="2"><row height="12" border="top" valign="bottom"><cell>检测：　　审核：</cell></row></page-footer>
</report>)");
    const QString tall = tallRowMm > 0
                             ? QStringLiteral(R"(<row height="%1"><cell colspan="2">高行</cell></row>)").arg(tallRowMm)
                             : QString();
    return xml.arg(tall).toUtf8();
}

// A long text of numbered sentences, so that a lost or repeated piece shows.
QString LongText(int chars)
{
    QString text;
    for (int i = 1; text.size() < chars; ++i)
        text += QStringLiteral("第%1条依据砌体工程现场检测技术标准的规定执行。").arg(i);
    return text.left(chars);
}

// The fields Records gives on the first record only: the report's own.
const QStringList kReportWide = {"报告编号", "工程名称", "检测依据", "结论"};

QList<Record> Records(int n, const QString &basis, const QString &longName = QString(), int longAt = -1)
{
    QList<Record> out;
    for (int i = 0; i < n; ++i) {
        Record r{{"序号", QString::number(i + 1)},
                 {"测区编号", i == longAt ? longName : QStringLiteral("测区%1").arg(i + 1)}};
        if (i == 0) {
            r.insert({{"报告编号", QStringLiteral("JC-2026-0815")},
                      {"工程名称", QStringLiteral("综合楼")},
                      {"检测依据", basis},
                      {"结论", QStringLiteral("合格")}});
        }
        out.append(r);
    }
    return out;
}

QString NoSpace(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Nothing above the page footer reaches into it, and every line of text
// stands inside its cell.
void ExpectNothingOverTheFooter(const Document &doc)
{
    for (int p = 0; p < doc.PageCount(); ++p) {
        SCOPED_TRACE(p);
        const Page &page = doc.pages[p];
        double footerTop = doc.pageSize.height();
        for (const PageCell *c : Cells(page, BandKind::PageFooter))
            footerTop = std::min(footerTop, c->rect.top());
        for (const PageCell &c : page.cells) {
            if (c.band == BandKind::PageFooter)
                continue;
            EXPECT_LE(c.rect.bottom(), footerTop + 0.01) << c.text.left(20).toStdString();
            for (const TextLine &l : c.lines)
                EXPECT_LE(l.baseline.y() + l.descent, c.rect.height() + 0.01) << l.text.toStdString();
        }
    }
}

// The text of one template cell gathered from all its pieces, page by page.
QString Gathered(const Document &doc, BandKind band, int row, int column, int record = -2)
{
    QString text;
    for (const Page &page : doc.pages) {
        for (const PageCell &c : page.cells) {
            if (c.band == band && c.row == row && c.column == column && (record == -2 || c.record == record)) {
                for (const TextLine &l : c.lines)
                    text += l.text;
            }
        }
    }
    return text;
}

class PageBreaks : public ::testing::Test {
protected:
    std::shared_ptr<const Document> Generate(const QByteArray &xml, QList<Record> records)
    {
        const LoadResult r = report_.LoadFromData(xml, "分页.xml");
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        feeder_ = std::make_unique<Feeder>(report_, std::move(records), kReportWide);
        EXPECT_TRUE(report_.Generate());
        return report_.GeneratedDocument();
    }
    std::optional<QString> PdfText()
    {
        if (!dir_.isValid() || !RunPopplerTool("pdftotext", {"-v"}))
            return std::nullopt;
        const QString pdf = dir_.filePath("a.pdf");
        QString error;
        feeder_->Rewind();
        EXPECT_TRUE(report_.Generate(&error)) << error.toStdString();
        PdfBook book;
        book.Append(report_.GeneratedDocument());
        const IoResult written = WriteReportPdf(book, pdf.toStdString());
        EXPECT_TRUE(written) << written.message;
        return RunPopplerTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    }
    Report report_;
    std::unique_ptr<Feeder> feeder_;
    QTemporaryDir dir_;
};

TEST_F(PageBreaks, LongBasisIsCarriedOverPagesAndAllOfItPrints)
{
    const QString basis = LongText(5400);
    const auto doc = Generate(Template(), Records(3, basis));
    ASSERT_GE(doc->PageCount(), 3);
    ExpectNothingOverTheFooter(*doc);
    // Row 1 of the report header is the basis row; its pieces hold all of it.
    EXPECT_EQ(Gathered(*doc, BandKind::ReportHeader, 1, 1), basis);
    // The cut cell is closed at the foot of one page and opened at the top of the next.
    const PageCell *first = test::FindCell(doc->pages[0], BandKind::ReportHeader, 1, 1);
    const PageCell *second = test::FindCell(doc->pages[1], BandKind::ReportHeader, 1, 1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->borders.bottom && first->borders.top);
    EXPECT_TRUE(second->borders.top && second->borders.bottom);
    // What follows the basis comes after it, records included.
    EXPECT_EQ(Gathered(*doc, BandKind::Detail, 0, 1, 2), QStringLiteral("测区3"));
    EXPECT_EQ(Gathered(*doc, BandKind::ReportFooter, 0, 0), QStringLiteral("结果：合格"));

    const auto text = PdfText();
    if (!text)
        GTEST_SKIP() << "poppler-utils not installed";
    // The page header and footer of each page, and the row's label on each
    // part, stand between the pieces.
    const QString flat = NoSpace(*text).remove(
        QRegularExpression(QStringLiteral("报告编号：JC-2026-0815|第\\d+页共\\d+页|检测：|审核：|检测依据")));
    EXPECT_TRUE(flat.contains(basis)) << "basis missing from the PDF text";
    EXPECT_EQ(flat.count(QStringLiteral("第100条依据")), 1);
    EXPECT_TRUE(flat.contains(QStringLiteral("概况块综合楼")));
}

TEST_F(PageBreaks, RowTallerThanAPageDoesNotSwallowTheRestOfTheBand)
{
    const auto doc = Generate(Template(300), Records(2, QStringLiteral("标准")));
    ExpectNothingOverTheFooter(*doc);
    ASSERT_GE(doc->PageCount(), 2);
    // The 300 mm row runs over two pages; the summary rows follow it.
    EXPECT_EQ(Gathered(*doc, BandKind::ReportHeader, 3, 0), QStringLiteral("概况块 综合楼"));
    EXPECT_EQ(Gathered(*doc, BandKind::ReportHeader, 2, 1), QStringLiteral("标准"));
    // Its label stands on both parts.
    EXPECT_EQ(Gathered(*doc, BandKind::ReportHeader, 1, 0), QStringLiteral("高行高行"));
    double height = 0;
    for (const Page &page : doc->pages) {
        if (const PageCell *c = test::FindCell(page, BandKind::ReportHeader, 1, 0))
            height += c->rect.height();
    }
    EXPECT_NEAR(UnitsToMm(height), 300, 0.01);
}

TEST_F(PageBreaks, LongRecordIsCutUnderTheColumnHeaderOfEachPage)
{
    const QString name = LongText(3000);
    const auto doc = Generate(Template(), Records(4, QStringLiteral("标准"), name, 1));
    ExpectNothingOverTheFooter(*doc);
    EXPECT_EQ(Gathered(*doc, BandKind::Detail, 0, 1, 1), name);
    int pagesWithIt = 0;
    for (const Page &page : doc->pages) {
        if (!page.records.contains(1))
            continue;
        ++pagesWithIt;
        // Each page holding a piece of the record starts its table with the column header.
        const QList<const PageCell *> columns = Cells(page, BandKind::ColumnHeader);
        ASSERT_FALSE(columns.isEmpty());
        for (const PageCell *c : Cells(page, BandKind::Detail))
            EXPECT_GE(c->rect.top(), columns.first()->rect.bottom() - 0.01);
    }
    EXPECT_GE(pagesWithIt, 2);
    EXPECT_EQ(Gathered(*doc, BandKind::Detail, 0, 1, 3), QStringLiteral("测区4"));

    const auto text = PdfText();
    if (!text)
        GTEST_SKIP() << "poppler-utils not installed";
    // Every piece is in the PDF's text (the record's number stands beside each).
    const QString flat = NoSpace(*text);
    for (const Page &page : doc->pages) {
        if (const PageCell *piece = test::FindCell(page, BandKind::Detail, 0, 1, 1)) {
            EXPECT_TRUE(flat.contains(NoSpace(piece->text))) << piece->text.left(20).toStdString();
        }
    }
}

TEST_F(PageBreaks, SplitRowShowsItsLabelOnEveryPart)
{
    // The label centred in its cell, as the shipped templates have it: every
    // part of the cut row carries it, inside the part, beside its piece of text.
    for (const char *valign : {"top", "middle", "bottom"}) {
        SCOPED_TRACE(valign);
        QByteArray xml = Template();
        xml.replace(R"(<row border="all" valign="top"><cell>检测依据)",
                    QByteArray(R"(<row border="all" valign=")") + valign + R"("><cell>检测依据)");
        const QString basis = LongText(5400);
        const auto doc = Generate(xml, Records(3, basis));
        ASSERT_GE(doc->PageCount(), 3);
        ExpectNothingOverTheFooter(*doc);
        EXPECT_EQ(Gathered(*doc, BandKind::ReportHeader, 1, 1), basis);
        int parts = 0;
        for (const Page &page : doc->pages) {
            const PageCell *text = test::FindCell(page, BandKind::ReportHeader, 1, 1);
            if (!text)
                continue;
            ++parts;
            const PageCell *label = test::FindCell(page, BandKind::ReportHeader, 1, 0);
            ASSERT_NE(label, nullptr);
            ASSERT_EQ(label->lines.size(), 1);
            EXPECT_EQ(label->lines[0].text, QStringLiteral("检测依据"));
            const TextLine &line = label->lines[0];
            EXPECT_GE(line.baseline.y() - line.ascent, -0.01);
            EXPECT_LE(line.baseline.y() + line.descent, label->rect.height() + 0.01);
        }
        EXPECT_GE(parts, 3);
    }
}

TEST_F(PageBreaks, PageHeaderLeavingNoRoomForTheBodyIsRefusedForItsRealCause)
{
    // A page header or footer that leaves the body less than a quarter of
    // the room between the margins is refused with the template named,
    // never printed as pages of headers with nothing between. The message
    // names a field only when that field's text is what makes the band
    // tall; a band tall by itself is named with its height, whatever short
    // texts its fields hold.
    struct Case {
        const char *name;
        double letterhead_mm; // a first page header row of this height, without a field
        QString number;       // 报告编号, in the page header
        QString footer;       // 结论, in the page footer
        const char *blamed;   // the field named, or none
        const char *band;     // the band the advice names
    };
    const QString long_text = LongText(2000);
    const Case cases[] = {
        {"long field in the header", 0, long_text, QString(), "报告编号", "页眉"},
        {"field making the header just too tall", 0, LongText(800), QString(), "报告编号", "页眉"},
        {"long field in the footer", 0, QStringLiteral("JC-1"), long_text, "结论", "页脚"},
        {"tall band without a field", 160, QString(), QString(), nullptr, "页眉"},
        {"tall band, a short number in it", 160, QStringLiteral("JC-2026-000814"), QString(), nullptr, "页眉"},
        {"tall band and a long field", 160, long_text, QString(), nullptr, "页眉"},
        {"two long fields, each too long alone", 0, long_text, LongText(1500), nullptr, nullptr},
    };
    const QRegularExpression percent(QStringLiteral("占去了版心（页边距以内）的 ([0-9.]+)%"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray xml = Template();
        xml.replace("检测：　　审核：", "检测：　　审核：{结论}");
        if (c.letterhead_mm > 0) {
            const QByteArray columns = R"(<page-header space="2"><columns><column/><column width="40"/></columns>)";
            xml.replace(columns, columns + QStringLiteral(R"(<row height="%1"><cell colspan="2">信头</cell></row>)")
                                               .arg(c.letterhead_mm)
                                               .toUtf8());
        }
        ASSERT_TRUE(report_.LoadFromData(xml, "分页.xml").ok);
        QList<Record> records = Records(3, QStringLiteral("标准"));
        records[0]["报告编号"] = c.number;
        records[0]["结论"] = c.footer;
        Feeder feeder(report_, records, kReportWide);
        QString error;
        EXPECT_FALSE(report_.Generate(&error));
        const std::string shown = error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("分页.xml"))) << shown;
        EXPECT_EQ(report_.PageCount(), 0);
        if (c.blamed) {
            const QString field = QString::fromUtf8(c.blamed);
            const QString length = QString::number((field == "报告编号" ? c.number : c.footer).size());
            EXPECT_TRUE(error.contains(QStringLiteral("字段“%1”的内容太长（%2 个字）").arg(field, length))) << shown;
            EXPECT_TRUE(error.contains(QStringLiteral("换用%1里不印它的模版").arg(QString::fromUtf8(c.band)))) << shown;
        } else {
            EXPECT_FALSE(error.contains(QStringLiteral("字段“报告编号”的内容太长"))) << shown;
            EXPECT_FALSE(error.contains(QStringLiteral("字段“结论”的内容太长"))) << shown;
        }
        if (c.letterhead_mm > 0) {
            // The band with its height, at least the row's.
            const QRegularExpression height(QStringLiteral("页眉高 ([0-9]+) 毫米"));
            const QRegularExpressionMatch m = height.match(error);
            ASSERT_TRUE(m.hasMatch()) << shown;
            EXPECT_GE(m.captured(1).toInt(), c.letterhead_mm);
            EXPECT_TRUE(error.contains(QStringLiteral("请把%1改矮").arg(QString::fromUtf8(c.band)))) << shown;
        }
        if (!c.blamed && c.letterhead_mm == 0) {
            EXPECT_TRUE(error.contains(QStringLiteral("字段“报告编号”（%1 个字）、“结论”（%2 个字）的内容太长")
                                           .arg(c.number.size())
                                           .arg(c.footer.size())))
                << shown;
        }
        // The share agrees with the rule: more than three quarters, or
        // more than the whole.
        const QRegularExpressionMatch share = percent.match(error);
        if (share.hasMatch()) {
            EXPECT_GT(share.captured(1).toDouble(), 75.0) << shown;
            EXPECT_LT(share.captured(1).toDouble(), 100.0) << shown;
            EXPECT_TRUE(error.contains(QStringLiteral("超过四分之三"))) << shown;
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("比版心（页边距以内）还高"))) << shown;
        }
    }
    // A value that leaves the body a good part of the page still prints.
    ASSERT_TRUE(report_.LoadFromData(Template(), "分页.xml").ok);
    QList<Record> records = Records(3, QStringLiteral("标准"));
    records[0]["报告编号"] = LongText(300);
    Feeder feeder(report_, records, kReportWide);
    EXPECT_TRUE(report_.Generate());
}

TEST_F(PageBreaks, RecordThatFitsAPageMovesWholeToTheNext)
{
    // About a third of a page: a record whose text starts near the foot of
    // page 1 is not cut but goes to page 2 whole.
    const QString name = LongText(420);
    QList<Record> records = Records(24, QStringLiteral("标准"));
    for (int i = 1; i < records.size(); ++i)
        records[i]["测区编号"] = i % 6 == 0 ? name : QStringLiteral("测区%1").arg(i + 1);
    const auto doc = Generate(Template(), records);
    ExpectNothingOverTheFooter(*doc);
    for (const Page &page : doc->pages) {
        for (const PageCell *c : Cells(page, BandKind::Detail)) {
            if (c->column == 1 && c->record % 6 == 0 && c->record > 0) {
                EXPECT_EQ(c->text, name) << "record " << c->record << " was cut";
            }
        }
    }
}

TEST_F(PageBreaks, ReportValuesShowOnEveryPageRecordsKeepTheirOwn)
{
    const auto doc = Generate(Template(), Records(90, QStringLiteral("标准")));
    ASSERT_GE(doc->PageCount(), 3);
    for (int p = 0; p < doc->PageCount(); ++p) {
        const PageCell *number = test::FindCell(doc->pages[p], BandKind::PageHeader, 0, 0);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text, QStringLiteral("报告编号：JC-2026-0815")) << "page " << p + 1;
        const PageCell *page = test::FindCell(doc->pages[p], BandKind::PageHeader, 0, 1);
        EXPECT_EQ(page->text, QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(doc->PageCount()));
    }
    // A value set on every record (here 序号) is never taken for the report's.
    EXPECT_EQ(Gathered(*doc, BandKind::Detail, 0, 0, 89), QStringLiteral("90"));
}

// Which values are the report's is the binding's word, not a guess from
// which fields the first record alone sets: unmarked, the report number
// shows on the first page only. A mark holds for every generation of the
// template and goes with it when another template loads.
TEST_F(PageBreaks, OnlyMarkedFieldsAreTheReports)
{
    const auto number_on = [](const Document &doc, int page) {
        return test::FindCell(doc.pages[page], BandKind::PageHeader, 0, 0)->text;
    };
    ASSERT_TRUE(report_.LoadFromData(Template(), "分页.xml").ok);
    Feeder marked(report_, Records(90, QStringLiteral("标准")), {"报告编号"});
    ASSERT_TRUE(report_.Generate());
    ASSERT_GE(report_.PageCount(), 3);
    marked.Rewind();
    ASSERT_TRUE(report_.Generate());
    EXPECT_EQ(number_on(*report_.GeneratedDocument(), 2), QStringLiteral("报告编号：JC-2026-0815"));

    ASSERT_TRUE(report_.LoadFromData(Template(), "分页.xml").ok);
    Feeder unmarked(report_, Records(90, QStringLiteral("标准")));
    ASSERT_TRUE(report_.Generate());
    const auto doc = report_.GeneratedDocument();
    EXPECT_EQ(number_on(*doc, 0), QStringLiteral("报告编号：JC-2026-0815"));
    for (int p = 1; p < doc->PageCount(); ++p)
        EXPECT_EQ(number_on(*doc, p), QStringLiteral("报告编号：")) << "page " << p + 1;
}

} // namespace
} // namespace rebound::report
