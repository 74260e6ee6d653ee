#include "formula/evaluable_formula.h"

#include <vector>

#include "formula/call_traits.h"
#include "model/sheet_name.h"

namespace lumicel::formula {

namespace {

bool namesNoSheetOfOurs(const core::OptionalText& sheet) {
    return sheet && sheet->find_first_of(model::kForbiddenSheetNameCharacters) != std::string::npos;
}

bool isEvaluableNode(const Node& node, const FunctionRegistry& functions) {
    switch (node.kind) {
        // As the evaluator finds the function, through the traits kept per spelling.
        case NodeKind::Call: return callTraits(functions, node.text()).spec != nullptr;
        case NodeKind::CellRef: return !namesNoSheetOfOurs(node.cell().sheet);
        case NodeKind::RangeRef: return !namesNoSheetOfOurs(node.range().sheet);
        default: return true;
    }
}

}  // namespace

bool isEvaluableFormula(const Node& tree, const FunctionRegistry& functions) {
    thread_local std::vector<const Node*> stack;
    stack.assign(1, &tree);
    while (!stack.empty()) {
        const Node& node = *stack.back();
        stack.pop_back();
        if (!isEvaluableNode(node, functions)) return false;
        for (const Node& child : node.children) stack.push_back(&child);
    }
    return true;
}

}  // namespace lumicel::formula
