#pragma once
// SIGINT, SIGTERM and SIGHUP end rebound-cli with 128 + the signal and a
// line on stderr (a batch says how many files it finished). Every temporary
// the commands make has no name while it is written (core/io/atomic_write.h),
// and an input replaced in place is replaced by one rename, so it is old or
// new, never mixed. Only the spreadsheet library names its work files, each
// for an instant before it unlinks it: it works in a folder of the run's
// own, removed at the end and on an interrupt.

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

// A batch's progress, for the line an interrupt prints.
void NoteBatchStarted(std::size_t files);
void NoteBatchFileFinished();

} // namespace rebound::cli
