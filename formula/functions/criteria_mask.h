#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "formula/value.h"

// Which cells of the criteria ranges of SUMIF, COUNTIFS and their kin meet
// every criterion, and the sum of a range over those cells.
namespace lumicel::formula {

class FunctionContext;

struct CriteriaMask {
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    // Bit i * cols + j for cell (i, j).
    std::vector<bool> matches;

    std::uint64_t matchCount() const;
};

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
