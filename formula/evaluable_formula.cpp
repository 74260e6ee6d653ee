/*
 * Judges from a formula's tree whether it can be evaluated, without evaluating anything. A first
 * walk needs only the tree and the registry: an unregistered function settles the matter, while a
 * sheet name in a foreign form is merely noted. Only for such a name does a second walk ask the
 * workbook for a sheet called that.
 */
#include "formula/evaluable_formula.h"

#include <vector>

#include "formula/call_traits.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

// "[1]Hoja1", "C:\datos\[Libro.xlsx]Hoja1" or "Ene:Mar".
bool hasForeignForm(std::string_view sheet) {
    // The closing bracket is sought after the opening one, so "a]b[" does not count as another
    // workbook.
    const std::size_t open = sheet.find('[');
    const bool otherWorkbook = open != std::string_view::npos && sheet.find(']', open) != std::string_view::npos;
    return otherWorkbook || sheet.find(':') != std::string_view::npos;
}

const core::OptionalText* referencedSheet(const Node& node) {
    switch (node.kind) {
        case NodeKind::CellRef: return &node.cell().sheet;
        case NodeKind::RangeRef: return &node.range().sheet;
        default: return nullptr;
    }
}

template <typename Visit>
bool allNodes(const Node& tree, Visit&& visit) {
    // An explicit stack keeps deep trees off the call stack. It is reused per thread and visitor
    // type, so visit must not start the same walk again; assign drops what an early return left
    // behind.
    thread_local std::vector<const Node*> stack;
    stack.assign(1, &tree);
    while (!stack.empty()) {
        const Node& node = *stack.back();
        stack.pop_back();
        if (!visit(node)) return false;
        for (const Node& child : node.children) stack.push_back(&child);
    }
    return true;
}

}  // namespace

TreeEvaluability treeEvaluability(const Node& tree, const FunctionRegistry& functions) {
    bool sheetsToCheck = false;
    const bool known = allNodes(tree, [&](const Node& node) {
        // As the evaluator finds the function, through the traits kept per spelling.
        if (node.kind == NodeKind::Call) return callTraits(functions, node.text()).spec != nullptr;
        // The walk goes on after this, because an unknown function further along outweighs it.
        if (const core::OptionalText* sheet = referencedSheet(node); sheet && *sheet && hasForeignForm(**sheet))
            sheetsToCheck = true;
        return true;
    });
    if (!known) return TreeEvaluability::UnknownFunction;
    return sheetsToCheck ? TreeEvaluability::SheetsToCheck : TreeEvaluability::Evaluable;
}

bool namesSheetOf(std::string_view sheet, const model::Workbook& workbook) {
    return !hasForeignForm(sheet) || workbook.sheetByName(sheet) != nullptr;
}

bool namesOnlySheetsOf(const Node& tree, const model::Workbook& workbook) {
    return allNodes(tree, [&](const Node& node) {
        const core::OptionalText* sheet = referencedSheet(node);
        return !sheet || !*sheet || namesSheetOf(**sheet, workbook);
    });
}

bool isEvaluableFormula(const Node& tree, const FunctionRegistry& functions, const model::Workbook& workbook) {
    switch (treeEvaluability(tree, functions)) {
        case TreeEvaluability::Evaluable: return true;
        case TreeEvaluability::UnknownFunction: return false;
        case TreeEvaluability::SheetsToCheck: return namesOnlySheetsOf(tree, workbook);
    }
    return false;
}

}  // namespace lumicel::formula
