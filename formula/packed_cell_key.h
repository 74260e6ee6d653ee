#pragma once

#include <cstddef>
#include <cstdint>

// A cell key with its sheet id interned as a number, for the graph's tables.
namespace lumicel::formula {

struct PackedCellKey {
    std::uint32_t sheet = 0;
    std::int32_t row = 0;
    std::int32_t col = 0;

    friend bool operator==(const PackedCellKey&, const PackedCellKey&) = default;
};

struct PackedCellKeyHash {
    std::size_t operator()(const PackedCellKey& key) const noexcept {
        std::uint64_t x = (std::uint64_t{static_cast<std::uint32_t>(key.row)} << 32) |
                          std::uint64_t{static_cast<std::uint32_t>(key.col)};
        x ^= std::uint64_t{key.sheet} * 0xD6E8FEB86659FD93ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(x ^ (x >> 31));
    }
};

}  // namespace lumicel::formula
