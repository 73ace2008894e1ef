// The zone strength chart (what it shows after a calculation, New and Open,
// and its PNG export) and the spreadsheet and CSV export from the 数据 menu.

#include "core/model/number_text.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/widgets/strength_chart.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace uitest;
using rebound::Answer;

#ifndef REBOUND_TEST_DATA
#error "REBOUND_TEST_DATA must name tests/data"
#endif

namespace {

// Zones whose positions all read `reading`, so their strengths differ.
void MakeZones(Fixture &f, std::initializer_list<int> readings)
{
    // The project is cleared first so the zones built here are the only ones. Each value in
    // `readings` becomes one zone whose first position holds that value in every reading.
    f.project().Reset();
    for (int reading : readings) {
        rebound::ComponentInfo &zone = f.project().AddDefaultZone();
        zone.areas[0].readings.fill(static_cast<std::uint8_t>(reading));
    }
    // The project was changed directly, so the window has to be refreshed before the chart or the
    // grid reflects it.
    f.window().RefreshAll();
}

// Yes is queued for the recalculation question so the calculation goes ahead instead of stopping
// at the prompt.
void Calculate(Fixture &f)
{
    f.prompter.answers << Answer::Yes;
    f.trigger("act_single_caculate");
}

// The layout is read from the window's chart on every call, so each helper below sees what the
// chart currently shows.
const rebound::StrengthChartLayout &Shown(Fixture &f)
{
    return f.window().strengthChart()->chartLayout();
}

// The bar values are returned in layout order, so they compare against a list built zone by zone.
QList<double> Bars(Fixture &f)
{
    QList<double> values;
    for (const rebound::ChartBar &bar : Shown(f).bars)
        values << bar.value;
    return values;
}

QStringList BarLabels(Fixture &f)
{
    QStringList labels;
    for (const rebound::ChartBar &bar : Shown(f).bars)
        labels << bar.label;
    return labels;
}

// Line name → its height; every line is horizontal across the whole plot,
// at its value's height.
QMap<QString, double> Lines(Fixture &f)
{
    const rebound::StrengthChartLayout &shown = Shown(f);
    QMap<QString, double> lines;
    for (const rebound::ChartLine &line : shown.lines) {
        const QLineF &drawn = line.line;
        if (drawn.y1() != drawn.y2() || drawn.y1() != shown.YOf(line.value) || drawn.x1() != shown.plot.left() ||
            drawn.x2() != shown.plot.right())
            return {};
        lines.insert(line.name, line.value);
    }
    return lines;
}

QStringList Labels(const rebound::ChartAxis &axis)
{
    QStringList labels;
    for (const rebound::ChartTick &tick : axis.ticks)
        labels << tick.label;
    return labels;
}

QStringList LegendNames(Fixture &f)
{
    QStringList names;
    for (const rebound::ChartLegendEntry &entry : Shown(f).legend)
        names << entry.name;
    return names;
}

// The two decimals of the window's fields.
QString Fixed2(double value)
{
    return QString::fromStdString(rebound::FixedText(value, 2, rebound::Ties::AwayFromZero));
}

// The value is rounded to two decimals through printf text, so 12.3456f becomes 12.35. The bars
// are expected to hold values rounded this way.
double Rounded2(float value)
{
    return QString::asprintf("%.2f", double(value)).toDouble();
}

// The system `unzip -p` writes one archive member to standard output. If the process does not
// finish within 30 seconds, or cannot run at all, the result is an empty string and the `contains`
// checks fail.
QString Unzip(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!unzip.waitForFinished(30000))
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

class ChartExportTest : public QObject {
    Q_OBJECT
private slots:
    void chartSitsBesideTheGrid()
    {
        Fixture f;
        // The grid and the chart share one tab widget. The grid is tab 0 and starts selected, and
        // the chart is tab 1.
        auto *tabs = f.window().findChild<QTabWidget *>("GridTabs");
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->widget(0), static_cast<QWidget *>(f.grid()));
        QCOMPARE(tabs->tabText(0), QStringLiteral("测位数据"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("强度图表"));
        QCOMPARE(tabs->currentIndex(), 0);
    }

