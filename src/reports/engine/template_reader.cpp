/*
 * Parses a report template from XML bytes into a Template, and reports the first error with its
 * line, column and reason. Reader walks the document twice with one XmlCursor. Declarations
 * collects paper, fonts and fields and skips the bands. Body then reopens the data, reads the
 * bands and skips those declarations, so every font is known before any style attribute refers to
 * it. Each band or detail section gets a GridTarget, whose GridBuilder gathers rows, cells and
 * field references by name. Finish places the cells, resolves column widths against the paper's
 * content width, turns field names into indices and writes each grid into its band.
 */
#include "reports/engine/template_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

#include "reports/engine/cell_text.h"
#include "reports/engine/element_readers.h"
#include "reports/engine/grid_builder.h"
#include "reports/engine/style_attributes.h"
#include "reports/engine/xml_cursor.h"

namespace rebound::report {
namespace {

// Returns base plus the extra names, so each element accepts the shared style attributes and also
// its own.
QSet<QString> With(QSet<QString> base, std::initializer_list<const char *> more)
{
    for (const char *m : more)
        base.insert(QString::fromLatin1(m));
    return base;
}

// Style and default row height handed down from the report to its bands,
// their sections, rows and cells.
struct Context {
    // Passed by value into each nested reader, so a style set on a band, section or row reaches
    // only its own descendants.
    CellStyle style;
    // Row height in millimetres from the nearest height attribute; 0 leaves RowDef's automatic
    // height.
    double heightMm = 0;
};

// Where the cells of one band or detail section go while it is read.
struct GridTarget {
    GridBuilder builder;
    // Grid that Finish overwrites with the placed result.
    GridDef *out = nullptr;
    SourcePos pos;
    struct Ref {
        // Index of the cell in AddCell order, which Finish uses as its index in the placed grid's
        // cells.
        int cell;
        FieldRef ref;
    };
    // Field references held by name; they become indices only in Finish.
    QList<Ref> refs;
    // Cells added so far: it caps the table at kMaxCells and numbers each cell's references.
    int cellCount = 0;
};

class Reader {
public:
    // Keeps the bytes so the cursor can be reopened on them for the second pass.
    Reader(const QByteArray &data, const QString &base_dir) : data_(data), base_dir_(base_dir) {}

    TemplateReadResult Read()
    {
        TemplateReadResult result;
        // Stops at the first failing stage, and the cursor then holds that error's position and
        // reason.
        if (!Declarations() || !Body() || !Finish()) {
            result.line = cur_.ErrorPos().line;
            result.column = cur_.ErrorPos().column;
            result.reason = cur_.Error();
            return result;
        }
        result.ok = true;
        // tpl_ is moved out, so the result owns the template.
        result.tpl = std::move(tpl_);
        return result;
    }

private:
    // ---- first pass: paper, fonts, fields ----------------------------------

    bool OpenRoot()
    {
        // Restarts parsing from the first byte; both passes call this.
        cur_.Open(data_);
        const int r = cur_.NextChild();
        // A negative result fails without a message of its own here; zero, like a wrong name,
        // means the root is not <report>.
        if (r < 0)
            return false;
        if (r == 0 || cur_.Xml().name() != QLatin1String("report")) {
            return cur_.Fail(cur_.Here(), QStringLiteral("根元素必须是 <report>"));
        }
        cur_.Push(QStringLiteral("report"));
        return true;
    }

