/*
 * Measures how many pixels the border lines of a range stick out on each of its four sides.
 * edgeLineReach narrows the range to its outermost visible rows and columns, walks along those
 * edges and keeps the largest reach per side. EdgeBorders supplies the sides of each cell on the
 * way and remembers the borders read from each style for the length of one call.
 */
#include "render/png/png_edge_lines.h"

#include "render/grid/grid_cell_style.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace lumicel::render {
namespace {

int reachBefore(const BorderLine& line, float zoom) {
    return line.style == BorderStyle::None ? 0 : bandReachBefore(borderPixelWidth(line.style, zoom));
}

int reachAfter(const BorderLine& line, float zoom) {
    return line.style == BorderStyle::None ? 0 : bandReachAfter(borderPixelWidth(line.style, zoom));
}

// The first and last visible index in [first, last]; none when all are hidden.
std::optional<std::pair<int, int>> visibleEnds(const model::AxisMetrics& axis, int first, int last) {
    while (first <= last && axis.size(first) <= 0) ++first;
    while (last >= first && axis.size(last) <= 0) --last;
    // With sizes 0, 20, 0, 30, 0 the ends are the second and fourth index. The hidden third stays
    // in between, so callers must still skip it.
    if (first > last) return std::nullopt;
    return std::pair{first, last};
}

// The sides of a cell as the grid draws them: a merged area's only along its edges.
class EdgeBorders {
public:
    EdgeBorders(const model::Sheet& sheet, const layout::GridViewport& viewport) : sheet(sheet), viewport(viewport) {}

    CellBorders at(int row, int column) {
        const std::optional<model::CellRange> area =
            viewport.mergedRanges.empty() ? std::nullopt : viewport.mergedRanges.firstContaining(row, column);
        // A place with no stored cell has no borders of its own, but inside a merged area the
        // style is still looked up.
        if (!area && !sheet.findCell(row, column)) return {};
        const CellBorders& sides = ofStyle(sheet.styleAt(row, column));
        return area ? areaEdgeSides(sides, *area, row, column) : sides;
    }

private:
    const CellBorders& ofStyle(const core::Json& style) {
        // The key is the style's address, so styleAt must hand out references to styles that stay
        // in place while this object lives.
        auto found = known.find(&style);
        if (found == known.end()) found = known.emplace(&style, readCellBorders(style)).first;
        // The reference stays valid when the map grows, as unordered_map does not move its
        // elements.
        return found->second;
    }

    const model::Sheet& sheet;
    const layout::GridViewport& viewport;
    std::unordered_map<const core::Json*, CellBorders> known;
};

}  // namespace

EdgeLines edgeLineReach(const model::Sheet& sheet, const layout::GridViewport& viewport, const model::CellRange& range,
                        double zoom) {
    const auto rows = visibleEnds(viewport.rows, range.row1, range.row2);
    const auto columns = visibleEnds(viewport.columns, range.col1, range.col2);
    // A range with no visible row or column reaches nowhere.
    if (!rows || !columns) return {};
    const auto z = static_cast<float>(zoom);
    EdgeBorders borders(sheet, viewport);
    EdgeLines reach;
    for (int c = columns->first; c <= columns->second; ++c) {
        if (viewport.columns.size(c) <= 0) continue;
        // One thick line on a single cell decides the reach of the whole side.
        reach.top = std::max(reach.top, reachBefore(borders.at(rows->first, c).top, z));
        reach.bottom = std::max(reach.bottom, reachAfter(borders.at(rows->second, c).bottom, z));
    }
    for (int r = rows->first; r <= rows->second; ++r) {
        if (viewport.rows.size(r) <= 0) continue;
        reach.left = std::max(reach.left, reachBefore(borders.at(r, columns->first).left, z));
        reach.right = std::max(reach.right, reachAfter(borders.at(r, columns->second).right, z));
    }
    return reach;
}

}  // namespace lumicel::render
