/*
 * Answers aggregates and equality counts over rows firstRow..lastRow of a column from stored
 * prefixes, so a request reads just the rows not covered yet. Each entry of columns belongs to one
 * sheet, column and first row, and holds two independent stores: the running numbers, grown by
 * extend for aggregate, and the value positions, grown by extendPositions for countMatching.
 * cellChanged must hear of each edit to a covered cell before the next request, since stored rows
 * are not read again. It cuts both stores back to the row above the edit, and the next request
 * fills them again from there.
 */
#include "formula/column_prefixes.h"

#include <algorithm>

#include "formula/function_context.h"
#include "formula/functions/function_arguments.h"
#include "model/sheet.h"

namespace lumicel::formula {

std::size_t ColumnPrefixes::find(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        if (column.sheet == &sheet && column.col == col && column.firstRow == firstRow) return i;
    }
    return columns.size();
}

// The old size is also the index of the entry just added, so one return serves both cases.
// push_back may move the entries, so a Column reference taken earlier must not be used after this
// call. The limit is not checked here; hasRoomFor tests it, and accepts a column already stored
// even when the table is full.
std::size_t ColumnPrefixes::findOrAdd(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow) {
    const std::size_t found = find(sheet, col, firstRow);
    if (found == columns.size()) {
        columns.push_back(Column{&sheet, col, firstRow, {}, {}, {}, {}, std::nullopt, ErrorCode::Value, nullptr, 0});
    }
    return found;
}

bool ColumnPrefixes::hasRoomFor(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow) const {
    return columns.size() < kMaxColumns || find(sheet, col, firstRow) < columns.size();
}

// Continues after the last stored row: with firstRow 1 and three sums stored, a request up to row
// 5 reads rows 4 and 5. A request ending inside the stored rows reads nothing. The four vectors
// grow together, one entry per row even for cells without a number, so that row - firstRow indexes
// them all.
void ColumnPrefixes::extend(Column& column, std::int32_t lastRow) {
    const auto wanted = static_cast<std::size_t>(lastRow - column.firstRow + 1);
    column.sums.reserve(wanted);
    for (auto row = static_cast<std::int32_t>(column.firstRow + column.sums.size()); row <= lastRow; ++row) {
        const Value value = valueFromCell(column.sheet->findCell(row, column.col));
        const bool empty = column.sums.empty();
        double sum = empty ? 0 : column.sums.back();
        std::uint32_t count = empty ? 0 : column.counts.back();
        double largest = empty ? 0 : column.largest.back();
        double smallest = empty ? 0 : column.smallest.back();
        if (const auto* number = std::get_if<double>(&value)) {
            // The same additions, in the same order, as the handlers make.
            sum += *number;
            // The 0 stored before any number is a placeholder, and count == 0 keeps it out of the
            // comparison: a first number of -5 becomes the largest, not 0.
            largest = count == 0 || *number > largest ? *number : largest;
            smallest = count == 0 || *number < smallest ? *number : smallest;
            ++count;
        } else if (const auto* error = std::get_if<ErrorCode>(&value); error && !column.errorRow) {
            column.errorRow = row;
            column.error = *error;
        }
        column.sums.push_back(sum);
        column.counts.push_back(count);
        column.largest.push_back(largest);
        column.smallest.push_back(smallest);
    }
}

Value ColumnPrefixes::aggregate(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow,
                                std::int32_t lastRow, ColumnAggregate kind) {
    Column* column = &columns[findOrAdd(sheet, col, firstRow)];
    extend(*column, lastRow);
    const auto at = static_cast<std::size_t>(lastRow - firstRow);
    const std::uint32_t count = column->counts[at];
    // Count comes before the error check because an error cell does not spoil it; the other kinds
    // return the error.
    if (kind == ColumnAggregate::Count) return static_cast<double>(count);
    // An error below lastRow does not matter: with one in row 7, a sum down to row 5 is still a
    // number.
    if (column->errorRow && *column->errorRow <= lastRow) return column->error;
    switch (kind) {
        case ColumnAggregate::Sum: return normalizedResult(column->sums[at]);
        case ColumnAggregate::Average:
            if (count == 0) return ErrorCode::Div0;
            return normalizedResult(column->sums[at] / static_cast<double>(count));
        case ColumnAggregate::Max: return count == 0 ? 0.0 : positiveZero(column->largest[at]);
        case ColumnAggregate::Min: return count == 0 ? 0.0 : positiveZero(column->smallest[at]);
        case ColumnAggregate::Count: break;
    }
    return static_cast<double>(count);
}

// positionsEnd is the first row not yet added, and positions are stored as offsets from firstRow.
void ColumnPrefixes::extendPositions(Column& column, std::int32_t lastRow) {
    if (!column.positions) {
        column.positions = std::make_unique<ValuePositions>();
        column.positionsEnd = column.firstRow;
    }
    for (; column.positionsEnd <= lastRow; ++column.positionsEnd) {
        const Value value = valueFromCell(column.sheet->findCell(column.positionsEnd, column.col));
        column.positions->add(static_cast<std::uint32_t>(column.positionsEnd - column.firstRow), value);
    }
}

std::optional<std::uint64_t> ColumnPrefixes::countMatching(const model::Sheet& sheet, std::int32_t col,
                                                           std::int32_t firstRow, std::int32_t lastRow,
                                                           const ParsedCriterion& criterion) {
    // Asked before findOrAdd, so a criterion that cannot be answered takes up no entry.
    if (!ValuePositions::answers(criterion)) return std::nullopt;
    Column& column = columns[findOrAdd(sheet, col, firstRow)];
    extendPositions(column, lastRow);
    const auto groups = column.positions->matching(criterion);
    // The bound is exclusive: rows 1 to 9 have offsets 0 to 8, and 9 is passed.
    return ValuePositions::countBefore(*groups, static_cast<std::uint32_t>(lastRow - firstRow + 1));
}

void ColumnPrefixes::cellChanged(const model::Sheet* sheet, std::int32_t row, std::int32_t col) {
    for (Column& column : columns) {
        if (column.sheet != sheet || column.col != col || row < column.firstRow) continue;
        // The positions may reach further down than the sums, or less far, so they are cut on
        // their own, before the check that skips columns whose sums end above the row.
        if (column.positions && row < column.positionsEnd) {
            column.positions->truncate(static_cast<std::uint32_t>(row - column.firstRow));
            column.positionsEnd = row;
        }
        // Entries above the changed row stay valid: with firstRow 1 and a change in row 4, the
        // three for rows 1 to 3 are kept.
        const auto keep = static_cast<std::size_t>(row - column.firstRow);
        if (keep >= column.sums.size()) continue;
        column.sums.resize(keep);
        column.counts.resize(keep);
        column.largest.resize(keep);
        column.smallest.resize(keep);
        // extend records an error just while errorRow is empty, so one at or below the cut must be
        // forgotten for the rows to be searched again. One above the cut is still the first.
        if (column.errorRow && *column.errorRow >= row) column.errorRow.reset();
    }
}

}  // namespace lumicel::formula