    bool Declarations()
    {
        if (!OpenRoot())
            return false;
        // Accepts the style attributes and height too, so this pass does not reject what Body
        // reads from the root later.
        if (!cur_.CheckAttributes(With(StyleAttributeNames(), {"name", "height"})))
            return false;
        tpl_.name = cur_.Attr("name");
        bool paper = false, fonts = false, fields = false;
        // Unknown children are skipped in this pass and checked by Body in the second.
        const bool children_ok = cur_.ForEachChild([&] {
            const QString name = cur_.Xml().name().toString();
            bool *seen = name == QLatin1String("paper")    ? &paper
                         : name == QLatin1String("fonts")  ? &fonts
                         : name == QLatin1String("fields") ? &fields
                                                           : nullptr;
            if (!seen) {
                return cur_.SkipElement();
            }
            // A repeated <paper>, <fonts> or <fields> fails at its second occurrence.
            if (*seen)
                return cur_.Fail(cur_.Here(), QStringLiteral("<%1> 只能有一个").arg(name));
            *seen = true;
            return name == QLatin1String("paper")   ? ReadPaper()
                   : name == QLatin1String("fonts") ? ReadFonts()
                                                    : ReadFields();
        });
        if (!children_ok)
            return false;
        // When no font was read, one FontDef with default size and style is added, so font index 0
        // (the default in CellStyle and RowDef) exists.
        if (tpl_.fonts.isEmpty()) {
            FontDef body;
            body.id = QStringLiteral("正文");
            tpl_.fonts.append(body);
        }
        return true;
    }

    bool ReadPaper() { return ReadPaperElement(cur_, &tpl_.paper); }
    bool ReadFonts() { return ReadFontsElement(cur_, &tpl_.fonts); }

    bool ReadFields()
    {
        if (!cur_.CheckAttributes({}))
            return false;
        cur_.Push(QStringLiteral("fields"));
        const bool children_ok = cur_.ForEachChildNamed("field", [&] {
            if (!cur_.CheckAttributes({"name"}))
                return false;
            const QString name = cur_.Attr("name");
            // A name made only of spaces, one containing a brace, or one starting with # fails at
            // its <field> tag.
            if (name.trimmed().isEmpty() || name.contains(u'{') || name.contains(u'}') || name.startsWith(u'#')) {
                return cur_.Fail(cur_.Here(),
                                 QStringLiteral("字段名“%1”不可用：不能为空，不能含大括号，不能以 # 开头").arg(name));
            }
            // indexOf in Finish returns the first match, so a second declaration of the same name
            // fails here.
            if (tpl_.fields.contains(name)) {
                return cur_.Fail(cur_.Here(), QStringLiteral("字段“%1”重复声明").arg(name));
            }
            // The index a field gets is its position in this list, and Finish stores that index in
            // each TextPiece.
            tpl_.fields.append(name);
            // Consumes the rest of <field> so the loop moves on to the next sibling.
            return cur_.SkipElement();
        });
        if (!children_ok)
            return false;
        cur_.Pop();
        return true;
    }

    // ---- second pass: bands -------------------------------------------------

    bool Style(Context *ctx, bool with_height)
    {
        // Cells pass false; with a null height pointer the context's height can't change at that
        // level.
        return ReadStyleAttributes(cur_, tpl_.fonts, &ctx->style, with_height ? &ctx->heightMm : nullptr);
    }

    bool Body()
    {
        if (!OpenRoot())
            return false;
        // Root style attributes form the starting Context that every band copies.
        Context root;
        if (!Style(&root, true))
            return false;
        QSet<QString> seen;
        const bool children_ok = cur_.ForEachChild([&] {
            const QString name = cur_.Xml().name().toString();
            // Already read by Declarations; skipped so they don't count as unknown.
            if (name == QLatin1String("paper") || name == QLatin1String("fonts") || name == QLatin1String("fields")) {
                return cur_.SkipElement();
            }
            BandDef *band = name == QLatin1String("page-header")     ? &tpl_.pageHeader
                            : name == QLatin1String("report-header") ? &tpl_.reportHeader
                            : name == QLatin1String("report-footer") ? &tpl_.reportFooter
                            : name == QLatin1String("page-footer")   ? &tpl_.pageFooter
                                                                     : nullptr;
            if (!band && name != QLatin1String("detail"))
                return cur_.UnknownElement();
            // seen is keyed by element name, so each of the four bands and <detail> may appear
            // once.
            if (seen.contains(name))
                return cur_.Fail(cur_.Here(), QStringLiteral("<%1> 只能有一个").arg(name));
            seen.insert(name);
            return band ? ReadBand(root, band) : ReadDetail(root);
        });
        if (!children_ok)
            return false;
        // Nothing may follow the root element.
        while (!cur_.Xml().atEnd()) {
            // XmlFailed turns any parse error among the trailing tokens into the reader's error.
            cur_.Xml().readNext();
            if (cur_.XmlFailed())
                return false;
        }
        return true;
    }

