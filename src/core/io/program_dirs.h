#pragma once
// Where the programs keep and find their files, in native path bytes. The
// window adds the set-up of the per-user directory (platform/base_directory);
// the command-line tool only reads, so it needs no more than this and stays
// free of Qt.

#include <string>

namespace rebound {

// The directory of the running executable; empty when it cannot be told.
std::string ExecutableDir();

// "<prefix>/share/rebound" for an executable in "<prefix>/bin", when it holds
// a "report" directory (whatever its letter case); else empty.
std::string ShippedDataDir(const std::string &executable_dir);

// "$XDG_DATA_HOME/rebound", by default "$HOME/.local/share/rebound". The
// variables' values are passed in (null when unset).
std::string UserDataDir(const char *xdg_data_home, const char *home);

// Whether `dir` holds "Setting/Config.ini", "report/构件" or "report/测区",
// exactly so named: a home directory with a stray "Report" or "Setting"
// folder is no base directory.
bool HoldsProgramFilesAt(const std::string &dir);

// For tools that only read: `working_dir` when it holds the program's files,
// else `user_dir` when it exists, else `working_dir`.
std::string ExistingBaseDir(const std::string &working_dir, const std::string &user_dir);

} // namespace rebound
