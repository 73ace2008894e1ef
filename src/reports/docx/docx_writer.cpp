/*
 * Streams laid-out reports into a .docx archive written to an anonymous temporary file. A
 * DocxWriter is given the report count up front, takes each document through Add and closes with
 * Finish; its State holds the open archive, the first failure's reason and what the reports
 * gathered. The first Add writes the content types, package relationships and core properties and
 * leaves word/document.xml open. Body XML is drained into that entry while header and footer parts
 * wait in a second temporary file. Finish ends the body, adds relationships, styles and fonts,
 * copies the waiting parts in and adds the pictures.
 */
#include "reports/docx/docx_writer.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/io/atomic_write.h"
#include "core/system/error_text.h"
#include "core/system/system.h"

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
// Prefixes completed at each use, such as kRelType + "header" or kWordType + "styles+xml".
const QString kRelType = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kWordType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

void StartRoot(XmlWriter &xml, const char *name)
{
    // Declares the w, r and wp prefixes once on a part's root for everything written inside it.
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
        // used whole.
        const QString type = r.type.startsWith(QLatin1String("http:")) ? r.type : kRelType + r.type;
        xml.Empty("Relationship", {{"Id", r.id}, {"Type", type}, {"Target", r.target}});
    }
    return xml.Finish();
}

// A part's pictures: "rImg<n>" for its n-th (Part::ImageRelationship).
QList<Relationship> Pictures(const Part &part)
{
    QList<Relationship> pictures;
    // Ids count from 1 in part.images order, per part, so the body and a header can each have an
    // rImg1.
    for (int i = 0; i < part.images.size(); ++i)
        pictures.append({QStringLiteral("rImg%1").arg(i + 1), QStringLiteral("image"), part.images[i]});
    return pictures;
}

// Where a page header or footer band ends on the laid-out first page, from
// the page's edge: the word processor's body starts and ends there too.
double BandExtentMm(const Document &doc, BandKind kind)
{
    // Zero means "no band" to WriteSection, which then uses the template margin.
    if (doc.pages.isEmpty())
        return 0;
    double extent = 0;
    const double height = doc.pageSize.height();
    // Only the first page is measured.
    for (const PageCell &cell : doc.pages.first().cells) {
        // A header reaches down to its lowest cell bottom, while a footer reaches up from the
        // bottom edge: on a page 297 units high, a footer cell with its top at 280 gives 17.
        if (cell.band == kind)
            extent = std::max(extent, kind == BandKind::PageHeader ? cell.rect.bottom() : height - cell.rect.top());
    }
    return UnitsToMm(extent);
}

// The relationship ids of report n's (1-based) page header and footer.
QString HeaderId(int n)
{
    return QStringLiteral("rHeader%1").arg(n);
}

QString FooterId(int n)
{
    return QStringLiteral("rFooter%1").arg(n);
}

// Both parts are written for every report, even from an empty grid, because ContentTypes declared
// them and each section references both ids.
void WriteHeaderPart(Part &part, const char *root, const GridDef &grid, const QStringList *values, BandContext &context)
{
    StartRoot(part.xml, root);
    WriteTable(part, context, {{&grid, values, RowGroup::Role::Plain}});
    WriteSpacer(part.xml, 0);
    part.xml.End();
}

// Paper and margins from the template; the page header starts at the top
// margin and the body below it and its space, as on the laid-out pages.
void WriteSection(XmlWriter &xml, const Document &doc, const QString &header_id, const QString &footer_id)
{
    const Template &tpl = doc.source->tpl;
    const QSizeF paper = tpl.paper.SizeMm();
    const QMarginsF &m = tpl.paper.marginsMm;
    const double header = BandExtentMm(doc, BandKind::PageHeader);
    const double footer = BandExtentMm(doc, BandKind::PageFooter);
    // A header band ending 30 mm down, with a 5 mm space, gives a 35 mm top margin; with no band,
    // the template margin is used. The bottom works the same way.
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
    // w:header and w:footer put the header and footer parts at the template margins, while w:top
    // and w:bottom keep the body clear of them.
    xml.Empty("w:pgMar", {{"w:top", QString::number(Twips(top))},
                          {"w:right", QString::number(Twips(m.right()))},
                          {"w:bottom", QString::number(Twips(bottom))},
                          {"w:left", QString::number(Twips(m.left()))},
                          {"w:header", QString::number(Twips(m.top()))},
                          {"w:footer", QString::number(Twips(m.bottom()))},
                          {"w:gutter", "0"}});
    // Page numbers restart at 1 in each report's section.
    xml.Empty("w:pgNumType", {{"w:start", "1"}});
    xml.End();
}

