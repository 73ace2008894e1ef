// The strength chart's layout on its own: whatever the size and the number
// of zones, every text stays inside the picture and clear of the others.

#include "tests/ui/test_groups.h"
#include "ui/widgets/strength_chart.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>

namespace {

// `zones` zones of varied strengths, calculated.
rebound::StrengthChartData SomeZones(int zones)
{
    // Strength of zone i is 3.0 + (i·37 mod 100)/8, so values spread between 3.0 and 15.375
    // without rising steadily; for example, i = 1 gives 3.0 + 37/8 = 7.625 and i = 3 gives 3.0 +
    // 11/8 = 4.375.
    rebound::StrengthChartData data;
    for (int i = 0; i < zones; ++i) {
        data.categories << QString::number(i + 1);
        // Zone names carry a Chinese character, so label widths are measured on non-Latin text as
        // well as on digits.
        data.zone_names << QStringLiteral("墙%1").arg(i + 1);
        data.strengths << 3.0 + (i * 37 % 100) / 8.0;
    }
    // The summary values stay the same whatever the zone count, and the data is marked calculated.
    data.mean = 9.25;
    data.minimum = 3.0;
    data.assessed = 6.5;
    data.calculated = true;
    return data;
}

} // namespace

class ChartLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Every text inside the picture and clear of the others, at the export's
    // size, at the tab's in a 1366 × 768 window, in a narrow window and in a low one.
    void everyTextHasRoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("zones");
        for (const QSize size :
             {rebound::StrengthChart::kExportSize, QSize(1090, 360), QSize(560, 260), QSize(480, 170)}) {
            // Counts sit on each side of 30 and of 400, with 0 and 20000 as the extremes; each
            // count runs at each of the four sizes.
            for (int zones : {0, 3, 30, 31, 400, 401, 20000}) {
                // Row names such as "560x260, 31 zones" stay unique, because each size and count
                // pair appears only once.
                const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()) +
                                        ", " + QByteArray::number(zones) + " zones";
                QTest::newRow(name.constData()) << size << zones;
            }
        }
    }
    void everyTextHasRoom()
    {
        QFETCH(QSize, size);
        QFETCH(int, zones);
        // The bounds start at the origin, so inside() tests against the whole picture of the given
        // size.
        const QRectF bounds(QPointF(0, 0), QSizeF(size));
        const rebound::StrengthChartLayout shown =
            rebound::LayOutStrengthChart(SomeZones(zones), bounds, QApplication::font());
        const QRectF &plot = shown.plot;
        // QRectF::contains(QRectF) holds only when the whole rectangle lies within, not just an
        // overlap.
        const auto inside = [&bounds](const QRectF &rect) { return bounds.contains(rect); };
        QVERIFY(inside(shown.title_rect) && shown.title_rect.bottom() < plot.top());
        QVERIFY(inside(plot));
        QVERIFY(inside(shown.zone_axis.title_rect) && inside(shown.strength_axis.title_rect));
        QVERIFY(shown.strength_axis.title_rect.right() <= plot.left());
        // The upright title has the length of its text.
        QVERIFY(shown.strength_axis.title_rect.height() >=
                QFontMetricsF(shown.axis_font).horizontalAdvance(shown.strength_axis.title));
        // Zone ticks are compared with the one before them, which requires the list to run left to
        // right with a 4 px gap between labels.
        const rebound::ChartTick *last = nullptr;
        for (const rebound::ChartTick &tick : shown.zone_axis.ticks) {
            QVERIFY2(inside(tick.label_rect), qPrintable(tick.label));
            QVERIFY(tick.label_rect.top() >= plot.bottom());
            QVERIFY(tick.label_rect.bottom() <= shown.zone_axis.title_rect.top());
            // Apart enough to read as separate numbers.
            QVERIFY2(!last || last->label_rect.right() + 4 <= tick.label_rect.left(), qPrintable(tick.label));
            last = &tick;
        }
        last = nullptr;
        for (const rebound::ChartTick &tick : shown.strength_axis.ticks) {
            QVERIFY2(inside(tick.label_rect), qPrintable(tick.label));
            QVERIFY(tick.label_rect.right() <= plot.left() &&
                    tick.label_rect.left() >= shown.strength_axis.title_rect.right());
            // Qt's y grows downward, so each strength tick must sit above the previous one: the
            // list runs from the bottom of the axis upward.
            QVERIFY2(!last || last->label_rect.top() > tick.label_rect.bottom(), qPrintable(tick.label));
            last = &tick;
        }
        const rebound::ChartBar *previous = nullptr;
        for (const rebound::ChartBar &bar : shown.bars) {
            QVERIFY(plot.contains(bar.rect));
            // Bars without a label skip the label checks and do not become previous, so spacing is
            // checked only between labelled neighbours.
            if (bar.label.isEmpty())
                continue;
            QVERIFY(plot.contains(bar.label_rect));
            QVERIFY(!previous || previous->label_rect.right() + 2 <= bar.label_rect.left());
            previous = &bar;
        }
        // Bars appear one per zone up to 400 and not at all above that, so 401 and 20000 zones
        // both expect 0 bars.
        QCOMPARE(shown.bars.size(), std::size_t(zones <= 400 ? zones : 0));
        // Bands stay at 600 or fewer even at 20000 zones.
        QVERIFY(shown.bands.size() <= 600);
        for (std::size_t i = 0; i < shown.legend.size(); ++i) {
            const rebound::ChartLegendEntry &entry = shown.legend[i];
            QVERIFY2(inside(entry.text_rect) && inside(entry.marker), qPrintable(entry.name));
            QVERIFY(entry.marker.top() > shown.zone_axis.title_rect.bottom());
            // Each legend entry, text and marker together, must miss the text of every earlier
            // entry.
            for (std::size_t j = 0; j < i; ++j)
                QVERIFY(!entry.text_rect.united(entry.marker).intersects(shown.legend[j].text_rect));
        }
        // Four legend entries with any zones, one with none.
        QCOMPARE(shown.legend.size(), std::size_t(zones > 0 ? 4 : 1));
    }
};

REBOUND_UI_TEST_GROUP(ChartLayoutTest);

#include "chart_layout_test.moc"
