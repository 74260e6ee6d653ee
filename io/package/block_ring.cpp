/*
 * Moves blocks of bytes from a producer callback to a consumer callback, either in turns on one
 * thread or through a ring shared by two. pumpBlocks picks the path: for the ring it starts a
 * thread on runProducer and drains the blocks itself with consumeAll. The two sides share
 * counters, sizes and flags under one mutex, which is released while a callback runs. The thread
 * is joined before the ring is destroyed and before the producer's failure is read.
 */
#include "io/package/block_ring.h"

#include <sched.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/huge_page_memory.h"

namespace lumicel::io {
namespace {

// One buffer is refilled for each block, so a view given to the consumer holds its bytes only
// until the next produce call.
bool pumpInline(const BlockProducer& produce, const BlockConsumer& consume, std::size_t blockBytes) {
    const auto block = std::make_unique_for_overwrite<char[]>(blockBytes);
    for (;;) {
        const std::size_t got = produce(block.get(), blockBytes);
        if (got == 0) return true;
        if (!consume(std::string_view(block.get(), got))) return false;
    }
}

// Block n lives in slot n % blocks. The producer fills a slot only while
// fewer than `blocks` are waiting, and the consumer frees one only once it is
// done with it, so no slot is written while it is read.
class Ring {
public:
    Ring(const BlockProducer& produce, const RingShape& shape)
        : produce_(produce),
          shape_(shape),
          buffer_(core::allocateHugePageMemory(shape.blocks * shape.blockBytes)),
          sizes_(shape.blocks) {}

    void runProducer() {
        try {
            produceAll();
        } catch (...) {
            const std::lock_guard lock(mutex_);
            // An exception leaving a thread's function would terminate the program, so it is kept
            // here for pumpBlocks to rethrow.
            failure_ = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            // Needed after a failure, when no empty block marks the end: without it the consumer
            // would wait forever.
            producerDone_ = true;
        }
        filled_.notify_one();
    }

    // False when the consumer stopped; true once the producer's last block has been taken.
    bool consumeAll(const BlockConsumer& consume) {
        for (;;) {
            std::size_t slot = 0;
            std::size_t size = 0;
            {
                std::unique_lock lock(mutex_);
                filled_.wait(lock, [this] { return produced_ > consumed_ || producerDone_; });
                // Compares the counters and not the flag, so blocks made before a failure are
                // still delivered.
                if (produced_ == consumed_) return true;
                slot = static_cast<std::size_t>(consumed_ % shape_.blocks);
                size = sizes_[slot];
            }
            if (size == 0) return true;
            const bool keep = consume(std::string_view(block(slot), size));
            {
                const std::lock_guard lock(mutex_);
                ++consumed_;
            }
            freed_.notify_one();
            if (!keep) return false;
        }
    }

    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        freed_.notify_one();
    }

    // Read once the producer thread has been joined.
    std::exception_ptr failure() const { return failure_; }

private:
    char* block(std::size_t slot) const { return reinterpret_cast<char*>(buffer_.get()) + slot * shape_.blockBytes; }

    void produceAll() {
        for (;;) {
            std::size_t slot = 0;
            {
                std::unique_lock lock(mutex_);
                // With 4 blocks, produced_ at 6 and consumed_ at 2 the ring is full and this
                // waits; once consumed_ is 3, slot 6 % 4 = 2 is filled.
                freed_.wait(lock, [this] { return stopped_ || produced_ - consumed_ < shape_.blocks; });
                if (stopped_) return;
                slot = static_cast<std::size_t>(produced_ % shape_.blocks);
            }
            // A stop does not interrupt this call; it is seen on the next turn of the loop.
            const std::size_t got = produce_(block(slot), shape_.blockBytes);
            {
                const std::lock_guard lock(mutex_);
                sizes_[slot] = got;
                ++produced_;
            }
            filled_.notify_one();
            if (got == 0) return;
        }
    }

    const BlockProducer& produce_;
    const RingShape shape_;
    // Megabytes taken fresh for each entry: in small pages each would cost a fault.
    const core::HugePageMemory buffer_;
    std::vector<std::size_t> sizes_;
    std::mutex mutex_;
    std::condition_variable filled_;
    std::condition_variable freed_;
    // Running totals, not slot numbers: equal means empty and a difference of `blocks` means full,
    // which wrapped indexes could not tell apart.
    std::uint64_t produced_ = 0;
    std::uint64_t consumed_ = 0;
    bool stopped_ = false;
    bool producerDone_ = false;
    std::exception_ptr failure_;
};

// Stops and joins the producer however the consumer leaves.
class JoinedThread {
public:
    JoinedThread(Ring& ring, std::thread thread) : ring_(ring), thread_(std::move(thread)) {}
    ~JoinedThread() {
        ring_.stop();
        // Must follow stop(), or a producer waiting on a full ring would never return.
        thread_.join();
    }
    JoinedThread(const JoinedThread&) = delete;
    JoinedThread& operator=(const JoinedThread&) = delete;

private:
    Ring& ring_;
    std::thread thread_;
};

}  // namespace

bool pumpBlocks(const BlockProducer& produce, const BlockConsumer& consume, const RingShape& shape, bool beside) {
    if (!beside) return pumpInline(produce, consume, shape.blockBytes);
    Ring ring(produce, shape);
    std::thread thread;
    try {
        thread = std::thread([&ring] { ring.runProducer(); });
    } catch (const std::system_error&) {
        // Nothing has been produced yet, so starting again inline loses no block.
        return pumpInline(produce, consume, shape.blockBytes);
    }
    bool whole = false;
    {
        const JoinedThread joined(ring, std::move(thread));
        whole = ring.consumeAll(consume);
    }
    // A producer failure outranks the result, even if the consumer had already stopped.
    if (ring.failure()) std::rethrow_exception(ring.failure());
    return whole;
}

bool secondCoreAllowed() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 1;
}

}  // namespace lumicel::io
