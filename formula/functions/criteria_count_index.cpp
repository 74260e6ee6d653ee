/*
 * Counts criterion matches in a large packed range from a tally kept for the last storage seen.
 * The first call for a storage only remembers it and returns none, the second sorts and tallies,
 * and later ones reuse the result. Two ranges counted in turn displace each other and are never
 * tallied. The tally is valid only while the storage's cells stay unchanged.
 */
#include "formula/functions/criteria_count_index.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lumicel::formula {

namespace {

// Ranges this small are scanned: sorting them would not pay.
constexpr std::uint64_t kIndexedPositions = 256;

// The packed cells last counted; tallied once they are counted twice.
struct CountedCells {
    std::weak_ptr<const RangeStorage> owner;
    bool tallied = false;
    std::vector<double> numbers;              // sorted
    std::vector<std::uint64_t> multiplicity;  // of each other value, by index
    std::uint64_t blanks = 0;

    bool holds(const Range& range) const {
        // Neither owner ordering before the other means the same shared storage, not merely an
        // equal address. The weak pointer does not keep the cells alive.
        return !owner.expired() && !owner.owner_before(range.storage) && !range.storage.owner_before(owner);
    }

    void tally(const RangeStorage& storage) {
        const PackedCells& packed = storage.packed();
        numbers = packed.numbers;
        std::sort(numbers.begin(), numbers.end());
        multiplicity.assign(packed.values.size(), 0);
        for (const std::uint32_t other : packed.others) ++multiplicity[other];
        // What is neither a number nor another value is blank: 600 positions with 300 numbers and
        // 180 others leave 120.
        blanks = storage.size() - packed.numbers.size() - packed.others.size();
        tallied = true;
    }
};

}  // namespace

std::optional<std::uint64_t> indexedCriterionCount(const Range& range, const ParsedCriterion& criterion) {
    if (!range.storage || !range.storage->isPacked() || range.storage->size() < kIndexedPositions) return std::nullopt;
    // Formulas evaluate on one thread; each thread keeps its own.
    thread_local CountedCells last;
    if (!last.holds(range)) {
        last = CountedCells{};
        last.owner = range.storage;
        return std::nullopt;
    }
    if (!last.tallied) last.tally(*range.storage);
    const auto numbersMatching = countNumbersMatching(criterion, last.numbers.size(), [&](double n, bool orEqual) {
        // For the numbers 1, 2, 2, 3 and n = 2 this gives 3 with orEqual and 1 without.
        const auto bound = orEqual ? std::upper_bound(last.numbers.begin(), last.numbers.end(), n)
                                   : std::lower_bound(last.numbers.begin(), last.numbers.end(), n);
        return static_cast<std::uint64_t>(bound - last.numbers.begin());
    });
    if (!numbersMatching) return std::nullopt;
    std::uint64_t matched = *numbersMatching;
    // Covers blanks inside the storage only; countIf adds those past it.
    if (last.blanks > 0 && matchesParsedCriterion(Value{}, criterion)) matched += last.blanks;
    const std::vector<Value>& values = range.storage->packed().values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Tests each held value once, however often it occurs, and adds all its repeats.
        if (last.multiplicity[i] > 0 && matchesParsedCriterion(values[i], criterion)) matched += last.multiplicity[i];
    }
    return matched;
}

}  // namespace lumicel::formula
