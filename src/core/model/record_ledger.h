#pragma once
// The change record's side of the undo history (core/model/project_history.h):
// what each step put into ReboundFile::change_record, and what undoing or redoing
// the step does with it. The history owns one ledger and gives each of its
// steps a LedgerStep; the ledger sees a step's change only as the records
// the history keeps.
//
// A step that changes a value that had one (a reading, a carbonation code,
// a header or zone text, a date) or deletes a position or a zone appends
// entries, stamped by the stamper, and marks the amended positions. A first
// value in an empty field is no entry. A joined step replaces its own
// entries. Undoing a step whose entries are not saved yet takes them out
// (Redo brings them back); undoing or redoing a step whose last move came
// before a save appends the reversal as entries of its own. An undo before
// a save takes out the sources the step added (an import), the redo puts
// them back.
//
// Which entries the file holds is the record's own count
// (ChangeRecord::saved_entries), set by reading the file and by writing it,
// never here: entries below it are never taken out, whatever the ledger
// knows of saves.

#include "core/model/rebound_file.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace rebound {

// The snapshots a change goes between, as the history keeps them: the header
// before and after (both empty when it did not change) and the run of zones
// at `first`. The amended marks the change sets or clears go into the
// project and into `zones_after`.
struct SnapshotChange {
    const std::string &header_before;
    const std::string &header_after;
    std::size_t first = 0;
    const std::vector<std::string> &zones_before;
    std::span<std::string> zones_after;
};

// What one step of the history put into the record.
struct LedgerStep {
    // The entries the step's last move (Record, Undo or Redo) appended, and
    // those a move took back, for the next to restore.
    std::size_t entry_first = 0;
    std::size_t entry_count = 0;
    std::vector<RecordEntry> parked;
    std::size_t moved_at = 0; // the ledger's saves at the step's last move
    // The sources the step added (an import), and those an undo before a
    // save took out again.
    std::size_t sources_first = 0;
    std::size_t sources_count = 0;
    std::vector<PositionSource> parked_sources;
};

class RecordLedger {
public:
    // Who and when for the entries the ledger adds; asked only when a step
    // adds entries. Without one, entries carry an empty stamp.
    void SetStamper(std::function<RecordStamp()> stamper) { stamper_ = std::move(stamper); }

    // A new history for `project` as it is now: its sources are no step's.
    void Start(const ReboundFile &project) { known_sources_ = project.change_record.sources.size(); }
    // The file holds the project as it is now: a step moved before this is
    // on the far side of a save.
    void MarkSaved() { ++saves_; }

    // The entries of project.change_record.entries the last step or move added or
    // replaced: [first, first + count). The window fills their reasons.
    std::size_t LastEntriesFirst() const { return last_first_; }
    std::size_t LastEntriesCount() const { return last_count_; }

    // The entries of `change`, stamped; its marks go into the project and
    // into the change's zones_after.
    std::vector<RecordEntry> Amend(ReboundFile &project, const SnapshotChange &change);

    // A new step: the sources added since the history last looked, and
    // `entries` appended.
    void Begin(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> entries);
    // A step joined by the next change: its entries give way to `entries`,
    // those of the whole, which keep the reasons given for the same field.
    void Rejoin(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> entries);
    // A joined step that came back to where it began, and goes: its entries
    // go with it.
    void Withdraw(ReboundFile &project, LedgerStep &step);

    // The record's side of undoing or redoing a step, the project already
    // moved. `reversal` is the move as a change (from the side left to the
    // side reached, its zones_after within `zones`); `zones` are the
    // history's records of the project's zones, which get the marks brought
    // back.
    void Undo(ReboundFile &project, LedgerStep &step, const SnapshotChange &reversal, std::vector<std::string> &zones);
    void Redo(ReboundFile &project, LedgerStep &step, const SnapshotChange &reversal, std::vector<std::string> &zones);

private:
    // Takes the entries of the step's last move out of the record: parked,
    // or their reasons handed to `keep_reasons`.
    void TakeBackEntries(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> *keep_reasons);
    void AppendEntries(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> entries);
    // Appends the parked entries again and marks the positions they amended.
    void BringBackEntries(ReboundFile &project, LedgerStep &step, std::vector<std::string> &zones);
    void MoveEntries(ReboundFile &project, LedgerStep &step, const SnapshotChange &reversal,
                     std::vector<std::string> &zones);
    // The project returns to the sources its file holds.
    void MoveSources(ReboundFile &project, LedgerStep &step, bool forward);

    std::function<RecordStamp()> stamper_;
    std::size_t saves_ = 0;         // how many times MarkSaved was called
    std::size_t known_sources_ = 0; // the record's sources when the history last looked
    std::size_t last_first_ = 0;
    std::size_t last_count_ = 0;
};

} // namespace rebound
