#pragma once

// How the process treats its heap, given that a run opens one workbook and
// ends: freed memory is kept for reuse, and opened workbooks may be left for
// the system to take back at exit.

#include <memory>

#include "edit/session.h"

namespace lumicel::cli {

// One run opens one workbook and ends. Memory freed along the way (the
// parsed document, temporary vectors) is kept for the allocations that
// follow instead of being handed back and faulted in again, and the heap is
// reserved in one step.
void tuneHeapForOneRun();

// Called by main, whose process ends with the command: from then on the
// workbooks commands opened are left to the system at exit, which takes them
// back at once, instead of being freed piece by piece (for a workbook of many
// sheets, a fifth of the run).
void leaveOpenedWorkbooksToExit();
// Frees the session, or keeps it until exit once leaveOpenedWorkbooksToExit ran.
void releaseOpenedWorkbook(std::unique_ptr<edit::Session> session) noexcept;

}  // namespace lumicel::cli
