#include "core/parallel_tasks.h"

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

}  // namespace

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

    const std::size_t available =
        maxThreads > 0 ? maxThreads : std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), kMaxThreads);
    const std::size_t helpers = std::min(count, available) - (count > 0 ? 1 : 0);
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
