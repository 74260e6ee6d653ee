#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/cell_address.h"

// The identity of a cell for the engine, the dependency graph and the
// recalculation order: the sheet's id (never its name), row and column.
namespace lumicel::formula {

struct CellKey {
    std::string sheetId;
    std::int32_t row = 0;
    std::int32_t col = 0;

    friend bool operator==(const CellKey&, const CellKey&) = default;
    // By id bytes (unsigned), then row, then column.
    friend bool operator<(const CellKey& a, const CellKey& b);
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const noexcept;
};

// A reference resolved to a sheet; the rectangle need not be normalised.
struct SheetRange {
    std::string sheetId;
    model::CellRange range;
};

// "s2!AB10"; the column letters are empty outside the sheet.
std::string cellKeyText(const CellKey& key);
// "AB10", without "$" markers.
std::string cellAddressText(std::int32_t row, std::int32_t col);

}  // namespace lumicel::formula
