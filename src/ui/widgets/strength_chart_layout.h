#pragma once
// What the zone strength chart draws, worked out from the project's values
// and the size of the picture: the title, both axes with their ticks, the
// bars (or bands), the unit's lines and the legend, each with its place in
// pixels. The widget and the PNG export paint the same layout, and the tests
// read it instead of looking at pixels.

#include "core/model/rebound_file.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace rebound {

struct StrengthChartData {
    QStringList categories;  // "1", "2", …: the zone list's 序号
    QStringList zone_names;  // the zones' numbers (测区编号), for the tool tips
    QList<double> strengths; // mean_strength of every zone; not finite → 0
    // The unit results; NaN when the stored value is not finite (no line).
    double mean = 0.0;
    double minimum = 0.0;
    double assessed = 0.0;
    // False while every value is 0: nothing has been calculated yet.
    bool calculated = false;

    static StrengthChartData FromProject(const ReboundFile &project);
};

QColor BarColor();
// Texts of the legend entries and the title.
QString ChartTitle(const StrengthChartData &data);
QString MeanLineName(double value);
QString MinimumLineName(double value);
QString AssessedLineName(double value);

struct ChartTick {
    double value; // on the axis's own scale
    double at;    // where it is drawn: x on the zone axis, y on the strength axis
    QString label;
    QRectF label_rect;
};

struct ChartAxis {
    QString title;
    QRectF title_rect; // the strength axis' title is drawn turned upright in it
    double min = 0.0;  // the scale at the plot's left (bottom) edge
    double max = 1.0;  // and at its right (top) edge
    std::vector<ChartTick> ticks;
};

// One zone's bar; `label` is empty where no value is written on it.
struct ChartBar {
    int index; // in the zone list
    double value;
    QRectF rect;
    QString label;
    QRectF label_rect;
};

// The zones first…last (序号) as one stretch of the band, at their middle.
struct ChartBand {
    int first;
    int last;
    double low;
    double high;
    QPointF upper;
    QPointF lower;
};

struct ChartLine {
    QString name;
    double value;
    QPen pen;
    QLineF line;
};

struct ChartLegendEntry {
    QString name;
    bool box;    // a filled square (bars, band) or a stroke of the line's pen
    QColor fill; // of the square
    QPen pen;    // its border, or the line
    QRectF marker;
    QRectF text_rect;
};

struct StrengthChartLayout {
    QRectF bounds;
    QString title;
    QRectF title_rect;
    QRectF plot;
    ChartAxis zone_axis;
    ChartAxis strength_axis;
    std::vector<ChartBar> bars;
    std::vector<ChartBand> bands;
    std::vector<ChartLine> lines;
    std::vector<ChartLegendEntry> legend;
    QFont title_font;
    QFont text_font;      // tick labels and legend
    QFont axis_font;      // axis titles
    QFont bar_label_font; // smaller where the bars are narrow

    // From a scale value to pixels and back.
    double XOf(double zone_value) const;
    double YOf(double strength) const;
    double ZoneValueAt(double x) const;

    // What the tool tip says at `point`: the bar's zone or the band's run
    // under it, or nothing; `area` is where the same text holds.
    QString ToolTipAt(QPointF point, const StrengthChartData &data, QRectF *area = nullptr) const;
};

// The chart of `data` laid out in `bounds`, its texts in `font`'s family.
StrengthChartLayout LayOutStrengthChart(const StrengthChartData &data, const QRectF &bounds, const QFont &font);

} // namespace rebound
