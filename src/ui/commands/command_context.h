#pragma once
// What a command may see of the window: the project, its file name, the
// current zone and position, the prompter, and the operations that show
// the project again or take what the window's fields hold into it. The
// main window implements it; a command never reaches the widgets.

#include "core/model/change_record.h"

#include <QString>

namespace rebound {

class ComponentInfo;
class Prompter;
class ReboundFile;

class CommandContext {
public:
    // ---- state
    virtual ReboundFile &project() = 0;
    virtual const QString &file_name() const = 0;
    virtual void setFileName(const QString &name) = 0;
    // The zone list row whose zone the panel and the grid show; −1 for none.
    virtual int current_item() const = 0;
    virtual ComponentInfo *currentZone() = 0;
    // The position of the grid row selected last in the current zone; −1
    // for none.
    virtual int selected_area() const = 0;
    // The zone list's selected row; −1 for none.
    virtual int selectedZoneRow() const = 0;
    virtual Prompter &prompter() = 0;
    // Who and when, for what a command adds to the change record: now, and
    // the 检测人员 of the options (else the login's name).
    virtual RecordStamp recordStamp() const = 0;

    // ---- refresh operations
    virtual void RefreshComponentList() = 0;
    virtual void RefreshAreaGrid() = 0;
    // The unit results, the zone count and the class only; typed header
    // text stays in the panel.
    virtual void RefreshProjectResults() = 0;
    virtual void RefreshAll() = 0;
    // txt_area_number := the current zone's position count.
    virtual void ShowPositionCount() = 0;
    // Selecting a zone row fills the zone panel and the grid. Selecting
    // another zone forgets the selected position; commands that select the
    // same zone again after changing its positions keep it.
    enum class PositionSelection { Reset, Keep };
    virtual void SelectZoneRow(int row, PositionSelection positions = PositionSelection::Reset) = 0;

    // ---- commit operations
    // The list's ticks into the zones' stored marks.
    virtual void StoreComponentMarks() = 0;
    // The header panel's texts into the project.
    virtual void CommitProjectPanel() = 0;
    // Stores what the grid's open cell editor holds, as Enter would: a
    // command (a tool button takes no focus) must not miss a typed reading.
    virtual void CommitCellEditor() = 0;
    // The project as it is now is what its file holds (after New, Open,
    // Save): the history's saved mark.
    virtual void MarkSaved() = 0;
    // The history stands elsewhere than at its saved mark, or header text
    // is typed and not committed.
    virtual bool HasUnsavedChanges() const = 0;

    // ---- history
    // What changes between BeginChange and EndChange is one undo step named
    // `label`; undoing it returns to the zone and position current at
    // BeginChange. Nested pairs make one step.
    virtual void BeginChange() = 0;
    virtual void EndChange(const QString &label) = 0;
    // The project as it is now starts an empty history without a saved
    // mark (New and Open mark it next).
    virtual void StartHistory() = 0;
    // An entry was added to the change record outside any undo step (a
    // zone's export): the unsaved mark and the recovery copy follow it.
    virtual void RecordNoted() = 0;

protected:
    ~CommandContext() = default;
};

} // namespace rebound
