#pragma once

// Column page bands that keep merged areas whole: a band that would end
// inside an area narrow enough for one page ends before the area's first
// column, and the next band starts there. A wider area is cut as any column.

#include <cstddef>
#include <vector>

#include "layout/print_page_marks.h"

namespace lumicel::layout {

// Column indexes [first, last] of one merged area.
struct ColumnSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

// As splitSizes with the column tolerance, moving breaks out of the areas.
std::vector<PageBand> splitColumnsAroundAreas(const std::vector<double>& widthsPx, double availablePt, double scale,
                                              const std::vector<ColumnSpan>& areas);

}  // namespace lumicel::layout
