#pragma once
// The spreadsheet library's work folder: each run that writes spreadsheets
// gets one of its own in the temporary folder, "rebound-xlsx-PID-XXXXXX",
// removed at exit and on an interrupt. A SIGKILL leaves it behind; the
// process id in its name lets the next run see that its owner is gone and
// remove it.

#include <string>

namespace rebound::cli {

inline constexpr const char *kWorkFolderPrefix = "rebound-xlsx-";

// Makes this run's folder in `base` (the temporary folder) after removing
// the folders there of processes that no longer run: its name, or empty.
std::string MakeWorkFolder(const std::string &base);

// Removes the work folders in `base` whose process no longer runs, those
// of the user who owns `own` (a folder of this run) only, and never
// through a link.
void ClearStaleWorkFolders(const std::string &base, const std::string &own);

} // namespace rebound::cli
