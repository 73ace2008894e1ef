/*
 * Paints a StrengthChartLayout with QPainter and shows it in a widget. PaintStrengthChart paints
 * in a fixed order: a white ground and the title, then the axes, then the bars or band, the lines
 * and the bar labels clipped to the plot, and last the legend. The widget keeps the data from
 * showProject and a cached layout that chartLayout rebuilds only when it is marked stale (new
 * project, font change) or the widget's size differs, so painting and tool tips read the same
 * geometry. render and savePng lay the chart out afresh at their own size and leave the cache
 * alone.
 */
#include "ui/widgets/strength_chart.h"

#include "core/io/atomic_write.h"

#include <QBuffer>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>

#include <cmath>

namespace rebound {

namespace {

const QColor kText(40, 40, 40);
const QColor kGrid(228, 228, 228);
const QColor kAxis(150, 150, 150);
constexpr double kTickLength = 4.0;

// A one-pixel line through the middle of the pixel row or column, so that
// it stays sharp with antialiasing on.
double Sharp(double at)
{
    // Example: 10.3 and 10.0 both give 10.5. A 1-pixel pen centred on a pixel boundary would be
    // smeared half-tone over two pixels.
    return std::floor(at) + 0.5;
}

void PaintAxes(QPainter &painter, const StrengthChartLayout &layout)
{
    const QRectF &plot = layout.plot;
    painter.setFont(layout.text_font);
    // Each strength tick draws a grid line across the whole plot, a short tick outside its left
    // edge and its label, which the layout has already placed left of the tick.
    for (const ChartTick &tick : layout.strength_axis.ticks) {
        const double y = Sharp(tick.at);
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(QPen(kAxis, 1));
        painter.drawLine(QPointF(plot.left() - kTickLength, y), QPointF(plot.left(), y));
        painter.setPen(kText);
        painter.drawText(tick.label_rect, Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }
    for (const ChartTick &tick : layout.zone_axis.ticks) {
        const double x = Sharp(tick.at);
        painter.setPen(QPen(kAxis, 1));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
        painter.setPen(kText);
        painter.drawText(tick.label_rect, Qt::AlignCenter, tick.label);
    }
    painter.setPen(QPen(kAxis, 1));
    // The axis lines come after the grid lines so that they lie on top of them.
    painter.drawLine(QPointF(Sharp(plot.left()), plot.top()), QPointF(Sharp(plot.left()), plot.bottom()));
    painter.drawLine(QPointF(plot.left(), Sharp(plot.bottom())), QPointF(plot.right(), Sharp(plot.bottom())));

    painter.setFont(layout.axis_font);
    painter.setPen(kText);
    painter.drawText(layout.zone_axis.title_rect, Qt::AlignHCenter | Qt::AlignTop, layout.zone_axis.title);
    // The strength axis' title reads upwards beside its numbers.
    const QRectF &upright = layout.strength_axis.title_rect;
    // save/restore keeps the translate and rotate from reaching later drawing. In the frame turned
    // -90° about the rect's centre, the text rect swaps width and height so it covers the same
    // area.
    painter.save();
    painter.translate(upright.center());
    painter.rotate(-90);
    painter.drawText(QRectF(-upright.height() / 2, -upright.width() / 2, upright.height(), upright.width()),
                     Qt::AlignCenter, layout.strength_axis.title);
    painter.restore();
}

void PaintBarsAndBands(QPainter &painter, const StrengthChartLayout &layout)
{
    // Built the same way as the legend square's border in LayOutStrengthChart, so the two match.
    const QPen border(BarColor().darker(140), 1);
    for (const ChartBar &bar : layout.bars) {
        // A zero strength rounds to a bar of no height, which has nothing to fill.
        if (bar.rect.height() <= 0)
            continue;
        painter.fillRect(bar.rect, BarColor());
        // The half-pixel inset outline on a bar narrower than 3 pixels would cover most or all of
        // its fill.
        if (bar.rect.width() >= 3) {
            painter.setPen(border);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(bar.rect.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    if (!layout.bands.empty()) {
        // Upper points left to right, then lower points right to left, close into one outline
        // around every run.
        QPolygonF band;
        band.reserve(static_cast<qsizetype>(2 * layout.bands.size()));
        for (const ChartBand &part : layout.bands)
            band << part.upper;
        for (auto part = layout.bands.rbegin(); part != layout.bands.rend(); ++part)
            band << part->lower;
        painter.setPen(border);
        painter.setBrush(BarColor());
        painter.drawPolygon(band);
    }
}

// Dark on the light bar, and on the white above a bar too short to hold its
// label; over the lines, on a pale ground of its own, so that a line at the
// height of the values does not cross them out.
void PaintBarLabels(QPainter &painter, const StrengthChartLayout &layout)
{
    painter.setFont(layout.bar_label_font);
    for (const ChartBar &bar : layout.bars) {
        // Labels are empty when nothing is calculated, beyond kMaxLabelledBars zones, or where
        // they did not fit; see LayOutStrengthChart.
        if (bar.label.isEmpty())
            continue;
        // The translucent white backing reaches 2 pixels past the text on each side.
        painter.fillRect(bar.label_rect.adjusted(-2, 0, 2, 0), QColor(255, 255, 255, 170));
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(bar.label_rect, Qt::AlignCenter, bar.label);
    }
}

void PaintLegend(QPainter &painter, const StrengthChartLayout &layout)
{
    painter.setFont(layout.text_font);
    for (const ChartLegendEntry &entry : layout.legend) {
        if (entry.box) {
            painter.fillRect(entry.marker, entry.fill);
            painter.setPen(entry.pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(entry.marker.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            painter.setPen(entry.pen);
            const double y = entry.marker.center().y();
            painter.drawLine(QPointF(entry.marker.left(), y), QPointF(entry.marker.right(), y));
        }
        painter.setPen(kText);
        painter.drawText(entry.text_rect, Qt::AlignLeft | Qt::AlignVCenter, entry.name);
    }
}

} // namespace

void PaintStrengthChart(QPainter &painter, const StrengthChartLayout &layout)
{
    // The outer save/restore returns the caller's painter unchanged: hints, font, pen and clip.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(layout.bounds, Qt::white);
    painter.setFont(layout.title_font);
    painter.setPen(kText);
    painter.drawText(layout.title_rect, Qt::AlignCenter, layout.title);

    PaintAxes(painter, layout);
    // The clip cuts at the plot's edge anything drawn past it, so it cannot run over the tick
    // labels or the legend.
    painter.save();
    painter.setClipRect(layout.plot);
    PaintBarsAndBands(painter, layout);
    for (const ChartLine &line : layout.lines) {
        painter.setPen(line.pen);
        painter.drawLine(line.line);
    }
    PaintBarLabels(painter, layout);
    painter.restore();
    // The legend lies below the plot, so it is drawn after the clip is lifted.
    PaintLegend(painter, layout);
    painter.restore();
}

StrengthChart::StrengthChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StrengthChart"));
    // PaintStrengthChart fills the whole bounds with white itself, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const StrengthChartLayout &StrengthChart::chartLayout()
{
    const QRectF bounds(rect());
    // layout_ starts with default bounds, but stale_ starts true, so the first call always lays
    // out.
    if (stale_ || layout_.bounds != bounds) {
        layout_ = LayOutStrengthChart(data_, bounds, font());
        stale_ = false;
    }
    return layout_;
}

void StrengthChart::showProject(const ReboundFile &project)
{
    data_ = StrengthChartData::FromProject(project);
    // The layout is only marked stale here; the work waits for the next paint or tool tip.
    stale_ = true;
    update();
}

void StrengthChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintStrengthChart(painter, chartLayout());
}

void StrengthChart::changeEvent(QEvent *event)
{
    // A new font changes every text measurement and therefore every position in the layout.
    if (event->type() == QEvent::FontChange) {
        stale_ = true;
        update();
    }
    QWidget::changeEvent(event);
}

bool StrengthChart::event(QEvent *event)
{
    // Only tool tip events are handled here; all others go to QWidget.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // Pointing at a bar tells which zone it is; at the band, which zones
    // that part of it covers.
    const auto *help = static_cast<QHelpEvent *>(event);
    QRectF area;
    // `area` receives the region where the same text holds; passing it to showText lets Qt hide
    // the tip once the pointer leaves it.
    const QString text = chartLayout().ToolTipAt(help->pos(), data_, &area);
    if (text.isEmpty()) {
        // With nothing under the pointer, any shown tip is hidden and the event ignored, though
        // true is still returned.
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this, area.toAlignedRect());
    }
    return true;
}

QImage StrengthChart::render(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The widget's font is used, but neither its size nor the cached layout, so the picture does
    // not depend on what is on screen.
    PaintStrengthChart(painter, LayOutStrengthChart(data_, QRectF(QPointF(0, 0), QSizeF(size)), font()));
    return image;
}

IoResult StrengthChart::savePng(const QString &path) const
{
    // Encoding into memory first means a failed encode returns a failure naming the path and
    // WriteFileAtomically is never called, leaving any existing file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !render().save(&buffer, "PNG"))
        return IoResult::Failure("无法保存文件[" + path.toStdString() + "]：图片编码失败");
    return WriteFileAtomically(path.toStdString(),
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QTabWidget *GridAndChartTabs(QTableView *grid, StrengthChart *chart)
{
    // The tab widget has no parent; addTab reparents the grid and the chart to it, and the caller
    // owns the result.
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("GridTabs"));
    tabs->setDocumentMode(true);
    tabs->addTab(grid, QStringLiteral("测位数据"));
    tabs->addTab(chart, QStringLiteral("强度图表"));
    // Index 1 is the chart, being the second tab added.
    tabs->setTabToolTip(1, QStringLiteral("各测区砂浆强度与平均值、最小值、评定值（计算后更新）"));
    return tabs;
}

} // namespace rebound
