#pragma once

#include "formula/function_registry.h"
#include "formula/node.h"

namespace lumicel::formula {

// Whether this library can evaluate the tree: every function it calls is
// registered, and no reference names a sheet no workbook of ours can hold
// (another workbook's, "[1]Hoja1", or a span of sheets, "Ene:Mar"). Names
// are not followed.
bool isEvaluableFormula(const Node& tree, const FunctionRegistry& functions);

}  // namespace lumicel::formula