    bool ReadBand(Context ctx, BandDef *band)
    {
        if (!cur_.CheckAttributes(With(StyleAttributeNames(), {"height", "space"})))
            return false;
        if (!Style(&ctx, true))
            return false;
        // space is optional and must be 0 to 500 mm.
        if (cur_.HasAttr("space") && !cur_.Number("space", 0, 500, &band->spaceMm))
            return false;
        // Targets live on the heap, so the addresses held in target, detail_header_ and
        // detail_record_ stay valid through later push_backs.
        grids_.push_back(std::make_unique<GridTarget>());
        GridTarget &target = *grids_.back();
        target.out = &band->grid;
        target.pos = cur_.Here();
        cur_.Push(cur_.Xml().name().toString());
        const bool children_ok = cur_.ForEachChild([&] {
            if (cur_.Xml().name() == QLatin1String("columns")) {
                // Rejected when columns were already set or when any row comes before it.
                if (target.builder.HasColumns() || target.builder.RowCount() > 0) {
                    return cur_.Fail(cur_.Here(), QStringLiteral("<columns> 只能有一个，且要写在各行之前"));
                }
                if (!ReadColumns(&target.builder))
                    return false;
            } else if (cur_.Xml().name() == QLatin1String("row")) {
                if (!ReadRow(ctx, &target))
                    return false;
            } else {
                return cur_.UnknownElement();
            }
            return true;
        });
        if (!children_ok)
            return false;
        cur_.Pop();
        return true;
    }

    bool ReadDetail(Context ctx)
    {
        if (!cur_.CheckAttributes(With(StyleAttributeNames(), {"height"})))
            return false;
        if (!Style(&ctx, true))
            return false;
        tpl_.detail.present = true;
        grids_.push_back(std::make_unique<GridTarget>());
        GridTarget &header = *grids_.back();
        grids_.push_back(std::make_unique<GridTarget>());
        GridTarget &record = *grids_.back();
        header.out = &tpl_.detail.columnHeader;
        record.out = &tpl_.detail.record;
        // Kept so Finish can give these two grids a shared column count.
        detail_header_ = &header;
        detail_record_ = &record;
        cur_.Push(QStringLiteral("detail"));
        bool saw_header = false, saw_record = false;
        const bool children_ok = cur_.ForEachChild([&] {
            const QString name = cur_.Xml().name().toString();
            if (name == QLatin1String("columns")) {
                // Because a <columns> after either section fails, both sections start from the
                // same declared widths.
                if (header.builder.HasColumns() || saw_header || saw_record) {
                    return cur_.Fail(cur_.Here(),
                                     QStringLiteral("<columns> 只能有一个，且要写在 <column-header> 和 <record> 之前"));
                }
                if (!ReadColumns(&header.builder))
                    return false;
                // The record gets the header's declared widths and their source position, so both
                // detail grids resolve widths from one <columns>.
                record.builder.SetColumns(header.builder.DeclaredWidths(), header.builder.ColumnsPos());
            } else if (name == QLatin1String("column-header") || name == QLatin1String("record")) {
                bool &seen = name == QLatin1String("record") ? saw_record : saw_header;
                if (seen)
                    return cur_.Fail(cur_.Here(), QStringLiteral("<%1> 只能有一个").arg(name));
                seen = true;
                if (!ReadSection(ctx, name == QLatin1String("record") ? &record : &header))
                    return false;
            } else {
                return cur_.UnknownElement();
            }
            return true;
        });
        if (!children_ok)
            return false;
        // A detail table needs at least one record row; a missing or empty <record> fails here.
        if (record.builder.RowCount() == 0) {
            return cur_.Fail(cur_.Here(), QStringLiteral("<detail> 要有 <record>，其中至少一个 <row>"));
        }
        cur_.Pop();
        return true;
    }

