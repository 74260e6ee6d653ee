/*
 * Answers questions about a cell: its contents, row, column or absolute address, asked by an
 * English or Spanish keyword. The second argument is first reduced to a position and a value, and
 * the keyword then picks which of them to return.
 */
#include "formula/functions/cell_function.h"

#include <optional>
#include <string>
#include <variant>

#include "core/unicode.h"
#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/functions/function_arguments.h"
#include "model/cell_address.h"

namespace lumicel::formula {

namespace {

struct Position {
    std::int32_t row;
    std::int32_t col;
};

// Empty when the context has no current cell, which callers must check before using a position.
std::optional<Position> currentPosition(const FunctionContext& context) {
    const auto cell = context.currentCell();
    if (!cell) return std::nullopt;
    return Position{cell->row, cell->col};
}

}  // namespace

Value cellInformation(const Value* args, std::uint64_t count, FunctionContext& context) {
    // Lower-cased as code points rather than bytes, so that an accented capital also matches its
    // keyword.
    const std::string keyword =
        core::utf32ToUtf8(core::toLower(core::utf8ToUtf32(toTextOrThrow(argumentAt(args, count, 0)))));
    const Value& reference = argumentAt(args, count, 1);
    std::optional<Position> position;
    Value value;
    if (const auto* range = std::get_if<Range>(&reference)) {
        position = Position{range->originRow, range->originCol};
        // Only the first stored position is looked at: a large range is not
        // copied, and a top-left cell that is not stored is blank.
        range->forEachStored([&](std::uint64_t offset, const Value& cell) {
            // The first stored cell may lie further on in the range; only offset 0 is the top-left
            // one.
            if (offset == 0) value = cell;
            return false;
        });
    } else if (isBlankOrOmitted(reference)) {
        // Without a reference the question is about the formula's own cell, so a missing position
        // is an error at once.
        position = currentPosition(context);
        if (!position) return ErrorCode::Value;
        value = context.cellValue("", position->row, position->col);
    } else {
        // A plain value has no place of its own, so the formula's position stands in. It may be
        // empty, which matters only to the keywords that need it.
        position = currentPosition(context);
        value = reference;
    }

    if (keyword == "contents" || keyword == "contenido") {
        // Blank contents are returned as the number 0.
        if (isBlankOrOmitted(value)) return 0.0;
        return value;
    }
    const bool row = keyword == "row" || keyword == "fila";
    const bool col = keyword == "col" || keyword == "columna";
    const bool address = keyword == "address" || keyword == "direccion" || keyword == "dirección";
    // Tested before the position, so an unknown keyword gives empty text even without a current
    // cell.
    if (!row && !col && !address) return std::string();
    if (!position) return ErrorCode::Value;
    if (row) return static_cast<double>(position->row);
    if (col) return static_cast<double>(position->col);
    // Row 5 and column 3 give $C$5.
    return "$" + model::columnLetters(position->col) + "$" + std::to_string(position->row);
}

}  // namespace lumicel::formula
