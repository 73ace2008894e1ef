/*
 * Writes a template's bands as WordprocessingML tables and gathers their pictures into a
 * MediaStore shared by the whole document. WriteTable hands its row groups to a TableWriter, which
 * opens one w:tbl at the first group that has rows and expands each group's cell texts once. It
 * then writes the rows cell by cell, merging spans and choosing a face for each character as the
 * laid-out pages do. Pictures pass through MediaStore::Add, which renders each image once per
 * size, and Part::ImageRelationship, which gives each distinct media name one id in its part;
 * BandContext's counter numbers the drawings across the document. WriteSpacer writes the
 * exact-height paragraphs that sit between tables.
 */
#include "reports/docx/docx_band.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "reports/engine/cell_text.h"
#include "reports/engine/grid_layout.h"
#include "reports/engine/report_font.h"
#include "reports/engine/units.h"

namespace rebound::report::docx {
namespace {

// Resolution for rendering vector pictures to PNG; MediaStore::Add turns it into 300 / 25.4 ≈
// 11.81 pixels per millimetre, so a 50 mm wide box becomes 591 pixels.
constexpr double kVectorDpi = 300;
// DrawingML extents are in EMU, 914400 per inch, which is 36000 per millimetre; a picture 40 mm
// wide is 1440000 EMU.
constexpr long long kEmuPerMm = 36000;
// Rows kept whole: at most this high, with cells of at most so many
// characters and line breaks.
constexpr double kShortRowMm = 60;
// Counted in UTF-16 code units of the expanded cell text, as QString::size reports them.
constexpr qsizetype kShortText = 300;
constexpr qsizetype kShortLines = 8;

// WordprocessingML colours are six hex digits without '#': "#1a2b3c" becomes "1A2B3C". HexRgb
// leaves alpha out.
QString Hex(const QColor &color)
{
    return color.name(QColor::HexRgb).mid(1).toUpper();
}

// Any alignment other than Center or Right is written as "left"; in VAlignName, anything but Top
// or Bottom is "center".
const char *AlignName(HAlign align)
{
    return align == HAlign::Center ? "center" : align == HAlign::Right ? "right" : "left";
}

const char *VAlignName(VAlign align)
{
    return align == VAlign::Top ? "top" : align == VAlign::Bottom ? "bottom" : "center";
}

// A grid's cells by row and column: which cell covers each place, -1 for none.
QList<QList<int>> Owners(const GridDef &grid)
{
    const int columns = static_cast<int>(grid.columnWidthsMm.size());
    QList<QList<int>> owners(grid.rows.size(), QList<int>(columns, -1));
    // Later cells overwrite earlier ones where spans overlap, so the highest index owns a shared
    // place; spans reaching past the grid's rows or columns are cut at its edge.
    for (int i = 0; i < grid.cells.size(); ++i) {
        const CellDef &c = grid.cells[i];
        for (int r = c.row; r < c.row + c.rowSpan && r < owners.size(); ++r) {
            for (int col = c.column; col < c.column + c.colSpan && col < columns; ++col)
                owners[r][col] = i;
        }
    }
    return owners;
}

// The table's column edges in twips, filling the width between the margins
// exactly as the laid-out pages do.
QList<long long> Edges(const GridDef &grid, double content_mm)
{
    // Widths are scaled so they fill content_mm: widths 20 and 60 over 160 mm give edges at 0, 40
    // and 160 mm. Each edge is converted from its running sum, so rounding never accumulates
    // across columns.
    const double total = std::accumulate(grid.columnWidthsMm.begin(), grid.columnWidthsMm.end(), 0.0);
    QList<long long> x{0};
    double sum = 0;
    for (double w : grid.columnWidthsMm) {
        sum += w;
        // When the widths sum to zero, every edge is 0.
        x.append(Twips(total > 0 ? sum * content_mm / total : 0));
    }
    return x;
}

// Writes the groups of one WriteTable call as a single w:tbl. edges_ holds the current group's
// column edges and texts_ its cells' expanded texts; both are replaced for each group.
class TableWriter {
public:
    TableWriter(Part &part, BandContext &context) : part_(part), xml_(part.xml), context_(context) {}

