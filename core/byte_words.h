#pragma once

// Eight bytes of text tested at once as one 64-bit word: the scans of long
// texts (ASCII runs, line breaks, JSON quoting, byte runs) step a word at a time.

#include <cstdint>
#include <cstring>

namespace lumicel::core {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The eight bytes from `at`, which must all be readable; the first is lowest on little-endian machines.
inline std::uint64_t loadWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of every zero byte set; bytes above the lowest zero byte may
// be flagged wrongly, so only whether any, or the lowest, is to be used.
constexpr std::uint64_t zeroByteFlags(std::uint64_t word) { return (word - kEveryByte) & ~word & kHighBits; }

// Flags of the bytes equal to `byte`, with the same caveat.
constexpr std::uint64_t equalByteFlags(std::uint64_t word, unsigned char byte) {
    return zeroByteFlags(word ^ (kEveryByte * byte));
}

constexpr bool isAsciiWord(std::uint64_t word) { return (word & kHighBits) == 0; }

}  // namespace lumicel::core
