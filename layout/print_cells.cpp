/*
 * Turns row numbers into PrintRows, with one PrintCell for each column in a row's spans that no
 * printed merged range covers. For each cell the display result comes first, because both the
 * shared style and the printed text are drawn from it. The cells hold pointers and views into the
 * sheet and the context's two stores, so all of these must outlive the rows. Both `rows` and
 * `context.columns` must be ascending: membership and span sizes come from binary searches.
 */
#include "layout/print_cells.h"

#include <algorithm>
#include <exception>

#include "core/number_text.h"

namespace lumicel::layout {

namespace {

// The stored value, unformatted; Number and Date cells align right.
formula::CellDisplay rawDisplay(const model::Cell* cell) {
    formula::CellDisplay display;
    // No stored cell gives an empty text and no alignment, so a blank still prints with its style.
    if (!cell) return display;
    if (const auto* number = std::get_if<double>(&cell->value)) {
        display.text = core::numberToString(*number);
    } else if (const auto* text = std::get_if<model::Text>(&cell->value)) {
        display.text = text->str();
    } else if (const auto* flag = std::get_if<bool>(&cell->value)) {
        display.text = *flag ? "true" : "false";
    }
    // The cell's kind decides, not the type of its value: a date is held as a number and needs its
    // own mention here.
    if (cell->kind == model::CellKind::Number || cell->kind == model::CellKind::Date) display.align = "right";
    return display;
}

// The cell's stored text itself when it prints as stored: a long text is
// held once, by the sheet.
std::string_view printedText(const model::Cell* cell, std::string shown, PrintTextStore& texts) {
    // The comparison is by content, so a text function that returns a fresh copy of the stored
    // text still ends up as a view of the sheet's own.
    if (const auto* stored = cell ? std::get_if<model::Text>(&cell->value) : nullptr; stored && *stored == shown)
        return *stored;
    return texts.keep(std::move(shown));
}

// The defaults describe an unmerged cell; `skip` marks one covered by a merged range whose anchor
// prints.
struct Span {
    bool skip = false;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
};

}  // namespace

formula::CellDisplay printedDisplay(const model::Sheet& sheet, const CellTextFunction& text, std::int32_t row,
                                    std::int32_t column) {
    if (text) {
        // Only std::exception is caught; anything else thrown reaches the caller and ends the
        // layout. An empty optional leaves the block and takes the raw value as well.
        try {
            if (auto display = text(sheet, row, column)) return std::move(*display);
        } catch (const std::exception&) {
            // The cell prints its raw value.
        }
    }
    return rawDisplay(sheet.findCell(row, column));
}

std::vector<PrintRow> layoutPrintCells(const PrintLayoutContext& context, const std::vector<std::int32_t>& rows) {
    // One span over all column indexes serves each row. The lambda refers to this local, which
    // outlives the call that uses it.
    const ColumnSpans every{{0, context.columns.size()}};
    return layoutPrintCells(context, rows, [&every](std::size_t) -> const ColumnSpans& { return every; });
}

std::vector<PrintRow> layoutPrintCells(const PrintLayoutContext& context, const std::vector<std::int32_t>& rows,
                                       const RowColumnsFunction& columnsOf) {
    const model::Sheet& sheet = *context.sheet;
    const std::vector<std::int32_t>& columns = context.columns;
    // Gives the reference below something to bind to, so a null context.text acts like an empty
    // function.
    static const CellTextFunction none;
    const CellTextFunction& text = context.text ? *context.text : none;
    auto inList = [&rows](std::int32_t row) { return std::binary_search(rows.begin(), rows.end(), row); };

    // Spans of the cell at (row position i, column position j).
    auto spanAt = [&](std::size_t i, std::size_t j) {
        Span span;
        if (!context.merged || context.merged->empty()) return span;
        const std::int32_t r = rows[i];
        const std::int32_t c = columns[j];
        auto merged = context.merged->firstContaining(r, c);
        if (!merged) return span;
        // A merge counts only when its anchor's row is in the list and its anchor's column is in
        // range and visible. Otherwise its cells print singly: A1:C2 with column A hidden prints
        // B1, C1, B2 and C2.
        const bool anchorCounts = inList(merged->row1) && merged->col1 >= context.range.col1 &&
                                  merged->col1 <= context.range.col2 && sheet.hiddenCols.count(merged->col1) == 0;
        if (!anchorCounts) return span;
        if (merged->row1 != r || merged->col1 != c) {
            span.skip = true;
            return span;
        }
        const std::int32_t lastColumn = std::min(merged->col2, context.range.col2);
        // Counts listed columns from j to the last one merged, so hidden ones drop out: A1:C2 with
        // B hidden has columns {1, 3} and spans 2.
        span.columns = static_cast<std::int32_t>(
            std::upper_bound(columns.begin() + static_cast<std::ptrdiff_t>(j), columns.end(), lastColumn) -
            (columns.begin() + static_cast<std::ptrdiff_t>(j)));
        // Counts only listed rows: A1:A5 with rows {1, 2, 4} spans 3.
        span.rows = static_cast<std::int32_t>(
            std::upper_bound(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end(), merged->row2) -
            (rows.begin() + static_cast<std::ptrdiff_t>(i)));
        return span;
    };

    std::vector<PrintRow> result;
    result.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int32_t r = rows[i];
        PrintRow printRow;
        printRow.row = r;
        printRow.heightPx = context.rowHeights->rawSize(r);
        const ColumnSpans& spans = columnsOf(i);
        // An upper bound for the reserve, since covered cells are skipped below.
        std::size_t count = 0;
        for (const auto& [first, end] : spans) count += end - first;
        printRow.cells.reserve(count);
        const std::string rowText = std::to_string(r);
        for (const auto& [first, end] : spans) {
            for (std::size_t j = first; j < end && j < columns.size(); ++j) {
                const std::int32_t c = columns[j];
                const Span span = spanAt(i, j);
                if (span.skip) continue;
                PrintCell cell;
                cell.address = model::columnLetters(c) + rowText;
                cell.row = r;
                cell.column = c;
                cell.columnIndex = j;
                formula::CellDisplay display = printedDisplay(sheet, text, r, c);
                cell.styleJson = context.styles->styleJson(sheet.styleAt(r, c));
                // Needs the whole display, so it must run before the text is moved out on the next
                // line.
                cell.style = context.styles->printStyle(cell.styleJson, display);
                cell.text = printedText(sheet.findCell(r, c), std::move(display.text), *context.texts);
                cell.columnSpan = span.columns;
                cell.rowSpan = span.rows;
                printRow.cells.push_back(std::move(cell));
            }
        }
        result.push_back(std::move(printRow));
    }
    return result;
}

}  // namespace lumicel::layout
