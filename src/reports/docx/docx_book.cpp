/*
 * Packs a list of laid-out reports into one .docx archive held in memory. DocxBook collects
 * documents, and Render checks them before a BookWriter builds the package. Each report's bands go
 * in turn into the one body part, its page header and footer go into numbered parts, and its
 * template and pictures are recorded on the writer. The content types, relationships, styles and
 * font table are added only after every report is written, because they list the headers, pictures
 * and font families that writing gathered. Report n's section points at the ids rHeader<n> and
 * rFooter<n>.
 */
#include "reports/docx/docx_book.h"

#include <algorithm>

#include "reports/docx/docx_band.h"
#include "reports/docx/zip_archive.h"
#include "reports/engine/report_font.h"
#include "reports/engine/units.h"

namespace rebound::report::docx {
namespace {

// Namespace URIs declared on the roots of the parts that use them.
const char *const kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char *const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char *const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// Prefixes completed at each use: kRelType + "styles" gives the styles relationship type, and
// kWordType + "header+xml" gives a header part's content type.
const QString kRelType = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kWordType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

// Borrows a document the caller owns.
std::shared_ptr<const Document> Borrow(const Document &doc)
{
    // The do-nothing deleter leaves the document alone when the last copy of this pointer goes, so
    // the document must outlive every book holding it.
    return std::shared_ptr<const Document>(&doc, [](const Document *) {});
}

void StartRoot(XmlWriter &xml, const char *name)
{
    // Declares the w, r and wp prefixes once on a part's root, so the tables, relationship ids and
    // drawings written inside it can use them.
    xml.Start(name).Attribute("xmlns:w", kMainNs).Attribute("xmlns:r", kRelNs).Attribute("xmlns:wp", kDrawingNs);
}

// One entry of a relationships part; its id is looked up within the .rels file of the part that
// lists it.
struct Relationship {
    QString id;
    QString type; // after kRelType, or a whole type
    QString target;
};

QByteArray Relationships(const QList<Relationship> &relationships)
{
    XmlWriter xml;
    xml.Start("Relationships").Attribute("xmlns", kPackageRelNs);
    for (const Relationship &r : relationships) {
        // A short type such as "image" becomes kRelType + "image"; a type starting with "http:" is
        // used whole, as for core properties in the package .rels.
        const QString type = r.type.startsWith(QLatin1String("http:")) ? r.type : kRelType + r.type;
        xml.Empty("Relationship", {{"Id", r.id}, {"Type", type}, {"Target", r.target}});
    }
    return xml.Finish();
}

// A part's pictures: "rImg<n>" for its n-th (Part::ImageRelationship).
QList<Relationship> Pictures(const Part &part)
{
    QList<Relationship> pictures;
    // Ids count from 1 in the order of part.images, so a third picture is rImg3; each id is per
    // part, so the body and a header can both have an rImg1.
    for (int i = 0; i < part.images.size(); ++i)
        pictures.append({QStringLiteral("rImg%1").arg(i + 1), QStringLiteral("image"), part.images[i]});
    return pictures;
}

// Where a page header or footer band ends on the laid-out first page, from
// the page's edge: the word processor's body starts and ends there too.
double BandExtentMm(const Document &doc, BandKind kind)
{
    // No laid-out pages gives 0, which WriteSection reads as "no band" and answers with the
    // template margin.
    if (doc.pages.isEmpty())
        return 0;
    double extent = 0;
    const double height = doc.pageSize.height();
    // Only the first page is measured, so a band that is taller on later pages does not change the
    // section margins.
    for (const PageCell &cell : doc.pages.first().cells) {
        // A header reaches down to its lowest cell bottom, while a footer reaches up from the
        // bottom edge: on a page 297 units high, a footer cell with its top at 280 gives 17. The
        // largest value across the cells wins.
        if (cell.band == kind)
            extent = std::max(extent, kind == BandKind::PageHeader ? cell.rect.bottom() : height - cell.rect.top());
    }
    return UnitsToMm(extent);
}

// Builds one package in a single Write call; the members fill up while the reports are written and
// are read when the package parts are assembled.
class BookWriter {
public:
    explicit BookWriter(const QList<std::shared_ptr<const Document>> &docs) : docs_(docs) {}