// Written before any report, from the promised count, which is why Finish refuses to go on when a
// different number of reports was added.
QByteArray ContentTypes(int report_count)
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
    for (int i = 1; i <= report_count; ++i) {
        part(QStringLiteral("/word/header%1.xml").arg(i), kWordType + QStringLiteral("header+xml"));
        part(QStringLiteral("/word/footer%1.xml").arg(i), kWordType + QStringLiteral("footer+xml"));
    }
    part(QStringLiteral("/docProps/core.xml"),
         QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    return xml.Finish();
}

QByteArray CoreProperties(const QString &title)
{
    XmlWriter xml;
    xml.Start("cp:coreProperties")
        .Attribute("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties")
        .Attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    xml.Start("dc:title").Text(title).End();
    xml.Start("dc:creator").Text(QStringLiteral("回弹仪")).End();
    return xml.Finish();
}

QByteArray FontTable(const QStringList &families)
{
    XmlWriter xml;
    xml.Start("w:fonts").Attribute("xmlns:w", kMainNs);
    for (const QString &family : families) {
        xml.Start("w:font").Attribute("w:name", family);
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
QByteArray Styles(const QStringList &families)
{
    // Falls back to the first built-in family when no template names any.
    const QString family = families.value(0, QString::fromLatin1(kReportFamilies[0]));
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
    // Declaring the default paragraph and table styles lets unstyled paragraphs and tables use the
    // defaults above.
    xml.Start("w:style").Attribute("w:type", "paragraph").Attribute("w:default", "1").Attribute("w:styleId", "Normal");
    xml.Empty("w:name", {{"w:val", "Normal"}}).End();
    xml.Start("w:style").Attribute("w:type", "table").Attribute("w:default", "1").Attribute("w:styleId", "TableNormal");
    xml.Empty("w:name", {{"w:val", "Normal Table"}}).End();
    return xml.Finish();
}

// Writes `size` bytes at the end of `fd`; 0, else the system's error number.
int Append(int fd, const char *data, qint64 size)
{
    // Retries short writes until all size bytes are written. A size of 0 writes nothing and
    // returns 0, which Spool relies on for parts without pictures.
    for (qint64 done = 0; done < size;) {
        const long n = sys::Write(fd, data + done, static_cast<std::size_t>(size - done));
        // A write that returns 0 is reported as EIO so the loop cannot spin; a negative return
        // gives errno.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// Where a page header or footer part waits for the end of the document: its
// XML, then its relationships (empty without pictures).
struct Spooled {
    // Where the part's XML starts in the spool.
    qint64 offset = 0;
    qint64 size = 0;
    // Length of the relationships that directly follow the XML; 0 without pictures.
    qint64 relationships = 0;
};

QString WriteFailure(int error)
{
    return QStringLiteral("无法生成 Word 文档：写入临时文件出错：") + QString::fromStdString(SystemErrorText(error));
}

} // namespace

// Everything one DocxWriter needs between calls; once failed or finished is set, no later call
// writes anything.
struct DocxWriter::State {
    State(int report_count, const QString &document_title) : count(report_count), title(document_title) {}
    ~State()
    {
        // The archive goes first, while the descriptor it writes to is still open; after that both
        // descriptors are closed, so File's descriptor is usable only while the writer lives.
        zip.reset();
        for (const int fd : {file, spool}) {
            if (fd >= 0)
                sys::Close(fd);
        }
    }

    bool Fail(const QString &why)
    {
        // Keeps only the first reason, and always returns false so that callers can return
        // Fail(...) directly.
        if (!failed) {
            failed = true;
            reason = why;
        }
        return false;
    }

    // Gives up with the archive's own reason.
    bool ZipFailed()
    {
        QString why;
        // The archive is finished only to read its reason; failed is then set, so nothing writes
        // to it again.
        zip->Finish(&why);
        return Fail(why);
    }

    // The parts that come before the body, which then stays open.
    bool Start(const QString &first_title)
    {
        // The spool is opened only when the archive file was, so the one check of spool covers
        // both, and errno comes from whichever call failed.
        file = OpenAnonymousTemporary();
        if (file >= 0)
            spool = OpenAnonymousTemporary();
        if (spool < 0) {
            return Fail(QStringLiteral("无法生成 Word 文档：无法创建临时文件：") +
                        QString::fromStdString(SystemErrorText(errno)));
        }
        zip = std::make_unique<ZipArchive>(file);
        // The title falls back to the first report's. Begin then opens document.xml, which stays
        // open through every Add until Finish.
        const bool ok =
            zip->Add(QStringLiteral("[Content_Types].xml"), ContentTypes(count)) &&
            zip->Add(QStringLiteral("_rels/.rels"),
                     Relationships({{QStringLiteral("rId1"), QStringLiteral("officeDocument"),
                                     QStringLiteral("word/document.xml")},
                                    {QStringLiteral("rId2"),
                                     QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/"
                                                    "metadata/core-properties"),
                                     QStringLiteral("docProps/core.xml")}})) &&
            zip->Add(QStringLiteral("docProps/core.xml"), CoreProperties(title.isEmpty() ? first_title : title)) &&
            zip->Begin(QStringLiteral("word/document.xml"));
        if (!ok)
            return ZipFailed();
        StartRoot(body.xml, "w:document");
        body.xml.Start("w:body");
        // A report of many records (the unit report of a large project)
        // goes out while it is written, too.
        body.xml.SetDrain(1 << 20, [this](const QByteArray &xml) { Flush(xml); });
        return true;
    }

    // The body's XML written so far goes into the archive.
    bool Flush(const QByteArray &xml) { return zip->Write(xml.constData(), xml.size()) || ZipFailed(); }

    // Collects the report's font families, writes its bands into the body, spools its page header
    // and footer, ends its section and flushes the body written so far.
    bool Add(const Document &doc)
    {
        const Template &tpl = doc.source->tpl;
        const QList<QStringList> &records = doc.source->records;
        const QStringList *first = records.isEmpty() ? nullptr : &records.first();
        for (const FontDef &font : tpl.fonts) {
            for (const QString &family : ReportFaces(font)) {
                if (!families.contains(family))
                    families.append(family);
            }
        }
        // The total shown by page-count fields: with pageTotal 0 and 12 laid-out pages, the text
        // is "12".
        const int pages = doc.pageTotal > 0 ? doc.pageTotal : doc.PageCount();
        // With several reports, each section restarts its numbering, so the field must count only
        // this section's pages.
        BandContext context{tpl, media, drawings, count > 1 ? "SECTIONPAGES" : "NUMPAGES", QString::number(pages)};
        XmlWriter &xml = body.xml;

        bool table_before = false;
        if (!tpl.reportHeader.grid.rows.isEmpty()) {
            WriteTable(body, context, {{&tpl.reportHeader.grid, first, RowGroup::Role::Plain}});
            WriteSpacer(xml, tpl.reportHeader.spaceMm);
        }
        if (tpl.detail.present) {
            // Three records give a column header group plus three Record groups, the first record
            // also filling the column header.
            QList<RowGroup> rows{{&tpl.detail.columnHeader, first, RowGroup::Role::ColumnHeader}};
            for (const QStringList &record : records)
                rows.append({&tpl.detail.record, &record, RowGroup::Role::Record});
            WriteTable(body, context, rows);
            table_before = true;
        }
        if (!tpl.reportFooter.grid.rows.isEmpty()) {
            // After a detail table, a spacer is always written, even at zero height; without one,
            // only for a positive space.
            if (table_before || tpl.reportFooter.spaceMm > 0)
                WriteSpacer(xml, tpl.reportFooter.spaceMm);
            WriteTable(body, context, {{&tpl.reportFooter.grid, first, RowGroup::Role::Plain}});
        }

        Part header;
        Part footer;
        WriteHeaderPart(header, "w:hdr", tpl.pageHeader.grid, first, context);
        WriteHeaderPart(footer, "w:ftr", tpl.pageFooter.grid, first, context);
        // Header before footer, which Finish's even and odd indexes rely on.
        if (!Spool(header) || !Spool(footer))
            return false;

        // The report whose number equals the promised count puts its section properties directly
        // in w:body; the others end theirs in a paragraph.
        const int n = ++added;
        const auto section = [&] { WriteSection(xml, doc, HeaderId(n), FooterId(n)); };
        if (n == count) {
            WriteSpacer(xml, 0);
            section();
        } else {
            WriteSpacer(xml, 0, section); // the section ends with this paragraph
        }
        // Take hands over the buffered body without ending it; the !failed check also catches a
        // drain that failed earlier in this report.
        return Flush(xml.Take()) && !failed;
    }

    // Appends a part's XML and then its relationships to the spool. A 3000-byte header without
    // pictures at offset 0 gives {0, 3000, 0}. A following 2500-byte footer with 400 bytes of
    // relationships gives {3000, 2500, 400}, which leaves spooled at 5900.
    bool Spool(Part &part)
    {
        const QByteArray xml = part.xml.Finish();
        const QByteArray relationships = part.images.isEmpty() ? QByteArray() : Relationships(Pictures(part));
        int error = Append(spool, xml.constData(), xml.size());
        if (error == 0)
            error = Append(spool, relationships.constData(), relationships.size());
        if (error != 0)
            return Fail(WriteFailure(error));
        parts.push_back({spooled, xml.size(), relationships.size()});
        spooled += xml.size() + relationships.size();
        return true;
    }

    // An entry of the archive from the spool, in pieces.
    bool Unspool(const QString &name, qint64 offset, qint64 size, QByteArray &buffer)
    {
        // The spool is read by position, so the reads do not depend on its file offset, which
        // Append left at the end.
        if (!zip->Begin(name))
            return ZipFailed();
        for (qint64 done = 0; done < size;) {
            // Reads at most one buffer per call, so a part of 2.5 MiB takes three reads of the 1
            // MiB buffer.
            const long n =
                sys::ReadAt(spool, buffer.data(), static_cast<std::size_t>(std::min(size - done, buffer.size())),
                            static_cast<std::uint64_t>(offset + done));
            // A read of 0 before the end counts as EIO.
            if (n <= 0)
                return Fail(WriteFailure(n < 0 ? errno : EIO));
            if (!zip->Write(buffer.constData(), n))
                return ZipFailed();
            done += n;
        }
        // Ending the entry can fail too, with the archive's reason.
        return zip->End() || ZipFailed();
    }

    bool Finish()
    {
        // With no report added, Start never ran and there is no archive. With fewer than count,
        // declared header and footer parts would be missing.
        if (added == 0)
            return Fail(QStringLiteral("没有可以写入 Word 文档的报表"));
        if (added != count)
            return Fail(QStringLiteral("无法生成 Word 文档：只写入了 %1 份报表，应有 %2 份").arg(added).arg(count));
        // The rest of the body XML goes in, then the document.xml entry is closed, so the other
        // entries can follow.
        if (!Flush(body.xml.Finish()))
            return false;
        if (!zip->End())
            return ZipFailed();
        // Header and footer ids for n = 1..count match those each section references; the body's
        // rImg ids follow them.
        QList<Relationship> rels{
            {QStringLiteral("rStyles"), QStringLiteral("styles"), QStringLiteral("styles.xml")},
            {QStringLiteral("rFonts"), QStringLiteral("fontTable"), QStringLiteral("fontTable.xml")}};
        for (int n = 1; n <= count; ++n) {
            rels.append({HeaderId(n), QStringLiteral("header"), QStringLiteral("header%1.xml").arg(n)});
            rels.append({FooterId(n), QStringLiteral("footer"), QStringLiteral("footer%1.xml").arg(n)});
        }
        if (!zip->Add(QStringLiteral("word/_rels/document.xml.rels"), Relationships(rels + Pictures(body))) ||
            !zip->Add(QStringLiteral("word/styles.xml"), Styles(families)) ||
            !zip->Add(QStringLiteral("word/fontTable.xml"), FontTable(families)))
            return ZipFailed();
        // One 1 MiB buffer serves every copy out of the spool.
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // parts runs header1, footer1, header2 and so on: an even i is a header, an odd i a
            // footer, and i / 2 + 1 is the report, so i = 3 gives footer2.xml.
            const QString name = QString::fromLatin1(i % 2 == 0 ? "header%1.xml" : "footer%1.xml").arg(i / 2 + 1);
            const Spooled &part = parts[i];
            if (!Unspool(QStringLiteral("word/") + name, part.offset, part.size, buffer))
                return false;
            // A .rels entry is written only for a part whose relationships were spooled.
            if (part.relationships > 0 && !Unspool(QStringLiteral("word/_rels/") + name + QStringLiteral(".rels"),
                                                   part.offset + part.size, part.relationships, buffer))
                return false;
        }
        // Pictures from the body, headers and footers go under word/, the folder their targets are
        // resolved against.
        for (const auto &[name, bytes] : media.Files()) {
            if (!zip->Add(QStringLiteral("word/") + name, bytes))
                return ZipFailed();
        }
        QString why;
        if (!zip->Finish(&why))
            return Fail(why);
        return true;
    }

    // The number of reports promised to the constructor; it fixes the declared parts and which Add
    // closes the body.
    const int count;
    // An empty title means the first report's title is used.
    const QString title;
    int added = 0;
    // Descriptor of the archive's temporary file, -1 until the first Add opens it.
    int file = -1;
    int spool = -1;
    // Bytes appended to the spool so far, which is also the next part's offset.
    qint64 spooled = 0;
    std::unique_ptr<ZipArchive> zip;
    Part body;
    MediaStore media;
    int drawings = 0;
    QStringList families;       // every family the reports name, in order
    std::vector<Spooled> parts; // header1, footer1, header2, …
    // Set by Fail; it stops every later Add and Finish.
    bool failed = false;
    bool finished = false;
    QString reason;
};

// Nothing is opened until the first Add.
DocxWriter::DocxWriter(int report_count, const QString &title) : state_(std::make_unique<State>(report_count, title)) {}

DocxWriter::~DocxWriter() = default;

bool DocxWriter::Add(const Document &doc, QString *error)
{
    State &s = *state_;
    // Refuses after a failure or a Finish, for a document without a source, and beyond the
    // promised count; the first document also starts the archive.
    const bool ok = [&] {
        if (s.failed || s.finished)
            return false;
        if (!doc.source)
            return s.Fail(QStringLiteral("报表“%1”没有生成，不能写入 Word 文档").arg(doc.title));
        if (s.added >= s.count)
            return s.Fail(QStringLiteral("无法生成 Word 文档：报表多于 %1 份").arg(s.count));
        if (s.added == 0 && !s.Start(doc.title))
            return false;
        return s.Add(doc);
    }();
    // Copies the recorded reason; a refusal after a successful Finish has none.
    if (!ok && error)
        *error = s.reason;
    return ok;
}

bool DocxWriter::Finish(QString *error)
{
    State &s = *state_;
    // Finish runs at most once: finished is set even on failure, so any later Add or Finish
    // returns false.
    const bool ok = !s.failed && !s.finished && s.Finish();
    s.finished = true;
    // The generic message covers a call where no reason was recorded, such as a second Finish
    // after success.
    if (!ok && error)
        *error = s.reason.isEmpty() ? QStringLiteral("无法生成 Word 文档") : s.reason;
    return ok;
}

// The writer owns this descriptor and closes it when destroyed, so the caller must use the archive
// before then.
int DocxWriter::File() const
{
    return state_->file;
}

} // namespace rebound::report::docx
