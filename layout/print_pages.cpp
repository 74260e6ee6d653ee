/*
 * Builds the list of printed pages and places cells on a single page. buildPageList pairs the
 * model's column and row bands, leaves out pages that show nothing, and records the sizes and the
 * split around the title rows that the other functions read back. For one page, placeOnPage stacks
 * the leading body rows, the title rows and the remaining body rows, and ListPlacer gives the
 * cells of each part their page positions and clip boxes. The results point into the model's rows,
 * so the model must stay alive and unchanged while they are used.
 */
#include "layout/print_pages.h"

#include <algorithm>

namespace lumicel::layout {

namespace {

// Rows past the end of the list add nothing, so a band may reach beyond it.
double sumHeights(const std::vector<PrintRow>& rows, std::size_t first, std::size_t count) {
    double sum = 0;
    for (std::size_t i = first; i < first + count && i < rows.size(); ++i) sum += rows[i].heightPx;
    return sum;
}

// The title rows fall inside the band, or after its rows when it is the last one.
std::size_t leadingRows(const PrintModel& model, const PageBand& band, bool lastBand) {
    if (!model.titlesFallAt) return 0;
    const std::size_t at = *model.titlesFallAt;
    const std::size_t end = band.first + band.count;
    // For a band of rows 10 to 19, titles falling at 14 leave 4 rows above them. At 10 the result
    // is 0, as the titles then simply head the page. At 20 they belong to the start of the next
    // band, and only when there is none do all 10 rows go above them.
    if (at > band.first && (at < end || (at == end && lastBand))) return at - band.first;
    return 0;
}

// One page's horizontal extent over the model's column positions.
struct PageColumns {
    std::vector<double> positions;  // positions[i] = left of column i
    std::size_t first = 0;
    std::size_t end = 0;  // one past the page's last column
    double left = 0;
    double right = 0;
};

// Running sums of the widths give the column edges, with one extra entry for the right edge of the
// last column. Widths 10, 20, 30 give 0, 10, 30, 60, and a page of two columns from column 1 runs
// from 10 to 60. There must be at least as many widths as columns, since the edges are looked up
// by column number.
PageColumns pageColumns(const PrintModel& model, const PrintPage& page) {
    PageColumns result;
    result.positions.reserve(model.columnWidths.size() + 1);
    result.positions.push_back(0);
    for (double width : model.columnWidths) result.positions.push_back(result.positions.back() + width);
    const std::size_t count = model.columns.size();
    result.first = std::min(page.firstColumn, count);
    result.end = std::min(page.firstColumn + page.columnCount, count);
    result.left = result.positions[result.first];
    result.right = result.positions[std::max(result.end, result.first)];
    return result;
}

// What a placer puts out for each row: the cells meeting the page, or the
// nearest texts beside the page, which may spill into it.
enum class Placing { Cells, Neighbours };

// Places the rows first..first + count - 1 of one list, starting at startY.
class ListPlacer {
public:
    // Everything but the two flags is kept by reference, so the arguments must outlive the placer.
    // The index must describe the same rows, as its row numbers are used directly on them.
    ListPlacer(const std::vector<PrintRow>& rows, const PrintRowIndex& index, const PageColumns& columns,
               bool isTitle, Placing placing, std::vector<PlacedCell>& out)
        : rows(rows), index(index), columns(columns), isTitle(isTitle), placing(placing), out(out) {}

    void place(std::size_t first, std::size_t count, double startY, bool aboveTitles = false) {
        first = std::min(first, rows.size());
        count = std::min(count, rows.size() - first);
        if (count == 0) return;
        // y() measures from first and startY, so both must be set before endY is worked out. Each
        // call replaces them, which lets one placer serve both body parts of a page.
        this->first = first;
        this->startY = startY;
        this->aboveTitles = aboveTitles;
        endY = y(first + count);
        if (placing == Placing::Neighbours) {
            for (std::size_t i = first; i < first + count; ++i) placeNeighbours(i);
            return;
        }
        // The loop below starts at row first, so cells anchored higher up that span down into
        // these rows are put out here.
        for (const PrintRowIndex::Anchor& anchor : index.anchorsReaching(first)) {
            emit(anchor.row, rows[anchor.row].cells[anchor.cell]);
        }
        // A cell that starts left of the page can still span into it. With a widest span of 3 and
        // a page starting at column 10, the scan begins at column 8. The comparison on the next
        // line keeps the unsigned difference from wrapping near column 0.
        const auto reachBack = static_cast<std::size_t>(index.maxColumnSpan() - 1);
        const std::size_t lowest = columns.first > reachBack ? columns.first - reachBack : 0;
        for (std::size_t i = first; i < first + count; ++i) {
            const std::vector<PrintCell>& cells = rows[i].cells;
            // The binary search needs each row's cells sorted by column index.
            auto cell = std::lower_bound(cells.begin(), cells.end(), lowest,
                                         [](const PrintCell& c, std::size_t at) { return c.columnIndex < at; });
            for (; cell != cells.end() && cell->columnIndex < columns.end; ++cell) emit(i, *cell);
        }
    }

private:
    double y(std::size_t i) const { return startY + (index.top(i) - index.top(first)); }

