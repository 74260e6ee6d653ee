#pragma once

#include <cstdint>
#include <string_view>

#include "formula/function_context.h"
#include "formula/node.h"
#include "formula/reference_shift.h"
#include "formula/value.h"

// The tree evaluator: strict left-to-right evaluation through a context.
namespace lumicel::formula {

// Evaluations running on this thread; at 256 the next one gives #VALUE!.
extern thread_local std::int32_t evaluationDepth;
inline constexpr std::int32_t kMaxEvaluationDepth = 256;

Value evaluateNode(const Node& node, FunctionContext& context);
// The root's value reduced for storing: a one-cell range becomes its cell, -0 becomes 0.
Value evaluateFormula(const Node& root, FunctionContext& context);
// The same for a tree parsed for another cell: relative references move by the shift.
Value evaluateFormula(const Node& root, FunctionContext& context, ReferenceShift shift);

// Whether a function receives single-cell references as 1x1 ranges.
bool takesReferenceArguments(std::string_view name);

}  // namespace lumicel::formula
