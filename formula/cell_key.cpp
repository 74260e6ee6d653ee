#include "formula/cell_key.h"

#include <functional>

namespace lumicel::formula {

bool operator<(const CellKey& a, const CellKey& b) {
    if (const int c = a.sheetId.compare(b.sheetId); c != 0) return c < 0;  // char_traits<char> compares unsigned
    if (a.row != b.row) return a.row < b.row;
    return a.col < b.col;
}

std::size_t CellKeyHash::operator()(const CellKey& key) const noexcept {
    const std::uint64_t h = std::hash<std::string>{}(key.sheetId);
    const std::uint64_t k = (std::uint64_t{static_cast<std::uint32_t>(key.row)} << 32) |
                            std::uint64_t{static_cast<std::uint32_t>(key.col)};
    return static_cast<std::size_t>(h ^ (k + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)));
}

std::string cellKeyText(const CellKey& key) { return key.sheetId + "!" + cellAddressText(key.row, key.col); }

std::string cellAddressText(std::int32_t row, std::int32_t col) {
    return model::columnLetters(col) + std::to_string(row);
}

}  // namespace lumicel::formula