    void Write(const QList<RowGroup> &groups)
    {
        const PaperDef &paper = context_.tpl.paper;
        // The paper's width less its left and right margins: 210 mm with 25 mm margins on each
        // side gives 160 mm.
        const double content_mm = paper.SizeMm().width() - paper.marginsMm.left() - paper.marginsMm.right();
        bool started = false;
        for (const RowGroup &group : groups) {
            // Groups without a grid or rows are passed over. The table opens only at the first
            // group that has rows, so w:tblGrid takes that group's edges, and nothing at all is
            // written when no group has rows.
            if (!group.grid || group.grid->rows.isEmpty())
                continue;
            edges_ = Edges(*group.grid, content_mm);
            if (!started) {
                Begin();
                started = true;
            }
            WriteRows(group);
        }
        if (started)
            xml_.End(); // w:tbl
    }

private:
    // Fixed layout, zero indent and zero cell margins keep the word processor from refitting
    // columns to their content; the table's width is the last edge.
    void Begin()
    {
        xml_.Start("w:tbl").Start("w:tblPr");
        xml_.Empty("w:tblW", {{"w:w", QString::number(edges_.last())}, {"w:type", "dxa"}});
        xml_.Empty("w:tblInd", {{"w:w", "0"}, {"w:type", "dxa"}});
        xml_.Empty("w:tblLayout", {{"w:type", "fixed"}});
        xml_.Start("w:tblCellMar");
        for (const char *side : {"w:top", "w:left", "w:bottom", "w:right"})
            xml_.Empty(side, {{"w:w", "0"}, {"w:type", "dxa"}});
        xml_.End().End(); // w:tblCellMar, w:tblPr
        xml_.Start("w:tblGrid");
        // Each gridCol is the difference of two adjacent edges, so the columns sum exactly to the
        // table width.
        for (int i = 1; i < edges_.size(); ++i)
            xml_.Empty("w:gridCol", {{"w:w", QString::number(edges_[i] - edges_[i - 1])}});
        xml_.End();
    }

    void WriteRows(const RowGroup &group)
    {
        const GridDef &grid = *group.grid;
        // Each cell's text is expanded once per group into texts_, indexed like grid.cells, so
        // HiddenRows, Short and WriteCell all judge the same strings.
        texts_.clear();
        for (const CellDef &c : grid.cells)
            texts_.append(ExpandText(c.text, group.values, QStringLiteral("1"), QStringLiteral("1")));
        const QList<QList<int>> owners = Owners(grid);
        const QList<bool> hidden = HiddenRows(grid, texts_); // empty="hide", as on the laid-out pages
        // last is the last row that is not hidden (row 0 at the least). Record rows keep with the
        // next row only before it, so a record's final row does not bind it to the following
        // record.
        int last = static_cast<int>(grid.rows.size()) - 1;
        while (last > 0 && hidden[last])
            --last;
        for (int r = 0; r < grid.rows.size(); ++r) {
            if (hidden[r])
                continue;
            xml_.Start("w:tr").Start("w:trPr");
            // Only column header and record rows that Short accepts are kept from splitting; plain
            // rows may always break.
            if (group.role != RowGroup::Role::Plain && Short(grid, r))
                xml_.Empty("w:cantSplit");
            if (grid.rows[r].minHeightMm > 0) {
                xml_.Empty("w:trHeight",
                           {{"w:val", QString::number(Twips(grid.rows[r].minHeightMm))}, {"w:hRule", "atLeast"}});
            }
            if (group.role == RowGroup::Role::ColumnHeader)
                xml_.Empty("w:tblHeader");
            xml_.End(); // w:trPr
            const bool keep_next = group.role == RowGroup::Role::Record && r < last;
            // Walks the columns of the row. A place no cell covers gets an empty one-column cell;
            // a covered place writes its owner and jumps past the owner's span.
            for (int col = 0; col < owners[r].size();) {
                const int owner = owners[r][col];
                if (owner < 0) {
                    WriteEmptyCell(col);
                    ++col;
                    continue;
                }
                const CellDef &c = grid.cells[owner];
                // A cell spanning down from an earlier row is written again in each later row with
                // origin false, which continues the vertical merge.
                WriteCell(c, group.values, texts_[owner], r == c.row, keep_next);
                col = std::max(col + 1, c.column + c.colSpan);
            }
            xml_.End(); // w:tr
        }
    }

