#include "io/gzip.h"

#include <juce_core/juce_core.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace lumicel::io {
namespace {

constexpr std::size_t kMinimumGzipSize = 18;
constexpr std::size_t kReadChunk = 65536;
constexpr std::size_t kWriteChunk = 1048576;
// Deflate cannot expand data by more than about 1032:1.
constexpr std::size_t kMaxDeflateRatio = 1032;
constexpr std::size_t kMaxInitialReserve = 16 * 1048576;

uint32_t readLittleEndian32(std::string_view data, std::size_t offset) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
    return value;
}

std::variant<std::string, std::string> damaged() {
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
    return static_cast<uint32_t>(::crc32_z(previous, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::uint64_t deflateExpansionLimit(std::uint64_t compressedSize) {
    return compressedSize > std::numeric_limits<std::uint64_t>::max() / kMaxDeflateRatio
               ? std::numeric_limits<std::uint64_t>::max()
               : compressedSize * kMaxDeflateRatio;
}

std::size_t inflateReservation(std::string_view data) {
    const std::optional<uint32_t> trailerSize = gzipTrailerSize(data);
    if (!trailerSize) return 0;
    const std::uint64_t plausible = deflateExpansionLimit(data.size());
    return static_cast<std::size_t>(
        std::min({static_cast<std::uint64_t>(*trailerSize), plausible, std::uint64_t{kMaxInitialReserve}}));
}

std::variant<std::string, std::string> gunzip(std::string_view data) { return gunzip(data, kMaxInflatedSize); }

std::variant<std::string, std::string> gunzip(std::string_view data, std::size_t maxInflatedSize) {
    const std::optional<uint32_t> trailerSize = gzipTrailerSize(data);
    if (!trailerSize) return damaged();
    // Under a ceiling below 4 GiB the trailer's size (the size modulo 2^32) is
    // exact for any data that can pass its check: it bounds the output from
    // the start, so a bomb is refused before it is inflated or as soon as it
    // outgrows its trailer, and the output is reserved once at its final size.
    const bool trailerIsExact = maxInflatedSize <= std::numeric_limits<uint32_t>::max();
    if (trailerIsExact && *trailerSize > maxInflatedSize) return damaged();
    const std::size_t limit = trailerIsExact ? *trailerSize : maxInflatedSize;

    juce::MemoryInputStream source(data.data(), data.size(), false);
    juce::GZIPDecompressorInputStream inflater(&source, false, juce::GZIPDecompressorInputStream::gzipFormat, -1);

    std::string output;
    output.reserve(inflateReservation(data));
    std::array<char, kReadChunk> buffer{};
    for (;;) {
        const int got = inflater.read(buffer.data(), static_cast<int>(buffer.size()));
        if (got <= 0) break;
        const std::size_t needed = output.size() + static_cast<std::size_t>(got);
        if (needed > limit) return damaged();
        // Past the first reservation the data has shown it inflates: reserve
        // what it can still reach rather than double a large buffer.
        if (trailerIsExact && needed > output.capacity())
            output.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, deflateExpansionLimit(data.size()))));
        output.append(buffer.data(), static_cast<std::size_t>(got));
    }

    const uint32_t expectedCrc = readLittleEndian32(data, data.size() - 8);
    if (crc32(output) != expectedCrc || static_cast<uint32_t>(output.size()) != *trailerSize) return damaged();
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(output));
}

std::string gzipCompress(std::string_view data, int compressionLevel) {
    return deflateCompress(data, compressionLevel, 31);
}

std::string deflateCompress(std::string_view data, int compressionLevel, int windowBits) {
    juce::MemoryOutputStream memory(256);
    {
        juce::GZIPCompressorOutputStream deflater(memory, compressionLevel, windowBits);
        for (std::size_t offset = 0; offset < data.size(); offset += kWriteChunk) {
            const std::size_t chunk = std::min(kWriteChunk, data.size() - offset);
            deflater.write(data.data() + offset, chunk);
        }
        deflater.flush();
    }
    return std::string(static_cast<const char*>(memory.getData()), memory.getDataSize());
}

}  // namespace lumicel::io
