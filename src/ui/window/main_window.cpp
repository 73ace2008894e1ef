/*
 * Runs the program's main window. It owns the project, its undo history and the command objects,
 * and connects the menu actions, the zone list, the position grid and the header and zone panels
 * to them. Input arrives through signals whose handlers run inside run(...); most of them end in
 * recordStep, so each edit lands in the project at once and becomes a named step. Commands made of
 * several changes bracket their work with BeginChange and EndChange. The current zone is
 * current_item_, an index into the project's components that is -1 when none is shown; the list
 * selection, the grid and the zone panel follow it. Construction runs in a fixed order: actions,
 * layout, commands, bindings, the project's first state, and last the parts that need every widget
 * in place. The dialogs and report windows are attached after construction.
 */
#include "ui/window/main_window.h"

#include "platform/locale_dates.h"
#include "ui/base/app_texts.h"
#include "ui/base/gbk_text.h"
#include "ui/base/prompter.h"
#include "ui/base/svg_icon.h"
#include "ui/base/trace.h"
#include "ui/commands/action_binding.h"
#include "ui/commands/calculation_command.h"
#include "ui/commands/exchange_commands.h"
#include "ui/commands/file_commands.h"
#include "ui/commands/position_commands.h"
#include "ui/commands/report_commands.h"
#include "ui/commands/report_printer.h"
#include "ui/commands/summary_command.h"
#include "ui/commands/zone_commands.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/random_seed_dialog.h"
#include "ui/dialogs/report_setting_form.h"
#include "ui/dialogs/user_guide.h"
#include "ui/models/position_grid_model.h"
#include "ui/models/zone_list_model.h"
#include "ui/widgets/component_panel.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/grid_entry.h"
#include "ui/widgets/position_grid_view.h"
#include "ui/widgets/project_panel.h"
#include "ui/widgets/strength_chart.h"
#include "ui/window/edit_actions.h"
#include "ui/window/file_drop.h"
#include "ui/window/recent_project_list.h"
#include "ui/window/record_menus.h"
#include "ui/window/status_indicators.h"
#include "ui/window/window_extras.h"

#include "core/config/report_config.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

#include <algorithm>

