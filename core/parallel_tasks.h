#pragma once

#include <cstddef>
#include <functional>

namespace lumicel::core {

// Runs task(0) ... task(count - 1), each exactly once, on up to a few threads
// (the calling one included) and returns when all are done. Tasks must be
// independent; the first exception a task throws is rethrown here.
// maxThreads 0 means as many as the machine has cores, up to eight.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& task, std::size_t maxThreads = 0);

}  // namespace lumicel::core
