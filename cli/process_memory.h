#pragma once

namespace lumicel::cli {

// One run opens one workbook and ends. Memory freed along the way (the
// parsed document, temporary vectors) is kept for the allocations that
// follow instead of being handed back and faulted in again, and the heap is
// reserved in one step.
void tuneHeapForOneRun();

}  // namespace lumicel::cli
