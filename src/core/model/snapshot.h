#pragma once
// The undo history's picture of a project: the header as one string (every
// header text and result, stored or not) and each zone as one string (its
// zone record as the file has it, whether it is marked in the list, then
// the positions' sources and amended marks when any has one). Snapshots
// compare cheaply, so what a command changed is found by comparison; the
// history keeps them, and the change record's comparison
// (core/model/amendments.h) reads zones back through RestoreZone.

#include "core/model/rebound_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace rebound {

struct ProjectSnapshot {
    std::string header;
    std::vector<std::string> zones;
};

ProjectSnapshot CaptureSnapshot(const ReboundFile &project);
std::string CaptureHeader(const ReboundFile &project);
std::string CaptureZone(const ComponentInfo &zone);
// The same into `out`, whose buffer is reused: for comparing many zones.
void CaptureZoneInto(const ComponentInfo &zone, std::string &out);

// Puts a snapshot's header or zone back into the project. The bytes are the
// history's own: a read cannot fail short of a fault in the program, and
// then the fields keep what they had.
void RestoreHeader(ReboundFile &project, std::string_view bytes);
void RestoreZone(ComponentInfo &zone, std::string_view bytes);

// The history's per-position additions to a zone record: nothing when no
// position has a source or an amended mark (a project without a record
// keeps its records as they were), else per position the source (u32) and
// the mark (u8).
void WritePositionMarks(const ComponentInfo &zone, std::string &out);
// The number of bytes WritePositionMarks writes.
std::size_t PositionMarksSize(const ComponentInfo &zone);
// Reads them back from `marks` (what follows the zone record and its list
// mark); every position's source and mark are 0 without them.
void ReadPositionMarks(ComponentInfo &zone, std::string_view marks);

} // namespace rebound
