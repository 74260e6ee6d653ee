#pragma once

// The border lines of one printed page, each shared edge drawn once: where
// two neighbouring cells both set a border on their common edge, the heavier
// style wins, the right or lower cell's when both weigh the same.

#include "layout/print_pages.h"

#include "render/juce_graphics_lean.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace lumicel::render {

enum class CellSide { Top, Bottom, Left, Right };

// One placed cell with the rectangle it covers on the page, merged span included.
struct BorderBox {
    juce::Rectangle<float> rect;
    const layout::PrintCellStyle* style = nullptr;
    bool isTitle = false;
    bool aboveTitles = false;  // in the body rows printed above the title rows
};

// Stretches along a side, in px along its axis.
struct SideRun {
    float from = 0;
    float to = 0;
    bool operator==(const SideRun&) const = default;
};

// Heavier lines weigh more: thickness first, then double over solid over dashed over dotted.
int borderWeight(const std::optional<layout::BorderSide>& side);

class PageBorderEdges {
public:
    // The boxes must not overlap, as the cells of one page do not.
    PageBorderEdges(const layout::PrintModel& model, const layout::PrintPage& page, const std::vector<BorderBox>& boxes);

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

    const std::vector<BorderBox>* boxes;
    std::vector<float> rowTops;  // one more than the page's rows, top to bottom
    std::vector<float> columnLefts;
    std::size_t leadingRows = 0;  // body rows above the title rows
    std::size_t titleRows = 0;
    std::vector<std::ptrdiff_t> owners;  // row by row; -1 where no box lies
};

}  // namespace lumicel::render
