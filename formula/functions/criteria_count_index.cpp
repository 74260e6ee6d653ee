#include "formula/functions/criteria_count_index.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lumicel::formula {

namespace {

// Ranges this small are scanned: sorting them would not pay.
constexpr std::uint64_t kIndexedPositions = 256;

// Sorted numbers with every 64th kept apart: a search runs through that
// small list, which stays cached from call to call, and then through one
// block of 512 bytes, instead of missing the cache at each of its last steps.
class SortedNumbers {
public:
    void assign(std::vector<double> numbers) {
        std::sort(numbers.begin(), numbers.end());
        sorted = std::move(numbers);
        blockFirsts.clear();
        for (std::size_t k = 0; k < sorted.size(); k += kBlock) blockFirsts.push_back(sorted[k]);
    }

    std::size_t size() const { return sorted.size(); }

    // How many are less than n (not greater than n, with orEqual).
    std::uint64_t below(double n, bool orEqual) const {
        const auto isBelow = [n, orEqual](double x) { return orEqual ? x <= n : x < n; };
        const auto blocks =
            static_cast<std::size_t>(std::partition_point(blockFirsts.begin(), blockFirsts.end(), isBelow) -
                                     blockFirsts.begin());
        if (blocks == 0) return 0;
        // Block blocks - 1 starts below n and the next one does not.
        const auto from = sorted.begin() + static_cast<std::ptrdiff_t>((blocks - 1) * kBlock);
        const auto to = sorted.begin() + static_cast<std::ptrdiff_t>(std::min(blocks * kBlock, sorted.size()));
        return static_cast<std::uint64_t>(std::partition_point(from, to, isBelow) - sorted.begin());
    }

private:
    static constexpr std::size_t kBlock = 64;
    std::vector<double> sorted;
    std::vector<double> blockFirsts;
};

// The packed cells last counted; tallied once they are counted twice.
struct CountedCells {
    std::weak_ptr<const RangeStorage> owner;
    bool tallied = false;
    SortedNumbers numbers;
    std::vector<std::uint64_t> multiplicity;  // of each other value, by index
    std::uint64_t blanks = 0;

    bool holds(const Range& range) const {
        return !owner.expired() && !owner.owner_before(range.storage) && !range.storage.owner_before(owner);
    }

    void tally(const RangeStorage& storage) {
        const PackedCells& packed = storage.packed();
        numbers.assign(packed.numbers);
        multiplicity.assign(packed.values.size(), 0);
        for (const std::uint32_t other : packed.others) ++multiplicity[other];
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
    const auto numbersMatching = countNumbersMatching(
        criterion, last.numbers.size(), [&](double n, bool orEqual) { return last.numbers.below(n, orEqual); });
    if (!numbersMatching) return std::nullopt;
    std::uint64_t matched = *numbersMatching;
    if (last.blanks > 0 && matchesParsedCriterion(Value{}, criterion)) matched += last.blanks;
    const std::vector<Value>& values = range.storage->packed().values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (last.multiplicity[i] > 0 && matchesParsedCriterion(values[i], criterion)) matched += last.multiplicity[i];
    }
    return matched;
}

}  // namespace lumicel::formula