namespace rebound {

// record_options_ is loaded from record_options_path_, so the path must be initialised first. C++
// does that only if the path member is declared earlier.
MainWindow::MainWindow(const LocaleDates &dates, Prompter &prompter, Rebound_Tester_Config &config, QWidget *parent)
    : QMainWindow(parent), dates_(dates), prompter_(prompter), config_(config), project_(dates),
      record_options_path_(RecordOptions::DefaultPath()), record_options_(RecordOptions::Load(record_options_path_))
{
    // Set before any step can be recorded: the history asks this window for each step's stamp.
    history_.SetStamper([this] { return recordStamp(); });
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(MainWindowCaption());
    setWindowIcon(SvgIcon(QStringLiteral(":/icons/app.svg")));
    setMinimumSize(800, 600);
    resize(1250, 846);

    // bindCommands needs both the actions and the views and models that buildLayout puts in place.
    actions_ = std::make_unique<MainActions>(*this);
    buildLayout();

    // File commands close the window through close(), which goes through closeEvent and its
    // MayClose question.
    file_commands_ = std::make_unique<FileCommands>(*this, [this] { close(); });
    zone_commands_ = std::make_unique<ZoneCommands>(*this);
    position_commands_ = std::make_unique<PositionCommands>(*this);
    calculation_ = std::make_unique<CalculationCommand>(*this);
    exchange_ = std::make_unique<ExchangeCommands>(*this, dates_);
    reports_ = std::make_unique<ReportCommands>(*this, config_, *this, [this] {
        // Asked inside the report's change: the calculation becomes a step
        // of its own named as F9's, and the report goes on in a new change.
        const bool done = calculation_->Calculate();
        EndChange(StepLabel(*actions_->act_single_caculate));
        BeginChange();
        return done;
    });
    summary_ = std::make_unique<SummaryCommand>(*this, dates_);
    bindCommands();

    // The report settings come from their file before anything is shown; a
    // missing or unreadable file gives the defaults (written anew) and is
    // not a reason to bother the user at start-up.
    (void)config_.ReadConfig();
    // The start-up state is built in this order: a default zone, the views filled from it, then
    // the history started and the state marked saved. A fresh window therefore starts from a
    // filled project with nothing marked unsaved.
    SetZoneSource(project_.AddDefaultZone(), TypedSource(*this));
    RefreshAll();
    StartHistory();
    MarkSaved();
    // Last, because FileDrop installs its filters only on the children that exist when it is made.
    addParts();
}

MainWindow::~MainWindow()
{
    // The base class tears the views down after the project is gone; an
    // open cell editor would commit into it. Leave the views nothing to
    // show or write.
    closing_ = true;
    // Deleted by hand instead of being left to the QObject parent, so focus changes while the
    // child widgets are torn down no longer reach it.
    delete edit_actions_;
    edit_actions_ = nullptr;
    grid_model_->showZone(-1);
    zone_model_->clear();
}

// Either pointer may stay null; the About action checks about_ before showing the box.
void MainWindow::attachDialogs(AboutBox *about, RandomSeedDialog *seed)
{
    about_ = about;
    seed_ = seed;
    position_commands_->attachSeedDialog(seed);
}

// Must come after construction: record_menus_ is created in addParts.
void MainWindow::attachReportWindows(TReport_Print_Preview *preview, TReport_Setting_Form *settings)
{
    preview_ = preview;
    settings_ = settings;
    reports_->attachWindows(preview, settings);
    record_menus_->attachPreview(preview);
}

void MainWindow::setReportPrinter(std::unique_ptr<ReportPrinter> printer)
{
    reports_->setPrinter(std::move(printer));
}

void MainWindow::bindCommands()
{
    // BindAction's details are not here; undo and redo below are connected directly instead, but
    // still run inside run(...).
    const MainActions &a = *actions_;
    const auto bind = [this](QAction *action, auto handler) { BindAction(action, this, *this, handler); };
    bind(a.FileNew1, [this] { file_commands_->FileNew1Execute(); });
    bind(a.FileOpen1, [this] { file_commands_->FileOpen1Execute(); });
    bind(a.FileSave1, [this] { file_commands_->FileSave1Execute(); });
    bind(a.FileSaveAs1, [this] { file_commands_->FileSaveAs1Execute(); });
    bind(a.FileExit1, [this] { file_commands_->FileExit1Execute(); });
    bind(a.act_print, [this] { reports_->act_printExecute(); });
    bind(a.act_print_preview, [this] { reports_->act_print_previewExecute(); });
    bind(a.T1, [this] { reports_->T1Click(); });
    bind(a.act_create_component, [this] { zone_commands_->act_create_componentExecute(); });
    bind(a.act_remove_component, [this] { zone_commands_->act_remove_componentExecute(); });
    bind(a.act_import_component, [this] { exchange_->act_import_componentExecute(); });
    bind(a.act_project_summary, [this] { summary_->act_project_summaryExecute(); });
    bind(a.act_import_folder, [this] { exchange_->act_import_folderExecute(); });
    bind(a.act_export_component, [this] { exchange_->act_export_componentExecute(); });
    bind(a.act_create_area, [this] { position_commands_->act_create_areaExecute(); });
    bind(a.act_remove_area, [this] { position_commands_->act_remove_areaExecute(); });
    bind(a.act_create_random_area, [this] { position_commands_->act_create_random_areaExecute(); });
    bind(a.act_single_caculate, [this] { calculation_->act_single_caculateExecute(); });
    bind(a.HelpGuide1, [this] { ShowUserGuide(prompter_, this, InstalledUserGuide()); });
    connect(a.EditUndo1, &QAction::triggered, this, [this] { run([this] { Undo(); }); });
    connect(a.EditRedo1, &QAction::triggered, this, [this] { run([this] { Redo(); }); });
    bind(a.HelpAbout1, [this] {
        if (about_)
            prompter_.runDialog(*about_);
    });
    // Parented to this window, so only line edits inside this window have their undo keys held
    // back for the window's actions.
    edit_actions_ = new EditActions(a.EditCut1, a.EditCopy1, a.EditPaste1, a.EditUndo1, a.EditRedo1, this);

    connect(lvComponents_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { run([this] { lvComponentsSelectItem(); }); });
    // Connected directly, not through run(...); lvComponentsChange guards against closing and
    // against having no current zone.
    connect(zone_model_, &ZoneListModel::tickChanged, this, &MainWindow::lvComponentsChange);
    connect(lvComponents_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        actions_->PopupMenu_Component->popup(lvComponents_->viewport()->mapToGlobal(at));
    });
    connect(sg_areas_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { run([this, current] { sg_areasSelectCell(current); }); });
    // A reading or carbonation stored by its cell is one step.
    connect(grid_model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &at) {
        run([this, at] {
            // The step's place is the current zone with the changed cell's row and column.
            recordStep(at.column() == PositionGridModel::kCarbonationColumn ? QStringLiteral("选择碳化深度")
                                                                            : QStringLiteral("输入回弹值"),
                       {current_item_, at.row(), at.column()});
        });
    });
    connect(sg_areas_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { actions_->PopupMenu_AreaData->popup(sg_areas_->viewport()->mapToGlobal(at)); });
    // The grid reports refused readings after its editor has closed.
    connect(
        grid_model_, &PositionGridModel::message, this, [this](const QString &text) { prompter_.inform(text); },
        Qt::QueuedConnection);

    connect(component_panel_, &ComponentPanel::nameEdited, this,
            [this](const QString &text) { run([this, text] { txt_component_nameChange(text); }); });
    connect(component_panel_, &ComponentPanel::deviceTypeEdited, this,
            [this](const QString &text) { run([this, text] { txt_device_typeChange(text); }); });
    connect(component_panel_, &ComponentPanel::datePicked, this,
            [this](const QDate &date) { run([this, date] { dt_examine_dateChange(date); }); });
    connect(component_panel_, &ComponentPanel::textRefused, this, &MainWindow::showTextRefused);
    connect(project_panel_, &ProjectPanel::textRefused, this, &MainWindow::showTextRefused);
    // A refused date is told once the field has let the focus go.
    connect(component_panel_, &ComponentPanel::dateRefused, this, &MainWindow::showDateRefused, Qt::QueuedConnection);
    connect(project_panel_, &ProjectPanel::dateRefused, this, &MainWindow::showDateRefused, Qt::QueuedConnection);
    // Qt calls slots in the order they were connected, so checkResults runs after
    // updateUndoActions but before slots connected later, such as those made in addParts.
    connect(this, &MainWindow::projectChanged, this, &MainWindow::updateUndoActions);
    // Before anything else that shows the project's state reads it.
    connect(this, &MainWindow::projectChanged, this, &MainWindow::checkResults);
    // Typed header text goes into the project at once: typing one field is
    // one step, in its place among the others.
    connect(project_panel_, &ProjectPanel::fieldEdited, this,
            [this](const QString &control) { run([this, control] { headerFieldEdited(control); }); });
    connect(project_panel_, &ProjectPanel::projectClassPicked, this,
            [this](int index) { run([this, index] { ComboBox_ProjectClassChange(index); }); });
}

