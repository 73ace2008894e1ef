/*
 * Turns the project's values and a pixel rectangle into a StrengthChartLayout that the painter
 * only has to draw. FromProject copies the zone strengths and unit results, mapping non-finite
 * zone values to 0 and non-finite results to NaN. LayOutStrengthChart places the legend at the
 * foot first, then the title, then fits the plot into what is left: the strength scale is chosen
 * from the plot's height before the plot's left edge, which depends on the tick labels' widths. It
 * then builds one bar per zone, or a min–max band over runs of zones when there are more than
 * kMaxBars, with optional value labels and the unit's lines. XOf, YOf and ZoneValueAt map between
 * scale values and pixels once the plot and axis ranges are set, and ToolTipAt hit-tests with
 * them.
 */
#include "ui/widgets/strength_chart_layout.h"

#include "core/model/header_fields.h"
#include "core/model/number_text.h"
#include "ui/base/gbk_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace rebound {

namespace {

// Beyond this many zones the value labels on the bars run into each other.
constexpr int kMaxLabelledBars = 30;
// Beyond this many zones a bar per zone is thinner than a pixel: the chart
// draws the band between the lowest and the highest zone strength of each
// run of neighbouring zones instead, at most kMaxBands runs, however large
// the project.
constexpr int kMaxBars = 400;
// Bands uses min(kMaxBands, zones / 2) runs, so each run holds at least two zones.
constexpr int kMaxBands = 600;

// Around the whole picture, and between its parts.
constexpr double kMargin = 12.0;
constexpr double kGap = 8.0;
constexpr double kTickLength = 4.0;
// A square of the legend, and the stroke that stands for a line.
constexpr double kLegendBox = 12.0;
constexpr double kLegendStroke = 26.0;
constexpr double kLegendSpacing = 22.0;

double Shown(float value)
{
    // A zone whose strength is not finite is drawn as a bar of 0.
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

double LineValue(float value)
{
    // NaN makes the later isfinite checks drop the line, its legend entry and its share of the
    // scale.
    return std::isfinite(value) ? static_cast<double>(value) : std::nan("");
}

QString Fixed(double value, int decimals)
{
    return QString::fromStdString(FixedText(value, decimals, Ties::AwayFromZero));
}

// The zone strength to two decimals as the bar carries it: "6.6", "7",
// "12.48".
QString BarText(double value)
{
    // Trailing zeros and a bare point go: "6.60" → "6.6", "7.00" → "7". The '.' check keeps the
    // zeros of a whole number such as "120".
    QString text = Fixed(value, 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QFont Sized(const QFont &base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// 1, 2, 5, 10, …: the round number near `x`, at least `x` when `ceiling`.
double NiceNumber(double x, bool ceiling)
{
    // x must be positive, since log10 of 0 is -infinity; in StrengthScale it always is. Example x
    // = 37: scale 10, q 3.7, so ceiling gives 50 and rounding gives 50.
    const double scale = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / scale;
    if (ceiling)
        return (q <= 1.0 ? 1.0 : q <= 2.0 ? 2.0 : q <= 5.0 ? 5.0 : 10.0) * scale;
    return (q < 1.5 ? 1.0 : q < 3.0 ? 2.0 : q < 7.0 ? 5.0 : 10.0) * scale;
}

// The next round step: 1, 2, 5, 10, 20, …
double NextStep(double step)
{
    // The 1e-9 stops a power of ten whose log10 lands just below a whole number from taking the
    // smaller scale. Examples: 5 → 10, 10 → 20, 20 → 50.
    const double scale = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double q = std::round(step / scale);
    return (q < 2.0 ? 2.0 : q < 5.0 ? 5.0 : 10.0) * scale;
}

// The strength axis: round ends and about five round ticks (fewer where the
// plot is too low for their labels), with room above the highest bar for
// its label and a floor so an empty chart still has a scale.
void StrengthScale(const StrengthChartData &data, ChartAxis &axis, double height, const QFontMetricsF &metrics)
{
    // Both ends start at 0, so the axis always includes 0; only negative values move the bottom
    // below it.
    double top = 0.0;
    double bottom = 0.0;
    for (double value : data.strengths) {
        top = std::max(top, value);
        bottom = std::min(bottom, value);
    }
    for (double value : {data.mean, data.minimum, data.assessed}) {
        if (std::isfinite(value)) {
            top = std::max(top, value);
            bottom = std::min(bottom, value);
        }
    }
    const double low = bottom;
    // 15% headroom above the highest value, and at least 1, so an all-zero chart still runs from 0
    // to 1.
    const double high = std::max(top * 1.15, 1.0);
    // Example: values up to 20 give high 23; NiceNumber(23, true) = 50, 50 / 4 = 12.5, rounded to
    // 10, so ticks run 0, 10, 20, 30.
    double step = NiceNumber(NiceNumber(high - low, true) / 4.0, false);
    // Coarsen the step while the intervals, at one label height plus 4 pixels each, overflow the
    // plot's height; it stops once the step reaches the whole range.
    while ((std::ceil(high / step) - std::floor(low / step)) * (metrics.height() + 4.0) > height && step < high - low)
        step = NextStep(step);
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    axis.min = first * step;
    axis.max = last * step;
    for (double k = first; k <= last; k += 1.0) {
        // Adding 0.0 turns -0.0 into 0.0, so no tick reads "-0.0".
        const double value = k * step + 0.0;
        const QString label = Fixed(value, 1);
        // Only the label's size is known here; `at` and the label's position are set once the plot
        // exists.
        axis.ticks.push_back({value, 0.0, label, QRectF(0, 0, metrics.horizontalAdvance(label), metrics.height())});
    }
}

// Every zone has its number under its bar while they fit; beyond that the
// numbers 1, k, 2k, … at their bars, k the first of 5, 10, 20, 50, 100, …
// that leaves at most 20 numbers with room for each.
void BarZoneTicks(const StrengthChartData &data, ChartAxis &axis, double column, const QFontMetricsF &metrics)
{
    const int zones = static_cast<int>(data.categories.size());
    // A step has room when that many columns hold the widest zone number plus a gap.
    const auto room = [&](long long step) {
        const double widest = metrics.horizontalAdvance(QString::number(zones));
        return step * column >= widest + kGap;
    };
    long long step = 1;
    // Example: 120 zones with room. Step 5 would leave 24 numbers, over 20, so step 10 labels 1,
    // 10, 20, …, 120.
    if (zones > kMaxLabelledBars || !room(1)) {
        step = [&] {
            for (long long scale = 1;; scale *= 10) {
                for (long long first : {5, 10, 20}) {
                    if (zones / (first * scale) <= 20 && room(first * scale))
                        return first * scale;
                }
            }
        }();
    }
    const auto add = [&](int index, const QString &label) {
        axis.ticks.push_back({static_cast<double>(index), 0.0, label, {}});
    };
    // With every zone labelled, the labels are the categories' own texts.
    if (step == 1) {
        for (int i = 0; i < zones; ++i)
            add(i, data.categories[i]);
        return;
    }
    // Zone 1 is always labelled; each multiple of the step sits at the bar of index number − 1.
    if (zones > 0)
        add(0, QStringLiteral("1"));
    for (long long number = step; number <= zones; number += step)
        add(static_cast<int>(number - 1), QString::number(number));
}

// The band chart's zone numbers (序号) at round numbers, at most ten.
void BandZoneTicks(int zones, ChartAxis &axis, double per_zone, const QFontMetricsF &metrics)
{
    const double widest = metrics.horizontalAdvance(QString::number(zones));
    const auto fits = [&](long long step) { return zones / step <= 10 && step * per_zone >= widest + kGap; };
    long long step = 1;
    // Tries 1, 2, 5, 10, 20, 50, … until at most ten numbers fit, each with room; 1000 zones with
    // room give step 100. Ticks sit at the zone numbers, since that is the band axis's scale.
    for (long long scale = 1; !fits(step); scale *= 10) {
        for (long long first : {1, 2, 5}) {
            step = first * scale;
            if (fits(step))
                break;
        }
    }
    for (long long number = step; number <= zones; number += step)
        axis.ticks.push_back({static_cast<double>(number), 0.0, QString::number(number), {}});
}

std::vector<ChartBand> Bands(const QList<double> &strengths)
{
    const int zones = static_cast<int>(strengths.size());
    // Example: 1000 zones give 500 runs of 2; 5000 give 600 runs of 8 or 9. Boundaries b × zones /
    // count, computed in long long against overflow, split the zones into contiguous runs.
    const int count = std::min(kMaxBands, std::max(1, zones / 2));
    std::vector<ChartBand> bands;
    bands.reserve(static_cast<std::size_t>(count));
    for (int b = 0; b < count; ++b) {
        const int begin = static_cast<int>(static_cast<long long>(b) * zones / count);
        const int end = static_cast<int>(static_cast<long long>(b + 1) * zones / count);
        const auto [low, high] = std::minmax_element(strengths.begin() + begin, strengths.begin() + end);
        // begin + 1 and end are the run's first and last 序号, inclusive; its points are filled in
        // by LayOutStrengthChart.
        bands.push_back({begin + 1, end, *low, *high, {}, {}});
    }
    return bands;
}

// "测区强度平均值 19.75 MPa": the label and decimals of the header panel.
QString LineName(float ReboundFile::*member, double value)
{
    // The member pointer selects the result's field description, which supplies the label,
    // decimals and unit.
    const ResultField &field = ResultFieldOf(member);
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(field.label), Fixed(value, field.decimals), QString::fromUtf8(field.unit));
}

// The entries centred in rows at the foot of `bounds`; returns the top of
// the legend.
double PlaceLegend(std::vector<ChartLegendEntry> &legend, const QRectF &bounds, const QFontMetricsF &metrics)
{
    // Entries go into rows greedily, each row a half-open index range; an entry wider than the
    // whole width still gets a row of its own.
    const double row_height = std::max(metrics.height(), kLegendBox);
    const auto width = [&](const ChartLegendEntry &entry) {
        return (entry.box ? kLegendBox : kLegendStroke) + 5.0 + metrics.horizontalAdvance(entry.name);
    };
    // Rows of entries that fit the width.
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    double used = 0.0;
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const double needed = width(legend[i]) + (used > 0.0 ? kLegendSpacing : 0.0);
        if (rows.empty() || used + needed > bounds.width() - 2 * kMargin) {
            rows.push_back({i, i + 1});
            used = width(legend[i]);
        } else {
            rows.back().second = i + 1;
            used += needed;
        }
    }
    // Measured from the foot up: each row's height, plus 4 pixels between rows.
    const double top = bounds.bottom() - kMargin - rows.size() * row_height - (rows.size() - 1.0) * 4.0;
    double y = top;
    for (const auto &[begin, end] : rows) {
        double row_width = 0.0;
        for (std::size_t i = begin; i < end; ++i)
            row_width += width(legend[i]) + (i > begin ? kLegendSpacing : 0.0);
        // Each row is centred on the picture and starts on a whole pixel.
        double x = std::round(bounds.center().x() - row_width / 2.0);
        for (std::size_t i = begin; i < end; ++i) {
            ChartLegendEntry &entry = legend[i];
            const double marker_width = entry.box ? kLegendBox : kLegendStroke;
            entry.marker = QRectF(x, std::round(y + (row_height - kLegendBox) / 2.0), marker_width, kLegendBox);
            entry.text_rect = QRectF(x + marker_width + 5.0, y, metrics.horizontalAdvance(entry.name), row_height);
            x = entry.text_rect.right() + kLegendSpacing;
        }
        y += row_height + 4.0;
    }
    // With no entries the formula above would give a wrong top, so the legend's top is then just
    // the bottom margin.
    return rows.empty() ? bounds.bottom() - kMargin : top;
}

} // namespace

StrengthChartData StrengthChartData::FromProject(const ReboundFile &project)
{
    StrengthChartData data;
    bool any = false;
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        const ComponentInfo &zone = *project.GetComponent(i);
        // Categories are the 1-based list positions, not the zones' stored names.
        data.categories << QString::number(i + 1);
        data.zone_names << DisplayText(zone.component_name);
        data.strengths << Shown(zone.mean_strength);
        // The project counts as calculated as soon as any zone strength or finite unit result is
        // nonzero.
        any = any || data.strengths.back() != 0.0;
    }
    data.mean = LineValue(project.zone_strength_mean);
    data.minimum = LineValue(project.zone_strength_min);
    data.assessed = LineValue(project.assessed_strength);
    for (double value : {data.mean, data.minimum, data.assessed})
        any = any || (std::isfinite(value) && value != 0.0);
    data.calculated = any;
    return data;
}

QColor BarColor()
{
    return QColor(135, 175, 220);
}

QString ChartTitle(const StrengthChartData &data)
{
    // Three titles: no zones, not yet calculated, or plain.
    if (data.categories.isEmpty())
        return QStringLiteral("测区砂浆强度（没有测区）");
    return data.calculated ? QStringLiteral("测区砂浆强度") : QStringLiteral("测区砂浆强度（尚未计算）");
}

QString MeanLineName(double value)
{
    return LineName(&ReboundFile::zone_strength_mean, value);
}

QString MinimumLineName(double value)
{
    return LineName(&ReboundFile::zone_strength_min, value);
}

QString AssessedLineName(double value)
{
    return LineName(&ReboundFile::assessed_strength, value);
}

double StrengthChartLayout::XOf(double zone_value) const
{
    // Example: a 10-zone bar axis from -0.5 to 9.5 on a plot at left 60 and 500 wide puts zone 0
    // at 60 + 0.5 / 10 × 500 = 85.
    return plot.left() + (zone_value - zone_axis.min) / (zone_axis.max - zone_axis.min) * plot.width();
}

double StrengthChartLayout::YOf(double strength) const
{
    // Pixel y grows downwards, so strength_axis.min sits at the plot's bottom.
    return plot.bottom() - (strength - strength_axis.min) / (strength_axis.max - strength_axis.min) * plot.height();
}

double StrengthChartLayout::ZoneValueAt(double x) const
{
    return zone_axis.min + (x - plot.left()) / plot.width() * (zone_axis.max - zone_axis.min);
}

QString StrengthChartLayout::ToolTipAt(QPointF point, const StrengthChartData &data, QRectF *area) const
{
    if (!plot.contains(point))
        return {};
    // Bars sit at their index and band runs at their 序号, so rounding the pointer's scale value
    // picks the nearest one.
    const long long zone = std::llround(ZoneValueAt(point.x()));
    // A few pixels' grace above and below, for the bars of nought.
    const auto within = [&point](double top, double bottom) { return point.y() >= top - 3 && point.y() <= bottom + 3; };
    if (!bars.empty()) {
        if (zone < 0 || zone >= static_cast<long long>(bars.size()))
            return {};
        const ChartBar &bar = bars[static_cast<std::size_t>(zone)];
        // The gaps between bars and the space above or below them give no tip.
        if (point.x() < bar.rect.left() || point.x() > bar.rect.right() || !within(bar.rect.top(), bar.rect.bottom()))
            return {};
        if (area)
            *area = bar.rect.adjusted(0, -3, 0, 3);
        return QStringLiteral("测区%1 %2：%3 MPa")
            .arg(bar.index + 1)
            .arg(data.zone_names.value(bar.index), Fixed(data.strengths.value(bar.index), 2));
    }
    // The bands are ordered by `last`, so lower_bound finds the first run ending at or after the
    // zone; the next check rejects a zone before its start. Example: runs 1–2 and 3–4, zone 3 →
    // 3–4.
    const auto at = std::lower_bound(bands.begin(), bands.end(), zone,
                                     [](const ChartBand &band, long long number) { return band.last < number; });
    if (at == bands.end() || at->first > zone || !within(YOf(at->high), YOf(at->low)))
        return {};
    if (area) {
        *area =
            QRectF(QPointF(XOf(at->first - 0.5), YOf(at->high) - 3), QPointF(XOf(at->last + 0.5), YOf(at->low) + 3));
    }
    return QStringLiteral("测区%1–%2：最小 %3 MPa，最大 %4 MPa")
        .arg(at->first)
        .arg(at->last)
        .arg(Fixed(at->low, 2), Fixed(at->high, 2));
}

StrengthChartLayout LayOutStrengthChart(const StrengthChartData &data, const QRectF &bounds, const QFont &font)
{
    StrengthChartLayout layout;
    layout.bounds = bounds;
    layout.title = ChartTitle(data);
    layout.title_font = Sized(font, 16, true);
    layout.text_font = Sized(font, 12, false);
    layout.axis_font = Sized(font, 12, true);
    layout.bar_label_font = Sized(font, 12, true);
    const QFontMetricsF title_metrics(layout.title_font);
    const QFontMetricsF text_metrics(layout.text_font);
    const QFontMetricsF axis_metrics(layout.axis_font);

    // The legend is placed first because the plot's bottom depends on its top.
    const int zones = static_cast<int>(data.strengths.size());
    const bool banded = zones > kMaxBars;
    const bool lines = zones > 0 && data.calculated;
    const QPen bar_border(BarColor().darker(140), 1);
    const struct {
        double value;
        QString name;
        QPen pen;
    } line_kinds[] = {
        {data.mean, MeanLineName(data.mean), QPen(QColor(34, 139, 34), 2)},
        {data.minimum, MinimumLineName(data.minimum), QPen(QColor(230, 140, 0), 2, Qt::DashLine)},
        {data.assessed, AssessedLineName(data.assessed), QPen(QColor(200, 30, 30), 3)},
    };

    // The legend, from the foot up.
    layout.legend.push_back({banded ? QStringLiteral("测区强度（最小至最大）") : QStringLiteral("测区强度"),
                             true,
                             BarColor(),
                             bar_border,
                             {},
                             {}});
    // Same condition as the lines themselves below, so the legend lists exactly the lines drawn.
    for (const auto &kind : line_kinds) {
        if (lines && std::isfinite(kind.value))
            layout.legend.push_back({kind.name, false, {}, kind.pen, {}, {}});
    }
    const double legend_top = PlaceLegend(layout.legend, bounds, text_metrics);

    const double left = bounds.left() + kMargin;
    const double right = bounds.right() - kMargin;
    layout.title_rect = QRectF(left, bounds.top() + kMargin, right - left, title_metrics.height());

    layout.zone_axis.title = QStringLiteral("测区序号");
    layout.strength_axis.title = QStringLiteral("强度(MPa)");

    // The plot takes what the title, the axes' texts and the legend leave.
    const double zone_title_top = legend_top - 1.5 * kGap - axis_metrics.height();
    // Half a text height below the title keeps the top strength label, centred on the plot's top
    // edge, clear of the title.
    const double plot_top = std::round(layout.title_rect.bottom() + kGap + text_metrics.height() / 2.0);
    const double plot_bottom = std::round(zone_title_top - 4.0 - text_metrics.height() - kTickLength - 2.0);
    StrengthScale(data, layout.strength_axis, plot_bottom - plot_top, text_metrics);
    double widest_strength = 0.0;
    for (const ChartTick &tick : layout.strength_axis.ticks)
        widest_strength = std::max(widest_strength, tick.label_rect.width());
    // From the left: the upright axis title (its height is its width), a gap, the widest tick
    // label, the tick and 2 pixels.
    const double plot_left = std::round(left + axis_metrics.height() + kGap + widest_strength + kTickLength + 2.0);
    // Room for half the last zone number.
    const double plot_right =
        std::round(right - text_metrics.horizontalAdvance(QString::number(std::max(zones, 1))) / 2.0);
    // At least 1 pixel each way keeps XOf, YOf and ZoneValueAt from dividing by zero.
    layout.plot =
        QRectF(plot_left, plot_top, std::max(1.0, plot_right - plot_left), std::max(1.0, plot_bottom - plot_top));
    const QRectF &plot = layout.plot;

    // Bars sit at 0, 1, …; the band chart's x is the zone number itself.
    ChartAxis &zone_axis = layout.zone_axis;
    // Each bar has a one-unit slot centred on its index; the band axis centres slots on 序号
    // 1…zones. With no zones the bar axis is -0.5 to 0.5, still one unit wide.
    zone_axis.min = banded ? 0.5 : -0.5;
    zone_axis.max = banded ? zones + 0.5 : std::max(zones, 1) - 0.5;
    // Pixels per slot: 500 pixels over 10 zones give 50.
    const double per_zone = plot.width() / (zone_axis.max - zone_axis.min);
    if (banded)
        BandZoneTicks(zones, zone_axis, per_zone, text_metrics);
    else
        BarZoneTicks(data, zone_axis, per_zone, text_metrics);
    for (ChartTick &tick : zone_axis.ticks) {
        tick.at = layout.XOf(tick.value);
        const double width = text_metrics.horizontalAdvance(tick.label);
        tick.label_rect =
            QRectF(tick.at - width / 2.0, plot.bottom() + kTickLength + 2.0, width, text_metrics.height());
    }
    zone_axis.title_rect = QRectF(plot.left(), zone_title_top, plot.width(), axis_metrics.height());

    ChartAxis &strength_axis = layout.strength_axis;
    for (ChartTick &tick : strength_axis.ticks) {
        // Strength ticks sit on whole pixels, their labels right-aligned left of the tick and
        // centred on it.
        tick.at = std::round(layout.YOf(tick.value));
        tick.label_rect.moveTopRight(
            QPointF(plot.left() - kTickLength - 2.0, tick.at - tick.label_rect.height() / 2.0));
    }
    // Beside the plot's middle, reaching beyond a plot lower than the title
    // is long, as far as the picture's title and the legend allow.
    const double upright_length = std::max(plot.height(), axis_metrics.horizontalAdvance(strength_axis.title));
    // Centred on the plot, but no higher than the title's bottom and no lower than leaves room
    // above the legend; the max keeps clamp's upper bound above its lower one.
    const double upright_top = std::clamp(plot.center().y() - upright_length / 2.0, layout.title_rect.bottom(),
                                          std::max(layout.title_rect.bottom(), legend_top - upright_length));
    strength_axis.title_rect =
        QRectF(left, upright_top, axis_metrics.height(), std::min(upright_length, legend_top - upright_top));

    // The pixel row of strength 0, where bars start and value labels stand.
    const double baseline = std::round(layout.YOf(0.0));
    if (banded) {
        layout.bands = Bands(data.strengths);
        for (ChartBand &band : layout.bands) {
            // Each run is drawn at its middle zone, e.g. zones 3–4 at 3.5.
            const double middle = layout.XOf((band.first + band.last) / 2.0);
            band.upper = QPointF(middle, layout.YOf(band.high));
            band.lower = QPointF(middle, layout.YOf(band.low));
        }
    } else {
        // Bars fill 40% of a slot below 4 zones and 70% otherwise; a 50-pixel slot gives 35.
        const double width = per_zone * (zones < 4 ? 0.4 : 0.7);
        layout.bars.reserve(static_cast<std::size_t>(zones));
        for (int i = 0; i < zones; ++i) {
            // The value the bar's label gives: the zone panel's two decimals.
            const double value = Fixed(data.strengths[i], 2).toDouble();
            const double x = layout.XOf(i);
            const double bar_left = std::round(x - width / 2.0);
            // At least one pixel wide, however narrow the slot.
            const double bar_right = std::max(bar_left + 1.0, std::round(x + width / 2.0));
            // A positive value runs up from 0 and a negative one down from it.
            const double top = std::round(layout.YOf(std::max(value, 0.0)));
            const double bottom = std::round(layout.YOf(std::min(value, 0.0)));
            layout.bars.push_back({i, value, QRectF(bar_left, top, bar_right - bar_left, bottom - top), {}, {}});
        }
        // The values at the foot of the bars, where the lines rarely run:
        // smaller where the bars are narrow, left out where even the
        // smallest would run into each other.
        if (data.calculated && zones <= kMaxLabelledBars) {
            double widest = 0.0;
            for (ChartBar &bar : layout.bars) {
                bar.label = BarText(bar.value);
                widest = std::max(widest, QFontMetricsF(layout.bar_label_font).horizontalAdvance(bar.label));
            }
            // Shrink the font from 11 down to 8 pixels while the widest label is within 6 pixels
            // of the slot's width.
            for (int pixels = 11; widest > per_zone - 6.0 && pixels >= 8; --pixels) {
                layout.bar_label_font.setPixelSize(pixels);
                widest = 0.0;
                for (const ChartBar &bar : layout.bars)
                    widest = std::max(widest, QFontMetricsF(layout.bar_label_font).horizontalAdvance(bar.label));
            }
            const QFontMetricsF label_metrics(layout.bar_label_font);
            // Labels are kept all or none: either every one fits within 3 pixels of its slot with
            // height to spare, or all are cleared.
            const bool fit = widest <= per_zone - 3.0 && label_metrics.height() + 4.0 <= plot.height();
            for (ChartBar &bar : layout.bars) {
                if (!fit) {
                    bar.label.clear();
                    continue;
                }
                const double width = label_metrics.horizontalAdvance(bar.label);
                // Centred on the bar, 3 pixels above the zero row.
                bar.label_rect = QRectF(bar.rect.center().x() - width / 2.0, baseline - 3.0 - label_metrics.height(),
                                        width, label_metrics.height());
            }
        }
    }

    if (lines) {
        for (const auto &kind : line_kinds) {
            if (!std::isfinite(kind.value))
                continue;
            const double y = layout.YOf(kind.value);
            // Each line crosses the full plot width at its value's height.
            layout.lines.push_back({kind.name, kind.value, kind.pen, QLineF(plot.left(), y, plot.right(), y)});
        }
    }
    return layout;
}

} // namespace rebound
