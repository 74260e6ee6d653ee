#include "layout/print_extent.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "layout/print_cell_style.h"
#include "model/cell_range.h"

namespace lumicel::layout {

namespace {

// Per style id: unknown until first met, then whether it draws a mark.
class StyleMarks {
public:
    explicit StyleMarks(const model::StyleTable& styles) : styles(styles), known(styles.size(), kUnknown) {}

    bool draws(std::int32_t id) {
        // Ids outside the table read as style 0, as styleAt does.
        const std::size_t slot = id >= 0 && static_cast<std::size_t>(id) < known.size() ? static_cast<std::size_t>(id) : 0;
        if (known[slot] == kUnknown) known[slot] = styleDrawsMark(styles.style(slot)) ? kDraws : kBlank;
        return known[slot] == kDraws;
    }

private:
    static constexpr std::int8_t kUnknown = -1;
    static constexpr std::int8_t kBlank = 0;
    static constexpr std::int8_t kDraws = 1;
    const model::StyleTable& styles;
    std::vector<std::int8_t> known;
};

bool contains(const model::CellRange& range, std::int32_t row, std::int32_t col) {
    return row >= range.row1 && row <= range.row2 && col >= range.col1 && col <= range.col2;
}

}  // namespace

bool styleDrawsMark(const core::Json& style) {
    const PrintCellStyle print = readPrintCellStyle(style, formula::CellDisplay{});
    return print.fillColor || print.borderTop || print.borderRight || print.borderBottom || print.borderLeft;
}

std::optional<model::CellRange> shownExtent(const model::Sheet& sheet) {
    StyleMarks marks(sheet.styles);
    std::optional<model::CellRange> extent;
    for (const auto& [key, cell] : sheet.cells) {
        if (extent && contains(*extent, key.row, key.col)) continue;
        if (model::isBlankCell(&cell) && !marks.draws(cell.style)) continue;
        const model::CellRange here{key.row, key.col, key.row, key.col};
        extent = extent ? model::boundingRange(*extent, here) : here;
    }
    if (!extent) return std::nullopt;

    // Against the cells' box alone, so one merged area does not pull in another.
    const model::CellRange cells = *extent;
    for (const model::CellRange& merged : sheet.merged.index().ranges()) {
        const model::CellRange m = merged.normalized();
        if (contains(cells, m.row1, m.col1)) extent = model::boundingRange(*extent, m);
    }
    return extent;
}

}  // namespace lumicel::layout
