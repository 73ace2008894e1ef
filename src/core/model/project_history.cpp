/*
 * Implements the undo history by comparing the project with current_, a snapshot of header and
 * zone texts taken after the last step. Record turns that comparison into a Step, either joining
 * it to the top step or pushing it, moves current_ on, and hands the change to the RecordLedger.
 * Undo and Redo splice a step's stored texts back into both the project and current_, then tell
 * the ledger. Splice assumes the project matches current_, so every change must be recorded before
 * an undo or redo. Byte counts of the steps and of current_ drive Trim, which drops the oldest
 * steps.
 */
#include "core/model/project_history.h"

#include "core/model/amendments.h"
#include "core/model/header_fields.h"

#include <algorithm>
#include <span>

namespace rebound {

namespace {

// An estimate: a capacity of 15 or less counts only the object, taken to hold the text inline; a
// larger one adds its buffer and terminator, so capacity 40 adds 41 bytes.
std::size_t StringBytes(const std::string &text)
{
    return sizeof(std::string) + (text.capacity() > 15 ? text.capacity() + 1 : 0);
}

// The vector counts every zone string object by capacity, so each zone adds only its heap part.
std::size_t SnapshotBytes(const ProjectSnapshot &records)
{
    std::size_t bytes = StringBytes(records.header) + records.zones.capacity() * sizeof(std::string);
    for (const std::string &zone : records.zones)
        bytes += StringBytes(zone) - sizeof(std::string);
    return bytes;
}

} // namespace

// Everything resets, the saved mark included, and the ledger starts from the same project as the
// snapshot.
void ProjectHistory::Start(const ReboundFile &project)
{
    steps_.clear();
    done_ = 0;
    saved_ = kNoMark;
    steps_bytes_ = 0;
    mergeable_ = false;
    current_ = CaptureSnapshot(project);
    current_bytes_ = SnapshotBytes(current_);
    ledger_.Start(project);
}

// Example: 5 old zones, 6 now, one inserted at index 2 with the rest unchanged gives prefix 2,
// suffix 3, an empty zones_before and zones_after holding the new zone 2.
ProjectHistory::Step ProjectHistory::Difference(const ReboundFile &project) const
{
    // Zones are compared through one reused buffer; only the changed run
    // is kept as new strings.
    std::string scratch;
    const auto same = [&](std::size_t index, const std::string &snapshot) {
        CaptureZoneInto(*project.GetComponent(index), scratch);
        return scratch == snapshot;
    };
    Step step;
    if (std::string header = CaptureHeader(project); header != current_.header) {
        step.header_before = current_.header;
        step.header_after = std::move(header);
    }
    const std::size_t n = current_.zones.size();
    const std::size_t m = project.ComponentCount();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && same(prefix, current_.zones[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    // Bounding by n - prefix and m - prefix keeps the suffix from overlapping the prefix, so
    // unchanged equal lists end with prefix n and suffix 0.
    while (suffix < n - prefix && suffix < m - prefix && same(m - 1 - suffix, current_.zones[n - 1 - suffix]))
        ++suffix;
    step.first = prefix;
    // The old run is current_.zones[prefix, n - suffix).
    step.zones_before.assign(current_.zones.begin() + static_cast<std::ptrdiff_t>(prefix),
                             current_.zones.end() - static_cast<std::ptrdiff_t>(suffix));
    for (std::size_t i = prefix; i < m - suffix; ++i)
        step.zones_after.push_back(CaptureZone(*project.GetComponent(i)));
    return step;
}

// step.ledger counts only as part of sizeof(Step); its own heap memory is not added.
std::size_t ProjectHistory::CountBytes(const Step &step)
{
    std::size_t bytes = sizeof(Step) + StringBytes(step.label) + StringBytes(step.merge_key) +
                        StringBytes(step.header_before) + StringBytes(step.header_after);
    for (const auto *zones : {&step.zones_before, &step.zones_after}) {
        bytes += zones->capacity() * sizeof(std::string);
        for (const std::string &zone : *zones)
            bytes += StringBytes(zone) - sizeof(std::string);
    }
    return bytes;
}

bool ProjectHistory::Record(ReboundFile &project, const std::string &label, const HistoryPlace &place,
                            const std::string &merge_key)
{
    Step step = Difference(project);
    // An empty header_before means the header did not change.
    if (step.header_before.empty() && step.zones_before.empty() && step.zones_after.empty())
        return false;
    DropRedoSteps();
    const Step *top = steps_.empty() ? nullptr : &steps_.back();
    // Joining needs no break since the last step (undo, redo, save or start clear mergeable_), the
    // same non-empty key, and the same zones touched: the top's after run must be this step's
    // before run, as when typing twice into one zone.
    const bool joins = mergeable_ && top && !merge_key.empty() && top->merge_key == merge_key &&
                       top->first == step.first && top->zones_after == step.zones_before;
    // The record's entries: a joined step's from the state before it began.
    std::vector<RecordEntry> entries = ledger_.Amend(
        project, {.header_before = joins && !top->header_before.empty() ? top->header_before : step.header_before,
                  .header_after = step.header_after.empty() && joins ? top->header_after : step.header_after,
                  .first = step.first,
                  .zones_before = joins ? top->zones_before : step.zones_before,
                  .zones_after = step.zones_after});
    // current_ must follow the project before JoinTop or the next Difference.
    MoveCurrent(step);
    if (joins) {
        JoinTop(project, std::move(step), place, std::move(entries));
    } else {
        step.label = label;
        step.merge_key = merge_key;
        step.place = place;
        ledger_.Begin(project, step.ledger, std::move(entries));
        // Counted after the label and key are set, because both are included in the count.
        step.bytes = CountBytes(step);
        steps_bytes_ += step.bytes;
        steps_.push_back(std::move(step));
        ++done_;
    }
    mergeable_ = true;
    // Trim runs after the new step is counted, so the new step's bytes count towards the limit.
    Trim();
    return true;
}

HistoryPlace ProjectHistory::Withdraw(ReboundFile &project)
{
    const HistoryPlace place = Undo(project);
    DropRedoSteps();
    return place;
}

void ProjectHistory::DropRedoSteps()
{
    while (steps_.size() > done_) {
        steps_bytes_ -= steps_.back().bytes;
        steps_.pop_back();
    }
    // A mark on a dropped step can never be reached again.
    if (saved_ > done_)
        saved_ = kNoMark;
}

void ProjectHistory::MoveCurrent(const Step &step)
{
    // The copy of the current state moves on to the project as it is now.
    if (!step.header_after.empty())
        current_.header = step.header_after;
    // step.first and zones_before come from the old current_, so this erase removes exactly the
    // changed run.
    const auto at = current_.zones.begin() + static_cast<std::ptrdiff_t>(step.first);
    current_.zones.erase(at, at + static_cast<std::ptrdiff_t>(step.zones_before.size()));
    current_.zones.insert(current_.zones.begin() + static_cast<std::ptrdiff_t>(step.first), step.zones_after.begin(),
                          step.zones_after.end());
    current_bytes_ = SnapshotBytes(current_);
}

void ProjectHistory::JoinTop(ReboundFile &project, Step step, const HistoryPlace &place,
                             std::vector<RecordEntry> entries)
{
    // One step from the state before the previous one to now, with the
    // entries of both parts replaced by those of the whole.
    Step &top = steps_.back();
    steps_bytes_ -= top.bytes;
    // The top keeps its own oldest header_before; only the newest header_after replaces its after.
    if (!step.header_before.empty()) {
        if (top.header_before.empty())
            top.header_before = std::move(step.header_before);
        top.header_after = std::move(step.header_after);
    }
    top.zones_after = std::move(step.zones_after);
    top.place = place;
    // A header typed back to its start leaves the joined step with no header change.
    if (top.header_before == top.header_after) {
        top.header_before.clear();
        top.header_after.clear();
    }
    if (top.header_before.empty() && top.zones_before == top.zones_after) {
        // Typed back to what it was: no step at all.
        ledger_.Withdraw(project, top.ledger);
        steps_.pop_back();
        // The step that was done goes, so done_ drops with it.
        --done_;
        return;
    }
    ledger_.Rejoin(project, top.ledger, std::move(entries));
    top.bytes = CountBytes(top);
    steps_bytes_ += top.bytes;
}

SnapshotChange ProjectHistory::MoveChange(const Step &step, bool forward)
{
    // The zones after are read from current_, so this must run after Splice has moved it.
    const std::size_t count = forward ? step.zones_after.size() : step.zones_before.size();
    return {.header_before = forward ? step.header_before : step.header_after,
            .header_after = forward ? step.header_after : step.header_before,
            .first = step.first,
            .zones_before = forward ? step.zones_before : step.zones_after,
            .zones_after = std::span(current_.zones).subspan(step.first, count)};
}

void ProjectHistory::Trim()
{
    // The newest step stays, whatever it costs: the last change can always
    // be taken back.
    while (steps_.size() > 1 && done_ > 1 && steps_bytes_ + current_bytes_ > byte_limit_) {
        steps_bytes_ -= steps_.front().bytes;
        steps_.pop_front();
        --done_;
        // A mark moves down with the steps, for example 3 becomes 2; a mark on the dropped step is
        // lost.
        saved_ = saved_ == 0 || saved_ == kNoMark ? kNoMark : saved_ - 1;
    }
}

const std::string &ProjectHistory::UndoLabel() const
{
    static const std::string none;
    return CanUndo() ? steps_[done_ - 1].label : none;
}

const std::string &ProjectHistory::RedoLabel() const
{
    static const std::string none;
    return CanRedo() ? steps_[done_].label : none;
}

// An empty header means the header is left as it is.
void ProjectHistory::Splice(ReboundFile &project, std::size_t first, std::size_t remove,
                            const std::vector<std::string> &insert, const std::string &header)
{
    if (!header.empty()) {
        RestoreHeader(project, header);
        current_.header = header;
    }
    // Zones replaced one for one keep their objects; the rest go and come.
    const std::size_t same = std::min(remove, insert.size());
    // Example: removing 2 and inserting 3 restores zones first and first+1 in place, then inserts
    // one zone at first+2.
    for (std::size_t i = 0; i < same; ++i) {
        if (ComponentInfo *zone = project.GetComponent(first + i))
            RestoreZone(*zone, insert[i]);
        current_.zones[first + i] = insert[i];
    }
    // Each removal shifts the next zone into the same index, so the same index is removed each
    // time.
    for (std::size_t i = same; i < remove; ++i)
        project.RemoveComponent(first + same);
    const auto at = current_.zones.begin() + static_cast<std::ptrdiff_t>(first + same);
    current_.zones.erase(at, at + static_cast<std::ptrdiff_t>(remove - same));
    for (std::size_t i = same; i < insert.size(); ++i)
        RestoreZone(project.InsertZone(first + i), insert[i]);
    current_.zones.insert(current_.zones.begin() + static_cast<std::ptrdiff_t>(first + same),
                          insert.begin() + static_cast<std::ptrdiff_t>(same), insert.end());
    current_bytes_ = SnapshotBytes(current_);
    // After an undo or redo the next Record never joins the step on top.
    mergeable_ = false;
}

HistoryPlace ProjectHistory::Undo(ReboundFile &project)
{
    if (!CanUndo())
        return {};
    // The project holds the step's after state, so its zones_after size is what gets removed.
    Step &step = steps_[--done_];
    Splice(project, step.first, step.zones_after.size(), step.zones_before, step.header_before);
    ledger_.Undo(project, step.ledger, MoveChange(step, false), current_.zones);
    current_bytes_ = SnapshotBytes(current_);
    return step.place;
}

HistoryPlace ProjectHistory::Redo(ReboundFile &project)
{
    if (!CanRedo())
        return {};
    // done_ is the first step that can be redone; it is indexed, then passed.
    Step &step = steps_[done_++];
    Splice(project, step.first, step.zones_before.size(), step.zones_after, step.header_after);
    ledger_.Redo(project, step.ledger, MoveChange(step, true), current_.zones);
    current_bytes_ = SnapshotBytes(current_);
    return step.place;
}

std::size_t ProjectHistory::Bytes() const
{
    // Trim compares this same sum with byte_limit_.
    return steps_bytes_ + current_bytes_;
}

} // namespace rebound
