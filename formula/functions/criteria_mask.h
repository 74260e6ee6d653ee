#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "formula/value.h"

// Which cells of the criteria ranges of SUMIF, COUNTIFS and their kin meet
// every criterion, and the sum of a range over those cells.
namespace lumicel::formula {

class FunctionContext;

// Kept as the exceptions to one answer, so that a large range with few
// stored cells needs no bit per position.
struct CriteriaMask {
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    // Whether a position not listed in exceptions matches.
    bool othersMatch = false;
    // Offsets (i * cols + j), ascending, whose answer differs from othersMatch.
    std::vector<std::uint64_t> exceptions;
    // Written positions past the ranges' stored block: blank, so they match
    // when othersMatch says so. Counted, never visited.
    std::uint64_t unstored = 0;

    std::uint64_t matchCount() const;
    // Calls visit(offset) for every matched position, ascending.
    template <typename Visit>
    void forEachMatch(Visit&& visit) const;
};

template <typename Visit>
void CriteriaMask::forEachMatch(Visit&& visit) const {
    if (!othersMatch) {
        for (const std::uint64_t k : exceptions) visit(k);
        return;
    }
    auto next = exceptions.begin();
    for (std::uint64_t k = 0; k < rows * cols; ++k) {
        if (next != exceptions.end() && *next == k) {
            ++next;
        } else {
            visit(k);
        }
    }
}

// A criterion argument reduced to one value: a one-cell range gives its
// cell, a larger one throws #VALUE!.
Value criterionValue(const Value& value);
CriteriaMask buildCriteriaMask(const Range& range, const Value& criterion);
// The (range, criterion) pairs from the first index on; throws #VALUE! when
// there is no pair, a range is not a range or the ranges differ in shape.
CriteriaMask buildMultiCriteriaMask(const Value* args, std::uint64_t count, std::uint64_t first);
// Count and sum of the numbers at the matched positions of the values, which
// extend over the mask's shape through their sheet; an error there is thrown.
std::pair<std::uint64_t, double> sumMatchedCells(const CriteriaMask& mask, const Range& values,
                                                 const FunctionContext& context);

}  // namespace lumicel::formula
