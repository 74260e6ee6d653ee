/*
 * Checks that ensure completes a build once for many threads and runs it again after a failure.
 */
#include "formula/built_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lumicel::formula {
namespace {

TEST(BuiltOnce, ManyThreadsAskingSeeOneBuildCompleted) {
    BuiltOnce once;
    std::atomic<int> builds{0};
    std::atomic<int> sawUnbuilt{0};
    int built = 0;  // written by the build, read by every thread after ensure
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                once.ensure([&] {
                    ++builds;
                    built = 42;
                });
                // built is a plain int: reading it here without a data race relies on ensure
                // ordering the build's write before its return in each thread.
                if (built != 42) ++sawUnbuilt;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(builds.load(), 1);
    EXPECT_EQ(sawUnbuilt.load(), 0);
}

TEST(BuiltOnce, ABuildThatThrowsRunsAgainAtTheNextRequest) {
    BuiltOnce once;
    int attempts = 0;
    EXPECT_THROW(once.ensure([&] {
        ++attempts;
        throw std::runtime_error("not now");
    }),
                 std::runtime_error);
    once.ensure([&] { ++attempts; });
    // The second call completed the build, so this one must skip it and leave attempts at 2, the
    // failed run included.
    once.ensure([&] { ++attempts; });
    EXPECT_EQ(attempts, 2);
}

}  // namespace
}  // namespace lumicel::formula
