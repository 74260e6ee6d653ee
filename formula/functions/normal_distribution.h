#pragma once

#include <cstdint>

#include "formula/value.h"

// NORM.DIST, NORM.INV and T.TEST, registered with the extra functions.
namespace lumicel::formula {

class FunctionContext;

Value normDist(const Value* args, std::uint64_t count, FunctionContext& context);
Value normInv(const Value* args, std::uint64_t count, FunctionContext& context);
Value tTest(const Value* args, std::uint64_t count, FunctionContext& context);

// Not finite is #NUM!; otherwise 15 significant digits and no negative zero.
Value finishedResult(double x);

}  // namespace lumicel::formula