// Everything here needs the finished layout, the bound commands and the project's first state.
void MainWindow::addParts()
{
    // The chart shows what the header panel shows.
    strength_chart_->showProject(project_);
    connect(this, &MainWindow::resultsShown, this, [this] { strength_chart_->showProject(project_); });

    data_exports_ = std::make_unique<DataExports>(*actions_->Data1, *this, *strength_chart_);
    recent_projects_ = std::make_unique<RecentProjects>(
        *actions_->File1, actions_->FileExit1, QString::fromStdString(config_.setting_dir), *this,
        [this](const QString &path) { file_commands_->OpenProjectFile(path); });
    // Each time the project is marked saved, its path goes into the recent project list.
    connect(this, &MainWindow::markedSaved, recent_projects_.get(), &RecentProjects::rememberProject);

    record_menus_ = std::make_unique<RecordMenus>(*actions_->File1, *actions_->T1, *actions_->Data1, *this, config_,
                                                  record_options_, record_options_path_);
    file_drop_ = std::make_unique<FileDrop>(*this);
    status_ = std::make_unique<StatusIndicators>(*this);

    // GridPaste holds the paste action so it can act on it. The grid's own paste request and the
    // menu's paste both end in one change named 粘贴.
    paste_ = std::make_unique<GridPaste>(*sg_areas_, prompter_, actions_->EditPaste1);
    const auto paste = [this] {
        run([this] {
            BeginChange();
            paste_->pasteClipboard();
            EndChange(QStringLiteral("粘贴"));
        });
    };
    // The cast relies on sg_areas_ being a PositionGridView.
    connect(static_cast<PositionGridView *>(sg_areas_), &PositionGridView::pasteRequested, paste_.get(), paste);
    // EditActions also answers this action by pasting into a focused line edit. This connection
    // pastes into the grid only when paste_ says the grid has the focus.
    connect(actions_->EditPaste1, &QAction::triggered, paste_.get(), [this, paste] {
        if (paste_->gridHasFocus())
            paste();
    });
}

