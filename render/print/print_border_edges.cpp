/*
 * Decides which stretches of a box's sides are drawn on a printed page. The constructor turns row
 * heights and column widths into running edge positions, maps the boxes onto that grid in owners,
 * and collects the side lines of merged areas through CellBorderSides. After that, runs walks one
 * side position by position, looks up the neighbour across the edge and keeps the stretches where
 * its own line wins. The object holds pointers to the boxes, their styles and the cached sides, so
 * these must outlive it and the boxes must keep their order.
 */
#include "render/print/print_border_edges.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {

namespace {

// Positions come from the same sums as the placed cells, up to rounding.
constexpr float kTolerance = 0.01f;

// Finds the first edge in [first, last] that is not below `at` minus the tolerance; the edges must
// ascend. With edges 0, 20, 40, both 19.995 and 20.005 give index 1, so rounding does not shift a
// box by one row. A position beyond the last edge is clamped to `last`.
std::size_t positionOf(const std::vector<float>& edges, std::size_t first, std::size_t last, float at) {
    const auto begin = edges.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = edges.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    const auto found = std::lower_bound(begin, end, at - kTolerance);
    return std::min(static_cast<std::size_t>(found - edges.begin()), last);
}

// Returns a reference into the style, so pointers taken from it last only as long as the style.
const std::optional<layout::BorderSide>& sideOf(const layout::PrintCellStyle& style, CellSide side) {
    switch (side) {
        case CellSide::Top: return style.borderTop;
        case CellSide::Bottom: return style.borderBottom;
        case CellSide::Left: return style.borderLeft;
        case CellSide::Right: return style.borderRight;
    }
    return style.borderTop;
}

CellSide opposite(CellSide side) {
    switch (side) {
        case CellSide::Top: return CellSide::Bottom;
        case CellSide::Bottom: return CellSide::Top;
        case CellSide::Left: return CellSide::Right;
        case CellSide::Right: return CellSide::Left;
    }
    return side;
}

}  // namespace

// The tens hold the thickness and the units the pattern, so the pattern decides only between equal
// thicknesses. A dotted line of width 2 weighs 21 and beats a solid one of width 1 at 13; a double
// line weighs 34 and beats a solid one of width 3 at 33. A present border weighs at least 11,
// which leaves 0 to mean none.
int borderWeight(const std::optional<layout::BorderSide>& side) {
    if (!side) return 0;
    const int thickness = side->lineStyle == layout::LinePattern::Double ? 3 : std::clamp(side->width, 1, 3);
    // Indexed by the enum value, so the order must follow LinePattern, and a new pattern needs an
    // entry here.
    constexpr int kPatternRank[] = {3, 2, 1, 4};  // solid, dashed, dotted, double
    return thickness * 10 + kPatternRank[static_cast<int>(side->lineStyle)];
}

// The key is the address of the style object, so cells that share one share the entry, and those
// objects must stay in place while the cache is used. References to map elements survive later
// insertions, which lets readMergedSides keep pointers to the results.
const std::optional<layout::BorderSide>& CellBorderSides::at(std::int32_t row, std::int32_t column, CellSide side) {
    const core::Json& style = sheet->styleAt(row, column);
    auto found = byStyle.find(&style);
    if (found == byStyle.end()) {
        const core::Json& border = style.get("border");
        // The array must follow the order of CellSide, whose value indexes it below.
        found = byStyle
                    .emplace(&style, std::array{layout::readBorderSide(border, "top"),
                                                layout::readBorderSide(border, "bottom"),
                                                layout::readBorderSide(border, "left"),
                                                layout::readBorderSide(border, "right")})
                    .first;
    }
    return found->second[static_cast<std::size_t>(side)];
}

