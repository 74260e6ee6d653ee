/*
 * Paints a sheet pane by pane, then the freeze dividers, then the headers if asked for. For each
 * pane, paintPane builds a PaneContext with the pane's scroll, visible rows and columns and merged
 * ranges, lays down white and gridlines, and hands over to paintCells and the mark painters.
 * paintCells works in passes, from cell decorations through merged areas and borders to texts,
 * because each pass has to cover the one before. Clip regions are nested along the way so that
 * borders alone may leave the pane.
 */
#include "render/grid/grid_painter.h"

#include "render/grid/grid_cell_item.h"

#include "model/model_dates.h"
#include "render/drawing_surface.h"
#include "render/grid/grid_decoration.h"
#include "render/pixel_rect.h"
#include "render/juce_named_colours.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumicel::render {

namespace {

using Pane = layout::GridViewport::Pane;
using PaneKind = layout::GridViewport::PaneKind;

// Both ends are inclusive, so a range over rows 10 to 12 overlaps a pane ending at row 10. The
// range must be normalized, or the comparisons fail for swapped corners.
bool overlaps(const model::CellRange& range, const Pane& pane) {
    return range.row2 >= pane.firstRow && range.row1 <= pane.lastRow && range.col2 >= pane.firstColumn &&
           range.col1 <= pane.lastColumn;
}

// Leaves out hidden rows or columns, whose size is 0. With first past last, as in a pane that a
// band does not reach, the result is empty.
std::vector<int> visibleIndices(const model::AxisMetrics& axis, int first, int last) {
    std::vector<int> indices;
    for (int i = first; i <= last; ++i)
        if (axis.size(i) > 0) indices.push_back(i);
    return indices;
}

}  // namespace

// When an image is painted in bands, the calls must use one painter and go from top to bottom,
// since texts and style borders are carried from one call to the next.
GridPaintStats GridPainter::paint(juce::Graphics& g, const model::Sheet& sheet, const layout::GridViewport& viewport,
                                  const GridPaintOptions& options) {
    // The conditional format cache lives on between paintings of one sheet, and sheets are told
    // apart by address. Rules changed in place are therefore not noticed here; clearCfCache is for
    // that case.
    if (&sheet != lastSheet) {
        edit::clearCfCache(cfCache);
        lastSheet = &sheet;
    }
    GridPaintStats stats;
    std::vector<Pane> panes = viewport.panes(0);
    // Narrowing changes a pane's rows but not its rectangle. A band from 100 to 200 continues one
    // that ended at 100; a band starting at 0 after that counts as a new image and drops what was
    // carried over.
    if (options.band) {
        for (Pane& pane : panes) narrowToBand(pane, viewport, *options.band);
        // Texts carry over only into the band right below.
        if (options.band->top == lastBandBottom) std::swap(earlierBandTexts, bandTexts);
        else startBandedImage();
        // After the swap this map holds the texts of the band before the last one, which no longer
        // matter.
        bandTexts.clear();
        lastBandBottom = options.band->bottom;
    }
    for (const Pane& pane : panes) paintPane(g, sheet, viewport, pane, options, stats);

    const auto body = viewport.bodyRect();
    if (body.width > 0 && body.height > 0) {
        g.setColour(juce::Colour(0xff605e5c));
        if (viewport.frozenColumns > 0) {
            // The divider takes the last pixel column of the frozen part: with the body at 46 and
            // 64 pixels frozen, x = 46 + 64 - 1 = 109. The minimum keeps it inside the body when
            // the frozen columns are wider than that.
            const double x = std::round(body.x + std::min(body.width, viewport.frozenColumnsExtent() * viewport.zoom) - 1);
            g.fillRect(juce::Rectangle<float>{static_cast<float>(x), static_cast<float>(body.y), 1,
                                              static_cast<float>(body.height)});
        }
        if (viewport.frozenRows > 0) {
            const double y = std::round(body.y + std::min(body.height, viewport.frozenRowsExtent() * viewport.zoom) - 1);
            g.fillRect(juce::Rectangle<float>{static_cast<float>(body.x), static_cast<float>(y),
                                              static_cast<float>(body.width), 1});
        }
    }
    // Headers get the panes as narrowed above, so a band paints its own row headers.
    if (options.headers)
        paintHeaders(g, viewport, panes, options.selection ? &*options.selection : nullptr, stats);
    return stats;
}