ComponentInfo *MainWindow::currentZone()
{
    // nullptr when no zone is current; otherwise whatever GetComponent returns for that index.
    return current_item_ < 0 ? nullptr : project_.GetComponent(static_cast<std::size_t>(current_item_));
}

int MainWindow::selectedZoneRow() const
{
    const QModelIndexList selected = lvComponents_->selectionModel()->selectedRows();
    // The first selected row, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : selected.front().row();
}

// ------------------------------------------------------------ refreshing

void MainWindow::RefreshComponentList()
{
    // The list is refilled below, so the old index no longer names a row.
    current_item_ = -1;
    // The grid's rows named the zone of the old list; until a row is
    // selected again they name none.
    grid_model_->showZone(-1);
    zone_model_->refill();
    // The date column is as wide as the longest date shown, and never
    // narrower than "yyyy/MM/dd".
    const QFontMetrics metrics(lvComponents_->font());
    // Column 3 is the date column. Its width starts from the wider of a ten-character date pattern
    // and the column's header text.
    int date_width = std::max(metrics.horizontalAdvance(QStringLiteral("0000/00/00")),
                              metrics.horizontalAdvance(zone_model_->headerData(3, Qt::Horizontal).toString()));
    for (std::size_t i = 0; i < project_.ComponentCount(); ++i) {
        const ComponentInfo *zone = project_.GetComponent(i);
        // Each zone's name and date are traced as UTF-8, converted from the stored GBK bytes.
        trace("%s", GbkToUtf8(zone->component_name).c_str());
        trace("%s", GbkToUtf8(zone->examine_date).c_str());
        // Only dates longer than ten bytes are measured; a date such as 2016/03/05 fits the
        // pattern width.
        if (zone->examine_date.size() > 10)
            date_width = std::max(date_width, metrics.horizontalAdvance(DisplayText(zone->examine_date)));
    }
    // 16 pixels of padding go on top of the measured width.
    fitZoneList(date_width + 16);
    // With no zones the panel is emptied and disabled, and no position stays selected.
    if (project_.ComponentCount() == 0) {
        component_panel_->clearAndDisable();
        selected_area_ = -1;
    }
}

void MainWindow::fitZoneList(int date_width)
{
    lvComponents_->setColumnWidth(3, date_width);
    // The list is never so narrow that the date column is cut, scroll bar
    // and frame included.
    int columns = 0;
    for (int column = 0; column < zone_model_->columnCount(); ++column)
        columns += column == 3 ? date_width : lvComponents_->columnWidth(column);
    const int scroll_bar = lvComponents_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    lvComponents_->setMinimumWidth(columns + scroll_bar + 2 * lvComponents_->frameWidth() + 2);
}

void MainWindow::RefreshAreaGrid()
{
    // With no current zone the grid keeps what it was last told to show; after
    // RefreshComponentList that is nothing.
    if (current_item_ < 0)
        return;
    grid_model_->showZone(current_item_);
}

