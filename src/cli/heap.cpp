#include "cli/heap.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace rebound::cli {

namespace {

// Below this a read touches too few pages to be worth a 2 MiB page.
constexpr std::uintmax_t kLargeRead = std::uintmax_t{1} << 20;
// The model of a project takes about twice its file and the file's own
// buffer once more; the rest is room for what the command does next.
constexpr std::uintmax_t kHeapPerFileByte = 4;
// The largest request the allocator can be told to serve from the heap.
constexpr std::uintmax_t kMaxHeapRequest = std::uintmax_t{31} << 20;
// M_TOP_PAD is an int; far above any project (files are capped at 256 MiB).
constexpr std::uintmax_t kMaxGrowth = std::uintmax_t{1} << 30;
// Requests the heap serves itself (below the allocator's mmap threshold),
// used to make it grow.
constexpr std::size_t kProbeSize = 64 << 10;

std::uintptr_t Break()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

} // namespace

void PrepareHeapForRead(std::uintmax_t file_bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    if (file_bytes < kLargeRead)
        return;
    const std::uintmax_t growth = std::min(file_bytes * kHeapPerFileByte, kMaxGrowth);
    // The heap grows by what a request needs plus this pad, and a trim
    // leaves the pad in place: the next growth reserves all of it at once.
    if (::mallopt(M_TOP_PAD, static_cast<int>(growth)) == 0)
        return;
    // The file's own buffer comes from this stretch too, and once the file
    // is read, the save's buffer reuses its pages instead of fresh ones.
    if (file_bytes < kMaxHeapRequest)
        (void)::mallopt(M_MMAP_THRESHOLD, static_cast<int>(file_bytes) + (1 << 20));
    // Small requests until the heap has grown: the free space at its top is
    // at most the default pad, so a few suffice. Capped, for an allocator
    // that serves them from elsewhere (as a sanitizer's does) or a heap
    // already grown by an earlier call; then nothing is marked.
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t before = Break();
    std::array<void *, 64> probes{};
    for (void *&probe : probes) {
        if (Break() != before)
            break;
        probe = std::malloc(kProbeSize);
    }
    const std::uintptr_t after = Break();
    for (void *probe : probes)
        std::free(probe);
    const std::uintptr_t begin = (before + page - 1) & ~(page - 1);
    if (after > begin)
        (void)::madvise(reinterpret_cast<void *>(begin), after - begin, MADV_HUGEPAGE);
#else
    (void)file_bytes;
#endif
}

} // namespace rebound::cli
