/*
 * Averages, counts, extremes, median, mode and variances for worksheet formulas. Handlers that
 * need numbers go through withNumbers, which gathers the list and hands back an argument error as
 * a value before any computing starts. The counting handlers go through countValues instead, which
 * tests values one by one, so errors are merely counted or passed over. Both routes distinguish
 * direct arguments from cells in a range. registerStatisticalFunctions publishes the handlers
 * under their names.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/moments.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

// Hands the number list of the arguments to compute; an error in the
// arguments is the result instead.
template <typename Compute>
Value withNumbers(const Value* args, std::uint64_t count, Compute compute) {
    auto collected = collectNumbers(args, count);
    if (const auto* error = std::get_if<ErrorCode>(&collected)) return *error;
    // compute receives the local list itself and not a const view, which lets median reorder it
    // without a copy.
    return compute(std::get<std::vector<double>>(collected));
}

Value average(const Value* args, std::uint64_t count, FunctionContext&) {
    return withNumbers(args, count, [](const std::vector<double>& numbers) -> Value {
        // An average without numbers would divide by zero, for example over a range of blanks.
        if (numbers.empty()) return ErrorCode::Div0;
        return normalizedResult(meanOf(numbers));
    });
}

// False for a blank value: a blank holds no string, so callers must test for it separately.
bool isEmptyText(const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text && text->empty();
}

// Counts direct arguments with one test and the cells of ranges with another.
template <typename DirectTest, typename CellTest>
double countValues(const Value* args, std::uint64_t count, DirectTest direct, CellTest cell) {
    double counted = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (const auto* range = std::get_if<Range>(&args[i])) {
            // The positions a sparse range does not store are blank.
            const std::uint64_t unstored = range->writtenCount() - range->storedCount();
            // The test is asked once about a blank and the answer applied to all unstored
            // positions, which keeps huge ranges cheap. With 702,000 positions and five stored
            // cells, COUNTBLANK adds 701,995 here and looks only at the five below.
            if (cell(Value{})) counted += static_cast<double>(unstored);
            range->forEachStored([&](std::uint64_t, const Value& v) { counted += cell(v) ? 1 : 0; });
        } else {
            counted += direct(args[i]) ? 1 : 0;
        }
    }
    return counted;
}

// Direct arguments count if they can be read as a number, so "2" and TRUE count and "abc" does
// not. In a range only real numbers count; a cell with the text "5" or a boolean is passed over.
Value countNumbers(const Value* args, std::uint64_t count, FunctionContext&) {
    return countValues(
        args, count,
        [](const Value& v) {
            if (const auto* text = std::get_if<std::string>(&v)) return parseNumber(*text).has_value();
            return std::holds_alternative<double>(v) || std::holds_alternative<bool>(v);
        },
        [](const Value& v) { return std::holds_alternative<double>(v); });
}

// An omitted direct argument counts, so COUNTA(1;) is 2, but a blank cell does not. Errors and
// empty texts are content in both places.
Value countNonBlank(const Value* args, std::uint64_t count, FunctionContext&) {
    return countValues(
        args, count, [](const Value& v) { return !std::holds_alternative<Blank>(v); },
        [](const Value& v) { return !isBlankOrOmitted(v); });
}

// An empty text counts as blank here and as filled in countNonBlank, so for a range holding one
// the two counts add up to more than its positions.
Value countBlank(const Value* args, std::uint64_t count, FunctionContext&) {
    return countValues(
        args, count, [](const Value& v) { return isBlankOrOmitted(v) || isEmptyText(v); },
        [](const Value& v) { return std::holds_alternative<Blank>(v) || isEmptyText(v); });
}

Value maximum(const Value* args, std::uint64_t count, FunctionContext&) {
    return withNumbers(args, count, [](const std::vector<double>& numbers) -> Value {
        // max_element on an empty list returns the end, which must not be dereferenced; no numbers
        // gives 0. minimum follows the same rule.
        if (numbers.empty()) return 0.0;
        return positiveZero(*std::max_element(numbers.begin(), numbers.end()));
    });
}

Value minimum(const Value* args, std::uint64_t count, FunctionContext&) {
    return withNumbers(args, count, [](const std::vector<double>& numbers) -> Value {
        if (numbers.empty()) return 0.0;
        return positiveZero(*std::min_element(numbers.begin(), numbers.end()));
    });
}

// Finds the middle by partial ordering instead of a full sort. For 4, 1, 3, 2, 8, 9 the middle
// index is 3 and upper is 4; the largest value before it is 3, so the median is 3.5.
Value median(const Value* args, std::uint64_t count, FunctionContext&) {
    return withNumbers(args, count, [](std::vector<double>& numbers) -> Value {
        if (numbers.empty()) return ErrorCode::Num;
        const std::size_t middle = numbers.size() / 2;
        std::nth_element(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(middle), numbers.end());
        const double upper = numbers[middle];
        if (numbers.size() % 2 == 1) return positiveZero(upper);
        // nth_element leaves nothing larger than upper in front of it, but in no particular order,
        // so the lower middle value has to be searched for. An even count is at least 2 here, so
        // that part is not empty.
        const double lower =
            *std::max_element(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(middle));
        return normalizedResult((lower + upper) * 0.5);
    });
}

Value mode(const Value* args, std::uint64_t count, FunctionContext&) {
    return withNumbers(args, count, [](const std::vector<double>& numbers) -> Value {
        std::map<double, std::size_t> occurrences;
        std::size_t highest = 0;
        for (const double x : numbers) highest = std::max(highest, ++occurrences[x]);
        // Covers an empty list as well as one in which no number repeats.
        if (highest < 2) return ErrorCode::NA;
        // Ties go to the number that comes first in the arguments, so the list is walked again;
        // the map is sorted by value and would give 2 for 3, 3, 2, 2 where 3 is wanted.
        for (const double x : numbers) {
            if (occurrences[x] == highest) return positiveZero(x);
        }
        return ErrorCode::NA;
    });
}

// Shared by the four spread functions: sample chooses the divisor n - 1 over n, and root turns the
// variance into a deviation. For 2, 4, 4, 4, 5, 5, 7, 9 the mean is 5 and the squared differences
// add up to 32, so the population variance is 32 / 8 = 4 and the sample variance 32 / 7.
Value variance(const Value* args, std::uint64_t count, bool sample, bool root) {
    return withNumbers(args, count, [&](const std::vector<double>& numbers) -> Value {
        // A sample of one would divide by n - 1 = 0, while a population of one has variance 0.
        if (numbers.size() < (sample ? 2u : 1u)) return ErrorCode::Div0;
        const double v = varianceOf(numbers, sample);
        return normalizedResult(root ? std::sqrt(v) : v);
    });
}

Value sampleStdev(const Value* args, std::uint64_t count, FunctionContext&) {
    return variance(args, count, true, true);
}

Value populationStdev(const Value* args, std::uint64_t count, FunctionContext&) {
    return variance(args, count, false, true);
}

Value sampleVariance(const Value* args, std::uint64_t count, FunctionContext&) {
    return variance(args, count, true, false);
}

Value populationVariance(const Value* args, std::uint64_t count, FunctionContext&) {
    return variance(args, count, false, false);
}

}  // namespace

// The plain names STDEV and VAR are the sample forms; the suffix .P selects the population forms.
void registerStatisticalFunctions(FunctionRegistry& registry) {
    registry.registerFunction("AVERAGE", 1, -1, average);
    registry.registerFunction("COUNT", 1, -1, countNumbers);
    registry.registerFunction("COUNTA", 1, -1, countNonBlank);
    registry.registerFunction("COUNTBLANK", 1, -1, countBlank);
    registry.registerFunction("MAX", 1, -1, maximum);
    registry.registerFunction("MIN", 1, -1, minimum);
    registry.registerFunction("MEDIAN", 1, -1, median);
    registry.registerFunction("MODE", 1, -1, mode);
    registry.registerFunction("STDEV", 1, -1, sampleStdev);
    registry.registerFunction("STDEV.P", 1, -1, populationStdev);
    registry.registerFunction("VAR", 1, -1, sampleVariance);
    registry.registerFunction("VAR.P", 1, -1, populationVariance);
}

}  // namespace lumicel::formula
