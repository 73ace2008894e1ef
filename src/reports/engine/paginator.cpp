#include "reports/engine/paginator.h"

#include <QHash>

#include <algorithm>
#include <utility>

#include "reports/engine/band_split.h"
#include "reports/engine/cell_text.h"
#include "reports/engine/grid_layout.h"
#include "reports/engine/text_layout.h"
#include "reports/engine/units.h"

namespace rebound::report {
namespace {

// A body with less room than this on an empty page (a tall column header
// takes nearly all of it) gets its band whole rather than in slivers.
constexpr double kMinBodyMm = 5;
// Page header and footer that leave the body less than this share of the
// room between the margins make a report of slivers or of nothing at all:
// such a report is refused.
constexpr double kMinBodyShare = 0.25;

// Thrown from deep inside the layout when a page has no room for its body.
struct BodyTooSmall {
    QString reason;
};

// Stops a layout whose pages are handed out when the receiver refuses one.
struct SinkStopped {};

class Paginator {
public:
    // Pages past `keep` are counted, not kept. With `sink` each page goes to
    // it as soon as it is finished, numbered out of `total` pages.
    Paginator(const Template &tpl, const QList<QStringList> &records, const QList<bool> &report_fields, int digits,
              qsizetype keep = -1, const PageSink *sink = nullptr, int total = 0)
        : tpl_(tpl), records_(records), report_fields_(report_fields), measurer_(tpl.fonts), keep_(keep), sink_(sink),
          total_(total)
    {
        const QString eights(digits, u'8'); // about the widest digits: room for any number
        numbers_ = PageNumberTexts{eights, eights};
        const QSizeF paper = tpl.paper.SizeMm();
        const QMarginsF &m = tpl.paper.marginsMm;
        content_ = QRectF(MmToUnits(m.left()), MmToUnits(m.top()), MmToUnits(paper.width() - m.left() - m.right()),
                          MmToUnits(paper.height() - m.top() - m.bottom()));
    }

    // The pages that were kept, and how many there were in all.
    std::shared_ptr<Document> Run()
    {
        auto doc = std::make_shared<Document>(Shell(tpl_, static_cast<int>(records_.size())));
        if (!title_.isEmpty())
            doc->title = title_;
        shell_ = doc.get();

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
        if (page_count_ == pages_.size())
            FillPageNumbers();
        doc->pages = std::move(pages_);
        return doc;
    }

    // The first page with only its page header and footer placed, as Run
    // places them; refused as Run would be on that page.
    Page Frame()
    {
        has_detail_ = tpl_.detail.present;
        next_ = has_detail_ ? 0 : static_cast<int>(records_.size());
        NewPage();
        return page_;
    }

    qsizetype PageCount() const { return page_count_; }
    // The name the pages carry instead of the template's report name.
    void SetTitle(const QString &title) { title_ = title; }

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
        if (bottom_ - top_ < content_.height() * kMinBodyShare)
            throw BodyTooSmall{TooTallReason(ph, pf, page_.headerRecord)};
    }

    QString TooTallReason(const BandBlock &ph, const BandBlock &pf, int record)
    {
        return FrameTooTallReason(tpl_, ph, pf, record, BandValues(record), numbers_, content_.size(), kMinBodyShare,
                                  measurer_);
    }

    void FinishPage()
    {
        page_open_ = false;
        const qsizetype index = page_count_++;
        if (sink_) {
            // The count is known: this page's numbers are final now.
            const QString pages = QString::number(total_);
            for (const Fixup &f : fixups_)
                Fill(page_, f, QString::number(index + 1), pages);
            fixups_.clear();
            if (!(*sink_)(*shell_, page_))
                throw SinkStopped{};
            return;
        }
        if (keep_ < 0 || pages_.size() < keep_)
            pages_.append(page_);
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
        const int page_index = static_cast<int>(page_count_);
        const bool numbered = sink_ || keep_ < 0 || page_index < keep_;
        for (int i = 0; i < band.cells.size(); ++i) {
            PageCell cell = band.cells[i];
            cell.rect.translate(offset);
            cell.clipRect.translate(offset);
            // A piece of a cut cell keeps the text it was given.
            const bool cut = i < band.cut.size() && band.cut[i];
            if (numbered && !cut && DependsOnPage(band.sources[i]->text)) {
                fixups_.append(Fixup{page_index, static_cast<int>(page_.cells.size()), band.sources[i], cell.record,
                                     cell.band == BandKind::Detail});
            }
            page_.cells.append(cell);
        }
    }

