/*
 * Supplies the statistics that depend on rank or on paired lists: percentiles, k-th values, and
 * the means and deviation sums of two variables. Lists are first reduced to their numbers, with
 * text and other kinds skipped and errors reported. Helpers that return a double list or pair
 * statistics signal errors by throwing, while those returning a Value hand back range errors
 * directly.
 */
#include "formula/functions/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

#include "formula/argument_conversion.h"
#include "formula/error_signal.h"
#include "formula/functions/function_arguments.h"

namespace lumicel::formula {

// Visits only stored cells, so a whole column costs no more than its content. Numbers keep the
// order of the visit.
std::vector<double> numbersOf(const Value& list) {
    std::vector<double> numbers;
    const auto take = [&numbers](const Value& v) {
        if (const auto* error = std::get_if<ErrorCode>(&v)) throw ErrorSignal(*error);
        if (const auto* x = std::get_if<double>(&v)) numbers.push_back(*x);
    };
    if (const auto* range = std::get_if<Range>(&list)) {
        range->forEachStored([&](std::uint64_t, const Value& v) { take(v); });
    } else {
        take(list);
    }
    return numbers;
}

// Interpolates between neighbouring ranks. For {10, 20, 30, 40} and fraction 0.4 the position is 3
// * 0.4 = 1.2, giving 20 + 0.2 * 10 = 22. The list is taken by value because it is sorted here.
Value percentileInclusive(std::vector<double> values, double fraction) {
    if (values.empty() || fraction < 0 || fraction > 1) return ErrorCode::Num;
    std::sort(values.begin(), values.end());
    const double position = static_cast<double>(values.size() - 1) * fraction;
    const double low = std::floor(position);
    const double high = std::ceil(position);
    const double atLow = values[static_cast<std::size_t>(low)];
    if (low == high) return positiveZero(atLow);
    const double atHigh = values[static_cast<std::size_t>(high)];
    return normalizedResult(atLow + (position - low) * (atHigh - atLow));
}

Value kthValue(const Value* args, std::uint64_t count, bool largest) {
    std::vector<double> values = numbersOf(argumentAt(args, count, 0));
    const double k = std::trunc(numberArgument(args, count, 1));
    // k is cut to a whole number first, so 2.9 asks for the second value. An empty list fails here
    // for every k, which keeps the iterator below within the list.
    if (k < 1 || k > static_cast<double>(values.size())) return ErrorCode::Num;
    const auto kth = values.begin() + static_cast<std::ptrdiff_t>(k - 1);
    if (largest) {
        // Only the element at kth needs its sorted place, which spares a full sort: for {5, 1, 9,
        // 7} and k = 2, descending order puts 7 there.
        std::nth_element(values.begin(), kth, values.end(), std::greater<>());
    } else {
        std::nth_element(values.begin(), kth, values.end());
    }
    return positiveZero(*kth);
}

// The first position holding an error decides which one is thrown; secondErrorsFirst matters only
// when both lists have an error at the same position.
PairStatistics pairStatistics(const Value& first, const Value& second, bool secondErrorsFirst) {
    const std::vector<Value> xs = flattenValues(first);
    const std::vector<Value> ys = flattenValues(second);
    // A whole column flattens to its stored part: sizes compare as written.
    const auto* firstRange = std::get_if<Range>(&first);
    const auto* secondRange = std::get_if<Range>(&second);
    if (firstRange && secondRange && firstRange->writtenCount() != secondRange->writtenCount()) {
        throw ErrorSignal(ErrorCode::NA);
    }
    if (xs.size() != ys.size()) throw ErrorSignal(ErrorCode::NA);
    std::vector<std::pair<double, double>> pairs;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const auto* secondError = std::get_if<ErrorCode>(&ys[i]);
        if (secondErrorsFirst && secondError) throw ErrorSignal(*secondError);
        if (const auto* firstError = std::get_if<ErrorCode>(&xs[i])) throw ErrorSignal(*firstError);
        if (secondError) throw ErrorSignal(*secondError);
        const auto* x = std::get_if<double>(&xs[i]);
        const auto* y = std::get_if<double>(&ys[i]);
        // A pair counts only when both sides are numbers, so one blank or text removes its partner
        // as well.
        if (x && y) pairs.emplace_back(*x, *y);
    }
    if (pairs.size() < 2) throw ErrorSignal(ErrorCode::Div0);
    PairStatistics stats;
    stats.count = pairs.size();
    const double n = static_cast<double>(pairs.size());
    for (const auto& [x, y] : pairs) {
        stats.meanFirst += x;
        stats.meanSecond += y;
    }
    stats.meanFirst /= n;
    stats.meanSecond /= n;
    // A second pass, because deviations need the final means. The pairs (1, 2) and (3, 6) have
    // means 2 and 4, a cross sum of 4, and squares of 2 and 8.
    for (const auto& [x, y] : pairs) {
        const double dx = x - stats.meanFirst;
        const double dy = y - stats.meanSecond;
        stats.sumCrossDeviations += dx * dy;
        stats.sumSquaresFirst += dx * dx;
        stats.sumSquaresSecond += dy * dy;
    }
    return stats;
}

}  // namespace lumicel::formula
