#pragma once

#include <cstdint>

#include "formula/value.h"

// CELL: the row, column, absolute address or contents of one cell.
namespace lumicel::formula {

class FunctionContext;

Value cellInformation(const Value* args, std::uint64_t count, FunctionContext& context);

}  // namespace lumicel::formula
