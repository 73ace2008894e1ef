#pragma once
// The main window: owns the one project for the whole run, the window state
// every command shares (file_name, current_item, selected_area) and the
// refresh operations, which the commands see as a CommandContext; lays out
// the header panel, zone list, zone panel and position grid. The commands
// themselves live in small handler classes.

#include "core/evaluation/assessment.h"
#include "core/model/project_history.h"
#include "core/model/rebound_file.h"
#include "ui/base/record_options.h"
#include "ui/commands/command_context.h"
#include "ui/window/main_actions.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QTableView;
class QScrollArea;

namespace rebound {

class AboutBox;
class CalculationCommand;
class DataExports;
class ComponentPanel;
class EditActions;
class ExchangeCommands;
class FileDrop;
class FileCommands;
class GridPaste;
class LocaleDates;
class PositionCommands;
class PositionGridModel;
class ProjectPanel;
class Prompter;
class RandomSeedDialog;
class RecentProjects;
class RecordMenus;
class Rebound_Tester_Config;
class ReportCommands;
class ReportPrinter;
class StatusIndicators;
class SummaryCommand;
class StrengthChart;
class TReport_Print_Preview;
class TReport_Setting_Form;
class ZoneCommands;
class ZoneListModel;

class MainWindow final : public QMainWindow, public CommandContext {
    Q_OBJECT
public:
    MainWindow(const LocaleDates &dates, Prompter &prompter, Rebound_Tester_Config &config, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The dialogs created after the main window at start-up.
    void attachDialogs(AboutBox *about, RandomSeedDialog *seed);
    // The report windows, created after the About box at start-up.
    void attachReportWindows(TReport_Print_Preview *preview, TReport_Setting_Form *settings);
    TReport_Print_Preview *printPreview() const { return preview_; }
    TReport_Setting_Form *settingsDialog() const { return settings_; }

    // ---- the commands' context
    ReboundFile &project() override { return project_; }
    const QString &file_name() const override { return file_name_; }
    void setFileName(const QString &name) override
    {
        file_name_ = name;
        emit fileNameChanged();
    }
    int current_item() const override { return current_item_; }
    ComponentInfo *currentZone() override;
    int selected_area() const override { return selected_area_; }
    int selectedZoneRow() const override;
    Prompter &prompter() override { return prompter_; }
    RecordStamp recordStamp() const override;

    void RefreshComponentList() override;
    void RefreshAreaGrid() override;
    void RefreshProjectResults() override;
    void RefreshAll() override;
    void ShowPositionCount() override;
    void SelectZoneRow(int row, PositionSelection positions = PositionSelection::Reset) override;

    void StoreComponentMarks() override;
    void CommitProjectPanel() override;
    void CommitCellEditor() override;
    void MarkSaved() override;
    void RecordNoted() override;
    bool HasUnsavedChanges() const override;
    // Whether the results the project holds are what its readings give,
    // as of the last projectChanged.
    ResultsState resultsState() const { return results_state_; }
    // The bytes Save would write now, header text being typed included,
    // leaving the project and the panel as they are (the recovery copy).
    std::string BytesToSave();
    void BeginChange() override;
    void EndChange(const QString &label) override;
    void StartHistory() override;

    // ---- undo and redo
    // Each puts the project back one step and selects where it happened,
    // once what is typed and not yet read (a date) is a step of its own. An
    // open cell editor is an entry not yet made: Undo only cancels it.
    void Undo();
    void Redo();
    const ProjectHistory &history() const { return history_; }

    // ---- the change record's options (检测人员, the reason question)
    RecordOptions &recordOptions() { return record_options_; }
    // Where the options are kept (RecordOptions::DefaultPath()).
    const QString &recordOptionsPath() const { return record_options_path_; }

    // ---- the rest of the window's state
    void RefreshProjectPanel();
    bool closing() const { return closing_; }

    // ---- parts, for the command handlers and the tests
    // The printer the print command uses; the tests record the jobs.
    void setReportPrinter(std::unique_ptr<ReportPrinter> printer);
    // What a drop does, also for the files named on the command line.
    FileDrop &fileDrop() { return *file_drop_; }
    ProjectPanel *projectPanel() const { return project_panel_; }
    ComponentPanel *componentPanel() const { return component_panel_; }
    QTableView *zoneList() const { return lvComponents_; }
    QTableView *positionGrid() const { return sg_areas_; }
    ZoneListModel *zoneListModel() const { return zone_model_; }
    PositionGridModel *gridModel() const { return grid_model_; }
    StrengthChart *strengthChart() const { return strength_chart_; }
    FileCommands &fileCommands() { return *file_commands_; }
    ExchangeCommands &exchangeCommands() { return *exchange_; }

    // Runs a command so that no failure escapes into the event loop.
    template <typename Command>
    void run(Command &&command);

signals:
    // The header panel has shown the unit results anew (New, Open, a
    // calculation).
    void resultsShown();
    void fileNameChanged();
    // The project as it is now is what its file holds.
    void markedSaved();
    // The project may differ from what it was: a step recorded, undone or
    // redone, a new history, the saved mark set, or a date typed. What
    // shows the project's state (the undo actions, the status bar) looks
    // again on this one signal.
    void projectChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void bindCommands();
    void addParts();
    void lvComponentsSelectItem();
    void lvComponentsChange(int row, bool ticked);
    void sg_areasSelectCell(const QModelIndex &current);
    void txt_component_nameChange(const QString &text);
    void txt_device_typeChange(const QString &text);
    void dt_examine_dateChange(const QDate &date);
    void ComboBox_ProjectClassChange(int index);
    void headerFieldEdited(const QString &control);
    // A date still being typed, in either panel, read and recorded as a
    // step: what was typed comes before whatever starts now.
    void finishTypedFields();
    // Closes the grid's open cell editor without storing it; false when
    // none is open.
    bool cancelCellEditor();
    void showTextRefused(const QString &character);
    void showDateRefused(const QString &typed);
    HistoryPlace currentPlace() const;
    // Records what changed since the last step (nothing when a command is
    // running: its end records).
    void recordStep(const QString &label, const HistoryPlace &place, const QString &merge_key = {});
    // Records now, even while a command runs.
    void recordNow(const QString &label, const HistoryPlace &place, const QString &merge_key = {});
    void showPlace(const HistoryPlace &place);
    // After a step: asks once for the reason of the step's changes to
    // readings or codes that came from an instrument file.
    void askReason();
    void updateUndoActions();
    void checkResults();
    // Widens the date column to `date_width` and the list to show it whole.
    void fitZoneList(int date_width);

    const LocaleDates &dates_;
    Prompter &prompter_;
    Rebound_Tester_Config &config_;
    ReboundFile project_;
    QString file_name_;
    ResultsState results_state_ = ResultsState::NotComputable;
    int current_item_ = -1;
    int selected_area_ = -1;
    int selected_column_ = 1;
    bool zone_loading_ = false;
    bool closing_ = false;
    PositionSelection pending_position_selection_ = PositionSelection::Reset;
    QString record_options_path_;
    RecordOptions record_options_;
    ProjectHistory history_;
    int change_depth_ = 0;
    HistoryPlace change_place_;

    AboutBox *about_ = nullptr;
    RandomSeedDialog *seed_ = nullptr;
    TReport_Print_Preview *preview_ = nullptr;
    TReport_Setting_Form *settings_ = nullptr;
    bool shown_ = false;

    std::unique_ptr<MainActions> actions_;
    ProjectPanel *project_panel_ = nullptr;
    QScrollArea *header_area_ = nullptr;
    ComponentPanel *component_panel_ = nullptr;
    QTableView *lvComponents_ = nullptr;
    QTableView *sg_areas_ = nullptr;
    ZoneListModel *zone_model_ = nullptr;
    PositionGridModel *grid_model_ = nullptr;
    EditActions *edit_actions_ = nullptr;
    StrengthChart *strength_chart_ = nullptr;

    std::unique_ptr<FileCommands> file_commands_;
    std::unique_ptr<ZoneCommands> zone_commands_;
    std::unique_ptr<PositionCommands> position_commands_;
    std::unique_ptr<CalculationCommand> calculation_;
    std::unique_ptr<ExchangeCommands> exchange_;
    std::unique_ptr<ReportCommands> reports_;
    std::unique_ptr<SummaryCommand> summary_;
    // Parts added once the window stands: exports, recent projects, drops,
    // status widgets, grid paste. Last, so they go first, while the project
    // and the views they watch still exist.
    std::unique_ptr<DataExports> data_exports_;
    std::unique_ptr<RecentProjects> recent_projects_;
    std::unique_ptr<FileDrop> file_drop_;
    std::unique_ptr<StatusIndicators> status_;
    std::unique_ptr<GridPaste> paste_;
    std::unique_ptr<RecordMenus> record_menus_;
};

} // namespace rebound

#include "ui/base/command_guard.h"

template <typename Command>
void rebound::MainWindow::run(Command &&command)
{
    RunGuarded(prompter_, std::forward<Command>(command));
}
