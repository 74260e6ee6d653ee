/*
 * Implements the worksheet functions that report on a value's kind, on formulas and on sheets.
 * Functions about kinds read their argument through unwrapped, so a one-cell range counts as its
 * cell and a larger one stays a range. ISFORMULA, SHEET and SHEETS read the raw argument instead,
 * because they need the reference and not the cell's content. Errors are ordinary data for the
 * kind tests, while other functions return them or throw them as ErrorSignal. The functions here
 * keep no state, and registerInformationFunctions binds them to their names and argument limits.
 */
#include <cmath>
#include <string>
#include <variant>

#include "formula/argument_conversion.h"
#include "formula/error_signal.h"
#include "formula/function_context.h"
#include "formula/function_registry.h"
#include "formula/functions/cell_function.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

// The first argument, a one-by-one range standing for its cell.
const Value& unwrapped(const Value* args, std::uint64_t count) {
    // Index 0 is read even when the call has no arguments; the result is then Omitted, which the
    // callers treat as a value of its own.
    const Value& arg = argumentAt(args, count, 0);
    if (const auto* range = std::get_if<Range>(&arg); range && range->isOneCell()) {
        // Returns a reference into the arguments, so it may not be kept beyond their lifetime.
        return range->cells().front();
    }
    return arg;
}

template <typename T>
bool holds(const Value& value) {
    return std::holds_alternative<T>(value);
}

bool isError(const Value& v) { return holds<ErrorCode>(v); }
// The kind is tested first because std::get throws on a value that is not an error.
bool isNotAvailable(const Value& v) { return isError(v) && std::get<ErrorCode>(v) == ErrorCode::NA; }

Value isErrorFunction(const Value* a, std::uint64_t n, FunctionContext&) { return isError(unwrapped(a, n)); }
// True for errors other than #N/A, which ISNA covers; ISERROR covers both.
Value isErrFunction(const Value* a, std::uint64_t n, FunctionContext&) {
    const Value& v = unwrapped(a, n);
    return isError(v) && !isNotAvailable(v);
}
Value isNaFunction(const Value* a, std::uint64_t n, FunctionContext&) { return isNotAvailable(unwrapped(a, n)); }
// An omitted argument counts as blank, but an empty text does not.
Value isBlankFunction(const Value* a, std::uint64_t n, FunctionContext&) { return isBlankOrOmitted(unwrapped(a, n)); }
Value isNumberFunction(const Value* a, std::uint64_t n, FunctionContext&) { return holds<double>(unwrapped(a, n)); }
Value isTextFunction(const Value* a, std::uint64_t n, FunctionContext&) { return holds<std::string>(unwrapped(a, n)); }
Value isLogicalFunction(const Value* a, std::uint64_t n, FunctionContext&) { return holds<bool>(unwrapped(a, n)); }

// The remainder of the whole part by 2, with the number's sign.
double parity(const Value* args, std::uint64_t count) {
    const Value& v = unwrapped(args, count);
    // The error is passed on unchanged, and booleans are refused before the conversion to a
    // number. Text that reads as a number is accepted, so "4" is even.
    if (const auto* error = std::get_if<ErrorCode>(&v)) throw ErrorSignal(*error);
    if (holds<bool>(v)) throw ErrorSignal(ErrorCode::Value);
    // Truncation comes first, so 2.9 becomes 2 and gives 0, while -3 gives -1.
    return std::fmod(std::trunc(toNumberOrThrow(v)), 2.0);
}

Value isEven(const Value* args, std::uint64_t count, FunctionContext&) { return parity(args, count) == 0; }
// The absolute value is needed because the remainder of a negative odd number is -1.
Value isOdd(const Value* args, std::uint64_t count, FunctionContext&) { return std::fabs(parity(args, count)) == 1; }

// An error is classified as 16 and not passed on. A range reaches 64 only when it has more than
// one cell, and the final 1 covers numbers, blanks and an omitted argument.
Value typeFunction(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value& v = unwrapped(args, count);
    if (holds<std::string>(v)) return 2.0;
    if (holds<bool>(v)) return 4.0;
    if (holds<ErrorCode>(v)) return 16.0;
    if (holds<Range>(v)) return 64.0;
    return 1.0;
}

Value nFunction(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value& v = unwrapped(args, count);
    // Numbers and errors come back unchanged. Text gives 0 even when it looks like a number, and
    // so does a range of several cells.
    if (holds<double>(v) || holds<ErrorCode>(v)) return v;
    if (const auto* flag = std::get_if<bool>(&v)) return *flag ? 1.0 : 0.0;
    return 0.0;
}

Value notAvailable(const Value*, std::uint64_t, FunctionContext&) { return ErrorCode::NA; }