    void chartShowsTheStoredResults()
    {
        Fixture f;
        // The readings are chosen so that the fourth zone is weakest, then the first, then the
        // third: this order is checked once the zones are calculated.
        MakeZones(f, {30, 32, 34, 28});
        // Nothing calculated yet: zero bars without values, no lines, and
        // the title says so.
        QCOMPARE(Bars(f), (QList<double>{0, 0, 0, 0}));
        QCOMPARE(BarLabels(f), (QStringList{"", "", "", ""}));
        QVERIFY(Lines(f).isEmpty());
        QCOMPARE(Shown(f).title, QStringLiteral("测区砂浆强度（尚未计算）"));
        QCOMPARE(LegendNames(f), QStringList{QStringLiteral("测区强度")});

        Calculate(f);
        const rebound::ReboundFile &p = f.project();
        QList<double> expected;
        QStringList labels;
        // Each label is the rounded bar value printed with up to six significant digits, so 12.35
        // gives "12.35".
        for (std::size_t i = 0; i < p.ComponentCount(); ++i) {
            expected << Rounded2(p.GetComponent(i)->mean_strength);
            labels << QString::number(expected.back(), 'g', 6);
        }
        QCOMPARE(Bars(f), expected);
        QCOMPARE(BarLabels(f), labels);
        QVERIFY(expected[3] < expected[0] && expected[0] < expected[2]);
        const QMap<QString, double> lines = Lines(f);
        // Three lines are drawn: the mean, the minimum and the assessed strength. They are looked
        // up under the names the rebound naming functions build from each value.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.value(rebound::MeanLineName(p.zone_strength_mean)), double(p.zone_strength_mean));
        QCOMPARE(lines.value(rebound::MinimumLineName(p.zone_strength_min)), double(p.zone_strength_min));
        QCOMPARE(lines.value(rebound::AssessedLineName(p.assessed_strength)), double(p.assessed_strength));
        // QMap keeps its keys sorted, so firstKey is simply one of the line names; the check is
        // that the names carry the unit.
        QVERIFY(lines.firstKey().contains(QStringLiteral(" MPa")));
        const QStringList legend{QStringLiteral("测区强度"), rebound::MeanLineName(p.zone_strength_mean),
                                 rebound::MinimumLineName(p.zone_strength_min),
                                 rebound::AssessedLineName(p.assessed_strength)};
        QCOMPARE(LegendNames(f), legend);
        QCOMPARE(Shown(f).title, QStringLiteral("测区砂浆强度"));

        // Both axes: every zone numbered; the strength from nought to a round
        // number with room above the highest bar, at round steps with one
        // decimal.
        const rebound::StrengthChartLayout &shown = Shown(f);
        QCOMPARE(shown.zone_axis.title, QStringLiteral("测区序号"));
        QCOMPARE(Labels(shown.zone_axis), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(shown.strength_axis.title, QStringLiteral("强度(MPa)"));
        const std::vector<rebound::ChartTick> &ticks = shown.strength_axis.ticks;
        // The axis runs from 0 to at least 1.15 times the tallest bar. It has 3 to 11 ticks, and
        // its first and last ticks sit on the ends of the axis.
        QCOMPARE(shown.strength_axis.min, 0.0);
        QVERIFY(shown.strength_axis.max >= expected[2] * 1.15);
        QVERIFY(ticks.size() >= 3 && ticks.size() <= 11);
        QCOMPARE(ticks.front().value, shown.strength_axis.min);
        QCOMPARE(ticks.back().value, shown.strength_axis.max);
        const double step = ticks[1].value - ticks[0].value;
        // The step is reduced to its leading digit, which must be 1, 2 or 5. For a step of 0.5:
        // log10 is about -0.30, its floor is -1, and 0.5 / 0.1 = 5.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9,
                 qPrintable(QString::number(step)));
        for (const rebound::ChartTick &tick : ticks)
            QCOMPARE(tick.label, QString::number(tick.value, 'f', 1));

        // Each bar stands on nought at its zone's number, as tall as its
        // value, its value written at its foot.
        for (const rebound::ChartBar &bar : shown.bars) {
            // Each bar is placed by its zone's tick, to within one pixel. Its value label sits
            // inside the bar's lowest 30 pixels.
            const double x = shown.zone_axis.ticks[bar.index].at;
            QVERIFY(std::abs(bar.rect.center().x() - x) <= 1.0);
            QVERIFY(std::abs(bar.rect.bottom() - shown.YOf(0)) <= 1.0);
            QVERIFY(std::abs(bar.rect.top() - shown.YOf(bar.value)) <= 1.0);
            QVERIFY(std::abs(bar.label_rect.center().x() - x) <= 1.0);
            QVERIFY(bar.label_rect.bottom() < bar.rect.bottom() && bar.label_rect.top() > bar.rect.bottom() - 30);
        }

        // An edit changes nothing until the next calculation.
        f.trigger("act_create_component");
        QCOMPARE(Bars(f).size(), 4);

        // Saved, then New, then Open: the chart shows what the file holds.
        f.prompter.save_answers << f.path("unit.prj");
        f.trigger("FileSave1");
        // No is queued for whatever question New raises, so the New command goes on without saving
        // again.
        f.prompter.answers << Answer::No;
        f.trigger("FileNew1");
        // A new project has one zone and no result, so the chart shows a single zero bar.
        QCOMPARE(Bars(f), QList<double>{0});
        f.prompter.open_answers << f.path("unit.prj");
        f.trigger("FileOpen1");
        // The saved file holds the four calculated zones plus the uncalculated zone added later,
        // which reopens as a fifth zero bar.
        QCOMPARE(Bars(f), expected + QList<double>{0});
        QCOMPARE(Lines(f).size(), 3);
    }