    // A merged cell does not spill, but when it holds a text it still ends the search for a
    // neighbour.
    static bool spillable(const PrintCell& cell) { return cell.columnSpan == 1 && cell.rowSpan == 1; }

    // The first cell with a text on each side of the page, within a spill's
    // reach: a text further away is stopped by it.
    void placeNeighbours(std::size_t i) {
        const std::vector<PrintCell>& cells = rows[i].cells;
        const auto reach = static_cast<std::size_t>(kMaxSpillColumns);
        const auto byColumn = [](const PrintCell& c, std::size_t at) { return c.columnIndex < at; };
        const auto pageStart = std::lower_bound(cells.begin(), cells.end(), columns.first, byColumn);
        for (auto cell = pageStart; cell != cells.begin();) {
            --cell;
            // Adding the reach to the cell's column avoids an unsigned subtraction near column 0.
            // With a reach of 5 and a page of columns 12 to 19, columns 7 to 11 are looked at on
            // the left and 20 to 24 on the right.
            if (cell->columnIndex + reach < columns.first) break;
            if (cell->text.empty()) continue;
            if (spillable(*cell)) out.push_back(placeCell(i, *cell));
            break;
        }
        for (auto cell = std::lower_bound(pageStart, cells.end(), columns.end, byColumn);
             cell != cells.end() && cell->columnIndex < columns.end + reach; ++cell) {
            if (cell->text.empty()) continue;
            if (spillable(*cell)) out.push_back(placeCell(i, *cell));
            break;
        }
    }

    void emit(std::size_t i, const PrintCell& cell) {
        const std::size_t columnCount = columns.positions.size() - 1;
        // One past the last column covered, cut at the last column of the model. A cell at column
        // 8 spanning 2 gives 10, so it is dropped from a page that starts at column 10.
        const std::size_t lastColumn = std::min(cell.columnIndex + static_cast<std::size_t>(cell.columnSpan), columnCount);
        if (lastColumn <= columns.first || cell.columnIndex >= columns.end) return;
        out.push_back(placeCell(i, cell));
    }

    PlacedCell placeCell(std::size_t i, const PrintCell& cell) const {
        const std::size_t columnCount = columns.positions.size() - 1;
        const std::size_t lastColumn = std::min(cell.columnIndex + static_cast<std::size_t>(cell.columnSpan), columnCount);
        PlacedCell placed;
        placed.cell = &cell;
        placed.isTitle = isTitle;
        placed.aboveTitles = aboveTitles;
        // Measured from the page's left edge, so it is negative for a cell that begins on an
        // earlier page. A cell 100 wide at x = -50 gets clipX 0 and, on a page wide enough,
        // clipWidth 50.
        placed.x = columns.positions[cell.columnIndex] - columns.left;
        placed.width = columns.positions[lastColumn] - columns.positions[cell.columnIndex];
        placed.y = y(i);
        // A row span that runs past the list ends at its last row, so the height covers existing
        // rows only.
        placed.height = index.top(std::min(i + static_cast<std::size_t>(cell.rowSpan), rows.size())) - index.top(i);
        placed.clipX = std::max(placed.x, 0.0);
        // A neighbour lies wholly outside the page, so its clip width comes out as zero or less;
        // its place is told by x and width.
        placed.clipWidth = std::min(columns.right - columns.left, placed.x + placed.width) - placed.clipX;
        // A cell spanning rows beyond this part keeps its full y and height, while the clip box
        // stays between startY and endY. That way it does not run over the title rows or past the
        // part's last row.
        placed.clipY = std::max(startY, placed.y);
        placed.clipHeight = std::min(endY, placed.y + placed.height) - placed.clipY;
        return placed;
    }

