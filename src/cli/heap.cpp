/*
 * Forwards the one-input heap preparation to the system layer unchanged.
 */
#include "cli/heap.h"

#include "core/system/system.h"

namespace rebound::cli {

void PrepareHeapForRead(std::uintmax_t file_bytes)
{
    sys::PrepareHeapForRead(file_bytes);
}

} // namespace rebound::cli