    void manyZonesAreNumberedAtIntervals()
    {
        Fixture f;
        f.project().Reset();
        // Forty zones read 20 through 29 in turn, so their strengths differ and a calculation
        // gives all of them results.
        for (int i = 0; i < 40; ++i)
            f.project().AddDefaultZone().areas[0].readings.fill(static_cast<std::uint8_t>(20 + i % 10));
        f.window().RefreshAll();
        Calculate(f);
        QCOMPARE(Bars(f).size(), 40);
        // With forty zones only zone 1 and every fifth zone are labelled.
        QCOMPARE(Labels(Shown(f).zone_axis), (QStringList{"1", "5", "10", "15", "20", "25", "30", "35", "40"}));
        // The numbers stand at their zones' bars.
        for (const rebound::ChartTick &tick : Shown(f).zone_axis.ticks)
            QCOMPARE(tick.value, tick.label.toDouble() - 1);
        // Forty value labels would run into each other.
        QCOMPARE(BarLabels(f), QStringList(40));
    }

    void largeProjectsDrawTheRangeOfEachRunOfZones()
    {
        Fixture f;
        f.project().Reset();
        // 5000 zones read 20 + (i*7) % 23, that is from 20 to 42, which is too many for bars. The
        // chart draws at most 600 bands instead, each covering a run of zones.
        const int zones = 5000;
        for (int i = 0; i < zones; ++i)
            f.project().AddDefaultZone().areas[0].readings.fill(static_cast<std::uint8_t>(20 + (i * 7) % 23));
        f.window().RefreshAll();
        Calculate(f);
        QVERIFY(Bars(f).isEmpty());
        const rebound::StrengthChartLayout &shown = Shown(f);
        const std::vector<rebound::ChartBand> &bands = shown.bands;
        QVERIFY(!bands.empty() && bands.size() <= 600);
        QCOMPARE(LegendNames(f).front(), QStringLiteral("测区强度（最小至最大）"));
        // The runs follow each other from the first zone to the last, and
        // each reaches its zones' strengths, and no further.
        QCOMPARE(bands.front().first, 1);
        QCOMPARE(bands.back().last, zones);
        const rebound::ReboundFile &p = f.project();
        // Each band starts right after the previous one. Its low and high must equal the minimum
        // and maximum mean strength of its zones. The starting values of 1e9 and -1 are beyond any
        // strength, so the first zone sets both.
        for (std::size_t b = 0; b < bands.size(); ++b) {
            if (b > 0)
                QCOMPARE(bands[b].first, bands[b - 1].last + 1);
            float low = 1e9f, high = -1.0f;
            for (int zone = bands[b].first; zone <= bands[b].last; ++zone) {
                low = std::min(low, p.GetComponent(zone - 1)->mean_strength);
                high = std::max(high, p.GetComponent(zone - 1)->mean_strength);
            }
            QCOMPARE(bands[b].low, double(low));
            QCOMPARE(bands[b].high, double(high));
            QCOMPARE(bands[b].upper.y(), shown.YOf(high));
        }
        // Zone numbers on a scale, whole at round numbers.
        QCOMPARE(shown.zone_axis.min, 0.5);
        QCOMPARE(shown.zone_axis.max, zones + 0.5);
        QVERIFY(!shown.zone_axis.ticks.empty() && shown.zone_axis.ticks.size() <= 10);
        for (const rebound::ChartTick &tick : shown.zone_axis.ticks)
            QCOMPARE(tick.label, QString::number(static_cast<long long>(tick.value)));

        // Pointing at a run names its zones and their range.
        const rebound::ChartBand &band = bands[bands.size() / 2];
        // The midpoint between a band's upper and lower edges lies inside that band. A point just
        // below the top of the plot is above every band, so it gets no tooltip.
        const QPointF middle((band.upper + band.lower) / 2);
        QCOMPARE(shown.ToolTipAt(middle, f.window().strengthChart()->data()),
                 QStringLiteral("测区%1–%2：最小 %3 MPa，最大 %4 MPa")
                     .arg(band.first)
                     .arg(band.last)
                     .arg(Fixed2(band.low), Fixed2(band.high)));
        QVERIFY(
            shown.ToolTipAt(QPointF(middle.x(), shown.plot.top() + 1), f.window().strengthChart()->data()).isEmpty());
    }

