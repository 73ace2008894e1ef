// The Word document of a report, checked part by part: well-formed XML,
// the table with its widths, spans and borders, page numbers as fields in
// the page header, the East Asian font, the picture, the paper and margins,
// and every value.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <unistd.h>

#include <minizip/unzip.h>

#include "reports/docx/docx_writer.h"
#include "reports/docx/xml_writer.h"
#include "reports/engine/report.h"
#include "reports/engine/units.h"
#include "tests/reports/test_support.h"

namespace rebound::report {
namespace {

using test::Feeder;
using test::Record;

// Every entry of a zip archive by name.
QMap<QString, QByteArray> Unzip(const QByteArray &archive, const QString &dir)
{
    const QString path = dir + QStringLiteral("/out.docx");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        return {};
    file.close();
    QMap<QString, QByteArray> parts;
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info info;
        unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        QByteArray data(static_cast<qsizetype>(info.uncompressed_size), '\0');
        unzOpenCurrentFile(zip);
        const int read = unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        unzCloseCurrentFile(zip);
        if (read == data.size())
            parts.insert(QString::fromUtf8(name), data);
    }
    unzClose(zip);
    return parts;
}

bool WellFormed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

const char *const kTemplate = R"(<report name="结构检查" font="正文">
  <paper size="A4" margin-top="10" margin-bottom="12" margin-left="20" margin-right="15"/>
  <fonts><font id="正文" size="10"/><font id="标题" size="16" bold="true"/></fonts>
  <fields><field name="报告编号"/><field name="序号"/><field name="名称"/><field name="备注"/></fields>
  <page-header space="2">
    <columns><column width="30"/><column/></columns>
    <row height="12">
      <cell rowspan="2"><image src="logo.png" width="20" height="10"/></cell>
      <cell align="right">报告编号：{报告编号}</cell>
    </row>
    <row><cell align="right">第{#page}页共{#pages}页</cell></row>
  </page-header>
  <report-header space="3">
    <columns><column width="40"/><column/><column/></columns>
    <row><cell colspan="3" font="标题" align="center">结构检查 &amp; 复核</cell></row>
    <row border="all" border-width="1" border-color="#1f4e79" background="#dce6f1">
      <cell>名称</cell><cell colspan="2">{名称}</cell>
    </row>
    <row empty="hide"><cell colspan="3">{备注}</cell></row>
  </report-header>
  <detail border="all">
    <columns><column width="20"/><column/></columns>
    <column-header><row><cell>序号</cell><cell>名称</cell></row></column-header>
    <record><row><cell>{序号}</cell><cell>{名称}</cell></row></record>
  </detail>
  <page-footer><row><cell>检测：</cell></row></page-footer>
</report>)";

class DocxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(dir_.filePath(QStringLiteral("logo.png"))));
        const LoadResult loaded = report_.LoadFromData(kTemplate, dir_.filePath(QStringLiteral("t.xml")));
        ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
    }

    // The parts of the .docx of `records`, each once generated (a zone
    // report per list) with its pages laid out, or only the frame of its
    // first page as rebound-cli does.
    QMap<QString, QByteArray> Render(const QList<QList<Record>> &reports, bool frames = false)
    {
        docx::DocxWriter writer(static_cast<int>(reports.size()));
        QString error;
        for (const QList<Record> &records : reports) {
            Feeder feeder(report_, records);
            std::shared_ptr<const Document> doc = frames ? report_.GenerateFrame(&error) : nullptr;
            if (!frames && report_.Generate(&error))
                doc = report_.GeneratedDocument();
            EXPECT_TRUE(doc && writer.Add(*doc, &error)) << error.toStdString();
        }
        EXPECT_TRUE(writer.Finish(&error)) << error.toStdString();
        return Unzip(ReadAll(writer.File()), dir_.path());
    }

    static QByteArray ReadAll(int fd)
    {
        QByteArray bytes;
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
            if (n <= 0)
                return bytes;
            bytes.append(buffer, n);
            at += n;
        }
    }

    QTemporaryDir dir_;
    Report report_;
};