    void FillPageNumbers()
    {
        const QString pages = QString::number(pages_.size());
        for (const Fixup &f : fixups_)
            Fill(pages_[f.page], f, QString::number(f.page + 1), pages);
    }

    void Fill(Page &page, const Fixup &f, const QString &number, const QString &pages)
    {
        const QStringList *values = f.detail ? Values(f.record) : BandValues(f.record);
        PlaceCellText(page.cells[f.cell], *f.def, ExpandText(f.def->text, values, number, pages), measurer_);
    }

    const Template &tpl_;
    const QList<QStringList> &records_;
    const QList<bool> &report_fields_;
    QHash<int, QStringList> merged_;
    TextMeasurer measurer_;
    PageNumberTexts numbers_;
    QRectF content_;
    QList<Page> pages_;
    QList<Fixup> fixups_;
    qsizetype keep_ = -1;
    const PageSink *sink_ = nullptr;
    int total_ = 0;
    const Document *shell_ = nullptr;
    QString title_;
    qsizetype page_count_ = 0;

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

// A report this long or shorter is laid out once and its pages handed out
// from memory; a longer one is counted first and then laid out again page
// by page, so that memory stays that of a few pages.
constexpr qsizetype kKeptPages = 64;

} // namespace

Document Shell(const Template &tpl, int record_count)
{
    Document doc;
    doc.title = tpl.name;
    doc.pageLayout = QPageLayout(tpl.paper.pageSize, tpl.paper.orientation, QMarginsF());
    const QSizeF paper = tpl.paper.SizeMm();
    doc.pageSize = QSizeF(MmToUnits(paper.width()), MmToUnits(paper.height()));
    doc.fonts = tpl.fonts;
    doc.images = tpl.images;
    doc.recordCount = record_count;
    return doc;
}

std::shared_ptr<Document> LayoutDocument(const Template &tpl, const QList<QStringList> &records,
                                         const QList<bool> &report_fields, QString *error)
try {
    // Page numbers are measured with as many digits as the page count has;
    // a count with more digits than assumed is laid out again with those.
    int digits = 1;
    for (;;) {
        auto doc = Paginator(tpl, records, report_fields, digits).Run();
        const int needed = Digits(doc->pages.size());
        if (needed <= digits) {
            doc->pageTotal = doc->PageCount();
            return doc;
        }
        digits = needed;
    }
} catch (const BodyTooSmall &refused) {
    if (error)
        *error = refused.reason;
    return nullptr;
}

bool LayoutPages(const Template &tpl, const QList<QStringList> &records, const QList<bool> &report_fields,
                 const QString &title, const PageSink &sink, QString *error)
try {
    int digits = 1;
    for (qsizetype keep = kKeptPages;; keep = 0) {
        Paginator counted(tpl, records, report_fields, digits, keep);
        counted.SetTitle(title);
        auto doc = counted.Run();
        const int needed = Digits(counted.PageCount());
        if (needed > digits) {
            digits = needed;
            continue;
        }
        if (doc->pages.size() == counted.PageCount()) {
            // All kept, numbers filled: no second layout.
            const QList<Page> pages = std::exchange(doc->pages, {});
            for (const Page &page : pages) {
                if (!sink(*doc, page))
                    return false;
            }
            return true;
        }
        const int total = static_cast<int>(counted.PageCount());
        doc.reset();
        Paginator streamed(tpl, records, report_fields, digits, 0, &sink, total);
        streamed.SetTitle(title);
        streamed.Run();
        return true;
    }
} catch (const BodyTooSmall &refused) {
    if (error)
        *error = refused.reason;
    return false;
} catch (const SinkStopped &) {
    return false;
}

std::shared_ptr<Document> LayoutFrame(const Template &tpl, const QList<QStringList> &records,
                                      const QList<bool> &report_fields, QString *error)
try {
    auto doc = std::make_shared<Document>(Shell(tpl, static_cast<int>(records.size())));
    doc->pages.append(Paginator(tpl, records, report_fields, 1).Frame());
    // Counted as LayoutDocument lays them out, keeping none.
    for (int digits = 1;;) {
        Paginator counted(tpl, records, report_fields, digits, 0);
        counted.Run();
        const int needed = Digits(counted.PageCount());
        if (needed <= digits) {
            doc->pageTotal = static_cast<int>(counted.PageCount());
            return doc;
        }
        digits = needed;
    }
} catch (const BodyTooSmall &refused) {
    if (error)
        *error = refused.reason;
    return nullptr;
}

} // namespace rebound::report