    void pointingAtABarNamesItsZone()
    {
        Fixture f;
        MakeZones(f, {30, 40, 35});
        // component_name holds GBK bytes, so the name is converted first. The tooltip shows it
        // decoded, next to the zone number.
        f.project().GetComponent(1)->component_name = rebound::Utf8ToGbk("二层B轴墙").bytes;
        Calculate(f);
        // The chart tab is selected so that the chart is the widget on show when the help event
        // reaches it.
        f.window().findChild<QTabWidget *>("GridTabs")->setCurrentIndex(1);
        rebound::StrengthChart *chart = f.window().strengthChart();
        const rebound::StrengthChartLayout &shown = chart->chartLayout();
        const QPoint on_bar = shown.bars[1].rect.center().toPoint();
        // The help event is sent directly instead of moving the mouse, and QToolTip::text reads
        // back the tooltip that was shown.
        QHelpEvent help(QEvent::ToolTip, on_bar, chart->mapToGlobal(on_bar));
        QApplication::sendEvent(chart, &help);
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("测区2 二层B轴墙：%1 MPa").arg(Fixed2(f.project().GetComponent(1)->mean_strength)));
        // Above the bar, between the bars and outside the plot: nothing.
        const QRectF bar = shown.bars[1].rect;
        // The three points are just under the top of the plot above bar 2, midway between bars 2
        // and 3 just above their foot, and below the plot.
        for (const QPointF point : {QPointF(bar.center().x(), shown.plot.top() + 1),
                                    QPointF((bar.right() + shown.bars[2].rect.left()) / 2, bar.bottom() - 1),
                                    QPointF(bar.center().x(), shown.plot.bottom() + 5)})
            QVERIFY(shown.ToolTipAt(point, chart->data()).isEmpty());
    }

