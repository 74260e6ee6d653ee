#pragma once

// What a defined name stands for once read, and the state that follows names
// through one evaluation: apart from defined_names.h so that the function
// context can hold them without the rest of the name machinery.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/value.h"
#include "model/cell_address.h"

namespace lumicel::formula {

enum class NameDefinitionKind : std::uint8_t { Constant, Reference, Formula };

// What a defined name's stored definition stands for.
struct NameDefinition {
    NameDefinitionKind kind = NameDefinitionKind::Constant;
    Value constant;
    std::optional<std::string> sheet;
    model::CellRange range;
    std::string formula;
};

// The state of defined-name evaluation within one formula evaluation: the
// names being evaluated (upper-cased, outermost first), the values already
// known, and the expansions spent against the budget.
struct NameEvaluationState {
    std::vector<std::u32string> chain;
    std::unordered_map<std::u32string, Value> memo;
    std::size_t expansions = 0;
};

// Far beyond what real workbooks reach; past it a formula gives #VALUE!.
inline constexpr std::size_t kMaxNameExpansionsPerFormula = 10000;

}  // namespace lumicel::formula
