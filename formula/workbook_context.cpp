#include "formula/workbook_context.h"

#include <algorithm>

#include "formula/defined_names.h"
#include "formula/function_registry.h"
#include "formula/range_cache.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

bool insideSheet(std::int32_t row, std::int32_t col) {
    return row >= 1 && row <= model::kMaxRows && col >= 1 && col <= model::kMaxColumns;
}

// The rectangle normalised and, where it reaches the sheet's edge, clipped
// to the used range.
model::CellRange clipToUsedRange(const model::Sheet& sheet, const RangeArea& area) {
    model::CellRange r = area.range.normalized();
    const bool unboundedRows = r.row2 > model::kMaxRows - 1 || area.wholeColumns;
    const bool unboundedCols = r.col2 > model::kMaxColumns - 1 || area.wholeRows;
    if (!unboundedRows && !unboundedCols) return r;
    const auto used = sheet.usedRange();
    if (unboundedRows) r.row2 = used ? std::max(r.row1, std::min(r.row2, used->row2)) : r.row1;
    if (unboundedCols) r.col2 = used ? std::max(r.col1, std::min(r.col2, used->col2)) : r.col1;
    return r;
}

// A rectangle holding this many times more positions than cells keeps
// only its cells.
constexpr std::uint64_t kSparseRatio = 4;
// Walking every stored cell of the sheet in storage order beats one hash
// probe per position until the sheet holds this many times more cells than
// the rectangle has positions.
constexpr std::uint64_t kWalkRatio = 8;
// Rectangles of at least this many positions are shared through the
// engine's range cache: building them costs more than looking them up.
constexpr std::uint64_t kSharedPositions = 4096;

std::uint64_t positionCount(const model::CellRange& r) {
    const auto rows = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.row2) - r.row1 + 1);
    const auto cols = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.col2) - r.col1 + 1);
    return rows * cols;
}

// Calls visit(offset, cell) for every stored cell inside the rectangle.
template <typename Visit>
void walkStoredCells(const model::Sheet& sheet, const model::CellRange& r, std::uint64_t cols, Visit&& visit) {
    for (const auto& [key, cell] : sheet.cells) {
        if (key.row < r.row1 || key.row > r.row2 || key.col < r.col1 || key.col > r.col2) continue;
        visit(static_cast<std::uint64_t>(key.row - r.row1) * cols + static_cast<std::uint64_t>(key.col - r.col1), cell);
    }
}

Value readRectangle(const model::Sheet& sheet, const model::CellRange& r) {
    const std::uint64_t rows = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.row2) - r.row1 + 1);
    const std::uint64_t cols = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.col2) - r.col1 + 1);
    const std::uint64_t count = positionCount(r);
    if (sheet.cells.size() < count) {
        std::vector<StoredCell> stored;
        walkStoredCells(sheet, r, cols, [&](std::uint64_t offset, const model::Cell& cell) {
            stored.push_back({offset, valueFromCell(&cell)});
        });
        if (stored.size() * kSparseRatio < count) {
            return makeSparseRangeValue(rows, cols, std::move(stored), sheet.name, r.row1, r.col1);
        }
        std::vector<Value> cells(count);
        for (StoredCell& cell : stored) cells[cell.offset] = std::move(cell.value);
        return makeRangeValue(rows, cols, std::move(cells), sheet.name, r.row1, r.col1);
    }
    std::vector<Value> cells(count);
    if (sheet.cells.size() / kWalkRatio < count) {
        walkStoredCells(sheet, r, cols,
                        [&](std::uint64_t offset, const model::Cell& cell) { cells[offset] = valueFromCell(&cell); });
        return makeRangeValue(rows, cols, std::move(cells), sheet.name, r.row1, r.col1);
    }
    std::size_t at = 0;
    for (std::int32_t row = r.row1; row <= r.row2; ++row) {
        for (std::int32_t col = r.col1; col <= r.col2; ++col, ++at) {
            if (const model::Cell* cell = sheet.findCell(row, col)) cells[at] = valueFromCell(cell);
        }
    }
    return makeRangeValue(rows, cols, std::move(cells), sheet.name, r.row1, r.col1);
}

}  // namespace

WorkbookContext::WorkbookContext(const model::Workbook* workbook, const model::Sheet* sheet, std::int32_t row,
                                 std::int32_t col)
    : workbook(workbook), sheet(sheet), row(row), col(col) {}

const model::Sheet* WorkbookContext::resolveSheet(std::string_view name) const {
    if (name.empty()) return sheet;
    return workbook->sheetByName(name);
}

std::optional<model::CellAddress> WorkbookContext::currentCell() const {
    if (row < 1 || col < 1) return std::nullopt;
    return model::CellAddress{row, col, false, false};
}

std::string WorkbookContext::currentSheetName() const { return sheet->name; }

std::vector<std::string> WorkbookContext::sheetNames() const {
    std::vector<std::string> names;
    for (const auto& owned : workbook->ownedSheets) names.push_back(owned->name);
    return names;
}

Value WorkbookContext::cellValue(std::string_view sheetName, std::int32_t r, std::int32_t c) const {
    const model::Sheet* target = resolveSheet(sheetName);
    if (!target || !insideSheet(r, c)) return ErrorCode::Ref;
    return valueFromCell(target->findCell(r, c));
}

Value WorkbookContext::rangeValue(std::string_view sheetName, const RangeArea& area) const {
    const model::Sheet* target = resolveSheet(sheetName);
    if (!target) return ErrorCode::Ref;
    RangeArea key{area.range.normalized(), area.wholeColumns, area.wholeRows};
    const bool whole = key.wholeColumns || key.wholeRows || key.range.row2 > model::kMaxRows - 1 ||
                       key.range.col2 > model::kMaxColumns - 1;
    const bool shared = rangeCache && (whole || positionCount(key.range) >= kSharedPositions);
    if (shared) {
        if (const Value* cached = rangeCache->find(target, key)) return *cached;
    }
    const model::CellRange clipped = clipToUsedRange(*target, area);
    Value result = readRectangle(*target, clipped);
    if (shared) rangeCache->store(target, key, clipped, result);
    return result;
}

std::optional<std::string> WorkbookContext::cellFormula(std::string_view sheetName, std::int32_t r,
                                                        std::int32_t c) const {
    if (r < 1 || r > model::kMaxRows) return std::nullopt;
    const model::Sheet* target = resolveSheet(sheetName);
    if (!target || c < 1 || c > model::kMaxColumns) return std::nullopt;
    const model::Cell* cell = target->findCell(r, c);
    if (!cell || !cell->formula || cell->formula->empty()) return std::nullopt;
    return *cell->formula;
}

bool WorkbookContext::isRowHidden(std::string_view sheetName, std::int32_t r) const {
    const model::Sheet* target = resolveSheet(sheetName);
    return target && target->hiddenRows.contains(r);
}

std::optional<Value> WorkbookContext::evaluateName(std::string_view name) {
    return evaluateDefinedName(names, workbook, sheet, name, *this);
}

const FunctionRegistry& WorkbookContext::functions() const {
    return registry ? *registry : FunctionContext::functions();
}

std::function<core::LocalTime()> WorkbookContext::clock() const {
    return clockHook ? clockHook : FunctionContext::clock();
}

double WorkbookContext::random() { return randomHook ? randomHook() : FunctionContext::random(); }

std::optional<NameDefinition> WorkbookContext::resolveName(std::string_view name) const {
    return resolveDefinedName(workbook, sheet, name);
}

}  // namespace lumicel::formula
