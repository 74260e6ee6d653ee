/*
 * Inflates and deflates gzip data in memory. Inflating runs through GunzipBlocks, which gives
 * blocks of at most kReadChunk bytes and at the end compares length and CRC with the last eight
 * bytes of the data; gunzip loops over it once or twice and returns text only once intact()
 * agrees. Each refusal there is the same damaged-data message at variant index 1. Compressing runs
 * through DeflateWriter, whose bytes are complete only after finish().
 */
#include "io/gzip.h"

#include <isa-l/crc.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>

#include "io/raw_inflate.h"

namespace lumicel::io {
namespace {

// The fixed 10-byte header plus the 8-byte trailer, so reads at size - 8 and size - 4 stay within
// data that passes this check.
constexpr std::size_t kMinimumGzipSize = 18;
// Small enough to stay in the cache while a bomb is only counted.
constexpr std::size_t kReadChunk = 262144;
constexpr std::size_t kWriteChunk = 1048576;
// Deflate cannot expand data by more than about 1032:1.
constexpr std::size_t kMaxDeflateRatio = 1032;
constexpr std::size_t kMaxInitialReserve = 16 * 1048576;

// The caller makes sure that four bytes follow `offset`. The cast through unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the higher bits; 04 03 02 01 gives
// 0x01020304.
uint32_t readLittleEndian32(std::string_view data, std::size_t offset) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
    return value;
}

std::variant<std::string, std::string> damaged() {
    // Both alternatives are std::string, so only the index can tell a failure from inflated text.
    return std::variant<std::string, std::string>(std::in_place_index<1>, kDamagedDataMessage);
}

}  // namespace

bool isGzip(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F && static_cast<unsigned char>(data[1]) == 0x8B;
}

std::optional<uint32_t> gzipTrailerSize(std::string_view data) {
    if (data.size() < kMinimumGzipSize || !isGzip(data)) return std::nullopt;
    return readLittleEndian32(data, data.size() - 4);
}