// The edge positions and leadingRows must be complete before the loop over the boxes, as rowSpan
// and columnSpan read them. Row heights 20 and 30 give rowTops 0, 20, 50.
PageBorderEdges::PageBorderEdges(const layout::PrintModel& model, const layout::PrintPage& page,
                                 const std::vector<BorderBox>& boxes, CellBorderSides& cellSides)
    : boxes(&boxes), titleRows(model.titleRows.size()) {
    rowTops.push_back(0);
    const std::vector<const layout::PrintRow*> rows = layout::pageRows(model, page);
    std::vector<std::int32_t> sheetRows;
    sheetRows.reserve(rows.size());
    for (const layout::PrintRow* row : rows) {
        rowTops.push_back(rowTops.back() + static_cast<float>(row->heightPx));
        sheetRows.push_back(row->row);
    }
    leadingRows = std::min(page.leadingRows, rows.size() - titleRows);
    columnLefts.push_back(0);
    // Keeps a page whose column count runs past the model's last column within the widths.
    const std::size_t columnEnd = std::min(page.firstColumn + page.columnCount, model.columnWidths.size());
    const std::vector<std::int32_t> sheetColumns(model.columns.begin() + static_cast<std::ptrdiff_t>(page.firstColumn),
                                                 model.columns.begin() + static_cast<std::ptrdiff_t>(columnEnd));
    for (std::size_t i = page.firstColumn; i < columnEnd; ++i)
        columnLefts.push_back(columnLefts.back() + static_cast<float>(model.columnWidths[i]));

    const std::size_t columns = columnLefts.size() - 1;
    owners.assign((rowTops.size() - 1) * columns, -1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Span rows = rowSpan(boxes[i]);
        const Span across = columnSpan(boxes[i]);
        // A merged box claims all the positions it covers, so a neighbour finds it from any of
        // them.
        for (std::size_t r = rows.first; r < rows.end; ++r)
            for (std::size_t c = across.first; c < across.end; ++c) owners[r * columns + c] = static_cast<std::ptrdiff_t>(i);
        if (boxes[i].merged) readMergedSides(i, sheetRows, sheetColumns, cellSides);
    }
}

// Stores one line per page position along each side. The top side reads row1 of the range at each
// covered column, the left side col1 at each covered row. The outer row or column comes from the
// range even when that cell is on another page, while the positions along the side are limited to
// this page.
void PageBorderEdges::readMergedSides(std::size_t index, const std::vector<std::int32_t>& sheetRows,
                                      const std::vector<std::int32_t>& sheetColumns, CellBorderSides& cellSides) {
    const BorderBox& box = (*boxes)[index];
    const model::CellRange& range = *box.merged;
    const Span rows = rowSpan(box);
    const Span columns = columnSpan(box);
    MergedSides& sides = mergedSides[index];
    for (const CellSide side : {CellSide::Top, CellSide::Bottom, CellSide::Left, CellSide::Right}) {
        const bool horizontal = side == CellSide::Top || side == CellSide::Bottom;
        const Span along = horizontal ? columns : rows;
        auto& lines = sides.lines[static_cast<std::size_t>(side)];
        // Lets sideAt turn a page position into an offset: with first 2, position 3 is lines[1].
        sides.first[static_cast<std::size_t>(side)] = along.first;
        lines.reserve(along.end - along.first);
        for (std::size_t at = along.first; at < along.end; ++at) {
            const std::int32_t row = side == CellSide::Top      ? range.row1
                                     : side == CellSide::Bottom ? range.row2
                                                                : sheetRows[at];
            const std::int32_t column = side == CellSide::Left    ? range.col1
                                        : side == CellSide::Right ? range.col2
                                                                  : sheetColumns[at];
            lines.push_back(&cellSides.at(row, column, side));
        }
    }
}

// `along` must lie within the box's span on that axis. An unmerged box has the same line along the
// whole side.
const std::optional<layout::BorderSide>& PageBorderEdges::sideAt(std::size_t index, CellSide side,
                                                                 std::size_t along) const {
    const BorderBox& box = (*boxes)[index];
    if (!box.merged) return sideOf(*box.style, side);
    const MergedSides& merged = mergedSides.at(index);
    const std::size_t s = static_cast<std::size_t>(side);
    return *merged.lines[s][along - merged.first[s]];
}

PageBorderEdges::Span PageBorderEdges::rowSpan(const BorderBox& box) const {
    // Title cells lie in the title rows, body cells above or below them.
    const std::size_t titlesEnd = leadingRows + titleRows;
    // The search stays inside the box's own section. With 2 leading rows and 1 title row, the edge
    // ranges are 0 to 2, 2 to 3, and 3 to the end, so a box reaching past its section is clamped
    // there.
    const std::size_t first = box.isTitle ? leadingRows : box.aboveTitles ? 0 : titlesEnd;
    const std::size_t last = box.isTitle ? titlesEnd : box.aboveTitles ? leadingRows : rowTops.size() - 1;
    return {positionOf(rowTops, first, last, box.rect.getY()), positionOf(rowTops, first, last, box.rect.getBottom())};
}

PageBorderEdges::Span PageBorderEdges::columnSpan(const BorderBox& box) const {
    const std::size_t last = columnLefts.size() - 1;
    return {positionOf(columnLefts, 0, last, box.rect.getX()), positionOf(columnLefts, 0, last, box.rect.getRight())};
}

