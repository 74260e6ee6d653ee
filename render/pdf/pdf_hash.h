#pragma once

// FNV-1a over 64 bits with the writer's own basis: content keys of images and
// the first half of the file identifier.

#include <cstdint>
#include <string_view>

namespace lumicel::render {

inline constexpr std::uint64_t kPdfHashBasis = 0x14650FB0739D0383ULL;
inline constexpr std::uint64_t kPdfHashPrime = 0x100000001B3ULL;

inline std::uint64_t pdfHashByte(std::uint64_t hash, std::uint8_t byte) { return (hash ^ byte) * kPdfHashPrime; }

inline std::uint64_t pdfHash(std::string_view bytes, std::uint64_t hash = kPdfHashBasis) {
    for (const char byte : bytes) hash = pdfHashByte(hash, static_cast<std::uint8_t>(byte));
    return hash;
}

}  // namespace lumicel::render
