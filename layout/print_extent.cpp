/*
 * Finds the box around the stored cells that show something, then widens it by the merged areas
 * that start in it. shownExtent asks ShowingCells about each cell outside the box so far.
 * ShowingCells keeps its verdict per style id, so thousands of blanks sharing one style cost a
 * single styleDrawsMark.
 */
#include "layout/print_extent.h"

#include <algorithm>
#include <string_view>

#include "layout/print_cell_style.h"
#include "model/cell_range.h"

namespace lumicel::layout {

namespace {

// White paper: a fill in white shows nothing on it.
bool isPaperColour(std::string_view colour) {
    // OR with 0x20 turns ASCII capitals into small letters and leaves '#' and digits alone, so
    // `white` must be in lower case. Lengths count too: "#ffffff80" is not white.
    const auto is = [&](std::string_view white) {
        return std::equal(colour.begin(), colour.end(), white.begin(), white.end(),
                          [](char a, char b) { return (a | 0x20) == b; });
    };
    return is("#ffffff") || is("#fff");
}

bool contains(const model::CellRange& range, std::int32_t row, std::int32_t col) {
    return row >= range.row1 && row <= range.row2 && col >= range.col1 && col <= range.col2;
}

}  // namespace

bool ShowingCells::shows(const model::Cell& cell) {
    if (!model::isBlankCell(&cell)) return true;
    // Ids outside the table read as style 0, as styleAt does.
    const std::size_t slot =
        cell.style >= 0 && static_cast<std::size_t>(cell.style) < known.size() ? static_cast<std::size_t>(cell.style) : 0;
    if (known[slot] == kUnknown) known[slot] = styleDrawsMark(styles.style(slot)) ? kDraws : kBlank;
    return known[slot] == kDraws;
}

bool styleDrawsMark(const core::Json& style) {
    const PrintCellStyle print = readPrintCellStyle(style, formula::CellDisplay{});
    return (print.fillColor && !isPaperColour(*print.fillColor)) || print.borderTop || print.borderRight || print.borderBottom || print.borderLeft;
}

std::optional<model::CellRange> shownExtent(const model::Sheet& sheet) {
    ShowingCells showing(sheet.styles);
    std::optional<model::CellRange> extent;
    for (const auto& [key, cell] : sheet.cells) {
        // A cell already in the box cannot widen it, so its style need not be read.
        if (extent && contains(*extent, key.row, key.col)) continue;
        if (!showing.shows(cell)) continue;
        const model::CellRange here{key.row, key.col, key.row, key.col};
        extent = extent ? model::boundingRange(*extent, here) : here;
    }
    // Merged areas alone make no extent.
    if (!extent) return std::nullopt;

    // Against the cells' box alone, so one merged area does not pull in another.
    const model::CellRange cells = *extent;
    for (const model::CellRange& merged : sheet.merged.index().ranges()) {
        // An area written as D6:A3 has its start at A3.
        const model::CellRange m = merged.normalized();
        if (contains(cells, m.row1, m.col1)) extent = model::boundingRange(*extent, m);
    }
    return extent;
}

}  // namespace lumicel::layout
