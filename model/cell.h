#pragma once

// One spreadsheet cell, a partial update of it, the key of a sheet's cell map
// and the cell's object form in the native document ("t", "v", "f", "s").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/json.h"
#include "model/cell_formula.h"
#include "model/text.h"

namespace lumicel::model {

enum class CellKind : std::int32_t { Empty = 0, String = 1, Number = 2, Boolean = 3, Error = 4, Date = 5 };

using CellValue = std::variant<std::monostate, bool, double, Text>;

// Kind and value are independent: nothing here makes them agree. Style
// sits beside kind so that the cell packs into 32 bytes.
struct Cell {
    CellKind kind = CellKind::Empty;
    std::int32_t style = 0;
    CellValue value;
    CellFormula formula;

    static Cell makeString(Text text, int style);
    static Cell makeNumber(double number, int style);
    static Cell makeBoolean(bool flag, int style);
    static Cell makeError(Text errorText, int style);
    static Cell makeDate(double serial, int style);
    static Cell makeEmpty(int style);
};

// Absent members leave that part of the cell unchanged; `formula` holding an
// empty inner value removes the formula.
struct CellPatch {
    std::optional<CellKind> kind;
    std::optional<CellValue> value;
    std::optional<std::optional<std::string>> formula;
    std::optional<std::int32_t> style;
};

struct CellKey {
    std::int32_t row = 0;
    std::int32_t col = 0;

    bool operator==(const CellKey&) const = default;
    auto operator<=>(const CellKey&) const = default;
};

// splitmix64 finaliser over (row << 32 | col).
struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const noexcept {
        std::uint64_t x = (std::uint64_t{static_cast<std::uint32_t>(key.row)} << 32) |
                          std::uint64_t{static_cast<std::uint32_t>(key.col)};
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(x ^ (x >> 31));
    }
};

// "s", "n", "b", "e", "d"; empty for Empty and unknown kinds.
std::string_view cellKindTag(CellKind kind);
std::optional<CellKind> cellKindFromTag(std::string_view tag);

core::Json cellValueToJson(const CellValue& value);
core::Json cellToJson(const Cell& cell);
Cell cellFromJson(const core::Json& json);

// No value and no (or an empty) formula; a null pointer is blank.
bool isBlankCell(const Cell* cell);
CellValue cellValueOf(const Cell* cell);
bool hasNoValue(const Cell* cell);

}  // namespace lumicel::model
