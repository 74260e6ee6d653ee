#pragma once

// Blocks made on a second thread while the calling thread uses the ones
// already made: a small ring of buffers, so memory stays bounded by the ring.

#include <cstddef>
#include <functional>
#include <string_view>

namespace lumicel::io {

struct RingShape {
    std::size_t blocks = 4;
    std::size_t blockBytes = 262144;
};

// Fills up to `capacity` bytes at `block` and returns their count; 0 ends.
using BlockProducer = std::function<std::size_t(char* block, std::size_t capacity)>;
// Takes one block; false stops both sides.
using BlockConsumer = std::function<bool(std::string_view block)>;

// Hands every block `produce` makes to `consume` in order; false when the
// consumer stopped. With `beside`, producing runs on a second thread
// (joined before returning, on every path); otherwise, or when no thread can
// be started, both run on the calling thread with one block. An exception of
// either side ends both and is rethrown here.
bool pumpBlocks(const BlockProducer& produce, const BlockConsumer& consume, const RingShape& shape, bool beside);

// More than one processor is allowed to this process.
bool secondCoreAllowed();

}  // namespace lumicel::io
