#pragma once

// Which pages of a print show something. A page prints when a cell on it
// has a value, a border or a fill that is not white, or when a merged area,
// one of the given areas (the cells under a chart) or a text spilling from a
// neighbour reaches it; the others are left out. Found from the sheet's
// stored cells, never by visiting every position of every page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/sheet.h"

namespace lumicel::layout {

struct PageBand {
    std::size_t first = 0;  // index into bodyRows or columns
    std::size_t count = 0;

    bool operator==(const PageBand&) const = default;
};

// Printed sheet rows or columns, ascending, cut into page bands.
class BandAxis {
public:
    BandAxis(const std::vector<std::int32_t>& positions, const std::vector<PageBand>& bands);

    // The index in the positions, when the sheet position is printed.
    std::optional<std::size_t> indexOf(std::int32_t position) const;
    // The printed indexes [first, end) within the sheet positions low..high.
    std::pair<std::size_t, std::size_t> indexesWithin(std::int32_t low, std::int32_t high) const;
    std::size_t bandOf(std::size_t index) const;
    std::size_t bandCount() const { return bands.size(); }

private:
    const std::vector<std::int32_t>& positions;
    const std::vector<PageBand>& bands;
    // Printed positions span at most the print limits: each stored cell finds
    // its index and band in a table instead of by search.
    std::vector<std::int32_t> indexAt;  // by position - positions.front(), -1 when not printed
    std::vector<std::size_t> bandAt;    // by index
};

// The repeated title rows, ascending, and the row band whose pages hold them
// among their own rows: the band of the place where they fall in sheet
// order, none when they lie outside the printed rows. Repeated on other
// pages, they make no page print.
struct TitleRows {
    const std::vector<std::int32_t>& rows;
    std::optional<std::size_t> ownBand;

    // The band a cell of the row marks; none for a row that is no title row.
    std::optional<std::size_t> bandOf(std::int32_t row) const;
};

class PageMarks {
public:
    PageMarks() = default;
    PageMarks(std::size_t columnBands, std::size_t rowBands)
        : rowBands(rowBands), columnBands(columnBands), marks(columnBands * rowBands, false), markedInRow(rowBands, 0) {}

    void mark(std::size_t columnBand, std::size_t rowBand);
    bool marked(std::size_t columnBand, std::size_t rowBand) const { return marks[columnBand * rowBands + rowBand]; }
    // Whether every page of the row band is marked.
    bool rowFull(std::size_t rowBand) const { return markedInRow[rowBand] == columnBands; }
    // Every band of both index spans, [first, end) each.
    void markSpan(const BandAxis& columns, std::pair<std::size_t, std::size_t> columnIndexes, const BandAxis& rows,
                  std::pair<std::size_t, std::size_t> rowIndexes);
    // Whether the page prints. A grid never made leaves every page in; one
    // with nothing marked keeps the first page, so that a sheet with nothing
    // to show still prints one.
    bool holds(std::size_t columnBand, std::size_t rowBand) const;
    // How many of `pages` print.
    std::size_t printedCount(std::size_t pages) const;
    // Whether any page shows something.
    bool anyMarked() const { return markedCount > 0; }

private:
    std::size_t rowBands = 0;
    std::size_t columnBands = 0;
    std::vector<bool> marks;  // by column band, then row band
    std::vector<std::size_t> markedInRow;  // per row band
    std::size_t markedCount = 0;
};

PageMarks markShownPages(const model::Sheet& sheet, const BandAxis& columns, const BandAxis& bodyRows,
                         const TitleRows& titleRows, const std::vector<model::CellRange>& areas);

}  // namespace lumicel::layout
