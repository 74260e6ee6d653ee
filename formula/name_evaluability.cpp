/*
 * Decides whether a formula can be evaluated by walking the names it uses and the names behind
 * those. Names, definitions and trees are cached in turn, so later formulas reuse what earlier
 * walks found. The caches are not refreshed: a change to the workbook's names needs a new object.
 */
#include "formula/name_evaluability.h"

#include <unordered_set>
#include <variant>

#include "formula/defined_names.h"
#include "formula/evaluable_formula.h"
#include "formula/parser.h"

namespace lumicel::formula {

NameEvaluability::NameEvaluability(const model::Workbook& workbook, const model::Sheet& sheet,
                                   const FunctionRegistry& functions)
    : workbook_(workbook), sheet_(sheet), functions_(functions) {}

void NameEvaluability::appendResolved(const Node& tree, std::vector<const core::Json*>& names) {
    for (std::string& name : namesUsedBy(tree)) {
        // The name may have been moved into the map, so the lookup below reads it from the entry.
        // A null result is kept too, which spares a second search.
        auto [found, added] = resolved_.try_emplace(std::move(name), nullptr);
        if (added) found->second = findDefinedName(&workbook_, &sheet_, found->first);
        if (found->second) names.push_back(found->second);
    }
}

// The returned reference survives later insertions, as unordered_map does not move its elements;
// the walk keeps pointers to entries.
NameEvaluability::Definition& NameEvaluability::definition(const core::Json* stored) {
    auto [found, added] = definitions_.try_emplace(stored);
    Definition& entry = found->second;
    if (!added) return entry;
    const auto read = definitionFromJson(*stored);
    if (!read) return entry;
    switch (read->kind) {
        case NameDefinitionKind::Constant: break;
        case NameDefinitionKind::Reference:
            entry.ownEvaluable = !read->sheet || namesSheetOf(*read->sheet, workbook_);
            break;
        case NameDefinitionKind::Formula: {
            // As the evaluator reads it: a definition that does not parse gives #NAME?.
            auto parsed = parseFormula(read->formula, FormulaLocale::Spanish);
            const Node* tree = std::get_if<Node>(&parsed);
            entry.ownEvaluable = tree && isEvaluableFormula(*tree, functions_, workbook_);
            if (entry.ownEvaluable) appendResolved(*tree, entry.uses);
            break;
        }
    }
    return entry;
}

bool NameEvaluability::reachesOnlyEvaluable(const Node& tree) {
    const auto [answer, added] = trees_.try_emplace(&tree, true);
    if (!added) return answer->second;
    std::vector<const core::Json*> pending;
    appendResolved(tree, pending);
    std::unordered_set<const core::Json*> seen;
    std::vector<Definition*> walked;
    while (!pending.empty()) {
        const core::Json* stored = pending.back();
        pending.pop_back();
        // Ends cycles: if A uses B and B uses A, the second A is skipped and both end as
        // evaluable.
        if (!seen.insert(stored).second) continue;
        Definition& entry = definition(stored);
        if (entry.reach == Reach::Evaluable) continue;
        if (entry.reach == Reach::NotEvaluable || !entry.ownEvaluable) {
            entry.reach = Reach::NotEvaluable;
            // Names already walked stay Unknown, since not all of them need lead to this one.
            return answer->second = false;
        }
        walked.push_back(&entry);
        pending.insert(pending.end(), entry.uses.begin(), entry.uses.end());
    }
    // Every name walked reaches only names walked or known to be evaluable.
    for (Definition* entry : walked) entry->reach = Reach::Evaluable;
    return true;
}

}  // namespace lumicel::formula