QList<Record> Records(int n, const QString &serial)
{
    QList<Record> records;
    for (int i = 1; i <= n; ++i) {
        records.append(Record{{"序号", QString::number(i)}, {"名称", QStringLiteral("墙%1").arg(i)}});
    }
    records[0].insert("报告编号", serial);
    return records;
}

TEST_F(DocxTest, OneReportHasItsTablesFieldsFontPictureAndPaper)
{
    const QMap<QString, QByteArray> parts = Render({Records(3, QStringLiteral("JC-01 <甲&乙>\x01"))});
    for (const char *name : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "word/document.xml",
                             "word/_rels/document.xml.rels", "word/styles.xml", "word/fontTable.xml",
                             "word/header1.xml", "word/_rels/header1.xml.rels", "word/footer1.xml"}) {
        ASSERT_TRUE(parts.contains(name)) << name;
        EXPECT_TRUE(WellFormed(parts[name])) << name; // the control character is left out, & and < escaped
    }
    const QString body = QString::fromUtf8(parts["word/document.xml"]);
    const QString header = QString::fromUtf8(parts["word/header1.xml"]);

    // Every value, in record order; the empty hidden row left out (two
    // report header rows, the column header, three records).
    EXPECT_TRUE(body.contains(QStringLiteral("结构检查 &amp; 复核")));
    EXPECT_LT(body.indexOf(QStringLiteral(">墙1<")), body.indexOf(QStringLiteral(">墙2<")));
    EXPECT_LT(body.indexOf(QStringLiteral(">墙2<")), body.indexOf(QStringLiteral(">墙3<")));
    EXPECT_EQ(body.count(QStringLiteral("<w:tr>")), 6);
    // Column widths in twips filling the 175 mm between the margins, 40 mm
    // and the rest shared; merged cells; borders of 1 pt, shading.
    EXPECT_TRUE(body.contains(QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(std::llround(MmToUnits(40)))));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:tblW w:w=\"%1\" w:type=\"dxa\"/>").arg(std::llround(MmToUnits(175)))));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:gridSpan w:val=\"3\"/>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:top w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"1F4E79\"/>")));
    EXPECT_TRUE(body.contains(QStringLiteral("w:fill=\"DCE6F1\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:tblHeader/>"))); // the column header repeats
    // The East Asian text in the report's family, the title 16 pt bold.
    EXPECT_TRUE(body.contains(QStringLiteral("w:eastAsia=\"WenQuanYi Micro Hei\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:b/><w:color w:val=\"000000\"/><w:sz w:val=\"32\"/>")));
    // A4 with the template's margins; the body starts below the page header.
    const QRegularExpression section(QStringLiteral(R"re(<w:pgSz w:w="11906" w:h="16838"/>)re"
                                                    R"re(<w:pgMar w:top="(\d+)" w:right="850" w:bottom="(\d+)")re"
                                                    R"re( w:left="1134" w:header="567" w:footer="680")re"));
    const auto margins = section.match(body);
    ASSERT_TRUE(margins.hasMatch()) << body.toStdString();
    EXPECT_GT(margins.captured(1).toInt(), std::llround(MmToUnits(10 + 12 + 2)) - 1);
    EXPECT_GT(margins.captured(2).toInt(), 680);

    // The page header: the report number, the page number and count as
    // fields, the logo rowspan with its picture.
    EXPECT_TRUE(header.contains(QStringLiteral("报告编号：JC-01 &lt;甲&amp;乙&gt;<")));
    EXPECT_TRUE(header.contains(QStringLiteral("<w:fldSimple w:instr=\" PAGE \\* MERGEFORMAT \">")));
    EXPECT_TRUE(header.contains(QStringLiteral("<w:fldSimple w:instr=\" NUMPAGES \\* MERGEFORMAT \">")));
    EXPECT_TRUE(header.contains(QStringLiteral("<w:vMerge w:val=\"restart\"/>")));
    EXPECT_TRUE(header.contains(QStringLiteral("<w:vMerge/>")));
    EXPECT_TRUE(header.contains(QStringLiteral("<a:blip r:embed=\"rImg1\"/>")));
    EXPECT_TRUE(header.contains(QStringLiteral("<wp:extent cx=\"720000\" cy=\"360000\"/>"))); // 20 x 10 mm
    EXPECT_TRUE(parts["word/_rels/header1.xml.rels"].contains("Target=\"media/image1.png\""));
    const QImage logo = QImage::fromData(parts["word/media/image1.png"], "PNG");
    EXPECT_EQ(logo.size(), QSize(40, 20)); // the picture's own pixels, lossless
    EXPECT_EQ(logo.pixelColor(5, 5), QColor(Qt::darkBlue));
    EXPECT_TRUE(QString::fromUtf8(parts["word/footer1.xml"]).contains(QStringLiteral("检测：")));
    EXPECT_TRUE(parts["[Content_Types].xml"].contains("/word/header1.xml"));
}

