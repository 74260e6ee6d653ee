#include "core/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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
