/*
 * Computes conditional counts, sums and averages and registers them together with SUBTOTAL. Over
 * ranges, the sums and averages build a CriteriaMask and add the values at its matched positions;
 * COUNTIFS only counts the mask, and COUNTIF tries two indexes before it scans. Wrong argument
 * shapes come back as #VALUE!, either returned here or thrown by the mask helpers.
 */
#include <variant>

#include "formula/argument_conversion.h"
#include "formula/criteria.h"
#include "formula/function_registry.h"
#include "formula/functions/criteria_count_index.h"
#include "formula/functions/criteria_mask.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/range_value_index.h"
#include "formula/functions/registrars.h"
#include "formula/functions/subtotal_function.h"

namespace lumicel::formula {

namespace {

// Tries value positions, then the sorted tally, then a scan. All three must agree, since the range
// and the criterion decide which one answers.
Value countIf(const Value* args, std::uint64_t count, FunctionContext&) {
    const ParsedCriterion criterion = parseCriterion(criterionValue(argumentAt(args, count, 1)));
    const Value& cells = argumentAt(args, count, 0);
    if (const auto* range = std::get_if<Range>(&cells)) {
        // Criteria answered by value positions never match a blank.
        if (const ValuePositions* positions = ValuePositions::answers(criterion) ? rangeValuePositions(*range) : nullptr) {
            const ValuePositions::Groups groups = *positions->matching(criterion);
            return static_cast<double>(ValuePositions::countBefore(groups, UINT32_MAX));
        }
        // Unstored positions are blank: they all match or all fail together.
        const bool blanksMatch = matchesParsedCriterion(Value{}, criterion);
        if (const auto counted = indexedCriterionCount(*range, criterion)) {
            // The tally already includes blanks inside the stored block, so only the positions
            // past it are added.
            return static_cast<double>(*counted + (blanksMatch ? range->unstoredCount() : 0));
        }
        std::uint64_t matched = 0;
        // The scan visits stored cells only, so every other written position is counted here: 3
        // written and 1 stored start the count at 2 when blanks match.
        if (blanksMatch) matched = range->writtenCount() - range->storedCount();
        range->forEachStored(
            [&](std::uint64_t, const Value& cell) { matched += matchesParsedCriterion(cell, criterion) ? 1 : 0; });
        return static_cast<double>(matched);
    }
    return matchesParsedCriterion(cells, criterion) ? 1.0 : 0.0;
}

Value countIfs(const Value* args, std::uint64_t count, FunctionContext&) {
    if (count < 2 || count % 2 != 0) return ErrorCode::Value;
    return static_cast<double>(buildMultiCriteriaMask(args, count, 0).matchCount());
}

// SUMIF of a single value: that value when it matches and is a number.
Value sumIfScalar(const Value* args, std::uint64_t count) {
    const Value& first = argumentAt(args, count, 0);
    const Value& summed = argOrDefault(args, count, 2, first);
    const Value criterion = valueOrThrow(toScalar(argumentAt(args, count, 1)));
    // Tested before the third argument is converted, so a value that fails the criterion gives 0
    // whatever that argument holds.
    if (!matchesCriterion(first, criterion)) return 0.0;
    const Value v = valueOrThrow(toScalar(summed));
    const auto* number = std::get_if<double>(&v);
    // An error here is just another value that is no number: a third argument of 1/0 gives 0,
    // while an array of two values fails in the conversion above with #VALUE!.
    return number ? *number : 0.0;
}

Value sumIf(const Value* args, std::uint64_t count, FunctionContext& context) {
    const auto* range = count > 0 ? std::get_if<Range>(&args[0]) : nullptr;
    if (!range) return sumIfScalar(args, count);
    const Value criterion = criterionValue(argumentAt(args, count, 1));
    const Value& summed = argOrDefault(args, count, 2, args[0]);
    const auto* sumRange = std::get_if<Range>(&summed);
    if (!sumRange) return ErrorCode::Value;
    return normalizedResult(sumMatchedCells(buildCriteriaMask(*range, criterion), *sumRange, context).second);
}

Value sumIfs(const Value* args, std::uint64_t count, FunctionContext& context) {
    if (count < 3 || count % 2 == 0) return ErrorCode::Value;
    const auto* sumRange = std::get_if<Range>(&args[0]);
    if (!sumRange) return ErrorCode::Value;
    return normalizedResult(sumMatchedCells(buildMultiCriteriaMask(args, count, 1), *sumRange, context).second);
}

// Only numbers count as matched, so texts and blanks stay out of the divisor: 20 and 30 give 50 /
// 2 = 25, and matches without a number give #DIV/0!.
Value averageOfMatches(const CriteriaMask& mask, const Range& values, const FunctionContext& context) {
    const auto [matched, sum] = sumMatchedCells(mask, values, context);
    if (matched == 0) return ErrorCode::Div0;
    return normalizedResult(sum / static_cast<double>(matched));
}

Value averageIf(const Value* args, std::uint64_t count, FunctionContext& context) {
    const auto* range = count > 0 ? std::get_if<Range>(&args[0]) : nullptr;
    if (!range) return ErrorCode::Value;
    const Value criterion = criterionValue(argumentAt(args, count, 1));
    const Value& averaged = argOrDefault(args, count, 2, args[0]);
    const auto* averageRange = std::get_if<Range>(&averaged);
    if (!averageRange) return ErrorCode::Value;
    return averageOfMatches(buildCriteriaMask(*range, criterion), *averageRange, context);
}

Value averageIfs(const Value* args, std::uint64_t count, FunctionContext& context) {
    if (count < 3 || count % 2 == 0) return ErrorCode::Value;
    const auto* averageRange = std::get_if<Range>(&args[0]);
    if (!averageRange) return ErrorCode::Value;
    const CriteriaMask mask = buildMultiCriteriaMask(args, count, 1);
    // This get cannot fail: buildMultiCriteriaMask has already thrown if args[1] is not a range.
    const auto& criteriaRange = std::get<Range>(args[1]);
    // AVERAGEIFS does not extend its range as SUMIFS does: B1:B5 against A1:A3 is #VALUE! here and
    // a sum there. Written sizes are compared too, because two stored blocks may agree when the
    // references as written do not.
    const bool sameWrittenShape = averageRange->writtenRows == criteriaRange.writtenRows &&
                                  averageRange->writtenCols == criteriaRange.writtenCols;
    if (averageRange->rows != mask.rows || averageRange->cols != mask.cols || !sameWrittenShape) {
        return ErrorCode::Value;
    }
    return averageOfMatches(mask, *averageRange, context);
}

}  // namespace

// These argument limits do not replace the checks in the functions: the tests expect SUMAR.SI() to
// give 0 and a surplus argument to be ignored, so calls with counts outside the limits do arrive.
void registerConditionalFunctions(FunctionRegistry& registry) {
    registry.registerFunction("SUMIF", 2, 3, sumIf);
    registry.registerFunction("SUMIFS", 3, -1, sumIfs);
    registry.registerFunction("COUNTIF", 2, 2, countIf);
    registry.registerFunction("COUNTIFS", 2, -1, countIfs);
    registry.registerFunction("SUBTOTAL", 2, -1, subtotal);
    registry.registerFunction("AVERAGEIF", 2, 3, averageIf);
    registry.registerFunction("AVERAGEIFS", 3, -1, averageIfs);
}

}  // namespace lumicel::formula
