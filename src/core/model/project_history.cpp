#include "core/model/project_history.h"

#include "core/io/binary_io.h"
#include "core/model/amendments.h"
#include "core/model/header_fields.h"

#include <algorithm>
#include <iterator>

namespace rebound {

namespace {

void RestoreHeader(ReboundFile &project, const std::string &bytes)
{
    // The bytes are the history's own: a read cannot fail short of a fault
    // in this file, and then the fields keep what they had.
    BinaryReader in(bytes);
    for (const HeaderField &field : HeaderFields())
        (void)in.ReadText(project.*field.member, "header");
    (void)in.ReadU8(project.reserved);
    (void)in.ReadU8(project.project_class);
    for (const ResultField &field : ResultFields())
        (void)in.ReadF32(project.*field.member);
}

void RestoreZone(ComponentInfo &zone, const std::string &bytes)
{
    BinaryReader in(bytes);
    (void)zone.ReadRecord(in);
    std::uint8_t marked = 0;
    (void)in.ReadU8(marked);
    zone.marked = marked != 0;
    ReadPositionMarks(zone, std::string_view(bytes).substr(in.offset()));
}

std::size_t StringBytes(const std::string &text)
{
    return sizeof(std::string) + (text.capacity() > 15 ? text.capacity() + 1 : 0);
}

std::size_t RecordsBytes(const ProjectRecords &records)
{
    std::size_t bytes = StringBytes(records.header) + records.zones.capacity() * sizeof(std::string);
    for (const std::string &zone : records.zones)
        bytes += StringBytes(zone) - sizeof(std::string);
    return bytes;
}

} // namespace

std::string CaptureHeader(const ReboundFile &project)
{
    // Every header text and result, stored or not: the tables list them all.
    BinaryWriter out;
    for (const HeaderField &field : HeaderFields())
        out.WriteText(project.*field.member);
    out.WriteU8(project.reserved);
    out.WriteU8(project.project_class);
    for (const ResultField &field : ResultFields())
        out.WriteF32(project.*field.member);
    return std::move(out.data());
}

namespace {

// A zone as the history keeps it: its record, whether it is marked, then
// the positions' sources and amended marks when any has one.
void WriteZoneState(const ComponentInfo &zone, BinaryWriter &out)
{
    zone.WriteRecord(out);
    out.WriteU8(zone.marked ? 1 : 0);
    WritePositionMarks(zone, out.data());
}

} // namespace

std::string CaptureZone(const ComponentInfo &zone)
{
    // Sized exactly: the history counts what its records hold.
    BinaryWriter out;
    out.Reserve(zone.StoredSize() + 1 + PositionMarksSize(zone));
    WriteZoneState(zone, out);
    return std::move(out.data());
}

ProjectRecords CaptureRecords(const ReboundFile &project)
{
    ProjectRecords records;
    records.header = CaptureHeader(project);
    records.zones.reserve(project.ComponentCount());
    for (std::size_t i = 0; i < project.ComponentCount(); ++i)
        records.zones.push_back(CaptureZone(*project.GetComponent(i)));
    return records;
}

void ProjectHistory::Start(const ReboundFile &project)
{
    steps_.clear();
    done_ = 0;
    saved_ = kNoMark;
    steps_bytes_ = 0;
    mergeable_ = false;
    current_ = CaptureRecords(project);
    current_bytes_ = RecordsBytes(current_);
    known_sources_ = project.record.sources.size();
}

ProjectHistory::Step ProjectHistory::Difference(const ReboundFile &project) const
{
    // Zones are compared through one reused buffer; only the changed run
    // is kept as new strings.
    std::string scratch;
    const auto same = [&](std::size_t index, const std::string &record) {
        scratch.clear();
        BinaryWriter out;
        out.data().swap(scratch);
        WriteZoneState(*project.GetComponent(index), out);
        out.data().swap(scratch);
        return scratch == record;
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
    while (suffix < n - prefix && suffix < m - prefix && same(m - 1 - suffix, current_.zones[n - 1 - suffix]))
        ++suffix;
    step.first = prefix;
    step.zones_before.assign(current_.zones.begin() + static_cast<std::ptrdiff_t>(prefix),
                             current_.zones.end() - static_cast<std::ptrdiff_t>(suffix));
    for (std::size_t i = prefix; i < m - suffix; ++i)
        step.zones_after.push_back(CaptureZone(*project.GetComponent(i)));
    return step;
}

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
    if (step.header_before.empty() && step.zones_before.empty() && step.zones_after.empty())
        return false;
    while (steps_.size() > done_) {
        steps_bytes_ -= steps_.back().bytes;
        steps_.pop_back();
    }
    if (saved_ > done_)
        saved_ = kNoMark;
    Step *top = steps_.empty() ? nullptr : &steps_.back();
    const bool joins = mergeable_ && top && !merge_key.empty() && top->merge_key == merge_key &&
                       top->first == step.first && top->zones_after == step.zones_before;
    // The record's entries: a joined step's from the state before it began.
    const std::string &header_before = joins && !top->header_before.empty() ? top->header_before : step.header_before;
    const std::string &header_after = step.header_after.empty() && joins ? top->header_after : step.header_after;
    std::vector<RecordEntry> entries = AmendAndFind(project, header_before, header_after, step.first,
                                                    joins ? top->zones_before : step.zones_before, step.zones_after);
    // The copy of the current state moves on to the project as it is now.
    if (!step.header_after.empty())
        current_.header = step.header_after;
    const auto at = current_.zones.begin() + static_cast<std::ptrdiff_t>(step.first);
    current_.zones.erase(at, at + static_cast<std::ptrdiff_t>(step.zones_before.size()));
    current_.zones.insert(current_.zones.begin() + static_cast<std::ptrdiff_t>(step.first), step.zones_after.begin(),
                          step.zones_after.end());
    current_bytes_ = RecordsBytes(current_);
    if (joins) {
        // One step from the state before the previous one to now, with the
        // entries of both parts replaced by those of the whole.
        TakeBackEntries(project, *top, &entries);
        top->parked.clear();
        steps_bytes_ -= top->bytes;
        if (!step.header_before.empty()) {
            if (top->header_before.empty())
                top->header_before = std::move(step.header_before);
            top->header_after = std::move(step.header_after);
        }
        top->zones_after = std::move(step.zones_after);
        top->place = place;
        if (top->header_before == top->header_after) {
            top->header_before.clear();
            top->header_after.clear();
        }
        if (top->header_before.empty() && top->zones_before == top->zones_after) {
            // Typed back to what it was: no step at all.
            steps_.pop_back();
            --done_;
            last_first_ = project.record.entries.size();
            last_count_ = 0;
        } else {
            AppendEntries(project, *top, std::move(entries));
            top->sources_count = project.record.sources.size() - top->sources_first;
            top->bytes = CountBytes(*top);
            steps_bytes_ += top->bytes;
        }
    } else {
        step.label = label;
        step.merge_key = merge_key;
        step.place = place;
        step.sources_first = std::min(known_sources_, project.record.sources.size());
        step.sources_count = project.record.sources.size() - step.sources_first;
        AppendEntries(project, step, std::move(entries));
        step.bytes = CountBytes(step);
        steps_bytes_ += step.bytes;
        steps_.push_back(std::move(step));
        ++done_;
    }
    known_sources_ = project.record.sources.size();
    mergeable_ = true;
    Trim();
    return true;
}

std::vector<RecordEntry> ProjectHistory::AmendAndFind(ReboundFile &project, const std::string &header_before,
                                                      const std::string &header_after, std::size_t first,
                                                      const std::vector<std::string> &zones_before,
                                                      std::span<std::string> zones_after)
{
    Amendments found = FindAmendments(project, header_before, header_after, first, zones_before, zones_after);
    // The marks go into the project and into the records of its zones.
    std::size_t recaptured = static_cast<std::size_t>(-1);
    for (std::size_t i = 0; i < found.marks.size(); ++i) {
        const PositionMark &mark = found.marks[i];
        ComponentInfo *zone = project.GetComponent(mark.zone);
        if (!zone || mark.position >= zone->areas.size() || mark.zone < first)
            continue;
        zone->areas[mark.position].amended = mark.amended;
        const bool last_of_zone = i + 1 == found.marks.size() || found.marks[i + 1].zone != mark.zone;
        if (last_of_zone && mark.zone != recaptured && mark.zone - first < zones_after.size()) {
            zones_after[mark.zone - first] = CaptureZone(*zone);
            recaptured = mark.zone;
        }
    }
    if (!found.entries.empty()) {
        const RecordStamp stamp = stamper_ ? stamper_() : RecordStamp{};
        for (RecordEntry &entry : found.entries) {
            entry.time = stamp.time;
            entry.person = stamp.person;
        }
    }
    return std::move(found.entries);
}

void ProjectHistory::TakeBackEntries(ReboundFile &project, Step &step, std::vector<RecordEntry> *keep_reasons)
{
    std::vector<RecordEntry> &entries = project.record.entries;
    const bool live = step.entry_count > 0 && step.entry_first >= project.record.saved_entries &&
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
                if (old->zone == entry.zone && old->position == entry.position && old->target == entry.target)
                    entry.reason = old->reason;
            }
        }
    } else {
        step.parked.assign(std::make_move_iterator(from), std::make_move_iterator(to));
    }
    entries.erase(from, to);
    step.entry_count = 0;
}