    // Order matters here: WriteReport runs for every document first and fills body_, headers_,
    // footers_, templates_ and media_. Only then can document.xml be finished and the parts that
    // list headers, pictures and fonts be built. Only a failure of zip.Finish is reported.
    bool Write(const QString &title, QByteArray &docx, QString *error)
    {
        StartRoot(body_.xml, "w:document");
        body_.xml.Start("w:body");
        // The last report is flagged so that its section properties close the body itself rather
        // than a paragraph.
        for (int i = 0; i < docs_.size(); ++i)
            WriteReport(*docs_[i], i, i + 1 == docs_.size());
        ZipArchive zip;
        zip.Add(QStringLiteral("[Content_Types].xml"), ContentTypes());
        zip.Add(QStringLiteral("_rels/.rels"),
                Relationships(
                    {{QStringLiteral("rId1"), QStringLiteral("officeDocument"), QStringLiteral("word/document.xml")},
                     {QStringLiteral("rId2"),
                      QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/"
                                     "metadata/core-properties"),
                      QStringLiteral("docProps/core.xml")}}));
        zip.Add(QStringLiteral("docProps/core.xml"), CoreProperties(title));
        zip.Add(QStringLiteral("word/document.xml"), body_.xml.Finish());
        // The ids rStyles and rFonts are fixed. The header and footer ids for n = 1..count match
        // the ids WriteSection put in each section, and the body's rImg ids follow them.
        QList<Relationship> rels{
            {QStringLiteral("rStyles"), QStringLiteral("styles"), QStringLiteral("styles.xml")},
            {QStringLiteral("rFonts"), QStringLiteral("fontTable"), QStringLiteral("fontTable.xml")}};
        for (int n = 1; n <= headers_.size(); ++n) {
            rels.append({HeaderId(n), QStringLiteral("header"), QStringLiteral("header%1.xml").arg(n)});
            rels.append({FooterId(n), QStringLiteral("footer"), QStringLiteral("footer%1.xml").arg(n)});
        }
        zip.Add(QStringLiteral("word/_rels/document.xml.rels"), Relationships(rels + Pictures(body_)));
        zip.Add(QStringLiteral("word/styles.xml"), Styles());
        zip.Add(QStringLiteral("word/fontTable.xml"), FontTable());
        // headers_ and footers_ grow together in WriteReport, so index i is header i+1 and footer
        // i+1.
        for (int i = 0; i < headers_.size(); ++i) {
            AddPart(zip, QStringLiteral("header%1.xml").arg(i + 1), headers_[i]);
            AddPart(zip, QStringLiteral("footer%1.xml").arg(i + 1), footers_[i]);
        }
        // Pictures collected from the body, headers and footers are stored under word/, the folder
        // that the picture targets are resolved against.
        for (const auto &[name, bytes] : media_.Files())
            zip.Add(QStringLiteral("word/") + name, bytes);
        return zip.Finish(&docx, error);
    }

private:
    // The relationship ids of report n's (1-based) page header and footer.
    static QString HeaderId(int n) { return QStringLiteral("rHeader%1").arg(n); }
    static QString FooterId(int n) { return QStringLiteral("rFooter%1").arg(n); }

    // A part without pictures gets no .rels file beside it.
    void AddPart(ZipArchive &zip, const QString &name, Part &part)
    {
        zip.Add(QStringLiteral("word/") + name, part.xml.Finish());
        if (!part.images.isEmpty())
            zip.Add(QStringLiteral("word/_rels/") + name + QStringLiteral(".rels"), Relationships(Pictures(part)));
    }

