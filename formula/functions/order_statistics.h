#pragma once

#include <cstdint>
#include <vector>

#include "formula/value.h"

// The shared steps of the functions that rank, pick and pair list values.
namespace lumicel::formula {

struct PairStatistics {
    std::uint64_t count = 0;
    double meanFirst = 0;
    double meanSecond = 0;
    double sumCrossDeviations = 0;
    double sumSquaresFirst = 0;
    double sumSquaresSecond = 0;
};

// The numbers of a value's cells in row-major order; texts, booleans and
// blanks are left out, the first error is thrown.
std::vector<double> numbersOf(const Value& list);
// Interpolated percentile for a fraction from 0 to 1; #NUM! otherwise or for no values.
Value percentileInclusive(std::vector<double> values, double fraction);
// LARGE (largest set) and SMALL.
Value kthValue(const Value* args, std::uint64_t count, bool largest);
// Pairs of numbers at equal positions of two lists of one length (#N/A
// otherwise); errors are thrown, the second list's first when asked.
PairStatistics pairStatistics(const Value& first, const Value& second, bool secondErrorsFirst);

}  // namespace lumicel::formula
