#include "reports/engine/paginator.h"

#include <QHash>

#include <algorithm>

#include "reports/engine/band_split.h"
#include "reports/engine/cell_text.h"
#include "reports/engine/grid_layout.h"
#include "reports/engine/text_layout.h"
#include "reports/engine/units.h"

namespace rebound::report {
namespace {

// A body with less room than this on an empty page (page header and footer
// take nearly all of it) gets its band whole rather than in slivers.
constexpr double kMinBodyMm = 5;

class Paginator {
public:
    Paginator(const Template &tpl, const QList<QStringList> &records, const QList<bool> &report_fields, int digits)
        : tpl_(tpl), records_(records), report_fields_(report_fields), measurer_(tpl.fonts)
    {
        const QString eights(digits, u'8'); // about the widest digits: room for any number
        numbers_ = PageNumberTexts{eights, eights};
        const QSizeF paper = tpl.paper.SizeMm();
        const QMarginsF &m = tpl.paper.marginsMm;
        page_size_ = QSizeF(MmToUnits(paper.width()), MmToUnits(paper.height()));
        content_ = QRectF(MmToUnits(m.left()), MmToUnits(m.top()), MmToUnits(paper.width() - m.left() - m.right()),
                          MmToUnits(paper.height() - m.top() - m.bottom()));
    }

    std::shared_ptr<Document> Run()
    {
        auto doc = std::make_shared<Document>();
        doc->title = tpl_.name;
        doc->pageLayout = QPageLayout(tpl_.paper.pageSize, tpl_.paper.orientation, QMarginsF());
        doc->pageSize = page_size_;
        doc->fonts = tpl_.fonts;
        doc->images = tpl_.images;
        doc->recordCount = static_cast<int>(records_.size());

        const int n = static_cast<int>(records_.size());
        has_detail_ = tpl_.detail.present;
        const BandBlock report_header = Band(tpl_.reportHeader.grid, BandKind::ReportHeader, 0);
        const BandBlock report_footer = Band(tpl_.reportFooter.grid, BandKind::ReportFooter, 0);

        // Without a detail table the records only feed the other bands.
        next_ = has_detail_ ? 0 : n;
        NewPage();
        if (report_header.height > 0) {
            Flow(report_header, -1);
            y_ += MmToUnits(tpl_.reportHeader.spaceMm);
        }
        const double footer_space = report_footer.height > 0 ? MmToUnits(tpl_.reportFooter.spaceMm) : 0;
        if (has_detail_ && n == 0) {
            // No records: the table still shows its column header.
            const BandBlock columns = Band(tpl_.detail.columnHeader, BandKind::ColumnHeader, -1);
            if (y_ + columns.height > bottom_ && body_used_)
                NewPage();
            Put(columns, y_);
            y_ += columns.height;
        }
        for (int i = 0; has_detail_ && i < n; ++i) {
            next_ = i;
            const BandBlock record = Band(tpl_.detail.record, BandKind::Detail, i);
            // The report footer does not start a page alone: when it would,
            // the last record goes over with it (if the two fit on one page).
            if (i == n - 1 && report_footer.height > 0 && !page_.records.isEmpty()) {
                const double columns = columns_placed_ ? 0 : ColumnHeaderHeight();
                const double together = record.height + footer_space + report_footer.height;
                if (y_ + columns + record.height <= bottom_ && y_ + columns + together > bottom_ &&
                    ColumnHeaderHeight() + together <= bottom_ - top_) {
                    NewPage();
                }
            }
            Flow(record, i);
        }
        next_ = n;
        if (report_footer.height > 0) {
            if (body_used_ && y_ + footer_space + report_footer.height > bottom_ &&
                report_footer.height + footer_space <= bottom_ - top_) {
                NewPage();
            }
            y_ += footer_space;
            Flow(report_footer, -1);
        }
        FinishPage();
        FillPageNumbers();
        doc->pages = std::move(pages_);
        return doc;
    }

private:
    struct Fixup {
        int page;
        int cell;
        const CellDef *def;
        int record;
        bool detail;
    };

    const QStringList *Values(int record) const
    {
        return record >= 0 && record < records_.size() ? &records_[record] : nullptr;
    }

    // Values for the bands around the table: the record's own, with the
    // report's values (given on the first record only) on every page.
    const QStringList *BandValues(int record)
    {
        const QStringList *own = Values(record);
        if (!own || record == 0 || !report_fields_.contains(true))
            return own;
        auto it = merged_.find(record);
        if (it == merged_.end()) {
            QStringList values = *own;
            for (int f = 0; f < values.size() && f < report_fields_.size() && f < records_[0].size(); ++f) {
                if (report_fields_[f])
                    values[f] = records_[0][f];
            }
            it = merged_.insert(record, values);
        }
        return &it.value();
    }

    BandBlock Band(const GridDef &grid, BandKind kind, int record)
    {
        const QStringList *values = kind == BandKind::Detail ? Values(record) : BandValues(record);
        return LayoutGrid(grid, kind, record, values, numbers_, content_.width(), measurer_);
    }

    double ColumnHeaderHeight()
    {
        if (column_header_height_ < 0)
            column_header_height_ = Band(tpl_.detail.columnHeader, BandKind::ColumnHeader, page_.headerRecord).height;
        return column_header_height_;
    }

