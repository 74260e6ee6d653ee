#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formula/value.h"

// How function arguments read as numbers, texts and booleans: the
// spreadsheet's coercion rules. Plain forms return an error code beside the
// result; OrThrow forms throw ErrorSignal instead.
namespace lumicel::formula {

template <typename T>
using Converted = std::variant<T, ErrorCode>;

// The one shared omitted-argument value.
const Value& omittedArgument();

Converted<Value> toScalar(const Value& value);
Converted<double> toNumber(const Value& value);
Converted<std::string> toText(const Value& value);
Converted<bool> toBoolean(const Value& value);

Value valueOrThrow(Converted<Value>&& converted);
double toNumberOrThrow(const Value& value);
std::string toTextOrThrow(const Value& value);
bool toBooleanOrThrow(const Value& value);

// Spanish number text; a point that cannot group thousands is a decimal point.
std::optional<double> parseNumber(std::string_view text);
// Decimal comma, 15 significant digits, exponent padded to two digits (1E-07).
std::string numberToText(double x);
double normalizeTo15Digits(double x);
// Half away from zero.
double roundToDigits(double x, double digits);

// The argument, or the default itself when it is missing or omitted.
const Value& argOrDefault(const Value* args, std::size_t count, std::size_t index, const Value& fallback);
std::vector<Value> flattenValues(const Value& value);
std::optional<ErrorCode> firstError(const Value* args, std::size_t count);
// The numbers of aggregate functions: texts and booleans count only as direct arguments.
Converted<std::vector<double>> collectNumbers(const Value* args, std::size_t count);

}  // namespace lumicel::formula