void GridPainter::paintPane(juce::Graphics& g, const model::Sheet& sheet, const layout::GridViewport& viewport,
                            const Pane& pane, const GridPaintOptions& options, GridPaintStats& stats) {
    // Widened to whole pixels, as the clip regions are integer rectangles.
    const juce::Rectangle<int> area = enclosingIntRect(static_cast<float>(pane.x), static_cast<float>(pane.y),
                                                       static_cast<float>(pane.width), static_cast<float>(pane.height));
    if (area.getWidth() <= 0 || area.getHeight() <= 0) return;
    ++stats.panesPainted;

    PaneContext context;
    context.sheet = &sheet;
    context.viewport = &viewport;
    context.pane = &pane;
    context.options = &options;
    context.zoom = viewport.zoom;
    const bool frozenColumns = pane.kind == PaneKind::FrozenColumns || pane.kind == PaneKind::FrozenCorner;
    const bool frozenRows = pane.kind == PaneKind::FrozenRows || pane.kind == PaneKind::FrozenCorner;
    // Frozen columns ignore the horizontal scroll and frozen rows the vertical one; the corner
    // ignores both.
    context.scrollX = frozenColumns ? 0 : viewport.scrollX;
    context.scrollY = frozenRows ? 0 : viewport.scrollY;
    context.rect = area.toFloat();
    // Ranges are kept in normalized form, and just those that touch the pane, as later lookups and
    // passes rely on both.
    for (const auto& stored : viewport.mergedRanges.ranges()) {
        const model::CellRange range = stored.normalized();
        if (overlaps(range, pane)) context.mergedRanges.push_back(range);
    }
    // Built after the list is complete, since mergedRangeAt answers from this index and not from
    // the list.
    context.mergedIndex = model::MergedRangeIndex(context.mergedRanges);
    context.visibleRows = visibleIndices(viewport.rows, pane.firstRow, pane.lastRow);
    context.visibleColumns = visibleIndices(viewport.columns, pane.firstColumn, pane.lastColumn);

    const EdgeLines& reach = options.edgeLines;
    const bool linesPastPane = reach != EdgeLines{};
    g.saveState();
    // The lines of the edge cells may reach past the pane; paintCells keeps the rest within it.
    g.reduceClipRegion({area.getX() - reach.left, area.getY() - reach.top, area.getWidth() + reach.left + reach.right,
                        area.getHeight() + reach.top + reach.bottom});
    // A clip can be narrowed but not widened again within one state, so white and gridlines get an
    // inner state of their own.
    if (linesPastPane) {
        g.saveState();
        g.reduceClipRegion(area);
    }
    g.setColour(juce::Colours::white);
    g.fillRect(context.rect);
    // The option, when set, wins over the sheet's own flag.
    if (options.gridlines.value_or(sheet.gridlines)) {
        g.setColour(juce::Colour(0xffe1e1e1));
        // A line takes the last pixel of its column: a first column 64 wide at the pane's origin
        // has it at 63.
        for (int c : context.visibleColumns)
            g.fillRect(juce::Rectangle<float>{context.right(c) - 1, context.rect.getY(), 1, context.rect.getHeight()});
        for (int r : context.visibleRows)
            g.fillRect(juce::Rectangle<float>{context.rect.getX(), context.bottom(r) - 1, context.rect.getWidth(), 1});
    }
    // Brings back the wider clip, which the borders in paintCells need.
    if (linesPastPane) g.restoreState();
    paintCells(g, context, stats);
    // Needs no state of its own; the restoreState at the end undoes it.
    if (linesPastPane) g.reduceClipRegion(area);
    if (options.selection) paintSelection(g, context, *options.selection);
    if (options.commentMarks) paintCommentMarks(g, context, stats);
    if (options.filterButtons) paintFilterButtons(g, context, stats);
    if (options.selection) paintActiveCell(g, context, *options.selection, options.fillHandle);
    g.restoreState();
}

