/*
 * Checks runInParallel and runInParallelWithState: each task runs once whatever the number of
 * tasks, threads and callers, an exception reaches the caller, and helper threads and per-thread
 * states are reused. Tasks that may run on several threads count into atomics, which are read once
 * the calls are over.
 */
#include "core/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace lumicel::core {
namespace {

TEST(RunInParallel, RunsEveryTaskExactlyOnce) {
    for (const std::size_t count : {0u, 1u, 3u, 1000u}) {
        std::vector<std::atomic<int>> runs(count);
        runInParallel(count, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " tasks, task " << i;
    }
}

TEST(RunInParallel, OneThreadRunsEveryTaskInOrderOnTheCaller) {
    // A plain vector is enough: with maxThreads 1 no helper is asked for, so only the caller
    // appends.
    std::vector<std::size_t> order;
    const std::thread::id caller = std::this_thread::get_id();
    runInParallel(
        50,
        [&](std::size_t i) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(i);
        },
        1);
    ASSERT_EQ(order.size(), 50u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

TEST(RunInParallel, AFailingTaskStopsNothingElseAndIsRethrown) {
    std::atomic<int> done{0};
    EXPECT_THROW(runInParallel(100,
                               [&](std::size_t i) {
                                   if (i == 42) throw std::runtime_error("tarea 42");
                                   ++done;
                               }),
                 std::runtime_error);
    // The exception is kept until the end, so the other 99 tasks still run before it is rethrown.
    EXPECT_EQ(done.load(), 99);
}

// Helpers are kept from call to call: many calls start no more threads than one.
TEST(RunInParallel, CallsReuseTheirHelperThreads) {
    // One flag per thread, so a thread adds to threadsSeen on its first task only, however many
    // calls it serves.
    static thread_local bool counted = false;
    std::atomic<int> threadsSeen{0};
    for (int call = 0; call < 200; ++call) {
        runInParallel(
            16,
            [&](std::size_t) {
                if (!std::exchange(counted, true)) ++threadsSeen;
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            },
            4);
    }
    // Seven helpers at most in the pool, plus the caller.
    EXPECT_LE(threadsSeen.load(), 8);
}

// Calls made from tasks, and from several threads at once, all finish with every task run once.
TEST(RunInParallel, NestedAndConcurrentCallsRunEveryTaskOnce) {
    constexpr std::size_t kOuter = 12;
    constexpr std::size_t kInner = 50;
    std::vector<std::atomic<int>> runs(4 * kOuter * kInner);
    std::vector<std::thread> callers;
    for (std::size_t caller = 0; caller < 4; ++caller) {
        callers.emplace_back([&, caller] {
            runInParallel(kOuter, [&](std::size_t outer) {
                // Each task has its own slot: caller 1, outer 2, inner 3 is (1 * 12 + 2) * 50 + 3
                // = 703.
                runInParallel(kInner, [&](std::size_t inner) { ++runs[(caller * kOuter + outer) * kInner + inner]; });
            });
        });
    }
    for (std::thread& thread : callers) thread.join();
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
}

TEST(RunInParallelWithState, EachThreadMakesOneStateForAllItsTasks) {
    for (const std::size_t threads : {1u, 4u}) {
        std::atomic<int> statesMade{0};
        std::vector<std::atomic<int>> runs(500);
        runInParallelWithState(
            runs.size(),
            [&] {
                ++statesMade;
                return std::this_thread::get_id();
            },
            [&](std::size_t i, const std::thread::id& owner) {
                EXPECT_EQ(owner, std::this_thread::get_id());
                ++runs[i];
            },
            threads);
        for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, task " << i;
        // Fewer states than threads are possible: a worker that finds no task left returns before
        // making one.
        EXPECT_GE(statesMade.load(), 1);
        EXPECT_LE(statesMade.load(), static_cast<int>(threads));
    }
    // With no tasks no worker runs, so makeState must not be called.
    runInParallelWithState(0, [] { ADD_FAILURE() << "no task, no state"; return 0; }, [](std::size_t, int) {});
}

}  // namespace
}  // namespace lumicel::core
