#pragma once

#include "core/json.h"
#include "model/cell_address.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The built-in table styles and the style layers that paint a table.
namespace lumicel::model {

enum class TableStyleKind : std::int32_t { Light = 0, Medium = 1 };

struct TableStyle {
    std::string name;
    std::string label;
    TableStyleKind kind;
    // "#RRGGBB", copied into the patches unchanged.
    std::string headerFill;
    std::string headerFontColor;
    std::string bandFill;
    std::string borderColor;
};

struct TableStyleOptions {
    bool headerRow = true;
    bool bandedRows = true;
    bool totalRow = false;
};

// One layer: a partial cell style merged over every cell of the ranges.
struct TableStyleRegion {
    std::vector<CellRange> ranges;
    core::Json style;
};

std::vector<TableStyle> buildTableStyleCatalog();
// Built once, on first use.
const std::vector<TableStyle>& tableStyleCatalog();
// Exact, case-sensitive name; "TableStyleMedium2" when no entry has it.
const TableStyle& findTableStyle(std::string_view name);
std::string_view tableStyleKindName(TableStyleKind kind);

// The layers in the order they are to be applied; the range may be given in
// either corner order. The clearing layer resets the rows no band paints.
std::vector<TableStyleRegion> tableStyleRegions(const CellRange& range, const TableStyle& style,
                                                const TableStyleOptions& options, bool withClearingLayer);

core::Json noFill();
core::Json solidFill(std::string_view color);
core::Json thinBorderSide(std::string_view color);
// Resets every member the layers touch to the default style's value.
core::Json tableStyleClearPatch();

}  // namespace lumicel::model
