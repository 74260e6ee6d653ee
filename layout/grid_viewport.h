#pragma once

// The geometry of a sheet shown as a grid: row and column axes, merged
// ranges, view size, zoom, frozen rows and columns and scroll offsets. Sheet
// pixels are unzoomed axis positions; view pixels are measured from the
// view's top-left corner, header strips (46 x zoom wide on the left, 21 x zoom
// high on top) included. Draws nothing; reads the sheet only in loadSheet.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/axis_metrics.h"
#include "model/cell_address.h"
#include "model/merged_range_index.h"
#include "model/sheet.h"

namespace lumicel::layout {

class GridViewport {
public:
    enum class PaneKind : std::int32_t { Main = 0, FrozenRows = 1, FrozenColumns = 2, FrozenCorner = 3 };

    struct Pane {
        PaneKind kind = PaneKind::Main;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        std::int32_t firstRow = 1;
        std::int32_t lastRow = 1;
        std::int32_t firstColumn = 1;
        std::int32_t lastColumn = 1;
    };

    enum class HitKind : std::int32_t {
        None = 0,
        Corner = 1,
        ColumnHeader = 2,
        RowHeader = 3,
        ColumnResize = 4,
        RowResize = 5,
        Cell = 6,
        FillHandle = 7,
    };

    struct Hit {
        HitKind kind = HitKind::None;
        std::int32_t row = 0;
        std::int32_t column = 0;

        bool operator==(const Hit&) const = default;
    };

    struct CellPosition {
        std::int32_t row = 1;
        std::int32_t column = 1;

        bool operator==(const CellPosition&) const = default;
    };

    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    GridViewport();

    void loadSheet(const model::Sheet& sheet);
    void setViewportSize(double width, double height);
    void setScroll(double x, double y);
    void setZoom(double value);
    void setFrozen(int rowCount, int columnCount);
    void setMergedRanges(std::vector<model::CellRange> ranges);
    void clampScroll();

    double frozenColumnsExtent() const;
    double frozenRowsExtent() const;
    double visibleWidth() const;
    double visibleHeight() const;
    double maxScrollX() const;
    double maxScrollY() const;
    Rect bodyRect() const;

    std::optional<Pane> paneGeometry(PaneKind kind, int margin) const;
    std::vector<Pane> panes(int margin) const;

    double columnLeft(int column) const;
    double rowTop(int row) const;
    Rect rangeRect(const model::CellRange& range) const;
    // Normalised; the single cell when no merged range contains it.
    model::CellRange mergedRangeAt(int row, int column) const;
    Rect cellRect(int row, int column) const;

    double viewToContentX(double x) const;
    double viewToContentY(double y) const;
    std::optional<CellPosition> cellAt(double x, double y) const;
    std::optional<int> boundaryNear(model::AxisMetrics& axis, int index, bool isColumn, double position) const;
    Hit hitTest(double x, double y, std::optional<model::CellRange> selection) const;
    bool ensureCellVisible(int row, int column);

    // The axes rebuild their prefix sums lazily, hence mutable.
    mutable model::AxisMetrics columns;
    mutable model::AxisMetrics rows;
    // In the order given, not normalised; indexed for mergedRangeAt.
    model::MergedRangeIndex mergedRanges;
    double viewportWidth = 0;
    double viewportHeight = 0;
    double zoom = 1.0;
    std::int32_t frozenRows = 0;
    std::int32_t frozenColumns = 0;
    double scrollX = 0;
    double scrollY = 0;
};

}  // namespace lumicel::layout
