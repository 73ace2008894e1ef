#pragma once
// SIGINT, SIGTERM and SIGHUP end rebound-cli with 128 + the signal and a
// line on stderr (a batch says how many of its files were written). Every
// temporary the commands make has no name while it is written
// (core/io/atomic_write.h), and the signals wait while one has a name for
// its rename: an input replaced in place is old or new, never mixed, and
// nothing is left beside it. Only the spreadsheet library names its work
// files, each for an instant before it unlinks it: it works in a folder of
// the run's own, removed at the end and on an interrupt. Qt's runtime
// folder is the run's own likewise.

#include <cstddef>

namespace rebound::cli {

// Blocks the three signals in the calling thread, before any other thread
// starts (they inherit the mask), and waits for them on a thread of its own.
void HandleInterrupts();

// For a command that writes spreadsheets, before any thread but the
// signals' own starts: a new folder in the temporary directory becomes
// TMPDIR for the rest of the run, and is removed at exit and on an
// interrupt. Without one (it cannot be made) nothing changes.
void UsePrivateWorkFolder();

// For a command that starts Qt Gui, before any thread but the signals'
// own starts: a new folder in the temporary directory becomes Qt's runtime
// folder (XDG_RUNTIME_DIR) for the run, removed at exit and on an
// interrupt, so that a report leaves no "runtime-<user>" folder behind.
void UsePrivateRuntimeFolder();

// A batch of `files` inputs begins, for the line an interrupt prints; it
// counts the files put in place from now on.
void NoteBatchStarted(std::size_t files);

} // namespace rebound::cli