    // Writes one report into the shared body, then its page header and footer parts, then ends its
    // section. The first record, or null when there is none, fills the report header, column
    // header, report footer and page bands. Three records give a column header group plus three
    // Record groups.
    void WriteReport(const Document &doc, int index, bool last)
    {
        const Template &tpl = doc.source->tpl;
        const QList<QStringList> &records = doc.source->records;
        const QStringList *first = records.isEmpty() ? nullptr : &records.first();
        templates_.append(&tpl);
        // With several reports, each section restarts its numbering at 1, so the page-count field
        // must count only this section's pages; a lone report can use the whole document's count.
        BandContext context{tpl, media_, drawings_, docs_.size() > 1 ? "SECTIONPAGES" : "NUMPAGES"};
        XmlWriter &xml = body_.xml;

        bool table_before = false;
        if (!tpl.reportHeader.grid.rows.isEmpty()) {
            WriteTable(body_, context, {{&tpl.reportHeader.grid, first, RowGroup::Role::Plain}});
            WriteSpacer(xml, tpl.reportHeader.spaceMm);
        }
        if (tpl.detail.present) {
            QList<RowGroup> rows{{&tpl.detail.columnHeader, first, RowGroup::Role::ColumnHeader}};
            for (const QStringList &record : records)
                rows.append({&tpl.detail.record, &record, RowGroup::Role::Record});
            WriteTable(body_, context, rows);
            table_before = true;
        }
        if (!tpl.reportFooter.grid.rows.isEmpty()) {
            // After a detail table, a spacer paragraph is always written, even at zero height, so
            // the footer table never directly follows it. Without a detail table, the spacer is
            // written only for a positive space.
            if (table_before || tpl.reportFooter.spaceMm > 0)
                WriteSpacer(xml, tpl.reportFooter.spaceMm);
            WriteTable(body_, context, {{&tpl.reportFooter.grid, first, RowGroup::Role::Plain}});
        }

        // One header and one footer part per report, in report order, which the HeaderId/FooterId
        // numbering and Write's part names rely on.
        headers_.append(Part{});
        footers_.append(Part{});
        WriteHeaderPart(headers_.last(), "w:hdr", tpl.pageHeader.grid, first, context);
        WriteHeaderPart(footers_.last(), "w:ftr", tpl.pageFooter.grid, first, context);

        const int n = index + 1;
        const auto section = [&] { WriteSection(xml, doc, HeaderId(n), FooterId(n)); };
        // The last section's properties sit directly in w:body after its last paragraph, while
        // earlier sections carry theirs inside the paragraph that ends them. For that reason
        // WriteSpacer gets the callback that writes them.
        if (last) {
            WriteSpacer(xml, 0);
            section();
        } else {
            WriteSpacer(xml, 0, section); // the section ends with this paragraph
        }
    }

    // Both parts are written even for an empty grid, because every section references both ids;
    // the part ends with an empty paragraph after its table.
    static void WriteHeaderPart(Part &part, const char *root, const GridDef &grid, const QStringList *values,
                                BandContext &context)
    {
        StartRoot(part.xml, root);
        WriteTable(part, context, {{&grid, values, RowGroup::Role::Plain}});
        WriteSpacer(part.xml, 0);
        part.xml.End();
    }

