/*
 * Implements the spreadsheet functions that rank, pick, bin or relate the numbers of lists, as
 * short bodies over the steps declared in order_statistics.h. A body takes the raw arguments,
 * turns them into numbers or pair statistics and returns a value or an error code, while errors
 * found inside arguments arrive as thrown signals. A template wraps the bodies into handlers that
 * turn those signals back into returned errors. No state is kept between calls, and registration
 * at the end makes the handlers reachable.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/error_signal.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/order_statistics.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

using Body = Value (*)(const Value* args, std::uint64_t count);

// The registered handler: the shared steps throw their errors, the
// handler hands them back as values.
template <Body body>
Value returningErrors(const Value* args, std::uint64_t count, FunctionContext&) {
    // ErrorSignal alone is caught; an exception of another type passes through to the caller.
    try {
        return body(args, count);
    } catch (const ErrorSignal& signal) {
        return signal.code;
    }
}

Value large(const Value* args, std::uint64_t count) { return kthValue(args, count, true); }

Value small(const Value* args, std::uint64_t count) { return kthValue(args, count, false); }

Value rank(const Value* args, std::uint64_t count) {
    const double x = numberArgument(args, count, 0);
    const std::vector<double> values = numbersOf(argumentAt(args, count, 1));
    // The search comes before the order argument is converted, so with {1;5;5;7} and 1/0 as order,
    // 6 gives #N/A but 5 gives #DIV/0!.
    if (std::find(values.begin(), values.end(), x) == values.end()) return ErrorCode::NA;
    const bool descending = numberArgumentOr(args, count, 2, 0) == 0;
    // Strict comparison gives ties one rank: for 5 in {1;5;5;7} one value is ahead in either
    // order, hence rank 2.
    const auto ahead = std::count_if(values.begin(), values.end(),
                                     [&](double v) { return descending ? v > x : v < x; });
    return 1.0 + static_cast<double>(ahead);
}

Value slope(const Value* args, std::uint64_t count) {
    const PairStatistics s = pairStatistics(argumentAt(args, count, 0), argumentAt(args, count, 1), true);
    // Zero when the second list has no spread, as with equal numbers or a single pair; dividing
    // would give no slope.
    if (s.sumSquaresSecond == 0) return ErrorCode::Div0;
    return normalizedResult(s.sumCrossDeviations / s.sumSquaresSecond);
}

Value intercept(const Value* args, std::uint64_t count) {
    const PairStatistics s = pairStatistics(argumentAt(args, count, 0), argumentAt(args, count, 1), true);
    if (s.sumSquaresSecond == 0) return ErrorCode::Div0;
    // For {1;4;9;16} against {1;2;3;4} the means are 7.5 and 2.5 and the slope is 25 / 5 = 5, so
    // the result is 7.5 - 5 * 2.5 = -5.
    return normalizedResult(s.meanFirst - (s.sumCrossDeviations / s.sumSquaresSecond) * s.meanSecond);
}

Value correlation(const Value* args, std::uint64_t count) {
    const PairStatistics s = pairStatistics(argumentAt(args, count, 0), argumentAt(args, count, 1), false);
    if (s.sumSquaresFirst == 0 || s.sumSquaresSecond == 0) return ErrorCode::Div0;
    // Two roots rather than the root of the product, which leaves the range
    // of doubles for lists of very large or very small numbers.
    const double spread = std::sqrt(s.sumSquaresFirst) * std::sqrt(s.sumSquaresSecond);
    return normalizedResult(s.sumCrossDeviations / spread);
}

Value quartile(const Value* args, std::uint64_t count) {
    std::vector<double> values = numbersOf(argumentAt(args, count, 0));
    const double quart = std::trunc(numberArgument(args, count, 1));
    // The test follows truncation, so -0.5 passes as the minimum and 4.5 as the maximum.
    if (quart < 0 || quart > 4) return ErrorCode::Num;
    return percentileInclusive(std::move(values), quart * 0.25);
}

Value percentile(const Value* args, std::uint64_t count) {
    std::vector<double> values = numbersOf(argumentAt(args, count, 0));
    return percentileInclusive(std::move(values), numberArgument(args, count, 1));
}

// Each value goes to the first bin, in ascending order of bins, that is at
// least the value; a bin repeating an earlier one never gets a value.
Value frequency(const Value* args, std::uint64_t count) {
    const std::vector<double> data = numbersOf(argumentAt(args, count, 0));
    const std::vector<double> bins = numbersOf(argumentAt(args, count, 1));
    std::vector<std::size_t> order(bins.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts positions rather than bins, so counts can return to the written order. Stability keeps
    // the earlier of two equal bins first, where lower_bound finds it.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bins[a] < bins[b]; });
    std::vector<double> sortedBins;
    sortedBins.reserve(order.size());
    for (const std::size_t i : order) sortedBins.push_back(bins[i]);
    // The extra last slot takes values above the highest bin; without bins it takes them all.
    std::vector<double> counts(bins.size() + 1, 0.0);
    for (const double x : data) {
        const auto at = std::lower_bound(sortedBins.begin(), sortedBins.end(), x);
        // A NaN compares false with every bin, so lower_bound would put it in the first one.
        if (std::isnan(x) || at == sortedBins.end()) {
            counts.back() += 1;
        } else {
            // With bins {5;2} the order is {1, 0}: a 2 is found at sorted position 0 and counted
            // in slot 1.
            counts[order[static_cast<std::size_t>(at - sortedBins.begin())]] += 1;
        }
    }
    const std::uint64_t rows = counts.size();
    return makeArrayValue(rows, 1, std::vector<Value>(counts.begin(), counts.end()));
}

}  // namespace

void registerOrderStatisticsFunctions(FunctionRegistry& registry) {
    registry.registerFunction("LARGE", 2, 2, returningErrors<large>);
    registry.registerFunction("SMALL", 2, 2, returningErrors<small>);
    registry.registerFunction("RANK", 2, 3, returningErrors<rank>);
    registry.registerFunction("CORREL", 2, 2, returningErrors<correlation>);
    registry.registerFunction("SLOPE", 2, 2, returningErrors<slope>);
    registry.registerFunction("INTERCEPT", 2, 2, returningErrors<intercept>);
    registry.registerFunction("QUARTILE", 2, 2, returningErrors<quartile>);
    registry.registerFunction("PERCENTILE", 2, 2, returningErrors<percentile>);
    registry.registerFunction("FREQUENCY", 2, 2, returningErrors<frequency>);
}

}  // namespace lumicel::formula
