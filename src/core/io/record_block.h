#pragma once
// The change record's block (RBND.LOG) after the last zone and the optional
// extension block: what project_file.cpp writes and reads. Layout in
// docs/file-formats.md.

#include "core/base/binary_io.h"
#include "core/model/rebound_file.h"

#include <string_view>

namespace rebound {

inline constexpr std::string_view kRecordTag = "RBND.LOG";
inline constexpr std::uint32_t kRecordVersion = 1;

// The SHA-256 over the observations (header texts, then each zone's texts,
// carbonation code and its positions' readings and codes, then the
// extension texts, in file order): what the block keeps to find outside
// changes.
Sha256 ObservationsHash(const ReboundFile &project);

// The number of bytes WriteRecordBlock writes.
std::size_t RecordBlockSize(const ReboundFile &project);
void WriteRecordBlock(const ReboundFile &project, BinaryWriter &out);

// Reads the block that fills the rest of `in` into `project`, whose zones
// are read: its record, the positions' sources and amended marks. When the
// observations no longer match, record.outside_change is set (with the positions
// that differ where zones and positions still line up). On a failure the
// project's record stays empty and the reason comes back.
IoResult ReadRecordBlock(ReboundFile &project, BinaryReader &in);

} // namespace rebound
