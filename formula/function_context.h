#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "formula/name_definition.h"
#include "formula/value.h"
#include "model/cell.h"
#include "model/cell_address.h"

// The one interface through which evaluation reads the workbook. An empty
// sheet name means the sheet of the cell being evaluated; anything out of
// reach answers #REF! rather than failing.
namespace lumicel::formula {

class FunctionRegistry;

// The rectangle of a range request; whole columns clip their rows, whole
// rows their columns, to the sheet's used range.
enum class ColumnAggregate { Sum, Count, Average, Max, Min };

struct RangeArea {
    model::CellRange range;
    bool wholeColumns = false;
    bool wholeRows = false;
};

// Thrown by a read that must wait until the recalculation has computed the
// cells it reads; the evaluation is tried again once they are.
struct PendingRead {};

class FunctionContext {
public:
    virtual ~FunctionContext() = default;

    // Nonzero while INDIRECT or OFFSET runs: their reads are not in the
    // dependency graph, so the cells they reach may not be computed yet.
    std::uint32_t dynamicReads = 0;

    virtual std::optional<model::CellAddress> currentCell() const = 0;
    virtual std::string currentSheetName() const = 0;
    virtual std::vector<std::string> sheetNames() const = 0;
    virtual Value cellValue(std::string_view sheet, std::int32_t row, std::int32_t col) const = 0;
    virtual Value rangeValue(std::string_view sheet, const RangeArea& area) const = 0;
    virtual std::optional<std::string> cellFormula(std::string_view sheet, std::int32_t row,
                                                   std::int32_t col) const = 0;
    virtual bool isRowHidden(std::string_view sheet, std::int32_t row) const = 0;
    virtual std::optional<Value> evaluateName(std::string_view name);
    virtual const FunctionRegistry& functions() const;
    virtual std::function<core::LocalTime()> clock() const;
    virtual double random();
    // The definition a name stands for, so that a name for one cell can be
    // passed on as that cell's reference.
    virtual std::optional<NameDefinition> resolveName(std::string_view name) const;
    // The value SUM, COUNT, AVERAGE, MAX or MIN would give for this range
    // alone, when the context can answer without reading its cells.
    virtual std::optional<Value> columnAggregate(ColumnAggregate kind, std::string_view sheet, const RangeArea& area);
    // The value COUNTIF would give for this range and criterion, when the
    // context can answer without reading the range's cells.
    virtual std::optional<Value> columnCriterionCount(std::string_view sheet, const RangeArea& area,
                                                      const Value& criterion);

protected:
    FunctionContext() = default;
    FunctionContext(const FunctionContext&) = default;
    FunctionContext& operator=(const FunctionContext&) = default;

private:
    std::optional<std::mt19937_64> randomEngine;
};

// The formula value of a stored cell; null is a blank.
Value valueFromCell(const model::Cell* cell);

// 1-based position among the context's sheets, ignoring letter case.
std::optional<std::size_t> sheetNumber(const FunctionContext& context, std::string_view name);
std::size_t currentSheetNumber(const FunctionContext& context);

}  // namespace lumicel::formula
