/*
 * Checks pumpBlocks through its callbacks, running each scenario both on the calling thread and
 * with a second one. The cases cover order and bounded lead, an early stop by the consumer,
 * exceptions from either side, and a producer that ends at once. A counting producer shares atomic
 * counters with the consumer lambda, so the lead can be measured while both threads run.
 */
#include "io/package/block_ring.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace lumicel::io {
namespace {

// Three slots of 8 bytes: small enough that 40 blocks wrap around the ring many times.
constexpr RingShape kSmallRing{3, 8};

// Makes `count` blocks, block i filled with the letter 'a' + i % 26, and
// counts how far it ever got ahead of the consumer.
struct CountingProducer {
    int count = 0;
    std::atomic<int> made{0};
    std::atomic<int> taken{0};
    std::atomic<int> mostAhead{0};

    std::size_t operator()(char* block, std::size_t capacity) {
        if (made == count) return 0;
        // Counts the block about to be made: with 5 made and 3 taken, the lead is 3.
        const int ahead = made - taken + 1;
        if (ahead > mostAhead) mostAhead = ahead;
        std::memset(block, 'a' + made % 26, capacity);
        ++made;
        return capacity;
    }
};

TEST(BlockRing, DeliversEveryBlockInOrderWithinTheRing) {
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "second thread" : "calling thread");
        CountingProducer producer{40};
        std::string joined;
        // std::ref keeps the counters in this object; the atomics make the producer impossible to
        // copy into a std::function.
        const bool whole = pumpBlocks(std::ref(producer),
                                      [&](std::string_view block) {
                                          joined.append(block);
                                          // Raised before the ring frees the slot, so the measured
                                          // lead cannot exceed the ring's size.
                                          ++producer.taken;
                                          return true;
                                      },
                                      kSmallRing, beside);
        EXPECT_TRUE(whole);
        ASSERT_EQ(joined.size(), 40u * kSmallRing.blockBytes);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(joined[i * kSmallRing.blockBytes], 'a' + i % 26) << i;
        EXPECT_LE(producer.mostAhead, static_cast<int>(kSmallRing.blocks));
    }
}

TEST(BlockRing, ConsumerThatStopsStopsTheProducer) {
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "second thread" : "calling thread");
        CountingProducer producer{1000};
        int blocks = 0;
        EXPECT_FALSE(pumpBlocks(std::ref(producer), [&](std::string_view) { return ++blocks < 2; }, kSmallRing, beside));
        EXPECT_EQ(blocks, 2);
        // Two blocks taken free two slots, so at most 2 + 3 = 5 are made before the stop is
        // noticed.
        EXPECT_LE(producer.made, 2 + static_cast<int>(kSmallRing.blocks));
    }
}

TEST(BlockRing, ExceptionsOfEitherSideReachTheCaller) {
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "second thread" : "calling thread");
        int produced = 0;
        const BlockProducer failing = [&](char*, std::size_t capacity) -> std::size_t {
            if (++produced == 5) throw std::runtime_error("producer");
            return capacity;
        };
        int consumed = 0;
        EXPECT_THROW(pumpBlocks(failing, [&](std::string_view) { return ++consumed > 0; }, kSmallRing, beside),
                     std::runtime_error);
        // The fifth call throws, yet the four blocks before it must arrive first, on either path.
        EXPECT_EQ(consumed, 4);

        // Far too many blocks to finish, so the test relies on the consumer's exception ending the
        // producer.
        CountingProducer endless{1 << 30};
        EXPECT_THROW(pumpBlocks(std::ref(endless), [](std::string_view) -> bool { throw std::logic_error("consumer"); },
                                kSmallRing, beside),
                     std::logic_error);
    }
}

TEST(BlockRing, ProducerWithNothingToGive) {
    for (const bool beside : {false, true}) {
        bool called = false;
        EXPECT_TRUE(pumpBlocks([](char*, std::size_t) { return std::size_t{0}; },
                               [&](std::string_view) { return called = true; }, kSmallRing, beside));
        EXPECT_FALSE(called);
    }
}

}  // namespace
}  // namespace lumicel::io
