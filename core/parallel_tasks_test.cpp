#include "core/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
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
    EXPECT_EQ(done.load(), 99);
}

}  // namespace
}  // namespace lumicel::core