    const std::vector<PrintRow>& rows;
    const PrintRowIndex& index;
    const PageColumns& columns;
    bool isTitle;
    Placing placing;
    std::vector<PlacedCell>& out;
    std::size_t first = 0;
    double startY = 0;
    double endY = 0;
    bool aboveTitles = false;
};

}  // namespace

std::vector<PrintPage> buildPageList(const PrintModel& model) {
    std::vector<PrintPage> pages;
    if (!model.range) return pages;
    const double titleHeightPx = sumHeights(model.titleRows, 0, model.titleRows.size());
    pages.reserve(static_cast<std::size_t>(std::max(model.pageCount, 1)));
    // Pages run down all row bands of one column band before moving to the next column band.
    for (std::size_t c = 0; c < model.columnBands.size(); ++c) {
        const PageBand& columnBand = model.columnBands[c];
        double widthPx = 0;
        for (std::size_t i = columnBand.first; i < columnBand.first + columnBand.count && i < model.columnWidths.size();
             ++i) {
            widthPx += model.columnWidths[i];
        }
        for (std::size_t r = 0; r < model.rowBands.size(); ++r) {
            // Skipped before a number is given, so the printed pages are numbered without gaps:
            // when the second of three is left out, the third becomes page 2.
            if (!model.shownPages.holds(c, r)) continue;
            const PageBand& rowBand = model.rowBands[r];
            PrintPage page;
            page.pageNumber = static_cast<std::int32_t>(pages.size() + 1);
            page.columnBand = c;
            page.rowBand = r;
            page.firstRow = rowBand.first;
            page.rowCount = rowBand.count;
            page.firstColumn = columnBand.first;
            page.columnCount = columnBand.count;
            page.widthPx = widthPx;
            page.titleHeightPx = titleHeightPx;
            page.bodyHeightPx = sumHeights(model.bodyRows, rowBand.first, rowBand.count);
            page.leadingRows = leadingRows(model, rowBand, r + 1 == model.rowBands.size());
            pages.push_back(page);
        }
    }
    return pages;
}

namespace {

std::vector<PlacedCell> placeOnPage(const PrintModel& model, const PrintPage& page, Placing placing) {
    std::vector<PlacedCell> out;
    const PageColumns columns = pageColumns(model, page);
    // A model put together by hand may come without its indexes.
    PrintRowIndex titleIndex, bodyIndex;
    // Only the row counts are compared, so whoever changes rows without changing their number must
    // rebuild the index too.
    const bool titleIndexed = model.titleIndex.rowCount() == model.titleRows.size();
    const bool bodyIndexed = model.bodyIndex.rowCount() == model.bodyRows.size();
    if (!titleIndexed) titleIndex = PrintRowIndex(model.titleRows);
    if (!bodyIndexed) bodyIndex = PrintRowIndex(model.bodyRows);
    // Both placers append to the same list, so the order of the place calls below is the order of
    // the result.
    ListPlacer titles(model.titleRows, titleIndexed ? model.titleIndex : titleIndex, columns, true, placing, out);
    ListPlacer body(model.bodyRows, bodyIndexed ? model.bodyIndex : bodyIndex, columns, false, placing, out);
    // Keeps the remaining row count below from wrapping when the page has fewer rows than its
    // leading count.
    const std::size_t leading = std::min(page.leadingRows, page.rowCount);
    const double leadingHeight = sumHeights(model.bodyRows, page.firstRow, leading);
    // A merged cell that crosses the split is put out by both body calls, each time clipped to its
    // own part. With leading rows 40 high and titles 30 high, the titles start at 40 and the
    // remaining rows at 70.
    body.place(page.firstRow, leading, 0, true);
    titles.place(0, model.titleRows.size(), leadingHeight);
    body.place(page.firstRow + leading, page.rowCount - leading, leadingHeight + page.titleHeightPx);
    return out;
}

}  // namespace

std::vector<PlacedCell> pageCells(const PrintModel& model, const PrintPage& page) {
    return placeOnPage(model, page, Placing::Cells);
}

// Takes the same path as pageCells, so these texts share its coordinates and can be drawn in the
// same space.
std::vector<PlacedCell> pageNeighbourTexts(const PrintModel& model, const PrintPage& page) {
    return placeOnPage(model, page, Placing::Neighbours);
}

std::vector<const PrintRow*> pageRows(const PrintModel& model, const PrintPage& page) {
    std::vector<const PrintRow*> rows;
    const std::size_t first = std::min(page.firstRow, model.bodyRows.size());
    const std::size_t end = std::min(page.firstRow + page.rowCount, model.bodyRows.size());
    // The same split as in placeOnPage, so the rows come in the order in which their cells are
    // stacked. Bounds are cut to the list, and a page beyond it gives the title rows alone.
    const std::size_t titlesAt = std::min(first + page.leadingRows, end);
    for (std::size_t i = first; i < titlesAt; ++i) rows.push_back(&model.bodyRows[i]);
    for (const PrintRow& row : model.titleRows) rows.push_back(&row);
    for (std::size_t i = titlesAt; i < end; ++i) rows.push_back(&model.bodyRows[i]);
    return rows;
}

}  // namespace lumicel::layout
