/*
 * Orders, hashes and writes out cell keys. The texts are built from the sheet id and the address,
 * with column letters worked out from the column number.
 */
#include "formula/cell_key.h"

#include <charconv>
#include <functional>
#include <limits>

namespace lumicel::formula {

bool operator<(const CellKey& a, const CellKey& b) {
    if (const int c = a.sheetId.compare(b.sheetId); c != 0) return c < 0;  // char_traits<char> compares unsigned
    if (a.row != b.row) return a.row < b.row;
    return a.col < b.col;
}

std::size_t CellKeyHash::operator()(const CellKey& key) const noexcept {
    const std::uint64_t h = std::hash<std::string>{}(key.sheetId);
    // Both go through uint32_t first; a negative column widened directly would set every bit of
    // the row's half.
    const std::uint64_t k = (std::uint64_t{static_cast<std::uint32_t>(key.row)} << 32) |
                            std::uint64_t{static_cast<std::uint32_t>(key.col)};
    return static_cast<std::size_t>(h ^ (k + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)));
}

std::string cellKeyText(const CellKey& key) { return key.sheetId + "!" + cellAddressText(key.row, key.col); }

std::string cellAddressText(std::int32_t row, std::int32_t col) {
    // Written in place: every recalculation names each cell it reached.
    char text[3 + std::numeric_limits<std::int32_t>::digits10 + 2];
    std::size_t letters = 0;
    if (col >= 1 && col <= model::kMaxColumns) {
        // Letters have no zero, hence n - 1. Column 703 goes 703, 27, 1: three letters, filled in
        // from the right as AAA.
        for (std::int32_t n = col; n > 0; n = (n - 1) / 26) ++letters;
        std::int32_t n = col;
        for (std::size_t at = letters; at-- > 0; n = (n - 1) / 26) text[at] = static_cast<char>('A' + (n - 1) % 26);
    }
    // Cannot run out of room: the buffer holds three letters, a sign and ten digits.
    const auto written = std::to_chars(text + letters, text + sizeof text, row);
    return std::string(text, written.ptr);
}

}  // namespace lumicel::formula