uint32_t crc32(std::string_view data, uint32_t previous) {
    // ISA-L's CRC takes 64-bit lengths and folds with carry-less multiplication.
    return ::crc32_gzip_refl(previous, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::uint64_t deflateExpansionLimit(std::uint64_t compressedSize) {
    // Compared by division first, since the product itself could wrap; 18 bytes give 18576.
    return compressedSize > std::numeric_limits<std::uint64_t>::max() / kMaxDeflateRatio
               ? std::numeric_limits<std::uint64_t>::max()
               : compressedSize * kMaxDeflateRatio;
}

std::size_t inflateReservation(std::string_view data) {
    const std::optional<uint32_t> trailerSize = gzipTrailerSize(data);
    if (!trailerSize) return 0;
    const std::uint64_t plausible = deflateExpansionLimit(data.size());
    // The smallest of three bounds: 18 bytes whose trailer claims 4294967295 reserve 18576, and a
    // large file never more than 16 MiB.
    return static_cast<std::size_t>(
        std::min({static_cast<std::uint64_t>(*trailerSize), plausible, std::uint64_t{kMaxInitialReserve}}));
}

std::variant<std::string, std::string> gunzip(std::string_view data) { return gunzip(data, kMaxInflatedSize); }

std::variant<std::string, std::string> gunzip(std::string_view data, std::size_t maxInflatedSize) {
    return gunzip(data, maxInflatedSize, kDirectInflateSize);
}

GunzipBlocks::GunzipBlocks(std::string_view data, std::size_t maxInflatedSize) : data_(data) {
    const std::optional<uint32_t> trailerSize = gzipTrailerSize(data);
    // The trailer holds the length modulo 2^32. With a ceiling that fits in 32 bits, data within
    // it cannot have wrapped; with a higher one the trailer says too little, and the ceiling
    // itself becomes the limit.
    const bool trailerIsExact = maxInflatedSize <= std::numeric_limits<uint32_t>::max();
    if (!trailerSize || (trailerIsExact && *trailerSize > maxInflatedSize)) {
        // No inflater is made on this path, which is why intact() tests the pointer.
        ended_ = true;
        return;
    }
    limit_ = trailerIsExact ? *trailerSize : maxInflatedSize;
    inflater_ = std::make_unique<RawInflater>(data);
    if (!inflater_->skipGzipHeader()) ended_ = true;
}

// Defined here because the header only declares RawInflater, and unique_ptr needs the complete
// type to delete it.
GunzipBlocks::~GunzipBlocks() = default;

std::string_view GunzipBlocks::next() {
    if (ended_) return {};
    buffer_.resize(kReadChunk);
    const std::size_t got = inflater_->read(buffer_.data(), buffer_.size());
    inflated_ += got;
    // A block that crosses the limit is withheld but stays counted, so intact() fails on the
    // length. The empty view looks the same for a clean end, damage or excess; only intact() tells
    // them apart.
    if (got == 0 || inflated_ > limit_) {
        ended_ = true;
        return {};
    }
    return std::string_view(buffer_.data(), got);
}

bool GunzipBlocks::intact() const {
    // The order matters: an existing inflater means the constructor found a trailer, so the two
    // offsets below are valid. The length is cut to 32 bits to compare it as the trailer stores
    // it.
    return ended_ && inflater_ && inflater_->finished() && inflated_ <= limit_ &&
           static_cast<uint32_t>(inflated_) == readLittleEndian32(data_, data_.size() - 4) &&
           inflater_->crc() == readLittleEndian32(data_, data_.size() - 8);
}

std::variant<std::string, std::string> gunzip(std::string_view data, std::size_t maxInflatedSize,
                                              std::size_t directInflateSize) {
    const std::optional<uint32_t> trailerSize = gzipTrailerSize(data);
    if (!trailerSize) return damaged();
    const bool trailerIsExact = maxInflatedSize <= std::numeric_limits<uint32_t>::max();
    if (trailerIsExact && *trailerSize > maxInflatedSize) return damaged();
    const std::size_t limit = trailerIsExact ? *trailerSize : maxInflatedSize;

    // A trailer past the direct size is counted first: a bomb that claims
    // the ceiling is refused without touching memory for its output.
    const std::size_t direct = trailerIsExact && *trailerSize > directInflateSize ? 0 : directInflateSize;

    std::string output;
    output.reserve(std::min(inflateReservation(data), direct));
    // Past the direct size the rest is only counted, in a block that stays
    // in the cache, and data that stays under the limit is inflated again
    // into an output of its exact size.
    bool counting = false;
    GunzipBlocks blocks(data, maxInflatedSize);
    for (std::string_view block = blocks.next(); !block.empty(); block = blocks.next()) {
        // inflated() already includes this block, so the test comes before the append and the
        // output never grows past `direct`.
        if (!counting && blocks.inflated() > direct) {
            counting = true;
            output = std::string();
        }
        if (counting) continue;
        // Past the first reservation the data has shown it inflates: reserve
        // what it can still reach rather than double a large buffer.
        if (trailerIsExact && blocks.inflated() > output.capacity())
            output.reserve(static_cast<std::size_t>(
                std::min<std::uint64_t>({limit, deflateExpansionLimit(data.size()), direct})));
        output.append(block);
    }
    // When counting, this checks length and CRC before memory for the full output is reserved.
    if (!blocks.intact()) return damaged();
    if (counting) {
        output.reserve(blocks.inflated());
        GunzipBlocks again(data, maxInflatedSize);
        for (std::string_view block = again.next(); !block.empty(); block = again.next()) output.append(block);
        if (!again.intact() || output.size() != blocks.inflated()) return damaged();
    }
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(output));
}

std::string gzipCompress(std::string_view data, int compressionLevel) {
    return deflateCompress(data, compressionLevel, kGzipWindowBits);
}

// `memory` is declared before `deflater` because the compressor writes into it: it must be built
// first and destroyed last.
struct DeflateWriter::Streams {
    Streams(int compressionLevel, int windowBits) : deflater(memory, compressionLevel, windowBits) {}
    juce::MemoryOutputStream memory{256};
    juce::GZIPCompressorOutputStream deflater;
};

DeflateWriter::DeflateWriter(int compressionLevel, int windowBits)
    : streams(std::make_unique<Streams>(compressionLevel, windowBits)) {}

DeflateWriter::~DeflateWriter() = default;

void DeflateWriter::write(std::string_view data) {
    for (std::size_t offset = 0; offset < data.size(); offset += kWriteChunk) {
        const std::size_t chunk = std::min(kWriteChunk, data.size() - offset);
        streams->deflater.write(data.data() + offset, chunk);
    }
}

std::string DeflateWriter::finish() {
    // Flushing JUCE's compressor ends the stream and writes what it still holds, so it has to come
    // before the bytes are copied out.
    streams->deflater.flush();
    return std::string(static_cast<const char*>(streams->memory.getData()), streams->memory.getDataSize());
}

std::string deflateCompress(std::string_view data, int compressionLevel, int windowBits) {
    DeflateWriter writer(compressionLevel, windowBits);
    writer.write(data);
    return writer.finish();
}

}  // namespace lumicel::io
