#pragma once

// Printed row numbers turned into laid-out rows: each row's height and, for
// every visible column of the printed range, the cell's address, display
// text, shared style and merged span. A text printed as the sheet stores it
// is the sheet's own: the sheet must outlive the rows, unchanged.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "formula/engine.h"
#include "layout/print_cell_style.h"
#include "layout/print_style_store.h"
#include "layout/print_text_store.h"
#include "model/axis_metrics.h"
#include "model/merged_range_index.h"
#include "model/sheet.h"

namespace lumicel::layout {

// May be empty; then the stored values print unformatted.
using CellTextFunction =
    std::function<std::optional<formula::CellDisplay>(const model::Sheet&, std::int32_t row, std::int32_t column)>;

struct PrintLayoutContext {
    const model::Sheet* sheet = nullptr;
    const CellTextFunction* text = nullptr;
    model::CellRange range;
    std::vector<std::int32_t> columns;  // visible columns of the range, ascending
    const model::MergedRangeIndex* merged = nullptr;  // null: no merged ranges
    const model::AxisMetrics* rowHeights = nullptr;  // the sheet's rows (loadSheetAxes)
    PrintStyleStore* styles = nullptr;  // owns the styles the cells point to
    PrintTextStore* texts = nullptr;    // owns the texts they point to that the sheet does not hold
};

struct PrintCell {
    std::string address;  // "B7"
    std::int32_t row = 1;
    std::int32_t column = 1;
    std::size_t columnIndex = 0;  // position in the model's columns
    std::string_view text;  // in the sheet's cell or the text store
    const core::Json* styleJson = nullptr;  // shared, owned by the style store
    const PrintCellStyle* style = nullptr;  // shared, owned by the style store
    std::int32_t columnSpan = 1;  // visible columns covered
    std::int32_t rowSpan = 1;     // rows of the same list covered
};

struct PrintRow {
    std::int32_t row = 1;
    double heightPx = 20;
    std::vector<PrintCell> cells;  // left to right
};

// The cell's display text through `text`, or its stored value unformatted
// when `text` is empty, gives nothing or throws.
formula::CellDisplay printedDisplay(const model::Sheet& sheet, const CellTextFunction& text, std::int32_t row,
                                    std::int32_t column);

// Spans [first, end) of indexes into the context's columns, ascending and apart.
using ColumnSpans = std::vector<std::pair<std::size_t, std::size_t>>;
// The spans whose cells the row at an index of `rows` lays out.
using RowColumnsFunction = std::function<const ColumnSpans&(std::size_t rowIndex)>;

// One PrintRow per entry of `rows` (ascending), in the same order, with a
// cell for every column.
std::vector<PrintRow> layoutPrintCells(const PrintLayoutContext& context, const std::vector<std::int32_t>& rows);
// The same with cells only in each row's spans.
std::vector<PrintRow> layoutPrintCells(const PrintLayoutContext& context, const std::vector<std::int32_t>& rows,
                                       const RowColumnsFunction& columnsOf);

}  // namespace lumicel::layout
