// The main window's unsaved-work mark and its undo history: a step is
// recorded around every command and edit, and undoing returns the project,
// the selection and the mark to what they were.

#include "ui/window/main_window.h"

#include "core/io/binary_io.h"
#include "ui/models/position_grid_model.h"
#include "ui/models/zone_list_model.h"
#include "ui/widgets/component_panel.h"
#include "ui/widgets/project_panel.h"
#include "ui/window/main_actions.h"

#include <QAction>
#include <QTableView>

namespace rebound {

// ------------------------------------------------------------ unsaved work

std::string MainWindow::snapshot() const
{
    BinaryWriter out;
    project_.WriteTo(out);
    return out.data();
}

void MainWindow::MarkSaved()
{
    saved_snapshot_ = snapshot();
    emit markedSaved();
}

bool MainWindow::HasUnsavedChanges() const
{
    return snapshot() != saved_snapshot_ || project_panel_->hasUncommittedChanges(project_);
}

// ------------------------------------------------------------ undo and redo

HistoryPlace MainWindow::currentPlace() const
{
    return {current_item_, selected_area_, selected_column_};
}

void MainWindow::BeginChange()
{
    if (change_depth_++ == 0)
        change_place_ = currentPlace();
}

void MainWindow::EndChange(const QString &label)
{
    if (change_depth_ > 0 && --change_depth_ > 0)
        return;
    recordStep(label, change_place_);
}

void MainWindow::StartHistory()
{
    history_.Start(project_);
    updateUndoActions();
}

void MainWindow::recordStep(const QString &label, const HistoryPlace &place, const QString &merge_key)
{
    if (closing_ || change_depth_ > 0)
        return;
    // A zone's text step names its zone: typing into another zone is
    // another step.
    const QString key = merge_key.isEmpty() ? QString() : merge_key + QLatin1Char(':') + QString::number(place.zone);
    if (history_.Record(project_, label.toStdString(), place, key.toStdString()))
        updateUndoActions();
}

void MainWindow::Undo()
{
    // Anything changed and not yet recorded (typed header text included) is
    // a step of its own first.
    CommitProjectPanel();
    recordStep(QStringLiteral("编辑工程信息"), currentPlace());
    if (history_.CanUndo())
        showPlace(history_.Undo(project_));
}

void MainWindow::Redo()
{
    CommitProjectPanel();
    recordStep(QStringLiteral("编辑"), currentPlace());
    if (history_.CanRedo())
        showPlace(history_.Redo(project_));
}

void MainWindow::showPlace(const HistoryPlace &place)
{
    RefreshComponentList();
    RefreshProjectPanel();
    const int rows = zone_model_->rowCount();
    if (rows > 0) {
        selected_area_ = place.position;
        selected_column_ = place.column >= 0 ? place.column : 1;
        SelectZoneRow(std::clamp(place.zone, 0, rows - 1), PositionSelection::Keep);
        if (selected_area_ >= grid_model_->rowCount())
            selected_area_ = -1;
    }
    updateUndoActions();
}

void MainWindow::updateUndoActions()
{
    const auto show = [](QAction *action, bool enabled, const char *verb, const std::string &label) {
        action->setEnabled(enabled);
        const QString hint = enabled ? QString::fromUtf8(verb) + QLatin1Char(' ') + QString::fromStdString(label)
                                     : QString::fromUtf8(verb);
        action->setToolTip(hint);
        action->setStatusTip(hint);
    };
    const bool typed = project_panel_->hasUncommittedChanges(project_);
    show(actions_->EditUndo1, history_.CanUndo() || typed, "撤销",
         typed ? std::string("编辑工程信息") : history_.UndoLabel());
    show(actions_->EditRedo1, history_.CanRedo(), "重做", history_.RedoLabel());
}

} // namespace rebound
