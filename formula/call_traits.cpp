#include "formula/call_traits.h"

#include <array>
#include <string>
#include <utility>

#include "core/text_map.h"
#include "formula/evaluator.h"
#include "formula/function_registry.h"

namespace lumicel::formula {

namespace {

std::optional<ColumnAggregate> aggregateOf(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, ColumnAggregate>, 5> kAggregates = {{
        {"SUM", ColumnAggregate::Sum},
        {"COUNT", ColumnAggregate::Count},
        {"AVERAGE", ColumnAggregate::Average},
        {"MAX", ColumnAggregate::Max},
        {"MIN", ColumnAggregate::Min},
    }};
    for (const auto& [known, kind] : kAggregates) {
        if (known == name) return kind;
    }
    return std::nullopt;
}

CallTraits traitsOf(const FunctionRegistry& registry, std::string_view name) {
    CallTraits traits;
    traits.spec = registry.find(name);
    if (!traits.spec) return traits;
    const std::string_view canonical = traits.spec->name;
    traits.references = takesReferenceArguments(name) || takesReferenceArguments(canonical);
    traits.firstOnly = canonical == "ROW" || canonical == "COLUMN" || canonical == "OFFSET";
    traits.countIf = canonical == "COUNTIF";
    traits.offset = canonical == "OFFSET";
    traits.dynamic = traits.offset || canonical == "INDIRECT";
    traits.aggregate = aggregateOf(canonical);
    traits.firstCriterion = canonical == "SUMIF" ? 1 : canonical == "SUMIFS" ? 2 : 0;
    return traits;
}

class RecentSpellings {
public:
    struct Slot {
        std::string name;
        CallTraits traits;
    };

    Slot& slotOf(std::string_view name) {
        const std::size_t mix = name.empty() ? 0
                                             : name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 +
                                                   static_cast<unsigned char>(name.back());
        return slots[mix % slots.size()];
    }

private:
    // An unused slot holds the empty name, and default traits are those of
    // no function, which is what the empty name has.
    std::array<Slot, 64> slots;
};

}  // namespace

CallTraits callTraits(const FunctionRegistry& registry, std::string_view name) {
    if (&registry != &FunctionRegistry::instance()) return traitsOf(registry, name);
    // Formulas evaluate on one thread; each thread keeps its own. Names
    // come from formula texts, so a sheet holds few distinct spellings;
    // past this many the kept ones are let go.
    constexpr std::size_t kMaxKept = 4096;
    thread_local core::TextMap<CallTraits> kept;
    // A column of formulas calls the same few functions over and over: the
    // last spellings are found without hashing them.
    thread_local RecentSpellings recent;
    RecentSpellings::Slot& slot = recent.slotOf(name);
    if (slot.name == name) return slot.traits;
    auto found = kept.find(name);
    if (found == kept.end()) {
        if (kept.size() >= kMaxKept) kept.clear();
        found = kept.emplace(std::string(name), traitsOf(registry, name)).first;
    }
    slot.name = name;
    slot.traits = found->second;
    return slot.traits;
}

}  // namespace lumicel::formula
