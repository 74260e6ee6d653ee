/*
 * Works on references themselves more than on the values in them: it moves and resizes them,
 * reports their position and size, turns ranges over, and fetches a cell's formula text or a
 * link's display value. Handlers look for a Range among the arguments and use its origin and
 * written extent; the FunctionContext supplies cells at a computed place, the formula's own cell
 * and formula texts. Errors are returned as codes or thrown by the conversion helpers, and nothing
 * here catches the latter. The handlers for ADDRESS and INDIRECT come from reference_text.h and
 * are registered along with the others.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/reference_text.h"
#include "formula/functions/registrars.h"
#include "formula/functions/whole_number.h"
#include "model/cell_address.h"

namespace lumicel::formula {

namespace {

bool isMissing(const Value& value) {
    return std::holds_alternative<Omitted>(value) || std::holds_alternative<Blank>(value);
}

// A height or width: missing, blank or omitted keeps the reference's own.
double extentArgument(const Value* args, std::uint64_t count, std::uint64_t index, std::uint64_t own) {
    const Value& arg = argumentAt(args, count, index);
    // In =DESREF(A1:B2;1;1;;) both sizes are left empty, so the moved area stays two by two.
    if (isMissing(arg)) return static_cast<double>(own);
    return wholeArgument(arg);
}

Value offset(const Value* args, std::uint64_t count, FunctionContext& context) {
    if (count == 0) return ErrorCode::Value;
    // The reference is needed, not its value, so a number, a text such as "A1" or even an error
    // value ends in #VALUE!.
    const auto* reference = std::get_if<Range>(&args[0]);
    if (!reference) return ErrorCode::Value;
    const double rows = truncated(numberArgument(args, count, 1));
    const double cols = truncated(numberArgument(args, count, 2));
    // The written extent is the default, so moving A:A by a column still gives 1048576 rows.
    const double height = extentArgument(args, count, 3, reference->writtenRows);
    const double width = extentArgument(args, count, 4, reference->writtenCols);
    if (height <= 0 || width <= 0) return ErrorCode::Ref;
    // Positions stay doubles until the limits are checked: an offset of 1E+300 is refused below,
    // whereas casting it to a 32-bit integer first would be undefined.
    const double firstRow = reference->originRow + rows;
    const double firstCol = reference->originCol + cols;
    if (firstRow < 1 || firstCol < 1) return ErrorCode::Ref;
    // The last row is inclusive: B2:C3 moved one row down starts at 3 and ends at 3 + 2 - 1 = 4.
    const double lastRow = firstRow + height - 1;
    const double lastCol = firstCol + width - 1;
    if (lastRow > model::kMaxRows || lastCol > model::kMaxColumns) return ErrorCode::Ref;
    const std::string sheet = reference->sheet.value_or(std::string());
    const auto r1 = static_cast<std::int32_t>(firstRow);
    const auto c1 = static_cast<std::int32_t>(firstCol);
    const auto r2 = static_cast<std::int32_t>(lastRow);
    const auto c2 = static_cast<std::int32_t>(lastCol);
    if (r1 == r2 && c1 == c2) return context.cellValue(sheet, r1, c1);
    return context.rangeValue(sheet, RangeArea{{r1, c1, r2, c2}, false, false});
}

// ROW and COLUMN: of the formula's cell, or of a reference's first cell.
Value position(const Value* args, std::uint64_t count, FunctionContext& context, bool rows) {
    const Value& arg = argumentAt(args, count, 0);
    // An argument left out asks for the formula's own cell, which may be absent and then gives
    // #VALUE!.
    if (std::holds_alternative<Omitted>(arg)) {
        const auto cell = context.currentCell();
        if (!cell) return ErrorCode::Value;
        return static_cast<double>(rows ? cell->row : cell->col);
    }
    if (const auto* range = std::get_if<Range>(&arg)) {
        return static_cast<double>(rows ? range->originRow : range->originCol);
    }
    if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
    return ErrorCode::Value;
}

Value row(const Value* args, std::uint64_t count, FunctionContext& context) {
    return position(args, count, context, true);
}
Value column(const Value* args, std::uint64_t count, FunctionContext& context) {
    return position(args, count, context, false);
}

Value extent(const Value* args, std::uint64_t count, bool rows) {
    const Value& arg = argumentAt(args, count, 0);
    if (const auto* range = std::get_if<Range>(&arg)) {
        // The written size counts, so =FILAS(A:A) is 1048576 however few cells are filled.
        return static_cast<double>(rows ? range->writtenRows : range->writtenCols);
    }
    if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
    // A single value, and an argument left out, count as one row and one column.
    return 1.0;
}

Value rowsFunction(const Value* args, std::uint64_t count, FunctionContext&) { return extent(args, count, true); }
Value columnsFunction(const Value* args, std::uint64_t count, FunctionContext&) {
    return extent(args, count, false);
}

Value transpose(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value& arg = argumentAt(args, count, 0);
    const auto* source = std::get_if<Range>(&arg);
    if (!source) return arg;
    std::vector<Value> cells;
    cells.reserve(source->cells().size());
    // Walks the source column by column, which is the row-major order of the result: A1:C2 is
    // pushed as A1, A2, B1, B2, C1, C2 and becomes three rows of two.
    for (std::uint64_t c = 0; c < source->cols; ++c) {
        for (std::uint64_t r = 0; r < source->rows; ++r) cells.push_back(source->at(r, c));
    }
    Range transposed = makeArrayValue(source->cols, source->rows, std::move(cells));
    // The array is built from the source's rows and cols; the written extents are swapped
    // separately so that ROWS and COLUMNS report the turned reference.
    transposed.writtenRows = source->writtenCols;
    transposed.writtenCols = source->writtenRows;
    return transposed;
}

Value hyperlink(const Value* args, std::uint64_t count, FunctionContext&) {
    // The location is converted even when a display value replaces it, so an error in it comes
    // first.
    std::string location = toTextOrThrow(argumentAt(args, count, 0));
    if (count < 2 || std::holds_alternative<Omitted>(args[1])) return location;
    Value name = valueOrThrow(toScalar(args[1]));
    if (const auto* error = std::get_if<ErrorCode>(&name)) return *error;
    // A blank cell as display value shows as empty text.
    if (std::holds_alternative<Blank>(name)) return std::string();
    return name;
}

Value formulaText(const Value* args, std::uint64_t count, FunctionContext& context) {
    const Value& arg = argumentAt(args, count, 0);
    if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
    const auto* range = std::get_if<Range>(&arg);
    // An array constant has no sheet and so no cell whose formula could be read.
    if (!range || !range->sheet) return ErrorCode::NA;
    // A larger range is judged by its first cell: E1:F2 gives the formula of E1.
    auto formula = context.cellFormula(*range->sheet, range->originRow, range->originCol);
    if (!formula || formula->empty()) return ErrorCode::NA;
    return std::move(*formula);
}

}  // namespace

void registerReferenceFunctions(FunctionRegistry& registry) {
    // OFFSET and INDIRECT, which work out at evaluation which cells to read, are the two
    // registered with the extra true.
    registry.registerFunction("OFFSET", 3, 5, offset, true);
    registry.registerFunction("ROW", 0, 1, row);
    registry.registerFunction("COLUMN", 0, 1, column);
    registry.registerFunction("ROWS", 1, 1, rowsFunction);
    registry.registerFunction("COLUMNS", 1, 1, columnsFunction);
    registry.registerFunction("TRANSPOSE", 1, 1, transpose);
    registry.registerFunction("ADDRESS", 2, 5, address);
    registry.registerFunction("INDIRECT", 1, 2, indirect, true);
    registry.registerFunction("HYPERLINK", 1, 2, hyperlink);
    registry.registerFunction("FORMULATEXT", 1, 1, formulaText);
    registry.registerAlias("FORMULATEXTO", "FORMULATEXT");
}

}  // namespace lumicel::formula