void GridPainter::paintCells(juce::Graphics& g, PaneContext& context, GridPaintStats& stats) {
    const model::Sheet& sheet = *context.sheet;
    const float zoom = static_cast<float>(context.zoom);
    // Without a workbook, rules cannot be evaluated and are skipped as if there were none.
    const bool cfActive = context.options->conditionalFormats && workbook != nullptr &&
                          sheet.conditionalFormatting.isArray() && sheet.conditionalFormatting.size() > 0;
    const model::Clock clock = model::systemClock();
    const auto conditionalResult = [&](int row, int column) -> std::optional<edit::CfResult> {
        // Looks up whether a rule covers the cell before evaluating any; an absent result means no
        // conditional format here.
        if (!cfActive || !edit::hasConditionalFormat(sheet, row, column, cfCache)) return std::nullopt;
        return edit::evaluateConditionalFormats(sheet, *workbook, row, column, cfCache, clock);
    };

    GraphicsSurface surface(g);
    // Only the borders may draw past the pane.
    const bool linesPastPane = context.options->edgeLines != EdgeLines{};
    const juce::Rectangle<int> pane = context.rect.getSmallestIntegerContainer();
    // Holds for passes 1 and 2 and is lifted before the borders.
    if (linesPastPane) {
        g.saveState();
        g.reduceClipRegion(pane);
    }
    // Pass 1: cell backgrounds and decorations. Storage for at most the stored cells.
    std::vector<CellItem> items;
    const std::size_t positions = context.visibleRows.size() * context.visibleColumns.size();
    items.reserve(std::min(positions, sheet.cells.size()));
    for (int r : context.visibleRows)
        for (int c : context.visibleColumns) {
            // Counts positions before the skips below, so covered and empty cells are included.
            ++stats.cellsVisited;
            // Cells of a merged area, its anchor included, are left to pass 2.
            if (!context.mergedRanges.empty() && context.mergedRangeAt(r, c)) continue;
            const model::Cell* cell = sheet.findCell(r, c);
            std::optional<edit::CfResult> cf = conditionalResult(r, c);
            // A position without a stored cell is still decorated when a conditional format
            // applies to it.
            if (!cell && !cf) continue;
            const core::Json& style = sheet.styleAt(r, c);
            const juce::Rectangle<float> rect = context.cellRect(r, c);
            CellDecoration decoration = makeCellDecoration(style, cf ? &*cf : nullptr);
            // A value's icon is painted with its text, which may need the icon's room.
            std::optional<CellIcon> icon =
                model::isBlankCell(cell) ? std::nullopt : std::exchange(decoration.icon, std::nullopt);
            // With the icon taken out above, the decoration may be empty; a blank cell keeps its
            // icon in the decoration, and it is painted here.
            if (!decoration.isEmpty()) paintCellDecoration(surface, decoration, rect, zoom);
            // Items point at the cell and its style, so the sheet must not change before pass 4.
            // Positions without a stored cell have no text and end here.
            if (cell) items.push_back({r, c, cell, &style, std::move(cf), rect, false, std::move(icon)});
        }

    // Pass 2: merged areas, decorated from their top-left cell.
    std::vector<CellItem> mergedItems;
    for (const auto& range : context.mergedRanges) {
        const juce::Rectangle<float> rect = context.rangeRect(range);
        // Nothing is left of an area whose rows or columns are all hidden.
        if (rect.getWidth() <= 0 || rect.getHeight() <= 0) continue;
        const model::Cell* cell = sheet.findCell(range.row1, range.col1);
        const core::Json& style = sheet.styleAt(range.row1, range.col1);
        std::optional<edit::CfResult> cf = conditionalResult(range.row1, range.col1);
        CellDecoration decoration = makeCellDecoration(style, cf ? &*cf : nullptr);
        std::optional<CellIcon> icon =
            model::isBlankCell(cell) ? std::nullopt : std::exchange(decoration.icon, std::nullopt);
        // White hides the gridlines inside the area but spares its last pixel column and row: an
        // area from x 64 to 192 is whitened up to 190, and the gridline at 191 stays.
        if (!decoration.fill)
            fillRectangle(g, juce::Colours::white,
                          {rect.getX(), rect.getY(), std::max(0.0f, rect.getWidth() - 1),
                           std::max(0.0f, rect.getHeight() - 1)});
        paintCellDecoration(surface, decoration, rect, zoom);
        ++stats.mergedAreasPainted;
        // The cell may be null here, when an area has no stored anchor; pass 4 checks for it.
        mergedItems.push_back({range.row1, range.col1, cell, &style, std::move(cf), rect, true, std::move(icon)});
    }

    if (linesPastPane) g.restoreState();

    // Pass 3: borders, each shared edge once, those along the pane's edges whole.
    paintBorders(g, context);

    // Pass 4: texts of cells, then of merged areas with an anchor cell.
    if (linesPastPane) g.reduceClipRegion(pane);
    // Texts wait until all fills and borders of the pane are down, so none of those can paint over
    // them.
    for (const CellItem& item : items) paintCellText(g, context, item, stats);
    for (const CellItem& item : mergedItems)
        if (item.cell) paintCellText(g, context, item, stats);
}

}  // namespace lumicel::render