void MainWindow::RefreshProjectPanel()
{
    project_panel_->refresh(project_);
    // The strength chart redraws on resultsShown, so it follows the header panel.
    emit resultsShown();
}

void MainWindow::RefreshProjectResults()
{
    project_panel_->refreshResults(project_);
    emit resultsShown();
}

void MainWindow::checkResults()
{
    // The state is kept in results_state_ as well as shown in the panel.
    results_state_ = CheckResults(project_);
    project_panel_->showResultsState(project_, results_state_);
}

void MainWindow::CommitProjectPanel()
{
    project_panel_->commit(project_);
}

void MainWindow::RefreshAll()
{
    RefreshComponentList();
    // Selecting row 0 runs lvComponentsSelectItem at once through the selection signal, and that
    // sets current_item_. An empty list leaves it at -1 and the grid empty.
    if (zone_model_->rowCount() > 0)
        SelectZoneRow(0);
    RefreshAreaGrid();
    RefreshProjectPanel();
}

void MainWindow::StoreComponentMarks()
{
    // List rows are taken to match component indices one to one; each tick is stored as 1 or 0.
    for (int row = 0; row < zone_model_->rowCount(); ++row) {
        if (ComponentInfo *zone = project_.GetComponent(static_cast<std::size_t>(row)))
            zone->stored_tick = zone_model_->tick(row) ? 1 : 0;
    }
}

void MainWindow::SelectZoneRow(int row, PositionSelection positions)
{
    // Rows outside the list are ignored.
    if (row < 0 || row >= zone_model_->rowCount())
        return;
    // lvComponentsSelectItem reads this during the call; it is reset afterwards so later
    // selections by the user start over.
    pending_position_selection_ = positions;
    const QModelIndexList selected = lvComponents_->selectionModel()->selectedRows();
    // Selecting the row that is already the only selection changes nothing, so no selection signal
    // would come; the zone is then reloaded directly.
    if (selected.size() == 1 && selected.front().row() == row && current_item_ == row)
        lvComponentsSelectItem();
    else
        lvComponents_->selectRow(row);
    pending_position_selection_ = PositionSelection::Reset;
}

void MainWindow::CommitCellEditor()
{
    // A value typed in an open grid cell editor is committed into the model before a command reads
    // the project. Close and file drops both call this first.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (editor && sg_areas_->viewport()->isAncestorOf(editor))
        emit sg_areas_->itemDelegate()->commitData(editor);
}

void MainWindow::ShowPositionCount()
{
    // Nothing is shown when no zone is current.
    if (const ComponentInfo *zone = currentZone())
        component_panel_->showPositionCount(zone->AreaCount());
}

// ---------------------------------------------------------- list and grid

void MainWindow::lvComponentsSelectItem()
{
    const QModelIndexList selected = lvComponents_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.front().row();
    const ComponentInfo *zone = project_.GetComponent(static_cast<std::size_t>(row));
    if (!zone)
        return;
    const bool keep_positions = pending_position_selection_ == PositionSelection::Keep;
    // While the flag is set, the panel's edit handlers and sg_areasSelectCell ignore the signals
    // that filling causes. Loaded clears the flag again on every return path.
    zone_loading_ = true;
    struct Loaded {
        bool &flag;
        ~Loaded() { flag = false; }
    } loaded{zone_loading_};
    component_panel_->fill(*zone);
    // Set after the panel is filled and before the grid is refreshed, because RefreshAreaGrid
    // shows current_item_.
    current_item_ = row;
    RefreshAreaGrid();
    // A position selected in another zone names nothing here: no cell is
    // current (the grid may have made its first cell current when its
    // editor closed).
    if (keep_positions && selected_area_ >= 0 && selected_area_ < grid_model_->rowCount()) {
        sg_areas_->setCurrentIndex(grid_model_->index(selected_area_, selected_column_));
    } else {
        sg_areas_->selectionModel()->clear();
        // Reset drops the remembered position; Keep holds on to it even when it does not fit this
        // zone.
        if (!keep_positions)
            selected_area_ = -1;
    }
}

