/*
 * Turns a project into byte strings for the undo history and back. CaptureSnapshot makes one
 * header string and one string per zone, and RestoreHeader and RestoreZone read each string in the
 * order it was written, so capture and restore must change together. A header string holds the
 * header texts in table order, the two single-byte fields, then the results as 32-bit floats. A
 * zone string holds the zone's record, one list-mark byte, then the optional position marks.
 */
#include "core/model/snapshot.h"

#include "core/base/binary_io.h"
#include "core/model/header_fields.h"

#include <algorithm>

namespace rebound {

namespace {

// Each position takes four bytes of source and one amended byte, so three positions take 15 bytes.
constexpr std::size_t kMarkSize = 5; // source (u32), amended (u8)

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

void CaptureZoneInto(const ComponentInfo &zone, std::string &out)
{
    BinaryWriter writer;
    out.clear();
    // The swap lends out's emptied buffer to the writer, so its capacity is reused from zone to
    // zone, and the second swap hands the bytes back. Clearing first makes the record start at
    // offset 0.
    writer.data().swap(out);
    zone.WriteRecord(writer);
    writer.WriteU8(zone.marked ? 1 : 0);
    WritePositionMarks(zone, writer.data());
    writer.data().swap(out);
}

std::string CaptureZone(const ComponentInfo &zone)
{
    // Sized exactly: the history counts what its snapshots hold.
    std::string out;
    // The 1 is the list-mark byte between the record and the position marks.
    out.reserve(zone.StoredSize() + 1 + PositionMarksSize(zone));
    CaptureZoneInto(zone, out);
    return out;
}

ProjectSnapshot CaptureSnapshot(const ReboundFile &project)
{
    ProjectSnapshot records;
    records.header = CaptureHeader(project);
    records.zones.reserve(project.ComponentCount());
    for (std::size_t i = 0; i < project.ComponentCount(); ++i)
        records.zones.push_back(CaptureZone(*project.GetComponent(i)));
    return records;
}

void RestoreHeader(ReboundFile &project, std::string_view bytes)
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

void RestoreZone(ComponentInfo &zone, std::string_view bytes)
{
    BinaryReader in(bytes);
    (void)zone.ReadRecord(in);
    std::uint8_t marked = 0;
    (void)in.ReadU8(marked);
    zone.marked = marked != 0;
    // Everything after the record and the mark byte is the position marks, which may be empty.
    ReadPositionMarks(zone, bytes.substr(in.offset()));
}

std::size_t PositionMarksSize(const ComponentInfo &zone)
{
    const bool any = std::any_of(zone.areas.begin(), zone.areas.end(),
                                 [](const AreaData &area) { return area.source != 0 || area.amended; });
    // All or nothing: if one position has a source or a mark, every position is written. Three
    // positions with a single source 7 give 15 bytes; none give 0.
    return any ? zone.areas.size() * kMarkSize : 0;
}

void WritePositionMarks(const ComponentInfo &zone, std::string &out)
{
    if (PositionMarksSize(zone) == 0)
        return;
    const std::size_t at = out.size();
    out.resize(at + zone.areas.size() * kMarkSize);
    // The marks are written into the space just added, and PutU32 returns the pointer past its
    // four bytes.
    auto *mark = reinterpret_cast<unsigned char *>(out.data() + at);
    for (const AreaData &area : zone.areas) {
        mark = PutU32(mark, area.source);
        *mark++ = area.amended ? 1 : 0;
    }
}

void ReadPositionMarks(ComponentInfo &zone, std::string_view marks)
{
    // Too few bytes, as from a zone captured without marks, resets every position to source 0 and
    // not amended instead of reading past the end.
    const bool present = marks.size() >= zone.areas.size() * kMarkSize;
    const auto *mark = reinterpret_cast<const unsigned char *>(marks.data());
    for (AreaData &area : zone.areas) {
        area.source = present ? GetU32(mark) : 0;
        area.amended = present && mark[4] != 0;
        if (present)
            mark += kMarkSize;
    }
}

} // namespace rebound
