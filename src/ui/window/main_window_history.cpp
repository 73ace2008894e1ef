// The main window's undo history and its unsaved-work mark: a step is
// recorded around every command and edit, undoing returns the project and
// the selection to what they were, and the history's saved mark says
// whether the project is what its file holds. Every move of the history is
// one projectChanged.
//
// Steps come in the order the user made them: a typed field is in the
// project at each key (letters typed into one field join one step), a date
// still being typed is read before any other change starts, and the
// undo keys in a field are the project's, not the field's.

#include "ui/window/main_window.h"

#include "core/base/binary_io.h"
#include "core/io/record_stamp.h"
#include "core/model/header_fields.h"
#include "ui/models/position_grid_model.h"
#include "ui/models/zone_list_model.h"
#include "ui/widgets/component_panel.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/project_panel.h"
#include "ui/window/main_actions.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace rebound {

// ------------------------------------------------------------ unsaved work

void MainWindow::MarkSaved()
{
    // Whatever a command changed before saving is a step of its own, ending
    // at the state the file holds (typed text was a step before the
    // command began).
    recordNow(QStringLiteral("编辑工程信息"), change_depth_ > 0 ? change_place_ : currentPlace());
    history_.MarkSaved();
    emit markedSaved();
    emit projectChanged();
}

void MainWindow::RecordNoted()
{
    emit projectChanged();
}

bool MainWindow::HasUnsavedChanges() const
{
    // An entry the file does not hold yet (a zone's export, an outside
    // change found on open) is unsaved work too.
    return history_.IsModified() || project_panel_->hasUncommittedChanges(project_) ||
           project_.change_record.HasUnsavedEntries();
}

RecordStamp MainWindow::recordStamp() const
{
    return StampNow(record_options_.EffectivePerson().toStdString());
}

std::string MainWindow::BytesToSave()
{
    const bool typed = project_panel_->hasUncommittedChanges(project_);
    std::vector<TansyString> committed;
    if (typed) {
        for (const HeaderField &field : HeaderFields())
            committed.push_back(project_.*field.member);
        project_panel_->applyShown(project_);
    }
    BinaryWriter out;
    project_.WriteTo(out);
    if (typed) {
        std::size_t i = 0;
        for (const HeaderField &field : HeaderFields())
            project_.*field.member = std::move(committed[i++]);
    }
    return out.data();
}

// ------------------------------------------------------------ undo and redo

HistoryPlace MainWindow::currentPlace() const
{
    return {current_item_, selected_area_, selected_column_};
}

void MainWindow::BeginChange()
{
    if (change_depth_ == 0)
        finishTypedFields();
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
    if (history_.Record(project_, label.toStdString(), place, key.toStdString())) {
        askReason();
        emit projectChanged();
    }
}

void MainWindow::askReason()
{
    if (!record_options_.ask_reason || history_.LastEntriesCount() == 0)
        return;
    // The changes to readings and codes of positions read from an
    // instrument file: those an auditor asks about.
    struct Asked {
        std::size_t index;
        RecordEntry entry;
    };
    std::vector<Asked> asked;
    QStringList changes;
    const std::vector<RecordEntry> &entries = project_.change_record.entries;
    const std::size_t end = std::min(entries.size(), history_.LastEntriesFirst() + history_.LastEntriesCount());
    for (std::size_t i = history_.LastEntriesFirst(); i < end; ++i) {
        const RecordEntry &entry = entries[i];
        if (!IsObservationChange(entry))
            continue;
        const ComponentInfo *zone = project_.GetComponent(static_cast<std::size_t>(entry.zone - 1));
        if (!zone || static_cast<std::size_t>(entry.position) > zone->AreaCount())
            continue;
        const PositionSource *source =
            project_.change_record.SourceOf(zone->areas[static_cast<std::size_t>(entry.position - 1)].source);
        if (!source || source->kind != SourceKind::InstrumentFile)
            continue;
        asked.push_back({i, entry});
        if (changes.size() < 5)
            changes << QStringLiteral("测区%1 测位%2 %3：%4 → %5")
                           .arg(entry.zone)
                           .arg(entry.position)
                           .arg(QString::fromStdString(entry.field), QString::fromStdString(entry.old_value),
                                QString::fromStdString(entry.new_value));
    }
    if (asked.empty())
        return;
    if (asked.size() > static_cast<std::size_t>(changes.size()))
        changes << QStringLiteral("等%1处").arg(asked.size());
    // Asked once the edit that made the step has finished (a cell editor
    // may still be closing): a modal question inside it would take the
    // focus from under it.
    const QString question = QStringLiteral("修改了来自仪器文件的数据：\n%1\n请填写修改原因（可以不填）：")
                                 .arg(changes.join(QLatin1Char('\n')));
    const std::size_t steps = history_.StepCount();
    const std::size_t done = history_.UndoCount();
    QTimer::singleShot(0, this, [this, asked = std::move(asked), question, steps, done] {
        run([this, &asked, &question, steps, done] {
            QString reason;
            const bool answered = prompter_.askText(question, reason);
            std::vector<RecordEntry> &entries = project_.change_record.entries;
            // Undone or followed by another change in the meantime: the
            // step asked about is no longer the last one.
            const bool unchanged = history_.StepCount() == steps && history_.UndoCount() == done &&
                                   std::all_of(asked.begin(), asked.end(), [&entries](const Asked &one) {
                                       return one.index < entries.size() && entries[one.index] == one.entry;
                                   });
            if (!unchanged)
                return;
            if (!answered) {
                // 取消 takes the change back, as if it had never been made:
                // no redo step the user did not ask for.
                cancelCellEditor();
                showPlace(history_.Withdraw(project_));
                return;
            }
            const std::string text = CleanRecordText(reason.trimmed().toStdString());
            if (text.empty())
                return;
            for (const Asked &one : asked)
                entries[one.index].reason = text;
            emit projectChanged();
        });
    });
}

void MainWindow::finishTypedFields()
{
    // A date read records its own step, through the field's signal; only
    // header text not yet in the project (none, as each key commits it) is
    // recorded here, so nothing else is ever named as header text.
    component_panel_->datePicker()->finishTyping();
    const bool typed = project_panel_->hasUncommittedChanges(project_);
    CommitProjectPanel();
    if (typed)
        recordStep(QStringLiteral("编辑工程信息"), currentPlace());
}

bool MainWindow::cancelCellEditor()
{
    QWidget *editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != sg_areas_->viewport())
        editor = editor->parentWidget();
    if (!editor)
        return false;
    emit sg_areas_->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    sg_areas_->setFocus();
    return true;
}

void MainWindow::Undo()
{
    // The entry being typed is taken back, as Esc would: nothing stored
    // is touched.
    if (cancelCellEditor())
        return;
    finishTypedFields();
    if (history_.CanUndo())
        showPlace(history_.Undo(project_));
}

void MainWindow::Redo()
{
    // An entry being typed is made first, as any command makes it.
    CommitCellEditor();
    cancelCellEditor();
    finishTypedFields();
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