    // Paper and margins from the template; the page header starts at the top
    // margin and the body below it and its space, as on the laid-out pages.
    static void WriteSection(XmlWriter &xml, const Document &doc, const QString &header_id, const QString &footer_id)
    {
        const Template &tpl = doc.source->tpl;
        const QSizeF paper = tpl.paper.SizeMm();
        const QMarginsF &m = tpl.paper.marginsMm;
        const double header = BandExtentMm(doc, BandKind::PageHeader);
        const double footer = BandExtentMm(doc, BandKind::PageFooter);
        // A header band ending 30 mm from the top, with a 5 mm header space, gives a 35 mm top
        // margin, so the body starts where it did on the laid-out pages. With no header band, the
        // template's margin is used. The bottom works the same way from the footer.
        const double top = header > 0 ? header + tpl.pageHeader.spaceMm : m.top();
        const double bottom = footer > 0 ? footer + tpl.pageFooter.spaceMm : m.bottom();
        xml.Start("w:sectPr");
        xml.Empty("w:headerReference", {{"w:type", "default"}, {"r:id", header_id}});
        xml.Empty("w:footerReference", {{"w:type", "default"}, {"r:id", footer_id}});
        xml.Empty("w:type", {{"w:val", "nextPage"}});
        xml.Start("w:pgSz").Attribute("w:w", Twips(paper.width())).Attribute("w:h", Twips(paper.height()));
        if (tpl.paper.orientation == QPageLayout::Landscape)
            xml.Attribute("w:orient", "landscape");
        xml.End();
        // w:header and w:footer place the header and footer parts at the template margins from the
        // paper edge, while w:top and w:bottom keep the body clear of them.
        xml.Empty("w:pgMar", {{"w:top", QString::number(Twips(top))},
                              {"w:right", QString::number(Twips(m.right()))},
                              {"w:bottom", QString::number(Twips(bottom))},
                              {"w:left", QString::number(Twips(m.left()))},
                              {"w:header", QString::number(Twips(m.top()))},
                              {"w:footer", QString::number(Twips(m.bottom()))},
                              {"w:gutter", "0"}});
        // Each section's page numbers restart at 1, matching a page-count field that counts only
        // its own section.
        xml.Empty("w:pgNumType", {{"w:start", "1"}});
        xml.End();
    }

