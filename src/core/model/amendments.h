#pragma once
// What a change of the undo history amounts to in the change record: the
// entries for values that had one and now differ, for deleted positions and
// zones, and which positions became amended. Works on the history's
// snapshots (core/model/snapshot.h), read back through the snapshot's own
// reader.

#include "core/model/rebound_file.h"

#include <span>
#include <string>
#include <vector>

namespace rebound {

// A position whose amended mark the change sets or clears: its zone
// (0-based, in the project after the change) and position.
struct PositionMark {
    std::size_t zone = 0;
    std::size_t position = 0;
    bool amended = false;
};

struct Amendments {
    std::vector<RecordEntry> entries; // without time and person
    std::vector<PositionMark> marks;  // where the project's marks must change
};

// The entries for the change from `header_before` and the run of zones
// `zones_before` to `header_after` and `zones_after`, both at zone `first`
// (an empty header record: the header did not change). `project` gives the
// sources and today's date, which a date field's "empty" value is.
Amendments FindAmendments(const ReboundFile &project, const std::string &header_before, const std::string &header_after,
                          std::size_t first, const std::vector<std::string> &zones_before,
                          std::span<const std::string> zones_after);

} // namespace rebound
