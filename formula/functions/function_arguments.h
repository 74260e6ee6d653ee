#pragma once

#include <cstdint>
#include <vector>

#include "formula/value.h"

// How the handlers of the function groups read their arguments.
namespace lumicel::formula {

// The argument at the index, or the shared omitted value past the end.
const Value& argumentAt(const Value* args, std::uint64_t count, std::uint64_t index);

// The argument as a number; missing and omitted ones count as 0.
double numberArgument(const Value* args, std::uint64_t count, std::uint64_t index);

// The argument as a number; missing and omitted ones take the fallback.
double numberArgumentOr(const Value* args, std::uint64_t count, std::uint64_t index, double fallback);

// The numbers of the arguments as aggregates collect them; an error is thrown.
std::vector<double> aggregateNumbersOrThrow(const Value* args, std::uint64_t count);

// The numbers of the arguments as aggregates collect them; an error, or no
// number at all (#VALUE!), is thrown.
std::vector<double> collectNumbersOrThrow(const Value* args, std::uint64_t count);

// A zero of either sign as +0.
inline double positiveZero(double x) { return x == 0 ? 0.0 : x; }

// An aggregate's result: 15 significant digits, zero as +0.
Value normalizedResult(double x);

bool isBlankOrOmitted(const Value& value);

}  // namespace lumicel::formula
