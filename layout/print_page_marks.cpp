/*
 * Decides which pages of a grid of column and row bands print. BandAxis builds lookup tables that
 * turn a sheet position into a printed index and that index into a band; it keeps references to
 * the positions and bands it is given, so both must outlive it. markShownPages runs the stored
 * cells, then the merged and given areas, through those axes and sets marks in a PageMarks, whose
 * counters later answer whether and how many pages print.
 */
#include "layout/print_page_marks.h"

#include <algorithm>

#include "layout/print_extent.h"

namespace lumicel::layout {

BandAxis::BandAxis(const std::vector<std::int32_t>& positions, const std::vector<PageBand>& bands)
    : positions(positions), bands(bands) {
    if (positions.empty()) return;
    // The table has one slot for each sheet position from the first to the last printed one, so
    // positions must be ascending. Positions 3, 4, 7 give the slots 0, 1, -1, -1, 2.
    indexAt.assign(static_cast<std::size_t>(positions.back() - positions.front()) + 1, -1);
    for (std::size_t i = 0; i < positions.size(); ++i)
        indexAt[static_cast<std::size_t>(positions[i] - positions.front())] = static_cast<std::int32_t>(i);
    bandAt.assign(positions.size(), 0);
    for (std::size_t band = 0; band < bands.size(); ++band)
        for (std::size_t i = bands[band].first; i < bands[band].first + bands[band].count && i < bandAt.size(); ++i)
            bandAt[i] = band;
}

std::optional<std::size_t> BandAxis::indexOf(std::int32_t position) const {
    // The range check must come before the lookup, since a position below the front would turn
    // into a huge unsigned index.
    if (positions.empty() || position < positions.front() || position > positions.back()) return std::nullopt;
    const std::int32_t index = indexAt[static_cast<std::size_t>(position - positions.front())];
    if (index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

std::pair<std::size_t, std::size_t> BandAxis::indexesWithin(std::int32_t low, std::int32_t high) const {
    const auto first = std::lower_bound(positions.begin(), positions.end(), low);
    // Searching from first keeps end from falling before it, so a range that meets no printed
    // position gives an empty span. With positions 3, 4, 7, the range 4..6 gives [1, 2).
    const auto end = std::upper_bound(first, positions.end(), high);
    return {static_cast<std::size_t>(first - positions.begin()), static_cast<std::size_t>(end - positions.begin())};
}

std::size_t BandAxis::bandOf(std::size_t index) const { return index < bandAt.size() ? bandAt[index] : 0; }

std::optional<std::size_t> TitleRows::bandOf(std::int32_t row) const {
    if (!ownBand || !std::binary_search(rows.begin(), rows.end(), row)) return std::nullopt;
    return ownBand;
}

void PageMarks::mark(std::size_t columnBand, std::size_t rowBand) {
    if (columnBand >= columnBands || rowBand >= rowBands) return;
    const std::size_t at = columnBand * rowBands + rowBand;
    // A page is counted once however many cells mark it; rowFull and printedCount rely on these
    // counters matching the distinct marks.
    if (marks[at]) return;
    marks[at] = true;
    ++markedInRow[rowBand];
    ++markedCount;
}

void PageMarks::markSpan(const BandAxis& columns, std::pair<std::size_t, std::size_t> columnIndexes,
                         const BandAxis& rows, std::pair<std::size_t, std::size_t> rowIndexes) {
    // An empty span has no last index, and second - 1 would wrap around when second is 0.
    if (columnIndexes.first >= columnIndexes.second || rowIndexes.first >= rowIndexes.second) return;
    const std::size_t lastColumn = columns.bandOf(columnIndexes.second - 1);
    const std::size_t lastRow = rows.bandOf(rowIndexes.second - 1);
    for (std::size_t c = columns.bandOf(columnIndexes.first); c <= lastColumn; ++c)
        for (std::size_t r = rows.bandOf(rowIndexes.first); r <= lastRow; ++r) mark(c, r);
}

bool PageMarks::holds(std::size_t columnBand, std::size_t rowBand) const {
    if (marks.empty()) return true;
    // printedCount returns at least 1 for the same case, so the two must change together.
    if (markedCount == 0) return columnBand == 0 && rowBand == 0;
    return columnBand < columnBands && rowBand < rowBands && marked(columnBand, rowBand);
}

std::size_t PageMarks::printedCount(std::size_t pages) const {
    if (marks.empty()) return pages;
    return std::max<std::size_t>(markedCount, 1);
}

PageMarks markShownPages(const model::Sheet& sheet, const BandAxis& columns, const BandAxis& bodyRows,
                         const TitleRows& titleRows, const std::vector<model::CellRange>& areas) {
    // At least one band each way keeps the grid from being empty, which holds would read as every
    // page printing.
    PageMarks marks(std::max<std::size_t>(columns.bandCount(), 1), std::max<std::size_t>(bodyRows.bandCount(), 1));
    ShowingCells showing(sheet.styles);
    for (const auto& [key, cell] : sheet.cells) {
        const std::optional<std::size_t> column = columns.indexOf(key.col);
        if (!column || !showing.shows(cell)) continue;
        // Body rows are looked up first, so a title row that is also a body row marks the band of
        // its body place.
        if (const std::optional<std::size_t> row = bodyRows.indexOf(key.row)) {
            marks.mark(columns.bandOf(*column), bodyRows.bandOf(*row));
        } else if (const std::optional<std::size_t> band = titleRows.bandOf(key.row)) {
            marks.mark(columns.bandOf(*column), *band);
        }
    }
    const auto markArea = [&](const model::CellRange& area) {
        const model::CellRange a = area.normalized();
        marks.markSpan(columns, columns.indexesWithin(a.col1, a.col2), bodyRows, bodyRows.indexesWithin(a.row1, a.row2));
    };
    for (const model::CellRange& merged : sheet.merged.index().ranges()) markArea(merged);
    for (const model::CellRange& area : areas) markArea(area);
    return marks;
}

}  // namespace lumicel::layout
