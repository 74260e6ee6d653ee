#pragma once

// Independent tasks run on the calling thread and a few helper threads kept
// for the whole run, since readers and writers ask for help many times a
// second. A helper that cannot be had only costs speed: the caller works on.

#include <atomic>
#include <cstddef>
#include <functional>

namespace lumicel::core {

// Runs task(0) ... task(count - 1), each exactly once, on up to a few threads
// (the calling one included) and returns when all are done. Tasks must be
// independent; the first exception a task throws is rethrown here.
// maxThreads 0 means as many as the process may use cores, up to eight.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& task, std::size_t maxThreads = 0);

// How many threads runInParallel would ask for `count` tasks.
std::size_t parallelThreads(std::size_t count, std::size_t maxThreads = 0);

// As runInParallel, but each thread makes its state once (makeState()) and
// passes it to every task it runs, task(i, state): costly buffers such as a
// compressor's are then built per thread, not per task.
template <typename MakeState, typename Task>
void runInParallelWithState(std::size_t count, const MakeState& makeState, const Task& task,
                            std::size_t maxThreads = 0) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&](std::size_t) {
        std::size_t i = next++;
        if (i >= count) return;
        auto state = makeState();
        for (; i < count; i = next++) task(i, state);
    };
    runInParallel(parallelThreads(count, maxThreads), worker, maxThreads);
}

}  // namespace lumicel::core
