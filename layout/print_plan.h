#pragma once

// What both the print model and the page count work out from a sheet before
// any cell is laid out: the page setup in force, the printed range, its
// visible columns with their widths, and the title and body row numbers.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/json.h"
#include "layout/print_model.h"
#include "layout/sheet_axes.h"

namespace lumicel::layout {

struct PrintPlan {
    PageSetup setup;
    Margins margins{1.91, 1.78, 1.91, 1.78};
    double paperWidthMm = 210;
    double paperHeightMm = 297;
    double printableWidthPt = 0;
    double printableHeightPt = 0;
    std::optional<model::CellRange> range;
    // The range before the row and column limits cut it.
    std::optional<model::CellRange> wholeRange;
    std::vector<std::int32_t> columns;
    std::vector<double> columnWidths;
    std::vector<std::int32_t> titleRows;
    std::vector<std::int32_t> bodyRows;
};

// The smallest range holding both.
model::CellRange boundingRange(const model::CellRange& a, const model::CellRange& b);

// Without a print area that parses, the range bounds what the sheet shows
// (shownExtent) and the chart areas, widened by the texts spilling out of
// it; open-ended areas end where what shows ends.
PrintPlan planPrint(const model::Sheet& sheet, const SheetAxes& axes, const core::Json& options,
                    const PrintExtras& extras);

// Fit to width only ever shrinks; otherwise the percentage, within 0.1..4.
double effectiveScale(const PageSetup& setup, double totalWidthPx, double printableWidthPt);

// Consecutive items that fit `availablePt` (plus the tolerance) at 0.75 pt
// per px times the scale; every band holds at least one item. A band that
// would end before item i ends before item starts[i] instead when that lies
// inside it (starts, when given, has an entry per item, none above its index).
std::vector<PageBand> splitSizes(const std::vector<double>& sizesPx, double availablePt, double scale,
                                 double tolerancePt, const std::vector<std::size_t>& starts = {});

}  // namespace lumicel::layout
