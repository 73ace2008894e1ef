#pragma once
// SIGINT, SIGTERM and SIGHUP end rebound-cli with 128 + the signal and a
// line on stderr (a batch says how many files it finished). Nothing needs
// removing: every temporary the commands make has no name while it is
// written (core/io/atomic_file.h), and an input replaced in place is
// replaced by one rename, so it is old or new, never mixed.

#include <cstddef>

namespace rebound::cli {

// Blocks the three signals in the calling thread, before any other thread
// starts (they inherit the mask), and waits for them on a thread of its own.
void HandleInterrupts();

// A batch's progress, for the line an interrupt prints.
void NoteBatchStarted(std::size_t files);
void NoteBatchFileFinished();

} // namespace rebound::cli
