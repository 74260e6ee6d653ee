#include "cli/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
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
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Without huge pages the advice is ignored.
void adviseHugePages(std::uintptr_t begin, std::uintptr_t end) {
    begin = (begin + kHugePage - 1) & ~(kHugePage - 1);
    end &= ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void tuneHeapForOneRun() {
    mallopt(M_TRIM_THRESHOLD, kNeverTrim);
    mallopt(M_MMAP_THRESHOLD, kLargestMappedBlock);
    mallopt(M_TOP_PAD, kHeapReservation);
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Larger than what is left at the heap's top, so the heap grows now.
    void* volatile growth = std::malloc(kForceGrowth);  // volatile: the pair must not be optimised away
    std::free(growth);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Huge pages only past what a small workbook needs: the first touch of one
    // clears 2 MB, which costs a short run more than all its other faults.
    adviseHugePages(before + kForceGrowth, after);
    mallopt(M_TOP_PAD, kHeapGrowthStep);
}

}  // namespace lumicel::cli
