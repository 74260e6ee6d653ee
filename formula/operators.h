#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "formula/node.h"
#include "formula/value.h"

// What the formula operators compute, and the operand conversions under them.
namespace lumicel::formula {

template <typename T>
using OrError = std::variant<T, ErrorCode>;

Value applyBinaryOperator(BinaryOp op, const Value& left, const Value& right);

// -1, 0 or 1: numbers < texts < booleans, errors and ranges; texts ignore case.
int compareValues(const Value& left, const Value& right);

OrError<double> operandToNumber(const Value& value);
OrError<std::string> operandToText(const Value& value);
// Decimal comma, at most 15 significant digits, exponent as 1E-7 or 1E+21.
std::string numberToOperandText(double x);

// A whole text in the Spanish convention: "." groups thousands, "," is the decimal mark.
std::optional<double> parseSpanishNumber(std::string_view text);

// Without the 25 blank code points at either end.
std::u32string trimSpaces(std::u32string_view text);
bool isBlankCodePoint(char32_t c);

}  // namespace lumicel::formula
