#pragma once

// The recalculation engine of one workbook: parsed formulas, dependency
// graph, volatile cells and clock; it writes computed values into the cells,
// stores user input and gives every cell its display text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "formula/cell_key.h"
#include "formula/dependency_graph.h"
#include "formula/formula_store.h"
#include "formula/function_registry.h"
#include "formula/name_evaluability.h"
#include "model/cell.h"
#include "model/numfmt/format_locale.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::formula {

struct SheetChanges {
    std::string sheetId;
    std::vector<std::string> addresses;
};

struct CellInputResult {
    std::optional<model::Cell> cell;
    std::vector<std::string> changed;
    std::optional<std::string> error;
};

struct CellInputError {
    std::string address;
    std::string message;
};

struct CellInputBatchResult {
    std::vector<std::string> changed;
    std::vector<CellInputError> errors;
};

struct CellDisplay {
    std::string text;
    std::optional<model::numfmt::Rgb> color;
    std::string align = "left";
};

class Engine {
public:
    // The built-in functions: their registry is built only once a formula calls one.
    explicit Engine(model::Workbook& workbook);
    Engine(model::Workbook& workbook, const FunctionRegistry& functions);

    void setClock(std::function<core::LocalTime()> clock);

    void indexAll();
    void indexSheet(std::string_view sheetId);
    void registerFormula(const CellKey& key, Node tree, const model::Sheet& sheet);
    std::vector<SheetRange> collectPrecedents(const Node& tree, const model::Sheet& sheet) const;
    bool isVolatileFormula(const Node& tree, const model::Sheet& sheet) const;
    void forgetCell(const CellKey& key);

    std::vector<SheetChanges> recalculate(const std::vector<CellKey>& changed);
    void evaluateCell(model::Sheet& sheet, const CellKey& key, const model::Cell& cell);
    std::vector<std::string> publishChanges(std::vector<SheetChanges> groups, std::string_view currentSheetId,
                                            std::optional<std::string> extraAddress);
    std::vector<std::string> recalculateAll();
    std::vector<std::string> recalculateCells(std::string_view sheetId, const std::vector<std::string>& addresses);

    std::optional<CachedFormula> cachedFormula(std::string_view sheetId, std::int32_t row, std::int32_t col) const;
    bool isVolatileCell(std::string_view sheetId, std::int32_t row, std::int32_t col) const;
    // Whether the cell keeps the value it was read with: its formula cannot
    // be evaluated here (it does not parse, calls a function outside the
    // library, reads another workbook or uses a name that cannot be
    // evaluated), so recalculation leaves it alone.
    bool keepsStoredValue(std::string_view sheetId, std::int32_t row, std::int32_t col) const;
    // Throws std::invalid_argument for a text that is not an address.
    static model::CellAddress parseAddress(std::string_view text);

    CellInputResult setCellInput(model::Sheet& sheet, std::int32_t row, std::int32_t col, const model::CellValue& input);
    CellInputResult setCellInputAt(model::Sheet& sheet, std::string_view address, const model::CellValue& input);
    CellInputResult clearCellAt(model::Sheet& sheet, std::string_view address);
    CellInputBatchResult setCellInputs(model::Sheet& sheet,
                                       const std::vector<std::pair<std::string, model::CellValue>>& inputs);
    std::optional<std::string> storeInput(model::Sheet& sheet, std::int32_t row, std::int32_t col,
                                          const model::CellValue& input);
    CellDisplay displayText(const model::Sheet& sheet, std::int32_t row, std::int32_t col) const;
    CellDisplay displayTextAt(const model::Sheet& sheet, std::string_view address) const;

private:
    Engine(model::Workbook& workbook, const FunctionRegistry* functions);
    // Registers the formulas of a sheet the engine holds nothing of. `above`
    // holds, by column, the template of the last formula filed there (copies
    // run down columns, so most are recognised without a lookup); it is
    // scratch space shared by the sheets of one indexing, empty between them.
    void registerSheet(const model::Sheet& sheet, std::vector<FormulaTemplate*>& above);
    // Registers the key's cell, which holds the template's formula; the list is scratch space.
    void registerShared(const CellKey& key, FormulaTemplate& shared, const model::Sheet& sheet,
                        std::vector<SheetRange>& precedents);
    // The names a sheet's formulas reach are read once per sheet, on the first that uses one.
    bool isEvaluable(FormulaTemplate& shared, const model::Sheet& sheet, std::optional<NameEvaluability>& names) const;
    const FunctionRegistry& registry() const;

    model::Workbook* workbook;
    const FunctionRegistry* functions;  // null for the built-in registry
    DependencyGraph graph;
    FormulaStore formulaCache;
    std::unordered_set<CellKey, CellKeyHash> volatileCells;
    // Cells indexed with a value and a formula this library cannot evaluate:
    // constants to the recalculation, outside the graph.
    std::unordered_set<CellKey, CellKeyHash> keptCells;
    std::function<core::LocalTime()> clock;
    std::function<double()> random;

    // What the evaluations of one recalculation share.
    struct Recalculation;
    struct ComputedCell {
        model::CellKind kind;
        model::CellValue value;
    };

    // The cells the recalculation reached, by sheet, in the order reached.
    std::vector<SheetCells> recalculateTouched(std::vector<SheetCells> changed);
    std::vector<std::string> publishTouched(std::vector<SheetCells> touched, std::string_view currentSheetId);
    ComputedCell computeCell(Recalculation& run, const model::Sheet& sheet, const CellKey& key,
                             const model::Cell& cell);
    void writeComputed(model::Sheet& sheet, model::Cell& cell, const CellKey& key, ComputedCell computed);
    void computeAt(Recalculation& run, std::uint32_t at);

    // Set while a recalculation runs.
    Recalculation* running = nullptr;
};

struct FormulaPosition {
    model::CellKey position;
    const model::Cell* cell;
};

// The sheet's formula cells, by row, then column.
std::vector<FormulaPosition> formulaPositions(const model::Sheet& sheet);
model::CellPatch makeErrorCellValue(ErrorCode code);
// "null", "true"/"false", the number's shortest text, or the text itself.
std::string cellValueText(const model::CellValue& value);

}  // namespace lumicel::formula
