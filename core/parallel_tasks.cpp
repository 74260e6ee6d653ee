#include "core/parallel_tasks.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lumicel::core {

namespace {

constexpr std::size_t kMaxThreads = 8;

// The cores this process may run on: one pinned to a core gains nothing from
// more threads, and each costs its start and its buffers.
std::size_t usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::size_t parallelThreads(std::size_t count, std::size_t maxThreads) {
    const std::size_t available = maxThreads > 0 ? maxThreads : std::min(usableCores(), kMaxThreads);
    return std::min(count, available);
}

void runInParallel(std::size_t count, const std::function<void(std::size_t)>& task, std::size_t maxThreads) {
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };

    const std::size_t threadCount = parallelThreads(count, maxThreads);
    const std::size_t helpers = threadCount - (threadCount > 0 ? 1 : 0);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads: the ones running, and this one, take the rest
        }
    }
    work();
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace lumicel::core