    void storedValuesThatAreNoNumbersDrawNothingStrange()
    {
        // The fixture holds NaNs and infinities among its results.
        Fixture f;
        // This file stores NaNs and infinities among its results. Opening it must raise no
        // message, and the chart must still give finite bars, lines and axis ends and render a
        // picture.
        f.prompter.open_answers << QStringLiteral(REBOUND_TEST_DATA "/project_chinese_texts.prj");
        f.trigger("FileOpen1");
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join('\n')));
        for (double value : Bars(f))
            QVERIFY(std::isfinite(value));
        for (double value : Lines(f))
            QVERIFY(std::isfinite(value));
        const rebound::ChartAxis &axis = Shown(f).strength_axis;
        QVERIFY(std::isfinite(axis.min) && std::isfinite(axis.max) && axis.max > axis.min);
        QVERIFY(!f.window().strengthChart()->render(QSize(400, 300)).isNull());
    }

    // What the tab shows and what the export writes is one picture.
    void screenAndExportDrawTheSame()
    {
        Fixture f;
        MakeZones(f, {30, 40, 35});
        Calculate(f);
        // A separate chart resized to the export size is grabbed as the screen shows it. The grab
        // is converted to ARGB32 so that QImage compares it with render() pixel by pixel.
        rebound::StrengthChart chart;
        chart.showProject(f.project());
        chart.resize(rebound::StrengthChart::kExportSize);
        const QImage shown = chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown, chart.render());
    }

    void chartExportsAsPng()
    {
        Fixture f;
        MakeZones(f, {30, 40});
        Calculate(f);
        // The chosen name has no extension, and the picture is read back from chart.png, so the
        // export adds ".png" itself.
        f.prompter.save_answers << f.path("chart");
        f.trigger("act_export_chart");
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join('\n')));
        QCOMPARE(f.prompter.filters, QStringList{QStringLiteral("PNG图片(*.png)")});
        QImage image(f.path("chart.png"), "PNG");
        QCOMPARE(image.size(), rebound::StrengthChart::kExportSize);
        // The bars are drawn: their colour is in the picture.
        bool bar = false;
        // Every fourth pixel in both directions is checked for the exact bar colour, and the scan
        // stops at the first match.
        for (int y = 0; y < image.height() && !bar; y += 4) {
            for (int x = 0; x < image.width() && !bar; x += 4)
                bar = image.pixelColor(x, y) == rebound::BarColor();
        }
        QVERIFY(bar);

        // The directory does not exist, so the export fails. The first line of the message names
        // the file and the second gives a non-empty reason.
        f.prompter.save_answers << f.path("no/such/dir/chart.png");
        f.trigger("act_export_chart");
        QCOMPARE(f.prompter.messages.size(), 1);
        const QStringList lines = f.prompter.messages.front().split('\n');
        QCOMPARE(lines[0], QStringLiteral("文件[%1]导出失败！").arg(f.path("no/such/dir/chart.png")));
        QVERIFY(lines.size() == 2 && !lines[1].isEmpty());
    }

    void spreadsheetExportsFromTheMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // Each row gives the name chosen in the dialog and the file expected on disk. A missing
        // extension is added, and any other extension is kept with ".csv" appended: unit.txt
        // becomes unit.txt.csv.
        QTest::newRow("xlsx, name without extension") << "act_export_xlsx"
                                                      << "unit"
                                                      << "unit.xlsx";
        QTest::newRow("xlsx, name with extension") << "act_export_xlsx"
                                                   << "unit.xlsx"
                                                   << "unit.xlsx";
        QTest::newRow("csv, name without extension") << "act_export_csv"
                                                     << "unit"
                                                     << "unit.csv";
        QTest::newRow("csv, other extension") << "act_export_csv"
                                              << "unit.txt"
                                              << "unit.txt.csv";
    }
    void spreadsheetExportsFromTheMenu()
    {
        QFETCH(QString, action);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Fixture f;
        MakeZones(f, {30, 32});
        Calculate(f);
        // After the calculation, the fourth reading of the first position becomes 77 while the
        // others stay at 30.
        f.typeIntoCell(0, 4, QStringLiteral("77"));
        // Header text typed but not committed goes into the file, as a save
        // would take it.
        auto *name = f.window().findChild<QLineEdit *>("txt_project_name");
        name->selectAll();
        TypeText(name, QStringLiteral("东方大厦"));

        f.prompter.save_answers << f.path(chosen);
        f.trigger(action.toLatin1().constData());
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join('\n')));
        const QString path = f.path(written);
        QVERIFY(QFileInfo::exists(path));
        if (action == "act_export_xlsx") {
            QCOMPARE(f.prompter.filters, QStringList{QStringLiteral("电子表格(*.xlsx)")});
            // Sheet 3 holds the positions; the typed reading is a number.
            QVERIFY(Unzip(path, "xl/worksheets/sheet3.xml").contains(QStringLiteral("<v>77</v>")));
            QVERIFY(Unzip(path, "xl/worksheets/sheet1.xml").contains(QStringLiteral("东方大厦")));
            const QString unit = Unzip(path, "xl/worksheets/sheet1.xml");
            QVERIFY(unit.contains(
                QStringLiteral("<v>%1</v>").arg(QString::number(double(f.project().assessed_strength), 'G', 16))));
        } else {
            QCOMPARE(f.prompter.filters, QStringList{QStringLiteral("CSV文件(*.csv)")});
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray csv = file.readAll();
            // The CSV starts with the UTF-8 byte order mark. The run ",30,30,77,30," shows the
            // typed reading in place among the others.
            QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
            QVERIFY(csv.contains(QStringLiteral("东方大厦").toUtf8()));
            QVERIFY(csv.contains(",30,30,77,30,"));
        }
    }

    void spreadsheetExportFailureNamesFileAndReason()
    {
        Fixture f;
        // One fixture serves both actions, and clearing the prompter between them keeps each
        // action's messages apart.
        for (const char *action : {"act_export_xlsx", "act_export_csv"}) {
            f.prompter.clear();
            f.prompter.save_answers << f.path("no/such/dir/unit");
            f.trigger(action);
            QCOMPARE(f.prompter.messages.size(), 1);
            const QStringList lines = f.prompter.messages.front().split('\n');
            // Only the start of the path is compared, because the export may add an extension to
            // the chosen name before it reports the failure.
            QVERIFY2(lines[0].startsWith(QStringLiteral("文件[%1").arg(f.path("no/such/dir/unit"))),
                     qPrintable(lines[0]));
            QVERIFY(lines[0].endsWith(QStringLiteral("]导出失败！")));
            QVERIFY(lines.size() == 2 && !lines[1].isEmpty());
        }
        // A cancelled dialog writes nothing and says nothing.
        f.prompter.clear();
        // No save answer is queued, so the dialog counts as cancelled: one dialog is opened and no
        // message appears.
        f.trigger("act_export_xlsx");
        QCOMPARE(f.prompter.file_dialogs, 1);
        QVERIFY(f.prompter.messages.isEmpty());
    }
};

REBOUND_UI_TEST_GROUP(ChartExportTest);

#include "chart_export_test.moc"
