#include "io/block_deflater.h"

#include "io/deflate_last_block.h"

#include <immintrin.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

namespace lumicel::io {
namespace {

// Room past the bound for the empty stored block of a chunk that is not last:
// a byte for its header when the last byte has no room for it, then LEN and NLEN.
constexpr std::size_t kJoinBytes = 5;
// ISA-L's level 2 deflates markup a little smaller than its 1 at about its
// speed; the default buffer holds its hashes and a run of tokens.
constexpr int kIsalLevel = 2;
constexpr std::size_t kIsalLevelBufferBytes = ISAL_DEF_LVL2_DEFAULT;
constexpr int kIsalFastest = 1;
// Stored blocks of at most 65,535 bytes with a 5-byte header each, where
// the text does not shrink, then the empty stored block or the end.
constexpr std::size_t kStoredBlockBytes = 65535;
constexpr std::size_t kStoredHeaderBytes = 5;

// ISA-L's deflate returns with the upper halves of the vector registers in
// use; until they are cleared, the code built for SSE that runs next on the
// thread (libdeflate, the C library) runs about a third slower.
__attribute__((target("avx"))) void clearUpperVectorHalves() { _mm256_zeroupper(); }

void afterIsalDeflate() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) clearUpperVectorHalves();
}

std::size_t isalBound(std::size_t textBytes) {
    return textBytes + (textBytes / kStoredBlockBytes + 2) * kStoredHeaderBytes + ISAL_DEF_MAX_HDR_SIZE;
}

void growTo(std::unique_ptr<std::uint8_t[]>& buffer, std::size_t& size, std::size_t wanted) {
    if (wanted <= size) return;
    buffer.reset(new std::uint8_t[wanted]);
    size = wanted;
}

}  // namespace

BlockDeflater::BlockDeflater(int level) {
    level = std::clamp(level, 0, 12);
    if (level == kIsalFastest) {
        isalLevelBuffer.reset(new std::uint8_t[kIsalLevelBufferBytes]);
        return;
    }
    compressor = libdeflate_alloc_compressor(level);
    if (!compressor) throw std::bad_alloc();
}

BlockDeflater::~BlockDeflater() {
    if (compressor) libdeflate_free_compressor(compressor);
}

std::size_t BlockDeflater::deflateIntoScratch(std::string_view text, bool last) {
    if (!compressor) return deflateWithIsal(text, last);
    growTo(scratch, scratchBytes, libdeflate_deflate_compress_bound(compressor, text.size()) + kJoinBytes);
    std::size_t bytes = libdeflate_deflate_compress(compressor, text.data(), text.size(), scratch.get(), scratchBytes);
    if (bytes == 0) throw std::runtime_error("deflate failed");
    if (last) return bytes;

    // libdeflate marks its last block final and does not tell where it starts.
    const std::optional<DeflateLastBlock> lastBlock = findDeflateLastBlock(std::span(scratch.get(), bytes));
    if (!lastBlock) throw std::runtime_error("deflate failed");
    const auto [header, unusedBits] = *lastBlock;
    scratch[header / 8] &= static_cast<std::uint8_t>(~(1u << (header % 8)));
    // The stored block's three header bits are zero, as is the padding
    // after the end of the last block: they take the padding when it has room.
    scratch[bytes - 1] &= static_cast<std::uint8_t>(0xFFu >> unusedBits);
    if (unusedBits < 3) scratch[bytes++] = 0;
    for (const std::uint8_t byte : {0x00, 0x00, 0xFF, 0xFF}) scratch[bytes++] = byte;
    return bytes;
}

// A full flush byte-aligns the end with an empty stored block and keeps no
// history across it, as a chunk that is not last must end.
std::size_t BlockDeflater::deflateWithIsal(std::string_view text, bool last) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("deflate chunk too large");
    growTo(scratch, scratchBytes, isalBound(text.size()));
    // Zeroed first: the initialisation leaves the running totals, which steer
    // the deflate, as they were.
    isal_zstream stream{};
    isal_deflate_stateless_init(&stream);
    stream.level = kIsalLevel;
    stream.level_buf = isalLevelBuffer.get();
    stream.level_buf_size = static_cast<std::uint32_t>(kIsalLevelBufferBytes);
    stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<std::uint32_t>(text.size());
    stream.next_out = scratch.get();
    stream.avail_out = static_cast<std::uint32_t>(std::min<std::size_t>(scratchBytes, std::numeric_limits<std::uint32_t>::max()));
    stream.end_of_stream = last ? 1 : 0;
    stream.flush = last ? NO_FLUSH : FULL_FLUSH;
    const int result = isal_deflate_stateless(&stream);
    afterIsalDeflate();
    if (result != COMP_OK || stream.avail_in != 0) throw std::runtime_error("deflate failed");
    return static_cast<std::size_t>(stream.next_out - scratch.get());
}

}  // namespace lumicel::io
