#pragma once

// The pages of a print model, down then across, and the cells placed on one
// page in page-relative pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/print_model.h"

namespace lumicel::layout {

struct PrintPage {
    std::int32_t pageNumber = 1;  // 1-based, in page order
    std::size_t columnBand = 0;
    std::size_t rowBand = 0;
    std::size_t firstRow = 0;  // index into bodyRows
    std::size_t rowCount = 0;
    std::size_t firstColumn = 0;  // index into columns
    std::size_t columnCount = 0;
    double widthPx = 0;
    double titleHeightPx = 0;
    double bodyHeightPx = 0;
    // Body rows printed above the title rows: 0 but on the page where the
    // title rows fall below some printed rows.
    std::size_t leadingRows = 0;
};

// x = 0 at the left edge of the page's first column, y = 0 at the top of the
// page's first row. The title rows come first and the body rows start at the
// page's titleHeightPx, except that the leading rows of a page come above the
// title rows.
struct PlacedCell {
    const PrintCell* cell = nullptr;  // inside the model, which must outlive the list
    bool isTitle = false;
    bool aboveTitles = false;  // a body cell of the page's leading rows
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double clipX = 0;
    double clipY = 0;
    double clipWidth = 0;
    double clipHeight = 0;
};

// Empty when the model has no range; pages that show nothing are left out
// (PrintModel::shownPages) and the others numbered in order.
std::vector<PrintPage> buildPageList(const PrintModel& model);
// Top to bottom, row by row in each row's cell order.
std::vector<PlacedCell> pageCells(const PrintModel& model, const PrintPage& page);
// The cells beside the page whose texts may spill into it: per row the
// nearest cell with a text on each side, within a spill's reach, placed as
// pageCells places cells (x below 0 or past the page's width).
std::vector<PlacedCell> pageNeighbourTexts(const PrintModel& model, const PrintPage& page);
// The rows of a page, top to bottom.
std::vector<const PrintRow*> pageRows(const PrintModel& model, const PrintPage& page);

}  // namespace lumicel::layout
