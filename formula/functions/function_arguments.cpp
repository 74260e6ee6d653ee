/*
 * Gives function handlers one way to read arguments by index, with anything past the end treated
 * as omitted. Errors from converting or collecting numbers leave as exceptions, so callers work
 * with plain numbers.
 */
#include "formula/functions/function_arguments.h"

#include <utility>
#include <variant>

#include "formula/argument_conversion.h"
#include "formula/error_signal.h"

namespace lumicel::formula {

const Value& argumentAt(const Value* args, std::uint64_t count, std::uint64_t index) {
    return index < count ? args[index] : omittedArgument();
}

double numberArgument(const Value* args, std::uint64_t count, std::uint64_t index) {
    return toNumberOrThrow(argumentAt(args, count, index));
}

double numberArgumentOr(const Value* args, std::uint64_t count, std::uint64_t index, double fallback) {
    const Value& arg = argumentAt(args, count, index);
    // A blank value is not Omitted and goes on to the conversion instead of taking the fallback.
    if (std::holds_alternative<Omitted>(arg)) return fallback;
    return toNumberOrThrow(arg);
}

std::vector<double> aggregateNumbersOrThrow(const Value* args, std::uint64_t count) {
    auto collected = collectNumbers(args, count);
    if (const auto* error = std::get_if<ErrorCode>(&collected)) throw ErrorSignal(*error);
    // get yields a reference into the local variant; without the move the vector would be copied.
    return std::move(std::get<std::vector<double>>(collected));
}

std::vector<double> collectNumbersOrThrow(const Value* args, std::uint64_t count) {
    std::vector<double> numbers = aggregateNumbersOrThrow(args, count);
    if (numbers.empty()) throw ErrorSignal(ErrorCode::Value);
    return numbers;
}

// Zero is handled last so that a -0 coming out of the rounding is caught too.
Value normalizedResult(double x) { return positiveZero(normalizeTo15Digits(x)); }

bool isBlankOrOmitted(const Value& value) {
    return std::holds_alternative<Blank>(value) || std::holds_alternative<Omitted>(value);
}

}  // namespace lumicel::formula
