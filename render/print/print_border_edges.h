#pragma once

// The border lines of one printed page, each shared edge drawn once: where
// two neighbouring cells both set a border on their common edge, the heavier
// style wins, the right or lower cell's when both weigh the same. A merged
// area takes each side from the cells along it, as workbooks store them.

#include "layout/print_pages.h"
#include "model/sheet.h"

#include "render/juce_graphics_lean.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumicel::render {

enum class CellSide { Top, Bottom, Left, Right };

// One placed cell with the rectangle it covers on the page, merged span included.
struct BorderBox {
    juce::Rectangle<float> rect;
    const layout::PrintCellStyle* style = nullptr;
    bool isTitle = false;
    bool aboveTitles = false;  // in the body rows printed above the title rows
    // The sheet range of a merged area; its sides come from its edge cells.
    std::optional<model::CellRange> merged;
};

// Stretches along a side, in px along its axis, and the line drawn there.
struct SideRun {
    float from = 0;
    float to = 0;
    const layout::BorderSide* line = nullptr;
};

// The border sides of sheet cells, read once per style.
class CellBorderSides {
public:
    explicit CellBorderSides(const model::Sheet& sheet) : sheet(&sheet) {}
    // Stays valid as long as this object.
    const std::optional<layout::BorderSide>& at(std::int32_t row, std::int32_t column, CellSide side);

private:
    const model::Sheet* sheet;
    std::unordered_map<const core::Json*, std::array<std::optional<layout::BorderSide>, 4>> byStyle;
};

// Heavier lines weigh more: thickness first, then double over solid over dashed over dotted.
int borderWeight(const std::optional<layout::BorderSide>& side);

class PageBorderEdges {
public:
    // The boxes must not overlap, as the cells of one page do not.
    PageBorderEdges(const layout::PrintModel& model, const layout::PrintPage& page, const std::vector<BorderBox>& boxes,
                    CellBorderSides& cellSides);

    // Where box `index` draws its own border on that side; empty when it has none there.
    std::vector<SideRun> runs(std::size_t index, CellSide side) const;

private:
    struct Span {
        std::size_t first = 0;
        std::size_t end = 0;  // one past the last
    };
    Span rowSpan(const BorderBox& box) const;
    Span columnSpan(const BorderBox& box) const;
    // The box covering a page position, or none past the page's edges.
    std::optional<std::size_t> ownerAt(std::ptrdiff_t row, std::ptrdiff_t column) const;
    // A box's side at a page column (top, bottom) or page row (left, right) it covers.
    const std::optional<layout::BorderSide>& sideAt(std::size_t index, CellSide side, std::size_t along) const;
    void readMergedSides(std::size_t index, const std::vector<std::int32_t>& sheetRows,
                         const std::vector<std::int32_t>& sheetColumns, CellBorderSides& cellSides);

    // The sides of one merged area along its span on the page, from its first page column or row.
    struct MergedSides {
        std::array<std::vector<const std::optional<layout::BorderSide>*>, 4> lines;
        std::array<std::size_t, 4> first{};
    };

    const std::vector<BorderBox>* boxes;
    std::vector<float> rowTops;  // one more than the page's rows, top to bottom
    std::vector<float> columnLefts;
    std::size_t leadingRows = 0;  // body rows above the title rows
    std::size_t titleRows = 0;
    std::vector<std::ptrdiff_t> owners;  // row by row; -1 where no box lies
    std::unordered_map<std::size_t, MergedSides> mergedSides;  // by box
};

}  // namespace lumicel::render