    // A row that surely fits on a page. Only such a row is kept from breaking
    // across pages: a word processor cuts off what does not fit of a row
    // that may not break.
    bool Short(const GridDef &grid, int row) const
    {
        // For example, a 40 mm row whose cells hold under 300 characters and 8 line breaks is kept
        // whole; a 70 mm row, or a cell with 9 breaks, may break.
        if (grid.rows[row].minHeightMm > kShortRowMm)
            return false;
        for (int i = 0; i < grid.cells.size(); ++i) {
            const CellDef &c = grid.cells[i];
            // Every cell covering the row counts, including spans that started in a row above it.
            if (c.row <= row && row < c.row + c.rowSpan &&
                (texts_[i].size() > kShortText || texts_[i].count(u'\n') > kShortLines ||
                 c.image.heightMm > kShortRowMm)) {
                return false;
            }
        }
        return true;
    }

    // The span's end is clamped to the last edge, so a span running past the grid stops at the
    // table's edge and one starting past it is zero wide.
    long long SpanWidth(int column, int span) const
    {
        const int last = std::min<int>(column + span, static_cast<int>(edges_.size()) - 1);
        return edges_[last] - edges_[std::min(column, last)];
    }

    void WriteEmptyCell(int column)
    {
        xml_.Start("w:tc").Start("w:tcPr");
        xml_.Empty("w:tcW", {{"w:w", QString::number(SpanWidth(column, 1))}, {"w:type", "dxa"}});
        // The empty w:p is needed because a table cell must contain at least one paragraph.
        xml_.End().Start("w:p").End().End();
    }

