/*
 * Keeps the project's change_record in step with the undo history. Amend turns a snapshot change
 * into stamped entries and amended marks; Begin, Rejoin and Withdraw handle a new or joined step;
 * Undo and Redo move a step's sources and then its entries. Each LedgerStep remembers the entry
 * range its last move appended, and moved_at, the ledger's save count at that move. Comparing
 * moved_at with saves_ decides whether a move takes entries back or appends a reversal of its own.
 * Entries below saved_entries are never removed. known_sources_ tells Begin which sources are new
 * to the step.
 */
#include "core/model/record_ledger.h"

#include "core/model/amendments.h"
#include "core/model/project_history.h"
#include "core/model/snapshot.h"

#include <algorithm>
#include <iterator>

namespace rebound {

std::vector<RecordEntry> RecordLedger::Amend(ReboundFile &project, const SnapshotChange &change)
{
    const std::size_t first = change.first;
    const std::span<std::string> zones_after = change.zones_after;
    Amendments found =
        FindAmendments(project, change.header_before, change.header_after, first, change.zones_before, zones_after);
    // The marks go into the project and into the records of its zones.
    std::size_t recaptured = static_cast<std::size_t>(-1);
    for (std::size_t i = 0; i < found.marks.size(); ++i) {
        const PositionMark &mark = found.marks[i];
        ComponentInfo *zone = project.GetComponent(mark.zone);
        // Marks for a missing zone or position, or for a zone before the change's run, are
        // dropped.
        if (!zone || mark.position >= zone->areas.size() || mark.zone < first)
            continue;
        zone->areas[mark.position].amended = mark.amended;
        // A zone is captured once, after the last of its consecutive marks; marks in zones 4, 4, 5
        // capture zone 4 at the second mark and zone 5 at the third.
        const bool last_of_zone = i + 1 == found.marks.size() || found.marks[i + 1].zone != mark.zone;
        // Zones beyond zones_after get their marks but no new capture.
        if (last_of_zone && mark.zone != recaptured && mark.zone - first < zones_after.size()) {
            zones_after[mark.zone - first] = CaptureZone(*zone);
            recaptured = mark.zone;
        }
    }
    if (!found.entries.empty()) {
        // All entries of one change share a single stamp.
        const RecordStamp stamp = stamper_ ? stamper_() : RecordStamp{};
        for (RecordEntry &entry : found.entries) {
            entry.time = stamp.time;
            entry.person = stamp.person;
        }
    }
    return std::move(found.entries);
}

void RecordLedger::Begin(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> entries)
{
    const std::size_t sources = project.change_record.sources.size();
    // With 2 known sources and 5 in the record, the step owns sources 2 to 4 (count 3). With 1 in
    // the record, min makes the first 1 and the count 0, so the subtraction never wraps.
    step.sources_first = std::min(known_sources_, sources);
    step.sources_count = sources - step.sources_first;
    AppendEntries(project, step, std::move(entries));
    known_sources_ = sources;
}

void RecordLedger::Rejoin(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> entries)
{
    TakeBackEntries(project, step, &entries);
    // The old entries are replaced, not parked, so no later redo brings them back.
    step.parked.clear();
    AppendEntries(project, step, std::move(entries));
    // sources_first is kept, so sources added by the joining change also count for the step.
    step.sources_count = project.change_record.sources.size() - step.sources_first;
    known_sources_ = project.change_record.sources.size();
}

void RecordLedger::Withdraw(ReboundFile &project, LedgerStep &step)
{
    std::vector<RecordEntry> none;
    TakeBackEntries(project, step, &none);
    step.parked.clear();
    // An empty range at the end of the record, so the window fills no reasons.
    last_first_ = project.change_record.entries.size();
    last_count_ = 0;
    known_sources_ = project.change_record.sources.size();
}

void RecordLedger::TakeBackEntries(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> *keep_reasons)
{
    std::vector<RecordEntry> &entries = project.change_record.entries;
    // Saved or moved-away entries are never erased: with saved_entries 5, a step at entry_first 3
    // only has its count zeroed.
    const bool live = step.entry_count > 0 && step.entry_first >= project.change_record.saved_entries &&
                      step.entry_first + step.entry_count <= entries.size();
    if (!live) {
        step.entry_count = 0;
        return;
    }
    const auto from = entries.begin() + static_cast<std::ptrdiff_t>(step.entry_first);
    const auto to = from + static_cast<std::ptrdiff_t>(step.entry_count);
    if (keep_reasons) {
        // A reason given for a part of a joined step stays with its field.
        for (RecordEntry &entry : *keep_reasons) {
            for (auto old = from; old != to; ++old) {
                // When several old entries match, the last one's reason wins.
                if (old->zone == entry.zone && old->position == entry.position && old->target == entry.target)
                    entry.reason = old->reason;
            }
        }
    } else {
        // Parked entries keep their stamps and reasons for BringBackEntries.
        step.parked.assign(std::make_move_iterator(from), std::make_move_iterator(to));
    }
    entries.erase(from, to);
    step.entry_count = 0;
}

void RecordLedger::AppendEntries(ReboundFile &project, LedgerStep &step, std::vector<RecordEntry> entries)
{
    std::vector<RecordEntry> &record = project.change_record.entries;
    step.entry_first = record.size();
    step.entry_count = entries.size();
    // moved_at is later compared with saves_ to tell whether a save came after this move.
    step.moved_at = saves_;
    record.insert(record.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    last_first_ = step.entry_first;
    last_count_ = step.entry_count;
}

void RecordLedger::BringBackEntries(ReboundFile &project, LedgerStep &step, std::vector<std::string> &zones)
{
    // The positions they amended are marked again, as when they were made.
    for (const RecordEntry &entry : step.parked) {
        // Entry zones and positions count from 1, and 0 names no zone.
        ComponentInfo *zone = entry.zone > 0 ? project.GetComponent(static_cast<std::size_t>(entry.zone - 1)) : nullptr;
        if (entry.kind != EntryKind::Amended || !zone || entry.position < 1 ||
            static_cast<std::size_t>(entry.position) > zone->areas.size())
            continue;
        AreaData &area = zone->areas[static_cast<std::size_t>(entry.position - 1)];
        // An already marked position needs no new zone capture.
        if (area.amended)
            continue;
        area.amended = true;
        zones[static_cast<std::size_t>(entry.zone - 1)] = CaptureZone(*zone);
    }
    AppendEntries(project, step, std::move(step.parked));
    step.parked.clear();
}

void RecordLedger::MoveSources(ReboundFile &project, LedgerStep &step, bool forward)
{
    std::vector<PositionSource> &sources = project.change_record.sources;
    // An undo removes the step's sources only when no save came after its last move and they are
    // still the record's tail: first 4, count 2, record size 6.
    if (!forward && step.moved_at == saves_ && step.sources_count > 0 &&
        sources.size() == step.sources_first + step.sources_count) {
        const auto from = sources.begin() + static_cast<std::ptrdiff_t>(step.sources_first);
        step.parked_sources.assign(std::make_move_iterator(from), std::make_move_iterator(sources.end()));
        sources.erase(from, sources.end());
    } else if (forward && !step.parked_sources.empty() && sources.size() == step.sources_first) {
        sources.insert(sources.end(), std::make_move_iterator(step.parked_sources.begin()),
                       std::make_move_iterator(step.parked_sources.end()));
        step.parked_sources.clear();
    }
    // Updated on every path, so the next Begin does not credit these sources to a new step.
    known_sources_ = sources.size();
}

void RecordLedger::MoveEntries(ReboundFile &project, LedgerStep &step, const SnapshotChange &reversal,
                               std::vector<std::string> &zones)
{
    if (step.moved_at == saves_) {
        // The file never held the side the step leaves: the move takes back
        // the last one's entries, or brings back those it took.
        if (step.entry_count > 0) {
            TakeBackEntries(project, step, nullptr);
        } else if (!step.parked.empty()) {
            BringBackEntries(project, step, zones);
        }
        return;
    }
    // Away from what the file holds: an amendment of its own (the same one
    // again when a move before a save had taken it back).
    if (!step.parked.empty()) {
        BringBackEntries(project, step, zones);
        return;
    }
    // After a save, the move appends new entries computed from the reversal snapshots.
    AppendEntries(project, step, Amend(project, reversal));
}

void RecordLedger::Undo(ReboundFile &project, LedgerStep &step, const SnapshotChange &reversal,
                        std::vector<std::string> &zones)
{
    MoveSources(project, step, false);
    MoveEntries(project, step, reversal, zones);
}

void RecordLedger::Redo(ReboundFile &project, LedgerStep &step, const SnapshotChange &reversal,
                        std::vector<std::string> &zones)
{
    MoveSources(project, step, true);
    MoveEntries(project, step, reversal, zones);
}

} // namespace rebound
