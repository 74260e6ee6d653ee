#include "cli/process_memory.h"

#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace lumicel::cli {

namespace {

constexpr int kNeverTrim = INT_MAX;
// Large blocks come from the heap too, so freeing one leaves reusable room.
constexpr int kLargestMappedBlock = 32 << 20;  // the most the allocator accepts
// The heap is reserved in one step; pages are only used when touched.
constexpr int kHeapReservation = 1 << 30;
constexpr int kHeapGrowthStep = 64 << 20;
constexpr std::size_t kForceGrowth = 16 << 20;

bool processEndsWithCommand = false;
// Never destroyed, so that the sessions it holds stay reachable until exit
// and leak checkers do not count them.
std::vector<edit::Session*>* const keptUntilExit = new std::vector<edit::Session*>();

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

void leaveOpenedWorkbooksToExit() { processEndsWithCommand = true; }

void releaseOpenedWorkbook(std::unique_ptr<edit::Session> session) noexcept {
    if (!session || !processEndsWithCommand) return;
    try {
        keptUntilExit->push_back(session.get());
        session.release();
    } catch (const std::bad_alloc&) {
        // The session is freed after all.
    }
}

}  // namespace lumicel::cli