    // A cell, or (`origin` false) the place it covers in a later row.
    void WriteCell(const CellDef &c, const QStringList *values, const QString &text, bool origin, bool keep_next)
    {
        const CellStyle &style = c.style;
        // A cell hidden when empty whose text is blank keeps its width and place but is written
        // without borders or shading.
        const bool bare = style.hideEmpty && IsBlankCell(c, text);
        xml_.Start("w:tc").Start("w:tcPr");
        xml_.Empty("w:tcW", {{"w:w", QString::number(SpanWidth(c.column, c.colSpan))}, {"w:type", "dxa"}});
        if (c.colSpan > 1)
            xml_.Empty("w:gridSpan", {{"w:val", QString::number(c.colSpan)}});
        // The origin row restarts the vertical merge; each later row it covers continues it with a
        // bare w:vMerge.
        if (c.rowSpan > 1) {
            xml_.Start("w:vMerge");
            if (origin)
                xml_.Attribute("w:val", "restart");
            xml_.End();
        }
        if (!bare && style.borders.Any()) {
            // w:sz is in eighths of a point and is kept between 2 and 96: 0.5 pt gives 4, 0.1 pt
            // rises to 2, and 20 pt is capped at 96.
            const QString size = QString::number(std::clamp(std::lround(style.borderWidthPt * 8), 2L, 96L));
            xml_.Start("w:tcBorders");
            const std::pair<const char *, bool> sides[] = {{"w:top", style.borders.top},
                                                           {"w:left", style.borders.left},
                                                           {"w:bottom", style.borders.bottom},
                                                           {"w:right", style.borders.right}};
            for (const auto &[side, drawn] : sides) {
                if (drawn) {
                    xml_.Empty(
                        side,
                        {{"w:val", "single"}, {"w:sz", size}, {"w:space", "0"}, {"w:color", Hex(style.borderColor)}});
                }
            }
            xml_.End();
        }
        if (!bare && style.background.isValid())
            xml_.Empty("w:shd", {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", Hex(style.background)}});
        if (style.fit == Fit::Clip)
            xml_.Empty("w:noWrap");
        // Padding becomes the cell's own margins: the vertical padding on top and bottom, the
        // horizontal padding on left and right.
        const QString pad_v = QString::number(Twips(style.paddingVMm));
        const QString pad_h = QString::number(Twips(style.paddingHMm));
        xml_.Start("w:tcMar");
        xml_.Empty("w:top", {{"w:w", pad_v}, {"w:type", "dxa"}});
        xml_.Empty("w:left", {{"w:w", pad_h}, {"w:type", "dxa"}});
        xml_.Empty("w:bottom", {{"w:w", pad_v}, {"w:type", "dxa"}});
        xml_.Empty("w:right", {{"w:w", pad_h}, {"w:type", "dxa"}});
        xml_.End();
        xml_.Empty("w:vAlign", {{"w:val", VAlignName(style.valign)}});
        xml_.End(); // w:tcPr

        xml_.Start("w:p").Start("w:pPr");
        if (keep_next)
            xml_.Empty("w:keep_next");
        xml_.Empty("w:jc", {{"w:val", AlignName(style.align)}});
        xml_.End();
        // Only the origin row carries content. A picture index outside the template's images falls
        // back to writing the cell's text.
        if (origin && c.image.index >= 0 && c.image.index < context_.tpl.images.size()) {
            WritePicture(c);
        } else if (origin) {
            WriteText(c, values);
        }
        xml_.End().End(); // w:p, w:tc
    }

    void WriteText(const CellDef &c, const QStringList *values)
    {
        // Literal and field text gathers in pending and is flushed as runs before each page field,
        // so the fields land in place among the text. A field index outside values, or null
        // values, adds nothing.
        QString pending;
        for (const TextPiece &piece : c.text) {
            switch (piece.kind) {
            case TextPiece::Kind::Literal:
                pending += piece.literal;
                break;
            case TextPiece::Kind::Field:
                if (values && piece.field >= 0 && piece.field < values->size())
                    pending += values->at(piece.field);
                break;
            case TextPiece::Kind::PageNumber:
            case TextPiece::Kind::PageCount:
                WriteRuns(c, pending);
                pending.clear();
                if (piece.kind == TextPiece::Kind::PageNumber)
                    WriteField(c, "PAGE", QStringLiteral("1"));
                else
                    WriteField(c, context_.page_count, context_.pages);
                break;
            }
        }
        WriteRuns(c, pending);
    }

    // A page number or count the word processor fills in on every page,
    // storing `value`, the program's own: a suite that shows stored values
    // (LibreOffice does for a section's page count) shows the true one. A
    // header serves every page of its section, so the page number stores
    // the first page's; suites number pages themselves.
    void WriteField(const CellDef &c, const char *field, const QString &value)
    {
        // A simple field whose instruction reads, for example, " PAGE \* MERGEFORMAT "; its one
        // run holds the stored value in the font's first face.
        xml_.Start("w:fldSimple").Attribute("w:instr", QStringLiteral(" %1 \\* MERGEFORMAT ").arg(field));
        xml_.Start("w:r");
        WriteRunProperties(c, 0);
        xml_.Start("w:t").Text(value).End();
        xml_.End().End();
    }

    // The text in runs of one face each, the face the laid-out pages pick
    // for each character (a face that draws a character blank is passed over).
    void WriteRuns(const CellDef &c, const QString &text)
    {
        if (text.isEmpty())
            return;
        const QStringList faces = ReportFaces(Font(c));
        // Splits the text where the chosen face changes. Spaces and line breaks keep the current
        // face, so they join the run before them; leading ones join the first non-space
        // character's run, and text of spaces alone uses face 0. A surrogate pair counts as one
        // character. For "A中", where face 0 inks A and face 1 inks 中, "A" is written in face 0 and
        // "中" in face 1.
        qsizetype start = 0;
        int face = -1;
        for (qsizetype i = 0; i <= text.size();) {
            int next = face;
            qsizetype step = 1;
            if (i < text.size()) {
                char32_t ch = text[i].unicode();
                if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                    ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
                    step = 2;
                }
                if (ch != u'\n' && !QChar::isSpace(ch))
                    next = InkedFace(faces, ch);
            }
            if (i == text.size() || (next != face && face >= 0)) {
                WriteRun(c, text.mid(start, i - start), std::max(face, 0));
                start = i;
            }
            face = next;
            i += step;
        }
    }

    void WriteRun(const CellDef &c, const QString &text, int face)
    {
        if (text.isEmpty())
            return;
        xml_.Start("w:r");
        WriteRunProperties(c, face);
        // Line breaks inside the run become w:br elements; an empty line writes no w:t, so
        // consecutive breaks stay consecutive.
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                xml_.Empty("w:br");
            if (!lines[i].isEmpty())
                xml_.Start("w:t").Attribute("xml:space", "preserve").Text(lines[i]).End();
        }
        xml_.End();
    }

