#pragma once
// Where the programs keep and find their files. A copy run from a directory
// that holds "report" or "Setting" (a portable copy, the build tree, the
// tests) works there; an installed copy started from anywhere else (a menu
// starts programs in the home directory) works in the per-user data
// directory, set up on first start with the templates the package ships.
// The shipped templates are found beside the executable, never through a
// path of the machine the programs were built on.

#include <QString>

namespace rebound {

// "<prefix>/share/rebound" for an executable in "<prefix>/bin": the
// directory whose "report" holds the shipped templates. Empty when there is
// no such "report" directory.
QString ShippedDataDirectory(const QString &executable_dir);
// The same for the running executable (core's ExecutableDir).
QString ShippedDataDirectory();

// "$XDG_DATA_HOME/rebound", by default "~/.local/share/rebound".
QString UserDataDirectory();

// Whether `dir` holds "report" or "Setting", whatever their letter case.
bool HoldsProgramFiles(const QString &dir);

struct BaseDirectory {
    QString path;
    // Empty, or a message naming the directory that could not be set up and
    // why; the program goes on with `path`.
    QString problem;
};

// The base directory for the window: `working_dir` when it holds the
// program's files; else `user_dir`, created when missing, with each missing
// template directory of it filled from `shipped_dir` (existing files are
// never replaced). When `user_dir` cannot be created, `shipped_dir` (the
// templates are read from the install tree) or, without one, `user_dir`.
BaseDirectory PrepareBaseDirectory(const QString &working_dir, const QString &user_dir, const QString &shipped_dir);

// The same choice without creating or copying anything, for tools that only
// read: `working_dir` when it holds the program's files, else `user_dir`
// when it exists, else `working_dir`.
QString ExistingBaseDirectory(const QString &working_dir, const QString &user_dir);

} // namespace rebound
