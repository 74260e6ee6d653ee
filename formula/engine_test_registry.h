/*
 * Supplies a small function registry for tests that evaluate formulas. The handlers share one
 * signature: the evaluated arguments, their count, and the context for what concerns cells,
 * formulas or the clock. testRegistry ties them to names and argument limits, and the handlers
 * that read args[0] unchecked rely on the minimum given there.
 */
#pragma once

// A handful of functions for testing evaluation before the function library
// exists; the real handlers replace none of these.

#include <cmath>

#include "formula/argument_conversion.h"
#include "formula/criteria.h"
#include "formula/function_context.h"
#include "formula/function_registry.h"

namespace lumicel::formula::testing {

inline Value testSum(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto numbers = collectNumbers(args, count);
    if (const auto* e = std::get_if<ErrorCode>(&numbers)) return *e;
    double total = 0;
    for (const double d : std::get<std::vector<double>>(numbers)) total += d;
    return normalizeTo15Digits(total);
}

// Both branches arrive already evaluated; only the chosen one is returned, so an error in the
// other does not show. IF(TRUE) gives TRUE and IF(FALSE;5) gives FALSE.
inline Value testIf(const Value* args, std::uint64_t count, FunctionContext&) {
    const bool condition = toBooleanOrThrow(args[0]);
    if (condition) return count > 1 ? args[1] : Value{true};
    return count > 2 ? args[2] : Value{false};
}

inline Value testRow(const Value* args, std::uint64_t count, FunctionContext& context) {
    if (count == 0) return static_cast<double>(context.currentCell()->row);
    // Works only because the evaluator passes a cell reference as a 1x1 range; a plain value has
    // no position and gives #VALUE!.
    const auto* range = std::get_if<Range>(&args[0]);
    if (!range) return ErrorCode::Value;
    return static_cast<double>(range->originRow);
}

inline Value testIsFormula(const Value* args, std::uint64_t, FunctionContext& context) {
    const auto* range = std::get_if<Range>(&args[0]);
    if (!range || !range->sheet) return ErrorCode::Value;
    return context.cellFormula(*range->sheet, range->originRow, range->originCol).has_value();
}

inline Value testNow(const Value*, std::uint64_t, FunctionContext& context) {
    return static_cast<double>(context.clock()().day);
}

// Pairs of (range, criterion); the ranges must share one shape.
inline Value testCountIfs(const Value* args, std::uint64_t count, FunctionContext&) {
    if (count < 2 || count % 2 != 0) return ErrorCode::Value;
    const auto* first = std::get_if<Range>(&args[0]);
    if (!first) return ErrorCode::Value;
    std::vector<ParsedCriterion> criteria;
    for (std::uint64_t i = 0; i < count; i += 2) {
        const auto* range = std::get_if<Range>(&args[i]);
        // Equal shapes let one cell index serve all the ranges below; 2x3 against 3x2 is refused
        // although both hold six cells.
        if (!range || range->rows != first->rows || range->cols != first->cols) return ErrorCode::Value;
        criteria.push_back(parseCriterion(args[i + 1]));
    }
    double matches = 0;
    for (std::size_t cell = 0; cell < first->cells().size(); ++cell) {
        bool all = true;
        for (std::uint64_t i = 0; i < count && all; i += 2) {
            // Arguments 0 and 1 use criterion 0, arguments 2 and 3 criterion 1; the first pair
            // that fails ends the cell.
            all = matchesParsedCriterion(std::get<Range>(args[i]).cells()[cell], criteria[i / 2]);
        }
        if (all) matches += 1;
    }
    return matches;
}

inline const FunctionRegistry& testRegistry() {
    // Built on the first call and shared by later ones.
    static const FunctionRegistry registry = [] {
        FunctionRegistry r;
        r.registerFunction("SUM", 1, -1, testSum);
        r.registerFunction("IF", 1, 3, testIf);
        r.registerFunction("ROW", 0, 1, testRow);
        r.registerFunction("ISFORMULA", 1, 1, testIsFormula);
        r.registerFunction("NOW", 0, 0, testNow, true);
        r.registerFunction("COUNTIFS", 2, -1, testCountIfs);
        // The same handler, held to exactly one pair.
        r.registerFunction("COUNTIF", 2, 2, testCountIfs);
        r.registerAlias("ESFORMULA", "ISFORMULA");
        return r;
    }();
    return registry;
}

}  // namespace lumicel::formula::testing