    const FontDef &Font(const CellDef &c) const
    {
        const QList<FontDef> &fonts = context_.tpl.fonts;
        // An out-of-range font index is clamped: a negative one takes the first font, a too large
        // one the last.
        return fonts[std::clamp<qsizetype>(c.style.font, 0, fonts.size() - 1)];
    }

    // The family named for Latin and East Asian text alike, so that a word
    // processor with the face prints what the pages show.
    void WriteRunProperties(const CellDef &c, int face)
    {
        const FontDef &font = Font(c);
        const QStringList faces = ReportFaces(font);
        // A face index outside the list falls back to the first face.
        const QString family = faces.value(face, faces.first());
        // w:sz counts half-points, so 10.5 pt is written as 21.
        const QString size = QString::number(std::lround(font.pointSize * 2));
        xml_.Start("w:rPr");
        xml_.Empty("w:rFonts", {{"w:ascii", family}, {"w:hAnsi", family}, {"w:eastAsia", family}, {"w:cs", family}});
        if (font.bold)
            xml_.Empty("w:b");
        if (font.italic)
            xml_.Empty("w:i");
        xml_.Empty("w:color", {{"w:val", Hex(c.style.color)}});
        xml_.Empty("w:sz", {{"w:val", size}});
        xml_.Empty("w:szCs", {{"w:val", size}});
        xml_.End();
    }