    bool ReadSection(Context ctx, GridTarget *target)
    {
        if (!cur_.CheckAttributes(With(StyleAttributeNames(), {"height"})))
            return false;
        if (!Style(&ctx, true))
            return false;
        // The target's position becomes this section's start tag.
        target->pos = cur_.Here();
        cur_.Push(cur_.Xml().name().toString());
        const bool children_ok = cur_.ForEachChildNamed("row", [&] { return ReadRow(ctx, target); });
        if (!children_ok)
            return false;
        cur_.Pop();
        return true;
    }

    bool ReadColumns(GridBuilder *builder)
    {
        if (!cur_.CheckAttributes({}))
            return false;
        // Position of <columns> itself, used for the empty-list error and, through ColumnsPos, for
        // later width errors.
        const SourcePos pos = cur_.Here();
        cur_.Push(QStringLiteral("columns"));
        QList<double> widths;
        const bool children_ok = cur_.ForEachChildNamed("column", [&] {
            if (!cur_.CheckAttributes({"width"}))
                return false;
            // A column without a width attribute keeps -1 in the list; declared widths must be 0.5
            // to 2000 mm.
            double w = -1;
            if (cur_.HasAttr("width") && !cur_.Number("width", 0.5, 2000, &w))
                return false;
            // Checked before appending, so at most kMaxColumns widths are kept.
            if (widths.size() >= GridBuilder::kMaxColumns) {
                return cur_.Fail(cur_.Here(), QStringLiteral("表格最多 %1 列").arg(GridBuilder::kMaxColumns));
            }
            widths.append(w);
            return cur_.SkipElement();
        });
        if (!children_ok)
            return false;
        // Reported at the <columns> tag, since there is no child to point at.
        if (widths.isEmpty())
            return cur_.Fail(pos, QStringLiteral("<columns> 里至少要有一个 <column>"));
        cur_.Pop();
        // Set only after every child passed.
        builder->SetColumns(widths, pos);
        return true;
    }

    bool ReadRow(Context ctx, GridTarget *target)
    {
        // Checked before the row's attributes, so the first row past kMaxRows fails at its own
        // tag.
        if (target->builder.RowCount() >= GridBuilder::kMaxRows) {
            return cur_.Fail(cur_.Here(), QStringLiteral("一张表格最多 %1 行").arg(GridBuilder::kMaxRows));
        }
        if (!cur_.CheckAttributes(With(StyleAttributeNames(), {"height"})))
            return false;
        if (!Style(&ctx, true))
            return false;
        RowDef row;
        // Values are taken after this row's own attributes are applied, so a row inherits its
        // band's height, font, padding and hide setting unless it overrides them.
        row.minHeightMm = ctx.heightMm;
        row.font = ctx.style.font;
        row.paddingVMm = ctx.style.paddingVMm;
        row.hideEmpty = ctx.style.hideEmpty;
        // Added before its cells are read, so a row with no cells still counts toward RowCount.
        target->builder.AddRow(row);
        cur_.Push(QStringLiteral("row"));
        const bool children_ok = cur_.ForEachChildNamed("cell", [&] { return ReadCell(ctx, target); });
        if (!children_ok)
            return false;
        cur_.Pop();
        return true;
    }

