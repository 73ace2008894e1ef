// The main window's parts and where they sit: header panel on top, the zone
// list on the left, the zone panel and the grid (with the chart tab) on the
// right.

#include "ui/window/main_window.h"

#include "ui/base/app_texts.h"
#include "ui/models/position_grid_model.h"
#include "ui/models/zone_list_model.h"
#include "ui/widgets/carbonation_delegate.h"
#include "ui/widgets/component_panel.h"
#include "ui/widgets/position_grid_view.h"
#include "ui/widgets/project_panel.h"
#include "ui/widgets/strength_chart.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>

namespace rebound {

namespace {

// Widths of the grid's columns: number, twelve readings, carbonation,
// average rebound, strength.
int GridColumnWidth(int column)
{
    // Every column up to kLastReading, that is the number column and the twelve readings, is 40
    // pixels wide; the carbonation column is 60.
    if (column <= PositionGridModel::kLastReading)
        return 40;
    if (column == PositionGridModel::kCarbonationColumn)
        return 60;
    // Of the rest, the average rebound column is 87 pixels and any other column, the strength, is
    // 109.
    return column == PositionGridModel::kReboundColumn ? 87 : 109;
}

// The first of SongFamilies() is the primary family, and the whole list is set after it so Qt can
// fall back along it. The size is in pixels, not points. SongFamilies() must hold at least one
// name, since front() is read.
QFont SongFont(int pixels)
{
    QFont font(SongFamilies().front());
    font.setFamilies(SongFamilies());
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// Widgets are made without parents and are reparented as they go into the scroll areas and
// splitters; setCentralWidget then hands the outer splitter to the window. The two models are
// owned by the window through `this`.
void MainWindow::buildLayout()
{
    project_panel_ = new ProjectPanel(dates_);
    // The scroll area sizes the project panel to itself and scrolls once the area is smaller than
    // the panel allows; the area is never lower than 60 pixels.
    header_area_ = new QScrollArea;
    header_area_->setObjectName(QStringLiteral("ScrollBox1"));
    header_area_->setWidget(project_panel_);
    header_area_->setWidgetResizable(true);
    header_area_->setMinimumHeight(60);

    zone_model_ = new ZoneListModel(project_, this);
    lvComponents_ = new QTableView;
    lvComponents_->setObjectName(QStringLiteral("lvComponents"));
    lvComponents_->setModel(zone_model_);
    // The zone list is read-only and selects one whole row at a time.
    lvComponents_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvComponents_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvComponents_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvComponents_->verticalHeader()->hide();
    lvComponents_->verticalHeader()->setDefaultSectionSize(22);
    lvComponents_->horizontalHeader()->setHighlightSections(false);
    // 序号 runs to five digits on the largest projects.
    const QFontMetrics list_metrics(lvComponents_->font());
    // Example: if a digit is 7 pixels wide, the width is 5 × 7 + 14 = 49 pixels. A font whose five
    // digits take less than 26 pixels keeps the 40-pixel floor.
    lvComponents_->setColumnWidth(0, std::max(40, list_metrics.horizontalAdvance(QStringLiteral("99999")) + 14));
    lvComponents_->setColumnWidth(1, 70);
    lvComponents_->setColumnWidth(2, 60);
    // The last column takes whatever width the first three leave.
    lvComponents_->horizontalHeader()->setStretchLastSection(true);
    // The view then emits customContextMenuRequested instead of showing a menu of its own.
    lvComponents_->setContextMenuPolicy(Qt::CustomContextMenu);
    lvComponents_->setStatusTip(QStringLiteral("测区列表"));
    // The selected row stays visible when the list has no focus.
    QPalette list_palette = lvComponents_->palette();
    // The active group's highlight brushes are copied into the inactive group.
    list_palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                          list_palette.brush(QPalette::Active, QPalette::Highlight));
    list_palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                          list_palette.brush(QPalette::Active, QPalette::HighlightedText));
    lvComponents_->setPalette(list_palette);

    component_panel_ = new ComponentPanel(dates_);
    auto *zone_area = new QScrollArea;
    zone_area->setObjectName(QStringLiteral("ScrollBox2"));
    zone_area->setWidget(component_panel_);
    zone_area->setWidgetResizable(true);
    zone_area->setMinimumHeight(40);

    grid_model_ = new PositionGridModel(project_, this);
    sg_areas_ = new PositionGridView;
    sg_areas_->setObjectName(QStringLiteral("sg_areas"));
    sg_areas_->setModel(grid_model_);
    // One CarbonationDelegate serves every column of the grid; the view and its header both get
    // the 14-pixel Song font.
    sg_areas_->setItemDelegate(new CarbonationDelegate(sg_areas_));
    sg_areas_->setFont(SongFont(14));
    sg_areas_->horizontalHeader()->setFont(SongFont(14));
    sg_areas_->verticalHeader()->hide();
    sg_areas_->verticalHeader()->setDefaultSectionSize(30);
    sg_areas_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg_areas_->horizontalHeader()->setHighlightSections(false);
    sg_areas_->horizontalHeader()->setMinimumHeight(30);
    // Each of the kColumns columns takes its width from GridColumnWidth.
    for (int column = 0; column < PositionGridModel::kColumns; ++column)
        sg_areas_->setColumnWidth(column, GridColumnWidth(column));
    // Editing starts on a double click, the edit key, any typed key, or a click on a cell that is
    // already selected.
    sg_areas_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    sg_areas_->setContextMenuPolicy(Qt::CustomContextMenu);
    sg_areas_->setStatusTip(QStringLiteral("测位数据：输入回弹值，碳化深度从下拉列表选择"));

    // The right pane has the zone panel above and the grid and chart tabs below. Stretch factor 1
    // gives the lower pane all the height gained when the window grows, and 96/500 is the starting
    // split.
    auto *right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("Splitter3"));
    right->setHandleWidth(6);
    right->addWidget(zone_area);
    strength_chart_ = new StrengthChart;
    right->addWidget(GridAndChartTabs(sg_areas_, strength_chart_));
    right->setStretchFactor(0, 0);
    right->setStretchFactor(1, 1);
    right->setSizes({96, 500});
    // Neither pane can be dragged down to nothing.
    right->setChildrenCollapsible(false);

    // The zone list starts 253 pixels wide on the left, and the right pane takes any width gained
    // on resize.
    auto *lower = new QSplitter(Qt::Horizontal);
    lower->setObjectName(QStringLiteral("Splitter2"));
    lower->setHandleWidth(5);
    lower->addWidget(lvComponents_);
    lower->addWidget(right);
    lower->setStretchFactor(0, 0);
    lower->setStretchFactor(1, 1);
    lower->setSizes({253, 1000});
    lower->setChildrenCollapsible(false);

    auto *outer = new QSplitter(Qt::Vertical);
    outer->setObjectName(QStringLiteral("Splitter1"));
    outer->setHandleWidth(9);
    outer->addWidget(header_area_);
    outer->addWidget(lower);
    outer->setStretchFactor(0, 0);
    outer->setStretchFactor(1, 1);
    // The header area is as high as its six lines need, at most 197.
    outer->setSizes({std::min(197, project_panel_->sizeHint().height() + 4), 600});
    outer->setChildrenCollapsible(false);
    setCentralWidget(outer);

    // The size grip lets the window be resized from the status bar's corner.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);
}

} // namespace rebound