TEST_F(DocxTest, SeveralReportsAreSectionsCountingTheirOwnPages)
{
    const QMap<QString, QByteArray> parts =
        Render({Records(2, QStringLiteral("第一份")), Records(4, QStringLiteral("第二份"))});
    const QString body = QString::fromUtf8(parts["word/document.xml"]);
    EXPECT_EQ(body.count(QStringLiteral("<w:sectPr>")), 2);
    EXPECT_EQ(body.count(QStringLiteral("<w:pgNumType w:start=\"1\"/>")), 2);
    EXPECT_EQ(body.count(QStringLiteral("<w:type w:val=\"nextPage\"/>")), 2);
    EXPECT_TRUE(body.contains(QStringLiteral("r:id=\"rHeader2\"")));
    EXPECT_TRUE(QString::fromUtf8(parts["word/header1.xml"]).contains(QStringLiteral("第一份")));
    const QString second = QString::fromUtf8(parts["word/header2.xml"]);
    EXPECT_TRUE(second.contains(QStringLiteral("第二份")));
    EXPECT_TRUE(second.contains(QStringLiteral(" SECTIONPAGES ")));
    EXPECT_FALSE(second.contains(QStringLiteral(" NUMPAGES ")));
    // The logo is stored once for both headers.
    EXPECT_TRUE(parts.contains("word/media/image1.png"));
    EXPECT_FALSE(parts.contains("word/media/image2.png"));
}

TEST_F(DocxTest, PageFieldsStoreThePagesTheLayoutGives)
{
    // A suite that shows fields' stored values (LibreOffice does for a
    // section's page count) must show the true count: each report's own, as
    // laid out, from its pages or from its frame alike.
    const QList<QList<Record>> reports = {Records(2, QStringLiteral("甲")), Records(150, QStringLiteral("乙"))};
    QList<int> counts;
    for (const QList<Record> &records : reports) {
        Feeder feeder(report_, records);
        ASSERT_TRUE(report_.Generate());
        counts << report_.PageCount();
    }
    ASSERT_EQ(counts[0], 1);
    ASSERT_GT(counts[1], 2);
    const QRegularExpression stored(
        QStringLiteral(R"re(<w:fldSimple w:instr=" (\w+) \\\* MERGEFORMAT "><w:r>.*?<w:t>(\d+)</w:t>)re"));
    for (const bool frames : {false, true}) {
        SCOPED_TRACE(frames ? "frames" : "laid out");
        const QMap<QString, QByteArray> parts = Render(reports, frames);
        for (int n = 0; n < 2; ++n) {
            QStringList fields;
            auto it = stored.globalMatch(QString::fromUtf8(parts[QStringLiteral("word/header%1.xml").arg(n + 1)]));
            while (it.hasNext()) {
                const auto m = it.next();
                fields << m.captured(1) + u'=' + m.captured(2);
            }
            EXPECT_EQ(fields.join(' ').toStdString(),
                      QStringLiteral("PAGE=1 SECTIONPAGES=%1").arg(counts[n]).toStdString());
        }
    }
    // One report alone: the document's count.
    Feeder feeder(report_, reports[1]);
    ASSERT_TRUE(report_.Generate());
    docx::DocxWriter one(1);
    ASSERT_TRUE(one.Add(*report_.GeneratedDocument()) && one.Finish());
    const QString header = QString::fromUtf8(Unzip(ReadAll(one.File()), dir_.path())["word/header1.xml"]);
    EXPECT_TRUE(header.contains(QStringLiteral("NUMPAGES \\* MERGEFORMAT \"><w:r>"))) << header.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("NUMPAGES .*?<w:t>%1</w:t>").arg(counts[1])).match(header).hasMatch());
}

