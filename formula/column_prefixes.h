#pragma once

// Running totals read the same column from a fixed first row down to a
// later row each time. One recalculation keeps, per such column and first
// row, the sum, count, largest and smallest number and the first error of
// every prefix, extended as later rows are asked for and cut back when a
// cell inside changes, so each formula is answered at once with the value
// the handler would compute over the cells. Counts of an equality
// criterion (=CONTAR.SI($A$1:A9;A9)) come from the positions of each value.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formula/criteria.h"
#include "formula/function_context.h"
#include "formula/value.h"
#include "formula/value_positions.h"

namespace lumicel::model {
class Sheet;
}

namespace lumicel::formula {

class ColumnPrefixes {
public:
    // The aggregate of the numbers of rows firstRow..lastRow of the column.
    Value aggregate(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow, std::int32_t lastRow,
                    ColumnAggregate kind);
    // How many of those rows match the criterion, or none when it is not
    // one the value positions answer.
    std::optional<std::uint64_t> countMatching(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow,
                                               std::int32_t lastRow, const ParsedCriterion& criterion);
    bool hasRoomFor(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow) const;
    void cellChanged(const model::Sheet* sheet, std::int32_t row, std::int32_t col);

private:
    struct Column {
        const model::Sheet* sheet;
        std::int32_t col;
        std::int32_t firstRow;
        // By row from firstRow: the running values over the numbers so far.
        std::vector<double> sums;
        std::vector<std::uint32_t> counts;
        std::vector<double> largest;
        std::vector<double> smallest;
        std::optional<std::int32_t> errorRow;  // the first error cell's row
        ErrorCode error = ErrorCode::Value;
        // Built on the first criterion count, for rows firstRow..positionsEnd - 1.
        std::unique_ptr<ValuePositions> positions;
        std::int32_t positionsEnd = 0;
    };

    // A recalculation has few running totals; past this the others read cells.
    static constexpr std::size_t kMaxColumns = 64;

    // The column's position, or columns.size() when it has none.
    std::size_t find(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow) const;
    std::size_t findOrAdd(const model::Sheet& sheet, std::int32_t col, std::int32_t firstRow);
    static void extend(Column& column, std::int32_t lastRow);
    static void extendPositions(Column& column, std::int32_t lastRow);

    std::vector<Column> columns;
};

}  // namespace lumicel::formula
