#include "io/block_deflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace lumicel::io {
namespace {

// Room past the bound for the empty stored block of a chunk that is not last:
// a byte for its header when the last byte has no room for it, then LEN and NLEN.
constexpr std::size_t kJoinBytes = 5;
constexpr int kRawDeflate = -15;

void growTo(std::unique_ptr<std::uint8_t[]>& buffer, std::size_t& size, std::size_t wanted) {
    if (wanted <= size) return;
    buffer.reset(new std::uint8_t[wanted]);
    size = wanted;
}

}  // namespace

BlockDeflater::BlockDeflater(int level) : compressor(libdeflate_alloc_compressor(std::clamp(level, 0, 12))) {
    if (!compressor) throw std::bad_alloc();
}

BlockDeflater::~BlockDeflater() {
    libdeflate_free_compressor(compressor);
    if (inflater) inflateEnd(inflater.get());
}

std::size_t BlockDeflater::deflateIntoScratch(std::string_view text, bool last) {
    growTo(scratch, scratchBytes, libdeflate_deflate_compress_bound(compressor, text.size()) + kJoinBytes);
    std::size_t bytes = libdeflate_deflate_compress(compressor, text.data(), text.size(), scratch.get(), scratchBytes);
    if (bytes == 0) throw std::runtime_error("deflate failed");
    if (last) return bytes;

    const auto [header, unusedBits] = lastBlock(bytes, text.size());
    scratch[header / 8] &= static_cast<std::uint8_t>(~(1u << (header % 8)));
    // The stored block's three header bits are zero, as is the padding
    // after the end of the last block: they take the padding when it has room.
    scratch[bytes - 1] &= static_cast<std::uint8_t>(0xFFu >> unusedBits);
    if (unusedBits < 3) scratch[bytes++] = 0;
    for (const std::uint8_t byte : {0x00, 0x00, 0xFF, 0xFF}) scratch[bytes++] = byte;
    return bytes;
}

std::pair<std::size_t, unsigned> BlockDeflater::lastBlock(std::size_t deflatedBytes, std::size_t textBytes) {
    if (!inflater) {
        inflater = std::make_unique<z_stream_s>();
        if (inflateInit2(inflater.get(), kRawDeflate) != Z_OK) {
            inflater.reset();
            throw std::bad_alloc();
        }
    } else if (inflateReset(inflater.get()) != Z_OK) {
        throw std::runtime_error("inflate failed");
    }
    growTo(inflated, inflatedBytes, std::max<std::size_t>(textBytes, 1));
    z_stream_s& stream = *inflater;
    stream.next_in = scratch.get();
    stream.avail_in = static_cast<uInt>(deflatedBytes);
    stream.next_out = inflated.get();
    stream.avail_out = static_cast<uInt>(inflatedBytes);
    std::size_t header = 0;
    // Z_BLOCK stops at the end of each block, telling the bits left unused
    // (the low six bits), whether the block was the last (64) and that it
    // stopped there (128); a block that was not last is followed by the next.
    for (;;) {
        const int result = inflate(&stream, Z_BLOCK);
        if (result != Z_OK && result != Z_STREAM_END) throw std::runtime_error("deflate failed");
        const auto unused = static_cast<unsigned>(stream.data_type & 63);
        const bool atBlockEnd = (stream.data_type & 128) != 0;
        const bool lastEnded = atBlockEnd && (stream.data_type & 64) != 0;
        if (result == Z_STREAM_END || lastEnded) return {header, unused};
        if (atBlockEnd) header = (deflatedBytes - stream.avail_in) * 8 - unused;
    }
}

}  // namespace lumicel::io