    // The header1..n and footer1..n overrides must match the parts Write adds, so headers_ has to
    // be filled before this runs.
    QByteArray ContentTypes() const
    {
        XmlWriter xml;
        xml.Start("Types").Attribute("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
        xml.Empty("Default",
                  {{"Extension", "rels"}, {"ContentType", "application/vnd.openxmlformats-package.relationships+xml"}});
        xml.Empty("Default", {{"Extension", "xml"}, {"ContentType", "application/xml"}});
        xml.Empty("Default", {{"Extension", "png"}, {"ContentType", "image/png"}});
        const auto part = [&](const QString &name, const QString &type) {
            xml.Empty("Override", {{"PartName", name}, {"ContentType", type}});
        };
        part(QStringLiteral("/word/document.xml"), kWordType + QStringLiteral("document.main+xml"));
        part(QStringLiteral("/word/styles.xml"), kWordType + QStringLiteral("styles+xml"));
        part(QStringLiteral("/word/fontTable.xml"), kWordType + QStringLiteral("fontTable+xml"));
        for (int i = 1; i <= headers_.size(); ++i) {
            part(QStringLiteral("/word/header%1.xml").arg(i), kWordType + QStringLiteral("header+xml"));
            part(QStringLiteral("/word/footer%1.xml").arg(i), kWordType + QStringLiteral("footer+xml"));
        }
        part(QStringLiteral("/docProps/core.xml"),
             QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
        return xml.Finish();
    }

    static QByteArray CoreProperties(const QString &title)
    {
        XmlWriter xml;
        xml.Start("cp:coreProperties")
            .Attribute("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties")
            .Attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
        xml.Start("dc:title").Text(title).End();
        xml.Start("dc:creator").Text(QStringLiteral("回弹仪")).End();
        return xml.Finish();
    }

    // Every family the reports name, each declared as a Chinese (GB 2312)
    // face, so that a word processor without it picks a Chinese substitute.
    QStringList Families() const
    {
        // Families are collected in first-seen order across templates and repeats are skipped, so
        // the first entry is the first face ReportFaces gives for the first report's first font.
        QStringList families;
        for (const Template *tpl : templates_) {
            for (const FontDef &font : tpl->fonts) {
                for (const QString &family : ReportFaces(font)) {
                    if (!families.contains(family))
                        families.append(family);
                }
            }
        }
        return families;
    }

    QByteArray FontTable() const
    {
        XmlWriter xml;
        xml.Start("w:fonts").Attribute("xmlns:w", kMainNs);
        for (const QString &family : Families()) {
            xml.Start("w:font").Attribute("w:name", family);
            // Every declared face gets the same alternate name, character set, family class and
            // pitch, whatever the font.
            xml.Empty("w:altName", {{"w:val", QStringLiteral("黑体")}});
            xml.Empty("w:charset", {{"w:val", "86"}});
            xml.Empty("w:family", {{"w:val", "swiss"}});
            xml.Empty("w:pitch", {{"w:val", "variable"}});
            xml.End();
        }
        return xml.Finish();
    }

    // Single spacing without space between paragraphs, text in the first
    // report's default family unless a run names its own.
    QByteArray Styles() const
    {
        // Falls back to the first built-in family when no template names any.
        const QString family = Families().value(0, QString::fromLatin1(kReportFamilies[0]));
        XmlWriter xml;
        xml.Start("w:styles").Attribute("xmlns:w", kMainNs);
        xml.Start("w:docDefaults").Start("w:rPrDefault").Start("w:rPr");
        xml.Empty("w:rFonts", {{"w:ascii", family}, {"w:hAnsi", family}, {"w:eastAsia", family}, {"w:cs", family}});
        // w:sz counts half-points, so 21 makes the default text 10.5 pt.
        xml.Empty("w:sz", {{"w:val", "21"}}).Empty("w:szCs", {{"w:val", "21"}});
        xml.Empty("w:lang", {{"w:val", "zh-CN"}, {"w:eastAsia", "zh-CN"}});
        xml.End().End().Start("w:pPrDefault").Start("w:pPr");
        // No extra space between Chinese and Latin letters or digits: the
        // laid-out pages have none.
        xml.Empty("w:autoSpaceDE", {{"w:val", "0"}}).Empty("w:autoSpaceDN", {{"w:val", "0"}});
        xml.Empty("w:spacing", {{"w:before", "0"}, {"w:after", "0"}, {"w:line", "240"}, {"w:lineRule", "auto"}});
        xml.End().End().End(); // w:pPr, w:pPrDefault, w:docDefaults
        // The default paragraph and table styles are declared, so paragraphs and tables that name
        // no style use the defaults above.
        xml.Start("w:style")
            .Attribute("w:type", "paragraph")
            .Attribute("w:default", "1")
            .Attribute("w:styleId", "Normal");
        xml.Empty("w:name", {{"w:val", "Normal"}}).End();
        xml.Start("w:style")
            .Attribute("w:type", "table")
            .Attribute("w:default", "1")
            .Attribute("w:styleId", "TableNormal");
        xml.Empty("w:name", {{"w:val", "Normal Table"}}).End();
        return xml.Finish();
    }

    // Borrowed from Render's caller; the writer must not outlive this list.
    const QList<std::shared_ptr<const Document>> &docs_;
    Part body_;
    QList<Part> headers_;
    QList<Part> footers_;
    // Templates in report order, read by Families once every report is written.
    QList<const Template *> templates_;
    // One picture store for the body, headers and footers, handed to each report's BandContext.
    MediaStore media_;
    int drawings_ = 0;
};

} // namespace

// Null documents are skipped, so DocumentCount counts only real ones.
void DocxBook::Append(std::shared_ptr<const Document> doc)
{
    if (doc)
        docs_.append(std::move(doc));
}

// Checks happen before anything is built, because BookWriter dereferences each document's source.
// An empty book, or any document without a source, fails with a Chinese message and leaves docx
// untouched.
bool DocxBook::Render(QByteArray &docx, QString *error) const
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (docs_.isEmpty())
        return fail(QStringLiteral("没有可以写入 Word 文档的报表"));
    for (const auto &doc : docs_) {
        if (!doc->source)
            return fail(QStringLiteral("报表“%1”没有生成，不能写入 Word 文档").arg(doc->title));
    }
    // A title set on the book wins; otherwise the first report's title becomes dc:title.
    const QString title = title_.isEmpty() ? docs_.first()->title : title_;
    return BookWriter(docs_).Write(title, docx, error);
}

bool RenderDocumentDocx(const Document &doc, QByteArray &docx, QString *error)
{
    // A one-report book over the caller's document, borrowed without a copy and released when the
    // book goes at the end of this call.
    DocxBook book;
    book.Append(Borrow(doc));
    return book.Render(docx, error);
}

} // namespace rebound::report::docx
