#pragma once
// Reads back a zip archive a library wrote for us, before it replaces
// anything: the libraries do not check every write of their own work
// files, so a write that failed (a full temporary folder) could otherwise
// leave a part cut short inside an archive that looks whole. Every entry is
// inflated and its CRC and size compared, every XML part (".xml", ".rels")
// checked as well formed (export/xml_check.h). No Qt: the command-line tool
// runs it without loading the window's libraries.

#include <cstddef>
#include <map>
#include <string>

namespace rebound::exporting {

struct ZipReadBack {
    // Empty when the archive read back whole; else what is wrong, naming
    // the part (Chinese).
    std::string problem;
    // Per XML part, its start tags named as asked.
    std::map<std::string, std::size_t> counted;
};

// Reads the archive in `fd` from its start (the descriptor stays the
// caller's; its file position is left alone) and counts, in each XML part,
// the start tags named `counted` ("row" for a sheet's rows).
ZipReadBack ReadBackZip(int fd, const std::string &counted = {});

} // namespace rebound::exporting