void ProjectHistory::AppendEntries(ReboundFile &project, Step &step, std::vector<RecordEntry> entries)
{
    std::vector<RecordEntry> &record = project.record.entries;
    step.entry_first = record.size();
    step.entry_count = entries.size();
    step.moved_at = saves_;
    record.insert(record.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    last_first_ = step.entry_first;
    last_count_ = step.entry_count;
}

void ProjectHistory::BringBackEntries(ReboundFile &project, Step &step)
{
    // The positions they amended are marked again, as when they were made.
    for (const RecordEntry &entry : step.parked) {
        ComponentInfo *zone = entry.zone > 0 ? project.GetComponent(static_cast<std::size_t>(entry.zone - 1)) : nullptr;
        if (entry.kind != EntryKind::Amended || !zone || entry.position < 1 ||
            static_cast<std::size_t>(entry.position) > zone->areas.size())
            continue;
        AreaData &area = zone->areas[static_cast<std::size_t>(entry.position - 1)];
        if (area.amended)
            continue;
        area.amended = true;
        current_.zones[static_cast<std::size_t>(entry.zone - 1)] = CaptureZone(*zone);
    }
    current_bytes_ = RecordsBytes(current_);
    AppendEntries(project, step, std::move(step.parked));
    step.parked.clear();
}

void ProjectHistory::MoveSources(ReboundFile &project, Step &step, bool forward)
{
    std::vector<PositionSource> &sources = project.record.sources;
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
    known_sources_ = sources.size();
}

void ProjectHistory::MoveEntries(ReboundFile &project, Step &step, bool forward)
{
    if (step.moved_at == saves_) {
        // The file never held the side the step leaves: the move takes back
        // the last one's entries, or brings back those it took.
        if (step.entry_count > 0) {
            TakeBackEntries(project, step, nullptr);
        } else if (!step.parked.empty()) {
            BringBackEntries(project, step);
        }
        return;
    }
    // Away from what the file holds: an amendment of its own (the same one
    // again when a move before a save had taken it back).
    if (!step.parked.empty()) {
        BringBackEntries(project, step);
        return;
    }
    const auto &before = forward ? step.zones_before : step.zones_after;
    const auto &header_before = forward ? step.header_before : step.header_after;
    const auto &header_after = forward ? step.header_after : step.header_before;
    const std::size_t count = forward ? step.zones_after.size() : step.zones_before.size();
    std::vector<RecordEntry> entries = AmendAndFind(project, header_before, header_after, step.first, before,
                                                    std::span(current_.zones).subspan(step.first, count));
    current_bytes_ = RecordsBytes(current_);
    AppendEntries(project, step, std::move(entries));
}

void ProjectHistory::Trim()
{
    // The newest step stays, whatever it costs: the last change can always
    // be taken back.
    while (steps_.size() > 1 && done_ > 1 && steps_bytes_ + current_bytes_ > byte_limit_) {
        steps_bytes_ -= steps_.front().bytes;
        steps_.pop_front();
        --done_;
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

void ProjectHistory::Splice(ReboundFile &project, std::size_t first, std::size_t remove,
                            const std::vector<std::string> &insert, const std::string &header)
{
    if (!header.empty()) {
        RestoreHeader(project, header);
        current_.header = header;
    }
    // Zones replaced one for one keep their objects; the rest go and come.
    const std::size_t same = std::min(remove, insert.size());
    for (std::size_t i = 0; i < same; ++i) {
        if (ComponentInfo *zone = project.GetComponent(first + i))
            RestoreZone(*zone, insert[i]);
        current_.zones[first + i] = insert[i];
    }
    for (std::size_t i = same; i < remove; ++i)
        project.RemoveComponent(first + same);
    const auto at = current_.zones.begin() + static_cast<std::ptrdiff_t>(first + same);
    current_.zones.erase(at, at + static_cast<std::ptrdiff_t>(remove - same));
    for (std::size_t i = same; i < insert.size(); ++i)
        RestoreZone(project.InsertZone(first + i), insert[i]);
    current_.zones.insert(current_.zones.begin() + static_cast<std::ptrdiff_t>(first + same),
                          insert.begin() + static_cast<std::ptrdiff_t>(same), insert.end());
    current_bytes_ = RecordsBytes(current_);
    mergeable_ = false;
}

HistoryPlace ProjectHistory::Undo(ReboundFile &project)
{
    if (!CanUndo())
        return {};
    Step &step = steps_[--done_];
    Splice(project, step.first, step.zones_after.size(), step.zones_before, step.header_before);
    MoveSources(project, step, false);
    MoveEntries(project, step, false);
    return step.place;
}

HistoryPlace ProjectHistory::Redo(ReboundFile &project)
{
    if (!CanRedo())
        return {};
    Step &step = steps_[done_++];
    Splice(project, step.first, step.zones_before.size(), step.zones_after, step.header_after);
    MoveSources(project, step, true);
    MoveEntries(project, step, true);
    return step.place;
}

std::size_t ProjectHistory::Bytes() const
{
    return steps_bytes_ + current_bytes_;
}

} // namespace rebound