    // The picture at the size the laid-out pages give it: the template's
    // box, narrowed with its aspect kept to the cell's inner width.
    void WritePicture(const CellDef &c)
    {
        // The inner width is the spanned columns less both horizontal paddings, at least one
        // layout unit. A 60×40 mm picture in a 50 mm inner width shrinks by 50/60 to 50×33.3 mm; a
        // narrower picture is not enlarged.
        const double inner_mm =
            std::max(UnitsToMm(SpanWidth(c.column, c.colSpan)) - 2 * c.style.paddingHMm, UnitsToMm(1));
        QSizeF mm(c.image.widthMm, c.image.heightMm);
        if (mm.width() > inner_mm)
            mm *= inner_mm / mm.width();
        // The store returns one media name per image and size, and the part one relationship id
        // per media name, so a repeated picture reuses both.
        const QString relationship =
            part_.ImageRelationship(context_.media.Add(context_.tpl.images[c.image.index], mm));
        // Ids come from BandContext's shared counter, so every drawing in the document gets a
        // distinct id, which is also used in its name.
        const int id = ++context_.drawings;
        const QString cx = QString::number(std::llround(mm.width() * kEmuPerMm));
        const QString cy = QString::number(std::llround(mm.height() * kEmuPerMm));
        const QString name = QStringLiteral("图片 %1").arg(id);
        xml_.Start("w:r").Start("w:drawing").Start("wp:inline");
        for (const char *distance : {"distT", "distB", "distL", "distR"})
            xml_.Attribute(distance, "0");
        xml_.Empty("wp:extent", {{"cx", cx}, {"cy", cy}});
        xml_.Empty("wp:docPr", {{"id", QString::number(id)}, {"name", name}});
        xml_.Start("a:graphic").Attribute("xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main");
        xml_.Start("a:graphicData").Attribute("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
        xml_.Start("pic:pic").Attribute("xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
        xml_.Start("pic:nvPicPr").Empty("pic:cNvPr", {{"id", "0"}, {"name", name}}).Empty("pic:cNvPicPr").End();
        xml_.Start("pic:blipFill").Empty("a:blip", {{"r:embed", relationship}});
        xml_.Start("a:stretch").Empty("a:fillRect").End().End();
        xml_.Start("pic:spPr").Start("a:xfrm").Empty("a:off", {{"x", "0"}, {"y", "0"}});
        xml_.Empty("a:ext", {{"cx", cx}, {"cy", cy}}).End();
        xml_.Start("a:prstGeom").Attribute("prst", "rect").Empty("a:avLst").End().End();
        xml_.End().End().End().End().End().End(); // pic:pic … w:r
    }

    Part &part_;
    XmlWriter &xml_;
    BandContext &context_;
    QList<long long> edges_;
    QStringList texts_;
};

} // namespace

long long Twips(double mm)
{
    // Whole twips, rounded from the engine's layout units.
    return std::llround(MmToUnits(mm));
}

QString MediaStore::Add(const std::shared_ptr<const ReportImage> &shared, QSizeF size_mm)
{
    const ReportImage &image = *shared;
    // Only vector pictures get a pixel size from the box; raster ones keep the 1×1 placeholder
    // here and a key size of 0×0.
    QSize pixels(1, 1);
    if (image.IsVector()) {
        const double per_mm = kVectorDpi / 25.4;
        pixels =
            QSize(std::clamp(static_cast<int>(std::lround(size_mm.width() * per_mm)), 1, ReportImage::kMaxPixels),
                  std::clamp(static_cast<int>(std::lround(size_mm.height() * per_mm)), 1, ReportImage::kMaxPixels));
    }
    // The key is the image's address plus its rendered size. Every box showing one raster image
    // shares one file, while a vector image gets a file for each distinct pixel size. drawn_ keeps
    // the image alive so that its address cannot be taken by another image.
    const QString key = QStringLiteral("%1@%2x%3")
                            .arg(reinterpret_cast<quintptr>(&image))
                            .arg(image.IsVector() ? pixels.width() : 0)
                            .arg(image.IsVector() ? pixels.height() : 0);
    for (const auto &[drawn, name] : names_) {
        if (drawn == key)
            return name;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.Render(pixels).save(&buffer, "PNG");
    // Names follow the number of files stored, so the third new picture becomes media/image3.png.
    const QString name = QStringLiteral("media/image%1.png").arg(files_.size() + 1);
    files_.append({name, png});
    names_.append({key, name});
    drawn_.append(shared);
    return name;
}

QString Part::ImageRelationship(const QString &target)
{
    // Ids follow first use within the part: the first distinct target is rImg1, and a repeated
    // target gets its earlier id back.
    qsizetype index = images.indexOf(target);
    if (index < 0) {
        images.append(target);
        index = images.size() - 1;
    }
    return QStringLiteral("rImg%1").arg(index + 1);
}

void WriteTable(Part &part, BandContext &context, const QList<RowGroup> &groups)
{
    TableWriter(part, context).Write(groups);
}

void WriteSpacer(XmlWriter &xml, double height_mm, const std::function<void()> &section)
{
    // The paragraph's height is its exact line spacing, at least one twip: 5 mm gives 283 twips.
    // The run size of 2 half-points makes the paragraph mark 1 pt.
    const QString height = QString::number(std::max(Twips(height_mm), 1LL));
    xml.Start("w:p").Start("w:pPr");
    xml.Empty("w:spacing", {{"w:before", "0"}, {"w:after", "0"}, {"w:line", height}, {"w:lineRule", "exact"}});
    xml.Start("w:rPr").Empty("w:sz", {{"w:val", "2"}}).Empty("w:szCs", {{"w:val", "2"}}).End();
    // Section properties written inside w:pPr end a section at this paragraph.
    if (section)
        section();
    xml.End().End();
}

} // namespace rebound::report::docx
