#pragma once
// The undo history of a project. Each step keeps only what it changed: the
// header fields when they differ, and the run of zones between the first
// and the last zone that differ (a typed reading keeps one zone, an import
// the zones it added). The history knows the project as it was after the
// last step as a snapshot (the header, and each zone as its zone record with
// what the file does not store), so finding what a command changed is a
// comparison, whatever the command was. Fields the project file does not
// carry (the zones' list marks, the unit's zone strength mean and minimum,
// every header text) are kept too.
//
// Memory is bounded: past the byte limit the oldest steps go.
//
// The history also knows which of its states the project's file holds (the
// saved mark), so whether there is unsaved work is a comparison of two step
// counts, whatever the project's size.
//
// The change record (ReboundFile::change_record) moves with the steps through the
// history's RecordLedger (core/model/record_ledger.h): the entries a step
// makes, what undoing and redoing it does with them, and the sources it
// added. Which entries the file holds is the record's own count, set when
// the file is read or written; the saved mark leaves it alone.

#include "core/model/rebound_file.h"
#include "core/model/record_ledger.h"
#include "core/model/snapshot.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rebound {

// Where a step happened: the zone list row, the grid row and column (−1 for
// none). Undo and redo return there.
struct HistoryPlace {
    int zone = -1;
    int position = -1;
    int column = -1;
    bool operator==(const HistoryPlace &) const = default;
};

class ProjectHistory {
public:
    static constexpr std::size_t kDefaultByteLimit = 64u << 20;

    explicit ProjectHistory(std::size_t byte_limit = kDefaultByteLimit) : byte_limit_(byte_limit) {}

    // An empty history that starts from `project` as it is now (New, Open),
    // without a saved mark.
    void Start(const ReboundFile &project);

    // Records what changed in `project` since the last step as a new step
    // named `label`; steps that could be redone are dropped. A step whose
    // `merge_key` is not empty and equals the previous step's, with nothing
    // undone in between, joins it (typing one field letter by letter is one
    // step). False when nothing changed.
    bool Record(ReboundFile &project, const std::string &label, const HistoryPlace &place,
                const std::string &merge_key = {});

    // Who and when for the entries the history adds; asked only when a
    // step adds entries. Without one, entries carry an empty stamp.
    void SetStamper(std::function<RecordStamp()> stamper) { ledger_.SetStamper(std::move(stamper)); }
    // The entries of project.change_record.entries the last Record added or
    // replaced: [first, first + count). The window fills their reasons.
    std::size_t LastEntriesFirst() const { return ledger_.LastEntriesFirst(); }
    std::size_t LastEntriesCount() const { return ledger_.LastEntriesCount(); }

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    const std::string &UndoLabel() const;
    const std::string &RedoLabel() const;

    // Puts `project` back as it was before the last step (after the next
    // step, for Redo) and gives the step's place. The project must be as
    // the history last saw it (Record first).
    HistoryPlace Undo(ReboundFile &project);
    HistoryPlace Redo(ReboundFile &project);
    // Undo, and the step goes: the user took the change back, there is
    // nothing to redo.
    HistoryPlace Withdraw(ReboundFile &project);

    // The state the history stands at (recorded first) is what the file
    // holds. The next change is a step of its own, never joined to the one
    // the mark stands on, so undoing it comes back to the mark. The
    // record's saved entries are the save's to count, not the mark's.
    void MarkSaved()
    {
        saved_ = done_;
        mergeable_ = false;
        ledger_.MarkSaved();
    }
    // False only at the saved mark: undoing back to it clears, redoing past
    // it sets. A mark on steps dropped (a new change after undoing past it,
    // or the oldest steps going) is reached no more.
    bool IsModified() const { return saved_ != done_; }

    std::size_t StepCount() const { return steps_.size(); }
    std::size_t UndoCount() const { return done_; }
    // The bytes the steps and the copy of the current state hold.
    std::size_t Bytes() const;

private:
    struct Step {
        std::string label;
        std::string merge_key;
        HistoryPlace place;
        std::string header_before; // both empty when the header did not change
        std::string header_after;
        std::size_t first = 0; // first zone of the changed run
        std::vector<std::string> zones_before;
        std::vector<std::string> zones_after;
        std::size_t bytes = 0;
        LedgerStep ledger; // what the step put into the change record
    };

    // What `project` holds that the copy of the current state does not.
    Step Difference(const ReboundFile &project) const;
    static std::size_t CountBytes(const Step &step);
    // Replaces `remove` zones at `first` by `insert` in both the project and
    // the copy of its records.
    void Splice(ReboundFile &project, std::size_t first, std::size_t remove, const std::vector<std::string> &insert,
                const std::string &header);
    void Trim();
    // Drops the steps that could be redone, and the saved mark with them
    // when it stood on one.
    void DropRedoSteps();
    // The copy of the current state moves on by `step`.
    void MoveCurrent(const Step &step);
    // Joins the change `step` to the step on top, which may come back to
    // where it began and go.
    void JoinTop(ReboundFile &project, Step step, const HistoryPlace &place, std::vector<RecordEntry> entries);
    // The change undoing `step` (`forward` false) or redoing it made, for
    // the record: its zones after are the copy's, so it is asked after the
    // move.
    SnapshotChange MoveChange(const Step &step, bool forward);

    std::size_t byte_limit_;
    ProjectSnapshot current_;
    std::size_t current_bytes_ = 0;
    std::deque<Step> steps_;
    std::size_t done_ = 0;
    static constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);
    std::size_t saved_ = kNoMark; // the `done_` the file holds
    std::size_t steps_bytes_ = 0;
    bool mergeable_ = false;
    RecordLedger ledger_;
};

} // namespace rebound
