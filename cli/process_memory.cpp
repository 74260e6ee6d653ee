#include "cli/process_memory.h"

#include <malloc.h>

#include <climits>
#include <cstdlib>

namespace lumicel::cli {

namespace {

constexpr int kNeverTrim = INT_MAX;
// Large blocks come from the heap too, so freeing one leaves reusable room.
constexpr int kLargestMappedBlock = 32 << 20;  // the most the allocator accepts
// The heap is reserved in one step; pages are only used when touched.
constexpr int kHeapReservation = 1 << 30;
constexpr int kHeapGrowthStep = 64 << 20;
constexpr std::size_t kForceGrowth = 16 << 20;

}  // namespace

void tuneHeapForOneRun() {
    mallopt(M_TRIM_THRESHOLD, kNeverTrim);
    mallopt(M_MMAP_THRESHOLD, kLargestMappedBlock);
    mallopt(M_TOP_PAD, kHeapReservation);
    // Larger than what is left at the heap's top, so the heap grows now.
    void* volatile growth = std::malloc(kForceGrowth);  // volatile: the pair must not be optimised away
    std::free(growth);
    // No huge-page advice: where the kernel compacts memory to honour it, the
    // first touch of a large heap costs seconds of system time, more than the
    // faults it saves.
    mallopt(M_TOP_PAD, kHeapGrowthStep);
}

}  // namespace lumicel::cli
