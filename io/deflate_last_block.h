#pragma once

// Where the last block of a raw Deflate stream begins, found by walking the
// blocks' codes without writing out what they decode to: far less work than
// inflating the stream for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lumicel::io {

struct DeflateLastBlock {
    std::size_t headerBit = 0;  // bit offset of the last block's header, from the first byte's lowest bit
    unsigned unusedBits = 0;    // high bits of the last byte past the end of the last block
};

// None for a stream that is malformed, ends early, or goes on past the block
// marked final by a byte or more.
std::optional<DeflateLastBlock> findDeflateLastBlock(std::span<const std::uint8_t> stream);

}  // namespace lumicel::io
