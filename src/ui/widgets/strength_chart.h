#pragma once
// The zone strength chart: one bar per test zone in list order, with
// horizontal lines for the unit's mean and minimum zone strength and its
// assessed strength. It shows what the project holds, so it changes when the
// header panel's results do (New, Open, a calculation), not with every edit.
// Drawn with QPainter alone, from StrengthChartLayout, on screen and in the
// exported picture alike.

#include "core/base/io_result.h"
#include "core/model/rebound_file.h"
#include "ui/widgets/strength_chart_layout.h"

#include <QSize>
#include <QWidget>

class QPainter;
class QTabWidget;
class QTableView;

namespace rebound {

// Paints `layout` on white within its bounds.
void PaintStrengthChart(QPainter &painter, const StrengthChartLayout &layout);

class StrengthChart final : public QWidget {
    Q_OBJECT
public:
    // Size of the exported picture.
    static constexpr QSize kExportSize{1200, 700};

    explicit StrengthChart(QWidget *parent = nullptr);

    // Takes the project's values; the chart itself is laid out anew when it
    // is next painted (a hidden tab costs nothing, however many zones).
    void showProject(const ReboundFile &project);
    const StrengthChartData &data() const { return data_; }
    // What is on show at the widget's size, brought up to date first.
    const StrengthChartLayout &chartLayout();

    // The chart drawn at `size` on white, whatever is on screen.
    QImage render(QSize size = kExportSize) const;
    // Writes render() as PNG to `path`, replacing it only when complete.
    IoResult savePng(const QString &path) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    StrengthChartData data_;
    StrengthChartLayout layout_;
    bool stale_ = true;
};

// The grid and the chart as two tabs, "测位数据" and "强度图表".
QTabWidget *GridAndChartTabs(QTableView *grid, StrengthChart *chart);

} // namespace rebound