    void NewPage()
    {
        if (page_open_)
            FinishPage();
        const int n = static_cast<int>(records_.size());
        page_ = Page();
        page_.headerRecord = !has_detail_ ? (n > 0 ? 0 : -1) : next_ < n ? next_ : n - 1;
        page_open_ = true;
        body_used_ = false;
        columns_placed_ = false;
        column_header_height_ = -1;
        const BandBlock ph = Band(tpl_.pageHeader.grid, BandKind::PageHeader, page_.headerRecord);
        const BandBlock pf = Band(tpl_.pageFooter.grid, BandKind::PageFooter, page_.headerRecord);
        top_ = content_.top();
        if (ph.height > 0) {
            Put(ph, top_);
            top_ += ph.height + MmToUnits(tpl_.pageHeader.spaceMm);
        }
        bottom_ = content_.bottom();
        if (pf.height > 0) {
            Put(pf, bottom_ - pf.height);
            bottom_ -= pf.height + MmToUnits(tpl_.pageFooter.spaceMm);
        }
        y_ = top_;
    }

    void FinishPage()
    {
        pages_.append(page_);
        page_open_ = false;
    }

    // Places a band from y_ on: whole when it fits; on the next page when it
    // fits on a page; otherwise cut between lines and carried on page after
    // page. `record` >= 0 for a detail record, whose pages get the column
    // header and list the record.
    void Flow(BandBlock block, int record)
    {
        const bool detail = record >= 0;
        for (;;) {
            const double columns = detail && !columns_placed_ ? ColumnHeaderHeight() : 0;
            const double room = bottom_ - y_ - columns;
            const double body = bottom_ - top_ - (detail ? ColumnHeaderHeight() : 0);
            if (block.height <= room) {
                PutBody(block, record);
                return;
            }
            if (body_used_ && block.height <= body) {
                NewPage();
                continue;
            }
            double cut = SafeCut(block, room);
            if (cut <= 0) {
                if (body_used_) {
                    NewPage();
                    continue;
                }
                // Nothing can be cut cleanly even on an empty page (one line
                // taller than the page): cut at the page's edge.
                cut = room;
            }
            if (!body_used_ && room < MmToUnits(kMinBodyMm)) {
                PutBody(block, record); // the page has no body to speak of
                return;
            }
            BandBlock upper, rest;
            SplitBand(block, cut, &upper, &rest);
            PutBody(upper, record);
            NewPage();
            block = std::move(rest);
        }
    }

    void PutBody(const BandBlock &block, int record)
    {
        if (record >= 0) {
            if (!columns_placed_) {
                const BandBlock columns = Band(tpl_.detail.columnHeader, BandKind::ColumnHeader, page_.headerRecord);
                Put(columns, y_);
                y_ += columns.height;
                columns_placed_ = true;
            }
            page_.records.append(record);
        }
        Put(block, y_);
        y_ += block.height;
        body_used_ = true;
    }

    void Put(const BandBlock &band, double y)
    {
        const QPointF offset(content_.left(), y);
        const int page_index = static_cast<int>(pages_.size());
        for (int i = 0; i < band.cells.size(); ++i) {
            PageCell cell = band.cells[i];
            cell.rect.translate(offset);
            cell.clipRect.translate(offset);
            // A piece of a cut cell keeps the text it was given.
            const bool cut = i < band.cut.size() && band.cut[i];
            if (!cut && DependsOnPage(band.sources[i]->text)) {
                fixups_.append(Fixup{page_index, static_cast<int>(page_.cells.size()), band.sources[i], cell.record,
                                     cell.band == BandKind::Detail});
            }
            page_.cells.append(cell);
        }
    }

    void FillPageNumbers()
    {
        const QString pages = QString::number(pages_.size());
        for (const Fixup &f : fixups_) {
            const QStringList *values = f.detail ? Values(f.record) : BandValues(f.record);
            const QString text = ExpandText(f.def->text, values, QString::number(f.page + 1), pages);
            PlaceCellText(pages_[f.page].cells[f.cell], *f.def, text, measurer_);
        }
    }

    const Template &tpl_;
    const QList<QStringList> &records_;
    const QList<bool> &report_fields_;
    QHash<int, QStringList> merged_;
    TextMeasurer measurer_;
    PageNumberTexts numbers_;
    QSizeF page_size_;
    QRectF content_;
    QList<Page> pages_;
    QList<Fixup> fixups_;

    // The page being filled.
    bool has_detail_ = false;
    int next_ = 0; // record being placed
    Page page_;
    bool page_open_ = false;
    bool body_used_ = false; // something besides the page header, footer and column header
    bool columns_placed_ = false;
    double column_header_height_ = -1;
    double top_ = 0, bottom_ = 0, y_ = 0;
};

int Digits(qsizetype n)
{
    return static_cast<int>(QString::number(n).size());
}

} // namespace

std::shared_ptr<Document> LayoutDocument(const Template &tpl, const QList<QStringList> &records,
                                         const QList<bool> &report_fields)
{
    // Page numbers are measured with as many digits as the page count has;
    // a count with more digits than assumed is laid out again with those.
    int digits = 1;
    for (;;) {
        auto doc = Paginator(tpl, records, report_fields, digits).Run();
        const int needed = Digits(doc->pages.size());
        if (needed <= digits)
            return doc;
        digits = needed;
    }
}

} // namespace rebound::report