void MainWindow::lvComponentsChange(int row, bool ticked)
{
    // While closing, the views are being emptied; their tick signals must not write into the
    // project.
    if (closing_ || current_item_ < 0)
        return;
    if (ComponentInfo *zone = project_.GetComponent(static_cast<std::size_t>(row)))
        zone->marked = ticked;
}

void MainWindow::sg_areasSelectCell(const QModelIndex &current)
{
    // Cells made current while a zone is being shown are no user's choice.
    if (!current.isValid() || zone_loading_)
        return;
    // These are the row and column that SelectZoneRow with Keep restores later.
    selected_area_ = current.row();
    selected_column_ = current.column();
    // The carbonation cell opens its drop-down as soon as it is selected.
    if (current.column() == PositionGridModel::kCarbonationColumn && (current.flags() & Qt::ItemIsEditable))
        sg_areas_->edit(current);
}

// ------------------------------------------------------- zone panel edits

void MainWindow::txt_component_nameChange(const QString &text)
{
    ComponentInfo *zone = currentZone();
    if (!zone || zone_loading_)
        return;
    // EditedBytes gets the old bytes as well as the new text. rowChanged then redraws this zone's
    // row in the list.
    zone->component_name = EditedBytes(text, zone->component_name);
    zone_model_->rowChanged(current_item_);
    // The key is the same for every edit of this field, apart from the keys of the other fields.
    recordStep(QStringLiteral("编辑测区编号"), currentPlace(), QStringLiteral("zone-name"));
}

void MainWindow::txt_device_typeChange(const QString &text)
{
    ComponentInfo *zone = currentZone();
    if (!zone || zone_loading_)
        return;
    zone->device_type = EditedBytes(text, zone->device_type);
    recordStep(QStringLiteral("编辑仪器型号"), currentPlace(), QStringLiteral("zone-device"));
}

void MainWindow::dt_examine_dateChange(const QDate &date)
{
    ComponentInfo *zone = currentZone();
    if (!zone || zone_loading_)
        return;
    // The picked date is formatted by the locale dates before it is stored.
    zone->examine_date = EditedBytes(dates_.formatPicked(date), zone->examine_date);
    zone_model_->rowChanged(current_item_);
    recordStep(QStringLiteral("修改检测日期"), currentPlace(), QStringLiteral("zone-date"));
}

void MainWindow::ComboBox_ProjectClassChange(int index)
{
    // The class is in the header: a date typed there is a step before it.
    finishTypedFields();
    // An index of -1 leaves the class unchanged, but a step is still recorded.
    if (index >= 0)
        project_.project_class = static_cast<std::uint8_t>(index);
    recordStep(QStringLiteral("修改工程分类"), currentPlace());
}

void MainWindow::headerFieldEdited(const QString &control)
{
    // The whole header panel is committed into the project, not only the field named by control.
    CommitProjectPanel();
    // The control's name is part of the key, so each header field has a key of its own.
    recordStep(QStringLiteral("编辑工程信息"), currentPlace(), QStringLiteral("header-") + control);
}

void MainWindow::showTextRefused(const QString &character)
{
    run([this, character] { prompter_.inform(RefusedCharacterText(character)); });
}

void MainWindow::showDateRefused(const QString &typed)
{
    run([this, typed] {
        prompter_.inform(
            QStringLiteral("“%1”不是有效的日期，日期未改。可输入如 2016/03/05、2016-3-5 或 20160305。").arg(typed));
    });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The first showing fills the report settings dialog from the template
    // directories and the configuration.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    if (settings_)
        run([this] { settings_->FillSettingsDialog(); });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    bool may_close = false;
    run([this, &may_close] {
        // The open cell's value is committed first, so MayClose sees it as part of the work.
        CommitCellEditor();
        may_close = file_commands_->MayClose();
    });
    // A refusal keeps the window open and the state unchanged.
    if (!may_close) {
        event->ignore();
        return;
    }
    // From here on, lvComponentsChange ignores the tick signals that teardown may send.
    closing_ = true;
    event->accept();
}

} // namespace rebound
