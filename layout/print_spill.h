#pragma once

// Text that spills out of its cell into empty neighbours, as far as it shows:
// the printed range widens to hold what spills out of its edge, and pages
// that only such a text reaches still print. Only the texts that can spill
// past an edge are measured, never every cell of a sheet.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "layout/print_page_marks.h"
#include "model/axis_metrics.h"
#include "model/sheet.h"

namespace lumicel::layout {

// Where a cell's text shows across, in px from the cell's left edge: `left`
// is below 0 when the text spills to the left, `right` past the width when
// it spills to the right.
struct TextReach {
    double left = 0;
    double right = 0;
};

// None for a cell whose text does not spill (no text, a number, wrapped or
// rotated text). A cell in a merged area never spills; the caller checks.
// Past `farthestPx` from either edge of the cell nothing matters, so that a
// long text is measured only as far as it can show.
using TextReachFunction = std::function<std::optional<TextReach>(std::int32_t row, std::int32_t column, double widthPx,
                                                                 double farthestPx)>;

// A spill crosses at most this many columns, as on the grid.
inline constexpr int kMaxSpillColumns = 40;

// Visible columns, ascending, and their widths in px: what a text spills over.
struct SpillColumns {
    const std::vector<std::int32_t>& columns;
    const std::vector<double>& widths;
};

// `range` widened by the texts of its rows (the first 10000 of them) that
// spill out of its right edge or, aligned right or centred, out of its left
// edge down to column A, over the visible ones of `columns`.
model::CellRange widenForSpill(const model::Sheet& sheet, const model::AxisMetrics& columns, model::CellRange range,
                               const TextReachFunction& reach);

// Marks the pages that texts spill into from a neighbouring page; `columns`
// are the printed ones, the same as the band axis's.
void markSpilledPages(const model::Sheet& sheet, const SpillColumns& columns, const BandAxis& columnBands,
                      const BandAxis& bodyRows, const TitleRows& titleRows,
                      const TextReachFunction& reach, PageMarks& marks);

}  // namespace lumicel::layout