TEST_F(DocxTest, OnlyRowsThatSurelyFitAreKeptFromBreakingAcrossPages)
{
    // A word processor cuts off what does not fit of a row that may not
    // break: a record with a very long value may break.
    QList<Record> records = Records(3, QStringLiteral("JC"));
    records[1].insert("名称", QString(2000, u'墙'));
    const QString body = QString::fromUtf8(Render({records})["word/document.xml"]);
    EXPECT_EQ(body.count(QStringLiteral("<w:cantSplit/>")), 3); // the column header and two records
    EXPECT_TRUE(body.contains(QString(2000, u'墙')));
}

TEST(DocxXml, EscapesAndLeavesOutWhatXmlCannotHold)
{
    const struct {
        QString text;
        QByteArray xml;
    } cases[] = {
        {QStringLiteral("a&b<c>\"d\""), "a&amp;b&lt;c&gt;&quot;d&quot;"},
        {QStringLiteral("行1\n行2\t"), "行1\n行2\t"},
        {QString::fromUtf16(u"x\x01\x1f\xfffey"), "xy"},
        {QString(QChar(0xD800)) + QStringLiteral("z"), "z"},                           // unpaired surrogate
        {QString::fromUcs4(U"\U00020000"), QString::fromUcs4(U"\U00020000").toUtf8()}, // a pair is kept
    };
    for (const auto &c : cases)
        EXPECT_EQ(docx::XmlWriter::Escape(c.text), c.xml) << c.text.toStdString();
}

TEST_F(DocxTest, FramesWithoutLaidOutPagesWriteTheSameDocument)
{
    // rebound-cli hands the writer only each report's first page header
    // and footer; the document must be the one the laid-out reports give.
    QList<QList<Record>> reports;
    for (int i = 1; i <= 5; ++i)
        reports.append(Records(i * 30, QStringLiteral("JC-%1").arg(i)));
    reports[2][0].insert("报告编号", QString(300, u'号')); // a taller page header
    const QMap<QString, QByteArray> laid_out = Render(reports);
    const QMap<QString, QByteArray> framed = Render(reports, true);
    EXPECT_EQ(laid_out.keys(), framed.keys());
    EXPECT_EQ(laid_out.size(), 7 + 5 * 3 + 1); // a page header with its logo's relationship, a footer; one picture
    for (auto it = laid_out.begin(); it != laid_out.end(); ++it)
        EXPECT_TRUE(framed.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST_F(DocxTest, AFrameRefusesATallPageHeaderAsTheLayoutDoes)
{
    QList<Record> records = Records(2, QString(6000, u'号'));
    Feeder feeder(report_, records);
    QString laid_out;
    QString framed;
    EXPECT_FALSE(report_.Generate(&laid_out));
    feeder.Rewind();
    EXPECT_EQ(report_.GenerateFrame(&framed), nullptr);
    EXPECT_TRUE(framed.contains(QStringLiteral("报表印不下"))) << framed.toStdString();
    EXPECT_EQ(framed, laid_out);
}

TEST_F(DocxTest, TheWriterRefusesWhatItCannotWriteWhole)
{
    QString error;
    docx::DocxWriter none(1);
    EXPECT_FALSE(none.Finish(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("没有可以写入")));

    docx::DocxWriter ungenerated(1);
    EXPECT_FALSE(ungenerated.Add(Document(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("没有生成")));

    // Fewer reports than announced would leave the page count fields and
    // the list of parts wrong.
    const auto frame = report_.GenerateFrame(&error);
    ASSERT_TRUE(frame) << error.toStdString();
    docx::DocxWriter short_of_one(2);
    EXPECT_TRUE(short_of_one.Add(*frame, &error));
    EXPECT_FALSE(short_of_one.Finish(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("应有 2 份")));
    docx::DocxWriter one(1);
    EXPECT_TRUE(one.Add(*frame, &error) && one.Finish(&error)) << error.toStdString();
    EXPECT_FALSE(one.Add(*frame, &error));
}

} // namespace
} // namespace rebound::report
