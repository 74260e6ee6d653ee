#pragma once

#include <cstdint>

#include "formula/value.h"

// The reference functions that write and read reference text.
namespace lumicel::formula {

class FunctionContext;

// ADDRESS(row; column; [absolute kind]; [A1 style]; [sheet text]).
Value address(const Value* args, std::uint64_t count, FunctionContext& context);

// INDIRECT(reference text; [A1 style]).
Value indirect(const Value* args, std::uint64_t count, FunctionContext& context);

}  // namespace lumicel::formula