    bool ReadCell(Context ctx, GridTarget *target)
    {
        // Every record lays out all cells of its rows again: keep that bounded.
        if (target->cellCount >= GridBuilder::kMaxCells) {
            return cur_.Fail(cur_.Here(), QStringLiteral("一张表格最多 %1 个单元格").arg(GridBuilder::kMaxCells));
        }
        if (!cur_.CheckAttributes(With(StyleAttributeNames(), {"colspan", "rowspan"})))
            return false;
        // A cell cannot set a row height; height is also missing from the attributes it accepts.
        if (!Style(&ctx, false))
            return false;
        CellDef cell;
        cell.style = ctx.style;
        // Spans default to 1 and may go up to kMaxSpan.
        if (cur_.HasAttr("colspan") && !cur_.Integer("colspan", 1, GridBuilder::kMaxSpan, &cell.colSpan)) {
            return false;
        }
        if (cur_.HasAttr("rowspan") && !cur_.Integer("rowspan", 1, GridBuilder::kMaxSpan, &cell.rowSpan)) {
            return false;
        }
        const SourcePos cell_pos = cur_.Here();
        CellTextBuilder text;
        // The character data of a cell starts right after the tag just read.
        SourcePos start{cur_.Xml().lineNumber(), cur_.Xml().columnNumber() + 1};
        // Tokens are read by hand because text, <br> and <image> are interleaved, and each text
        // run needs its own start position for error messages.
        for (;;) {
            const QXmlStreamReader::TokenType t = cur_.Xml().readNext();
            if (cur_.XmlFailed())
                return false;
            if (t == QXmlStreamReader::Characters) {
                // A cell's text may arrive as several Characters tokens, split around <br> or
                // comments, and each is added with the position where it begins.
                text.AddText(cur_.Xml().text().toString(), start);
            } else if (t == QXmlStreamReader::StartElement && cur_.Xml().name() == QLatin1String("image")) {
                // An index of 0 or more means an image was already read for this cell.
                if (cell.image.index >= 0)
                    return cur_.Fail(cur_.Here(), QStringLiteral("一个 <cell> 里只能有一个 <image>"));
                if (!ReadImage(&cell) || !cur_.SkipElement())
                    return false;
            } else if (t == QXmlStreamReader::StartElement) {
                if (cur_.Xml().name() != QLatin1String("br")) {
                    // Pushed so the unknown element is reported inside the cell.
                    cur_.Push(QStringLiteral("cell"));
                    return cur_.UnknownElement();
                }
                if (!cur_.CheckAttributes({}) || !cur_.SkipElement())
                    return false;
                // <br> must have no attributes and is read through its end tag before the break is
                // added.
                text.AddLineBreak();
            } else if (t == QXmlStreamReader::EndElement) {
                // Nested elements are consumed by SkipElement, so the first EndElement reached
                // here is the cell's own end tag.
                break;
            } else if (t == QXmlStreamReader::EntityReference) {
                // An unresolved entity fails with its name instead of becoming text.
                return cur_.Fail(cur_.Here(), QStringLiteral("未知的实体引用“&%1;”").arg(cur_.Xml().name()));
            } else if (t == QXmlStreamReader::Invalid || cur_.Xml().atEnd()) {
                // Called for its effect of recording the stream's error in the cursor.
                cur_.XmlFailed();
                return false;
            }
            // Comments and other tokens fall through to here; the next text run starts one column
            // after where this token ended.
            start = SourcePos{cur_.Xml().lineNumber(), cur_.Xml().columnNumber() + 1};
        }
        SourcePos error_pos;
        QString reason;
        QList<FieldRef> refs;
        // Splits the collected text into pieces and lists each field reference with its piece
        // index and source position.
        if (!text.Finish(&cell.text, &refs, &error_pos, &reason))
            return cur_.Fail(error_pos, reason);
        // Checked after Finish, so an image alongside any resulting text piece fails at the cell's
        // tag.
        if (cell.image.index >= 0 && !cell.text.isEmpty())
            return cur_.Fail(cell_pos, QStringLiteral("有 <image> 的 <cell> 里不能再写文字"));
        target->builder.AddCell(cell, cell_pos);
        // This cell's index in AddCell order; its references are filed under it for Finish.
        const int cell_index = target->cellCount++;
        for (const FieldRef &ref : refs)
            target->refs.append(GridTarget::Ref{cell_index, ref});
        return true;
    }

