#pragma once

// The function context of a formula in a workbook cell: how it reads cells,
// ranges, names and sheets, with the engine's caches and its check for cells
// not yet computed plugged in while a recalculation runs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/function_context.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::formula {

class ColumnPrefixes;
class RangeCache;

// The cells a recalculation has yet to compute. A read through INDIRECT or
// OFFSET that meets one of them throws PendingRead after noting them.
class PendingCells {
public:
    virtual void beforeDynamicRead(const model::Sheet& sheet, const model::CellRange& cells) = 0;

protected:
    ~PendingCells() = default;
};

// The evaluation context of one cell of a workbook.
class WorkbookContext : public FunctionContext {
public:
    WorkbookContext(const model::Workbook* workbook, const model::Sheet* sheet, std::int32_t row,
                    std::int32_t col);

    std::optional<model::CellAddress> currentCell() const override;
    std::string currentSheetName() const override;
    std::vector<std::string> sheetNames() const override;
    Value cellValue(std::string_view sheet, std::int32_t row, std::int32_t col) const override;
    Value rangeValue(std::string_view sheet, const RangeArea& area) const override;
    std::optional<std::string> cellFormula(std::string_view sheet, std::int32_t row,
                                           std::int32_t col) const override;
    bool isRowHidden(std::string_view sheet, std::int32_t row) const override;
    std::optional<Value> evaluateName(std::string_view name) override;
    const FunctionRegistry& functions() const override;
    std::function<core::LocalTime()> clock() const override;
    double random() override;
    std::optional<NameDefinition> resolveName(std::string_view name) const override;
    std::optional<Value> columnAggregate(ColumnAggregate kind, std::string_view sheet, const RangeArea& area) override;
    std::optional<Value> columnCriterionCount(std::string_view sheet, const RangeArea& area,
                                              const Value& criterion) override;

    const model::Workbook* workbook;
    const model::Sheet* sheet;
    std::int32_t row;
    std::int32_t col;
    std::function<core::LocalTime()> clockHook;
    std::function<double()> randomHook;
    NameEvaluationState names;
    // Optional: the registry to call instead of the shared one.
    const FunctionRegistry* registry = nullptr;
    // Optional: whole-column, whole-row and large ranges kept by the engine.
    RangeCache* rangeCache = nullptr;
    // Optional: set by the engine while it recalculates.
    PendingCells* pending = nullptr;
    ColumnPrefixes* prefixes = nullptr;

private:
    struct PrefixedColumn {
        const model::Sheet* sheet;
        model::CellRange rows;
    };

    const model::Sheet* resolveSheet(std::string_view name) const;
    // The one column, from a fixed first row, that the prefixes can answer for.
    std::optional<PrefixedColumn> prefixedColumn(std::string_view sheet, const RangeArea& area) const;
};

}  // namespace lumicel::formula
