// The main window's undo history and its unsaved-work mark: a step is
// recorded around every command and edit, undoing returns the project and
// the selection to what they were, and the history's saved mark says
// whether the project is what its file holds. Every move of the history
// (and header text typed, which Undo takes back first) is one
// projectChanged.

#include "ui/window/main_window.h"

#include "ui/models/position_grid_model.h"
#include "ui/models/zone_list_model.h"
#include "ui/widgets/project_panel.h"
#include "ui/window/main_actions.h"

#include <QAction>

namespace rebound {

// ------------------------------------------------------------ unsaved work

void MainWindow::MarkSaved()
{
    // What a command changed before saving (the header text it committed)
    // is a step of its own, ending at the state the file holds.
    recordNow(QStringLiteral("编辑工程信息"), change_depth_ > 0 ? change_place_ : currentPlace());
    history_.MarkSaved();
    emit markedSaved();
    emit projectChanged();
}

bool MainWindow::HasUnsavedChanges() const
{
    return history_.IsModified() || project_panel_->hasUncommittedChanges(project_);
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
    emit projectChanged();
}

void MainWindow::recordStep(const QString &label, const HistoryPlace &place, const QString &merge_key)
{
    if (closing_ || change_depth_ > 0)
        return;
    recordNow(label, place, merge_key);
}

void MainWindow::recordNow(const QString &label, const HistoryPlace &place, const QString &merge_key)
{
    // A zone's text step names its zone: typing into another zone is
    // another step.
    const QString key = merge_key.isEmpty() ? QString() : merge_key + QLatin1Char(':') + QString::number(place.zone);
    if (history_.Record(project_, label.toStdString(), place, key.toStdString()))
        emit projectChanged();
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
    emit projectChanged();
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