    // image_index_ is shared by every call for this template, across all bands.
    bool ReadImage(CellDef *cell) { return ReadImageElement(cur_, base_dir_, &tpl_, &image_index_, cell); }
    // ---- after reading: place cells, resolve widths and fields ---------------

    bool Finish()
    {
        // Oriented size, so landscape swaps width and height before the margins are taken off.
        const QSizeF paper = tpl_.paper.SizeMm();
        // For A4 portrait with the default 15 mm margins: 210 - 15 - 15 = 180 mm.
        const double content_width = paper.width() - tpl_.paper.marginsMm.left() - tpl_.paper.marginsMm.right();
        int detail_columns = 0;
        // Set only when <detail> was read.
        if (detail_header_) {
            // The column header and the record share the detail table's columns.
            int header_columns = 0, record_columns = 0;
            GridError e;
            // Both sections are first placed with 0 to learn their column counts. The larger count
            // is then used for both in the loop below, so a header of 3 columns and a record of 4
            // are both placed with 4.
            if (!detail_header_->builder.Place(0, &header_columns, &e) ||
                !detail_record_->builder.Place(0, &record_columns, &e)) {
                return cur_.Fail(e.pos, e.reason);
            }
            detail_columns = std::max(header_columns, record_columns);
        }
        for (auto &target : grids_) {
            GridBuilder &b = target->builder;
            const bool in_detail = target.get() == detail_header_ || target.get() == detail_record_;
            int columns = 0;
            GridError e;
            // Detail sections are placed again with the shared count; every other grid passes 0.
            if (!b.Place(in_detail ? detail_columns : 0, &columns, &e))
                return cur_.Fail(e.pos, e.reason);
            GridDef grid = b.Grid();
            QString reason;
            // Widths are resolved against content_width, and a failure is reported at the
            // <columns> tag.
            if (!GridBuilder::ResolveWidths(b.DeclaredWidths(), columns, content_width, &grid.columnWidthsMm,
                                            &reason)) {
                return cur_.Fail(b.ColumnsPos(), reason);
            }
            // Cells keep their order through placement, so the collected field
            // references still point at the right cells.
            for (const GridTarget::Ref &r : target->refs) {
                // The field's index is its position in the <fields> list; -1 means the name was
                // not declared.
                const int field = static_cast<int>(tpl_.fields.indexOf(r.ref.name));
                if (field < 0) {
                    return cur_.Fail(r.ref.pos, QStringLiteral("字段“%1”没有在 <fields> 里声明").arg(r.ref.name));
                }
                // r.ref.piece selects the TextPiece inside that cell's text.
                grid.cells[r.cell].text[r.ref.piece].field = field;
            }
            *target->out = std::move(grid);
        }
        return true;
    }

    QByteArray data_;
    QString base_dir_;
    QHash<QString, int> image_index_;
    // One cursor serves both passes; its Fail records the error that Read reports.
    XmlCursor cur_;
    Template tpl_;
    // Every band and detail section in reading order; Finish writes each grid through its out
    // pointer.
    std::vector<std::unique_ptr<GridTarget>> grids_;
    // Both stay null when the template has no <detail>.
    GridTarget *detail_header_ = nullptr;
    GridTarget *detail_record_ = nullptr;
};

} // namespace

TemplateReadResult ReadTemplate(const QByteArray &data, const QString &base_dir)
{
    // Each call builds a fresh Reader, so no state carries over between templates.
    return Reader(data, base_dir).Read();
}

} // namespace rebound::report
