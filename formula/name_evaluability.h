#pragma once

// Whether the names a formula uses, and the names their definitions use in
// turn, can all be evaluated here, as the formulas of one sheet see them.
// Each name is resolved and its definition read once; trees are answered
// once and must stay where they are while this lives.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json.h"
#include "formula/function_registry.h"
#include "formula/node.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::formula {

class NameEvaluability {
public:
    NameEvaluability(const model::Workbook& workbook, const model::Sheet& sheet, const FunctionRegistry& functions);

    // Names that do not resolve or that lead back to themselves count as
    // evaluable: the evaluator gives them their errors.
    bool reachesOnlyEvaluable(const Node& tree);

private:
    enum class Reach : std::uint8_t { Unknown, Evaluable, NotEvaluable };
    struct Definition {
        bool ownEvaluable = true;
        Reach reach = Reach::Unknown;
        std::vector<const core::Json*> uses;
    };

    void appendResolved(const Node& tree, std::vector<const core::Json*>& names);
    Definition& definition(const core::Json* stored);

    const model::Workbook& workbook_;
    const model::Sheet& sheet_;
    const FunctionRegistry& functions_;
    std::unordered_map<std::string, const core::Json*> resolved_;  // null: no such name
    std::unordered_map<const core::Json*, Definition> definitions_;
    std::unordered_map<const Node*, bool> trees_;
};

}  // namespace lumicel::formula
