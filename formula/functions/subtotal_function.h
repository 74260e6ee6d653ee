#pragma once

#include <cstdint>
#include <string_view>

#include "formula/node.h"
#include "formula/value.h"

// SUBTOTAL: one of eleven aggregates over its arguments, leaving out cells
// that hold subtotals and, for codes 101 to 111, hidden rows.
namespace lumicel::formula {

class FunctionContext;

Value subtotal(const Value* args, std::uint64_t count, FunctionContext& context);

// Whether a cell's formula text calls SUBTOTAL.
bool isSubtotalFormula(std::string_view formula);
bool containsSubtotalCall(const Node& node);

}  // namespace lumicel::formula
