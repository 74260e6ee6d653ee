#pragma once

#include <atomic>
#include <mutex>

// A build that runs at most once, also when several threads ask for it, like
// std::call_once. glibc's call_once makes a system call each time a build
// completes, which costs more than building the small ranges most formulas read.
namespace lumicel::formula {

class BuiltOnce {
public:
    // Runs the build unless it has completed; a build that throws counts as not run.
    template <typename Build>
    void ensure(Build&& build) const {
        if (done.load(std::memory_order_acquire)) return;
        const std::lock_guard lock(mutex);
        if (done.load(std::memory_order_relaxed)) return;
        build();
        done.store(true, std::memory_order_release);
    }

private:
    mutable std::atomic<bool> done{false};
    mutable std::mutex mutex;
};

}  // namespace lumicel::formula
