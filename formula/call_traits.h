#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "formula/function_context.h"

// What evaluating a call needs to know of its function, beyond the handler:
// worked out from the name once rather than on every call.
namespace lumicel::formula {

class FunctionRegistry;
struct FunctionSpec;

struct CallTraits {
    // Null when the registry does not know the name.
    const FunctionSpec* spec = nullptr;
    // Its arguments are passed as references (see takesReferenceArguments).
    bool references = false;
    // Only the first argument is (ROW, COLUMN, OFFSET).
    bool firstOnly = false;
    bool countIf = false;
    // INDIRECT or OFFSET: its reads are not in the dependency graph.
    bool dynamic = false;
    bool offset = false;
    // SUM, COUNT, AVERAGE, MAX and MIN of one range may be answered by the context.
    std::optional<ColumnAggregate> aggregate;
    // From this index on, every second argument is a criterion (SUMIF,
    // SUMIFS), which the handler reduces to one value: it needs no reference.
    std::size_t firstCriterion = 0;

    // Whether the argument at this index is passed as a reference.
    bool passesReference(std::size_t i) const {
        if (!references || (firstOnly && i != 0)) return false;
        return firstCriterion == 0 || i < firstCriterion || (i - firstCriterion) % 2 != 0;
    }
};

// The traits of the function called by this name. Those of the shared
// registry, which never changes once built, are kept per spelling.
CallTraits callTraits(const FunctionRegistry& registry, std::string_view name);

}  // namespace lumicel::formula
