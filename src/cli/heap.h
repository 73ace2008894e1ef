#pragma once
// Heap tuning for the one-input run of rebound-cli.

#include <cstdint>

namespace rebound::cli {

// Reading a project builds tens of thousands of small objects, a few times
// the file's size in all. On a virtual machine every first touch of a fresh
// 4 KiB page traps to the hypervisor, and for a large project those traps
// cost more than reading, calculating and writing together. Before a large
// read this grows the heap once by about what the read will need and asks
// the system for 2 MiB pages there: one fault where there were 512.
//
// Process-wide, so only for the single-threaded run of one input (batches
// run their inputs on threads with heaps of their own). A hint: when the
// system or the allocator declines, nothing changes but the speed.
void PrepareHeapForRead(std::uintmax_t file_bytes);

} // namespace rebound::cli