// Signed arguments let runs ask for position -1, above the first row or left of the first column.
std::optional<std::size_t> PageBorderEdges::ownerAt(std::ptrdiff_t row, std::ptrdiff_t column) const {
    const auto columns = static_cast<std::ptrdiff_t>(columnLefts.size() - 1);
    const auto rows = static_cast<std::ptrdiff_t>(rowTops.size() - 1);
    if (row < 0 || column < 0 || row >= rows || column >= columns) return std::nullopt;
    const std::ptrdiff_t owner = owners[static_cast<std::size_t>(row * columns + column)];
    if (owner < 0) return std::nullopt;
    return static_cast<std::size_t>(owner);
}

std::vector<SideRun> PageBorderEdges::runs(std::size_t index, CellSide side) const {
    const BorderBox& box = (*boxes)[index];
    // A merged box cannot be ruled out here, since its line may differ from one position to the
    // next.
    if (!box.merged && !sideOf(*box.style, side)) return {};
    const bool horizontal = side == CellSide::Top || side == CellSide::Bottom;
    const Span along = horizontal ? columnSpan(box) : rowSpan(box);
    const float start = horizontal ? box.rect.getX() : box.rect.getY();
    const float end = horizontal ? box.rect.getRight() : box.rect.getBottom();
    if (along.first == along.end) {
        // Narrower than a page column: nothing to share the side with.
        const std::optional<layout::BorderSide>& own = sideOf(*box.style, side);
        if (box.merged || !own) return {};
        return {{start, end, &*own}};
    }

    // The right or lower cell of an edge keeps it when both weigh the same.
    const bool keepsTies = side == CellSide::Top || side == CellSide::Left;
    const Span across = horizontal ? rowSpan(box) : columnSpan(box);
    // The row or column just across the side: a box on rows 2 and 3 has the span 2 to 4, so its
    // top looks at row 1 and its bottom at row 4.
    const std::ptrdiff_t beyond = side == CellSide::Top || side == CellSide::Left
                                      ? static_cast<std::ptrdiff_t>(across.first) - 1
                                      : static_cast<std::ptrdiff_t>(across.end);
    const std::vector<float>& edges = horizontal ? columnLefts : rowTops;
    // A side cut off by the page's edge has no neighbour on this page.
    const std::vector<float>& crossEdges = horizontal ? rowTops : columnLefts;
    const float sideAtPx = side == CellSide::Top      ? box.rect.getY()
                           : side == CellSide::Bottom ? box.rect.getBottom()
                           : side == CellSide::Left   ? box.rect.getX()
                                                      : box.rect.getRight();
    const std::size_t edgeIndex = side == CellSide::Top || side == CellSide::Left ? across.first : across.end;
    // positionOf clamps, so the index alone does not show a cut. If the box ends at 120 but its
    // last edge is 100, the gap of 20 exceeds the tolerance and no neighbour is asked, so its own
    // line stays.
    const bool onPage = std::abs(crossEdges[edgeIndex] - sideAtPx) <= kTolerance;

    std::vector<SideRun> result;
    for (std::size_t at = along.first; at < along.end; ++at) {
        const std::optional<layout::BorderSide>& own = sideAt(index, side, at);
        const int weight = borderWeight(own);
        if (weight == 0) continue;
        const auto p = static_cast<std::ptrdiff_t>(at);
        const std::optional<std::size_t> neighbour =
            !onPage ? std::nullopt : horizontal ? ownerAt(beyond, p) : ownerAt(p, beyond);
        // Both boxes are read at the same page position, so a merged neighbour answers with the
        // line of the cell that touches here.
        const int other = neighbour ? borderWeight(sideAt(*neighbour, opposite(side), at)) : 0;
        // With 13 on both sides of a vertical edge, the left box's Right side gives way and the
        // right box's Left side draws, so the line appears once.
        if (weight < other || (weight == other && !keepsTies)) continue;
        // The outer ends come from the box's rectangle, the inner ones from the page's edges.
        const float a = at == along.first ? start : edges[at];
        const float b = at + 1 == along.end ? end : edges[at + 1];
        // Exact comparison works because both values are read from the same element of edges. A
        // skipped position leaves a gap, so the lines on either side of it stay separate runs.
        if (!result.empty() && result.back().to == a && *result.back().line == *own)
            result.back().to = b;
        else
            result.push_back({a, b, &*own});
    }
    return result;
}

}  // namespace lumicel::render
