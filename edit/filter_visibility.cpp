#include "edit/filter_visibility.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "edit/column_filter.h"
#include "edit/filter_matching.h"
#include "formula/engine.h"
#include "model/sheet.h"

namespace lumicel::edit {

namespace {

constexpr std::size_t kMaxDistinctValues = 1000;

bool insideSheet(std::int64_t row, std::int64_t column) {
    return row >= 1 && row <= model::kMaxRows && column >= 1 && column <= model::kMaxColumns;
}

// The filter text of a cell (empty when none is stored), viewing the stored text where the
// display text is that text (texts, errors and strings of any other kind
// than number, date and boolean), so most cells cost no copy.
std::string_view filterTextOf(const model::Sheet& sheet, int row, int column, const model::Cell* cell,
                              const formula::Engine* engine, std::string& storage) {
    if (!cell) return {};
    const auto* text = std::get_if<model::Text>(&cell->value);
    const bool formatted = cell->kind == model::CellKind::Number || cell->kind == model::CellKind::Date ||
                           cell->kind == model::CellKind::Boolean;
    if (text && (!engine || !formatted)) return *text;
    storage = cellFilterText(sheet, row, column, engine);
    return storage;
}

struct DataRows {
    FilterDataRows rows;
    std::int64_t firstColumn;
};

// Read from a normalised copy, so the sheet's own record stays as it is.
std::optional<DataRows> dataRowsOf(const model::Sheet& sheet) {
    core::Json record = sheet.autofilter;
    const std::optional<model::CellRange> range = autoFilterRange(record);
    if (!range) return std::nullopt;
    return DataRows{filterDataRows(*range), range->col1};
}

// The stored cells of one column met in ascending row order, read in the
// order the model keeps them rather than through one lookup per row.
class ColumnCursor {
public:
    ColumnCursor(const model::Sheet& sheet, int column, const FilterDataRows& rows)
        : cells(sheet.cells.columnCells(column, rows.first, std::max(rows.first, rows.last))) {}

    // Rows must be asked in ascending order.
    const model::Cell* at(int row) {
        while (next < cells.size() && cells.row(next) < row) ++next;
        if (next >= cells.size() || cells.row(next) != row) return nullptr;
        cells.prefetch(next + 8);
        return &cells.cell(next);
    }

private:
    model::CellMap::ColumnCells cells;
    std::size_t next = 0;
};

struct ActiveFilter {
    int column;
    PreparedFilter prepared;
    ColumnCursor cursor;
};

}  // namespace

// Sums in 64 bits: a range may end at the largest 32-bit row.
FilterDataRows filterDataRows(const model::CellRange& range) {
    const std::int64_t first = std::max<std::int64_t>(std::int64_t{range.row1} + 1, 1);
    const std::int64_t last = std::min<std::int64_t>(range.row2, model::kMaxRows);
    return {static_cast<int>(std::min<std::int64_t>(first, std::int64_t{model::kMaxRows} + 1)),
            static_cast<int>(std::max<std::int64_t>(last, 0))};
}

std::string cellValueText(const model::CellValue& value) { return formula::cellValueText(value); }

std::string cellFilterText(const model::Sheet& sheet, int row, int column, const formula::Engine* engine) {
    if (!insideSheet(row, column)) return {};
    if (engine) return engine->displayText(sheet, row, column).text;
    const model::CellValue value = sheet.valueAt(row, column);
    if (std::holds_alternative<std::monostate>(value)) return {};
    return cellValueText(value);
}

std::set<int> applyFilterVisibility(const model::Sheet& sheet, const formula::Engine* engine) {
    std::set<int> failing;
    const std::optional<DataRows> rows = dataRowsOf(sheet);
    if (!rows) return failing;
    const std::map<int, ColumnFilter> filters = columnFilters(sheet.autofilter);
    std::vector<ActiveFilter> active;
    bool everyRowFails = false;
    for (const auto& [offset, filter] : filters) {
        PreparedFilter prepared(filter);
        if (prepared.passesEverything()) continue;
        const std::int64_t column = rows->firstColumn + offset;
        // Off the sheet every cell is empty: decided once for all rows.
        if (column < 1 || column > model::kMaxColumns) {
            if (!prepared.matches(model::CellValue{}, std::string_view())) everyRowFails = true;
            continue;
        }
        const auto onSheet = static_cast<int>(column);
        active.push_back({onSheet, std::move(prepared), ColumnCursor(sheet, onSheet, rows->rows)});
    }
    if (active.empty() && !everyRowFails) return failing;

    std::string storage;
    for (int row = rows->rows.first; row <= rows->rows.last; ++row) {
        bool fails = everyRowFails;
        for (std::size_t i = 0; i < active.size() && !fails; ++i) {
            ActiveFilter& filter = active[i];
            const model::Cell* cell = filter.cursor.at(row);
            static const model::CellValue kEmpty;
            const model::CellValue& value = cell ? cell->value : kEmpty;
            fails = !filter.prepared.matches(value, filterTextOf(sheet, row, filter.column, cell, engine, storage));
        }
        if (fails) failing.insert(failing.end(), row);
    }
    return failing;
}

std::vector<std::string> distinctColumnValues(const model::Sheet& sheet, int columnOffset,
                                              const formula::Engine* engine) {
    std::vector<std::string> values;
    const std::optional<DataRows> rows = dataRowsOf(sheet);
    if (!rows || columnOffset < 0) return values;
    const std::int64_t column64 = rows->firstColumn + columnOffset;
    if (column64 < 1 || column64 > model::kMaxColumns) return values;
    const auto column = static_cast<int>(column64);
    // The set views the listed texts, which never move: the list is reserved up front.
    values.reserve(kMaxDistinctValues);
    std::unordered_set<std::string_view> seen;
    std::string storage;
    ColumnCursor cursor(sheet, column, rows->rows);
    for (int row = rows->rows.first; row <= rows->rows.last && values.size() < kMaxDistinctValues; ++row) {
        const std::string_view text = filterTextOf(sheet, row, column, cursor.at(row), engine, storage);
        if (seen.count(text)) continue;
        seen.insert(values.emplace_back(text));
    }
    sortFilterValues(values);
    return values;
}

}  // namespace lumicel::edit
