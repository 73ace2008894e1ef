/*
 * Shows a shared document's pages stacked vertically in a scroll area. Zoom comes from
 * PixelsPerMm, either the window-driven fit or a stored percentage of screen-real size. From that
 * zoom follow the page size in pixels, the scroll ranges set by UpdateGeometry and the page
 * rectangles that painting and page jumps use. The current page is worked out again on every
 * scroll. Changes of zoom or size save the current page first, update the geometry and then scroll
 * back to it, because setting the ranges can move the scroll bars.
 */
#include "reports/viewer/page_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "reports/engine/page_painter.h"
#include "reports/engine/units.h"

namespace rebound::report {

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // paintEvent fills every exposed rectangle itself, so Qt's own background fill is not needed.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// The message stays when the new document has no pages, and current_ is reset to -1 so that
// UpdateCurrentPage signals even page 0.
void PageView::SetDocument(std::shared_ptr<const Document> doc)
{
    doc_ = std::move(doc);
    if (doc_ && doc_->PageCount() > 0)
        message_.clear();
    current_ = -1;
    UpdateGeometry();
    verticalScrollBar()->setValue(0);
    UpdateCurrentPage();
    viewport()->update();
}

void PageView::SetMessage(const QString &message)
{
    message_ = message;
    viewport()->update();
}

double PageView::MmPerUnit() const
{
    return 1.0 / kUnitsPerMm;
}

QSizeF PageView::PageSizePx() const
{
    if (!doc_)
        return QSizeF();
    const double ppm = PixelsPerMm();
    return QSizeF(doc_->pageSize.width() * MmPerUnit() * ppm, doc_->pageSize.height() * MmPerUnit() * ppm);
}

// In Percent mode, or with no usable page, zoom is the logical DPI scaled by percent_: at 96 DPI
// and 100% that is about 3.78 px/mm, so an A4 page is about 794 px wide. The fit modes divide the
// space inside both gaps by the page in mm and clamp to 10–800%.
double PageView::PixelsPerMm() const
{
    const double real_ppm = logicalDpiX() / 25.4;
    if (!doc_ || doc_->pageSize.isEmpty() || mode_ == ZoomMode::Percent) {
        return real_ppm * percent_ / 100.0;
    }
    const double w_mm = doc_->pageSize.width() * MmPerUnit();
    const double h_mm = doc_->pageSize.height() * MmPerUnit();
    // The size with no scroll bars shown, and the vertical bar is then always taken off, so the
    // fit does not change as the bars appear or go.
    const QSize area = maximumViewportSize();
    // Leave room for the vertical scroll bar, which fit width always has.
    const double avail_w = area.width() - 2 * kGap - verticalScrollBar()->sizeHint().width();
    const double avail_h = area.height() - 2 * kGap;
    double ppm = avail_w / w_mm;
    if (mode_ == ZoomMode::FitPage)
        ppm = std::min(ppm, avail_h / h_mm);
    const double lo = real_ppm * kMinPercent / 100.0, hi = real_ppm * kMaxPercent / 100.0;
    return std::clamp(ppm, lo, hi);
}

int PageView::ZoomPercent() const
{
    return static_cast<int>(std::lround(PixelsPerMm() / (logicalDpiX() / 25.4) * 100.0));
}

void PageView::SetZoomMode(ZoomMode mode)
{
    // Saved before the geometry changes, because new ranges can clamp the scroll value and so
    // change current_ through scrollContentsBy.
    const int page = current_;
    mode_ = mode;
    UpdateGeometry();
    if (page >= 0)
        GoToPage(page);
    viewport()->update();
    emit zoomChanged(ZoomPercent());
}

void PageView::SetZoomPercent(int percent)
{
    percent_ = std::clamp(percent, kMinPercent, kMaxPercent);
    SetZoomMode(ZoomMode::Percent);
}

QRect PageView::PageRect(int page) const
{
    const QSizeF size = PageSizePx();
    const int w = static_cast<int>(std::lround(size.width()));
    const int h = static_cast<int>(std::lround(size.height()));
    const int content_w = w + 2 * kGap;
    const int x =
        content_w < viewport()->width() ? (viewport()->width() - w) / 2 : kGap - horizontalScrollBar()->value();
    // Each page takes its height plus one gap below a leading gap; with h = 1123, page 2 starts at
    // 16 + 2 × 1139 = 2294 in content coordinates.
    const int y = kGap + page * (h + kGap) - verticalScrollBar()->value();
    return QRect(x, y, w, h);
}

void PageView::GoToPage(int page)
{
    if (PageCount() == 0)
        return;
    page = std::clamp(page, 0, PageCount() - 1);
    const QSizeF size = PageSizePx();
    const int h = static_cast<int>(std::lround(size.height()));
    // Puts the gap above the page at the top of the view; the page then becomes current even if
    // the scroll handler chose another.
    verticalScrollBar()->setValue(page * (h + kGap));
    if (current_ != page) {
        current_ = page;
        emit currentPageChanged(current_);
    }
    viewport()->update();
}

void PageView::UpdateGeometry()
{
    const QSizeF size = PageSizePx();
    const int n = PageCount();
    const int w = static_cast<int>(std::lround(size.width())) + 2 * kGap;
    // Three pages of height 1123 give 3 × 1139 + 16 = 3433 px of content, and the range is that
    // less the viewport height.
    const int h = n > 0 ? n * (static_cast<int>(std::lround(size.height())) + kGap) + kGap : 0;
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
}

void PageView::UpdateCurrentPage()
{
    int page = -1;
    const int n = PageCount();
    if (n > 0) {
        const int h = static_cast<int>(std::lround(PageSizePx().height())) + kGap;
        // The page under the upper third of the view; at the very end of the
        // scroll range the last page, which may not reach that far up.
        const QScrollBar *bar = verticalScrollBar();
        // With 1139 px per page, a value of 1000 and a viewport 900 high, the probe is 1300 and
        // the page is 1.
        const int probe = bar->value() + viewport()->height() / 3;
        page = std::clamp(h > 0 ? probe / h : 0, 0, n - 1);
        if (bar->maximum() > 0 && bar->value() >= bar->maximum())
            page = n - 1;
    }
    if (page != current_) {
        current_ = page;
        emit currentPageChanged(current_);
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = current_;
    UpdateGeometry();
    // The fit zooms change with the window, so the saved page is brought back to the top; in
    // Percent mode the scroll position stands.
    if (mode_ != ZoomMode::Percent && page >= 0)
        GoToPage(page);
    emit zoomChanged(ZoomPercent());
}

// Positions come from the bar values at paint time, so the deltas are not used and the whole
// viewport is repainted.
void PageView::scrollContentsBy(int, int)
{
    UpdateCurrentPage();
    viewport()->update();
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One wheel notch is 120, giving 10% per notch; a smaller delta, as touchpads send, makes
        // 0 steps and is swallowed without zooming.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            SetZoomPercent(ZoomPercent() + steps * 10);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(0x80, 0x84, 0x88));
    if (PageCount() == 0) {
        if (!message_.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                             message_);
        }
        return;
    }
    for (int i = 0; i < PageCount(); ++i) {
        const QRect r = PageRect(i);
        // The 4 px slack keeps pages whose 3 px shadow reaches into the exposed area.
        if (r.bottom() < event->rect().top() - 4)
            continue;
        // Pages go downwards in order, so once one starts below the area none after it can show.
        if (r.top() > event->rect().bottom())
            break;
        painter.fillRect(r.translated(3, 3), QColor(0, 0, 0, 70));
        painter.fillRect(r, Qt::white);
        painter.save();
        // The clip keeps page content off the desk; save and restore stop it reaching the next
        // page.
        painter.setClipRect(r);
        paintPage(painter, *doc_, i, QRectF(r));
        painter.restore();
    }
}

} // namespace rebound::report