Value errorType(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto* error = std::get_if<ErrorCode>(&unwrapped(args, count));
    if (!error) return ErrorCode::NA;
    // A number of 0 means that the error has none, as with a circular reference, and the answer is
    // then #N/A, the same as for a value that is not an error.
    const int number = errorTypeNumber(*error);
    if (number == 0) return ErrorCode::NA;
    return static_cast<double>(number);
}

Value isFormula(const Value* args, std::uint64_t count, FunctionContext& context) {
    // Read without unwrapping: the cell's value would no longer tell where the cell is.
    const Value& arg = argumentAt(args, count, 0);
    if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
    const auto* range = std::get_if<Range>(&arg);
    if (!range) return ErrorCode::Value;
    // A range is judged by its top left cell alone, so A1:A2 is true when A1 holds a formula,
    // whatever A2 holds.
    const auto formula = context.cellFormula(range->sheet.value_or(""), range->originRow, range->originCol);
    return formula.has_value() && !formula->empty();
}

// A name that matches no sheet gives #N/A, not an error about the argument's type.
Value sheetPosition(const FunctionContext& context, std::string_view name) {
    const auto number = sheetNumber(context, name);
    if (!number) return ErrorCode::NA;
    return static_cast<double>(*number);
}

Value currentSheetPosition(const FunctionContext& context) {
    const std::string name = context.currentSheetName();
    // With no current name or no list of sheets to search, the formula counts as standing on the
    // first sheet.
    if (name.empty() || context.sheetNames().empty()) return 1.0;
    return sheetPosition(context, name);
}

// A text argument is taken as a sheet name, but a reference is answered from its own sheet, even
// if its cell holds the name of another one. An array constant names no sheet and so gives the
// sheet of the formula.
Value sheet(const Value* args, std::uint64_t count, FunctionContext& context) {
    const Value& arg = argumentAt(args, count, 0);
    if (holds<Omitted>(arg)) return currentSheetPosition(context);
    if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
    if (const auto* range = std::get_if<Range>(&arg)) {
        if (range->sheet && !range->sheet->empty()) return sheetPosition(context, *range->sheet);
        return currentSheetPosition(context);
    }
    if (const auto* name = std::get_if<std::string>(&arg)) return sheetPosition(context, *name);
    return ErrorCode::Value;
}

Value sheets(const Value* args, std::uint64_t count, FunctionContext& context) {
    const Value& arg = argumentAt(args, count, 0);
    if (holds<Omitted>(arg)) {
        const auto names = context.sheetNames();
        // At least 1, even when the context lists no sheets.
        return names.empty() ? 1.0 : static_cast<double>(names.size());
    }
    if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
    // A range lies on one sheet, whatever its size.
    if (holds<Range>(arg)) return 1.0;
    return ErrorCode::Value;
}

}  // namespace

// The two numbers are the least and the greatest argument count. Each alias refers to the English
// name of a function registered above it, so a renamed function needs its alias changed too.
void registerInformationFunctions(FunctionRegistry& registry) {
    registry.registerFunction("ISERROR", 1, 1, isErrorFunction);
    registry.registerFunction("ISERR", 1, 1, isErrFunction);
    registry.registerFunction("ISNA", 1, 1, isNaFunction);
    registry.registerFunction("ISBLANK", 1, 1, isBlankFunction);
    registry.registerFunction("ISNUMBER", 1, 1, isNumberFunction);
    registry.registerFunction("ISTEXT", 1, 1, isTextFunction);
    registry.registerFunction("ISLOGICAL", 1, 1, isLogicalFunction);
    registry.registerFunction("ISEVEN", 1, 1, isEven);
    registry.registerFunction("ISODD", 1, 1, isOdd);
    registry.registerFunction("TYPE", 1, 1, typeFunction);
    registry.registerFunction("N", 1, 1, nFunction);
    registry.registerFunction("NA", 0, 0, notAvailable);
    registry.registerFunction("ERROR.TYPE", 1, 1, errorType);
    registry.registerFunction("CELL", 1, 2, cellInformation);
    registry.registerFunction("ISFORMULA", 1, 1, isFormula);
    registry.registerFunction("SHEET", 0, 1, sheet);
    registry.registerFunction("SHEETS", 0, 1, sheets);
    registry.registerAlias("ESFORMULA", "ISFORMULA");
    registry.registerAlias("HOJA", "SHEET");
    registry.registerAlias("HOJAS", "SHEETS");
    registry.registerAlias("ESERR", "ISERR");
    registry.registerAlias("ES.PAR", "ISEVEN");
    registry.registerAlias("ES.IMPAR", "ISODD");
    registry.registerAlias("NOD", "NA");
    registry.registerAlias("TIPO.DE.ERROR", "ERROR.TYPE");
}

}  // namespace lumicel::formula
