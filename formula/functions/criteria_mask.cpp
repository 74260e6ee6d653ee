#include "formula/functions/criteria_mask.h"

#include <algorithm>
#include <variant>

#include "formula/argument_conversion.h"
#include "formula/criteria.h"
#include "formula/error_signal.h"
#include "formula/function_context.h"

namespace lumicel::formula {

namespace {

// A position past the sheet's last row or column reads as #REF!, however far.
std::int32_t sheetOffset(std::int32_t origin, std::uint64_t offset) {
    constexpr std::uint64_t kPastTheSheet = 1u << 21;
    return origin + static_cast<std::int32_t>(std::min(offset, kPastTheSheet));
}

}  // namespace

std::uint64_t CriteriaMask::matchCount() const {
    return static_cast<std::uint64_t>(std::count(matches.begin(), matches.end(), true));
}

Value criterionValue(const Value& value) {
    if (std::holds_alternative<Range>(value)) return valueOrThrow(toScalar(value));
    return value;
}

CriteriaMask buildCriteriaMask(const Range& range, const Value& criterion) {
    const ParsedCriterion parsed = parseCriterion(criterion);
    const std::vector<Value>& cells = range.cells();
    CriteriaMask mask{range.rows, range.cols, std::vector<bool>(cells.size())};
    for (std::size_t k = 0; k < cells.size(); ++k) mask.matches[k] = matchesParsedCriterion(cells[k], parsed);
    return mask;
}

CriteriaMask buildMultiCriteriaMask(const Value* args, std::uint64_t count, std::uint64_t first) {
    if (first + 1 >= count) throw ErrorSignal(ErrorCode::Value);
    std::vector<const Range*> ranges;
    std::vector<ParsedCriterion> criteria;
    for (std::uint64_t i = first; i + 1 < count; i += 2) {
        const auto* range = std::get_if<Range>(&args[i]);
        if (!range) throw ErrorSignal(ErrorCode::Value);
        ranges.push_back(range);
        criteria.push_back(parseCriterion(criterionValue(args[i + 1])));
    }
    for (const Range* range : ranges) {
        if (range->rows != ranges[0]->rows || range->cols != ranges[0]->cols) throw ErrorSignal(ErrorCode::Value);
    }
    const std::size_t size = ranges[0]->cells().size();
    CriteriaMask mask{ranges[0]->rows, ranges[0]->cols, std::vector<bool>(size)};
    for (std::size_t k = 0; k < size; ++k) {
        bool all = true;
        for (std::size_t p = 0; p < ranges.size() && all; ++p) {
            all = matchesParsedCriterion(ranges[p]->cells()[k], criteria[p]);
        }
        mask.matches[k] = all;
    }
    return mask;
}

std::pair<std::uint64_t, double> sumMatchedCells(const CriteriaMask& mask, const Range& values,
                                                 const FunctionContext& context) {
    std::uint64_t counted = 0;
    double sum = 0;
    const std::vector<Value>& cells = values.cells();
    const auto add = [&](const Value& cell) {
        if (const auto* error = std::get_if<ErrorCode>(&cell)) throw ErrorSignal(*error);
        if (const auto* x = std::get_if<double>(&cell)) {
            sum += *x;
            ++counted;
        }
    };
    for (std::uint64_t i = 0; i < mask.rows; ++i) {
        for (std::uint64_t j = 0; j < mask.cols; ++j) {
            if (!mask.matches[i * mask.cols + j]) continue;
            if (i < values.rows && j < values.cols) {
                add(cells[i * values.cols + j]);
            } else if (values.sheet) {
                add(context.cellValue(*values.sheet, sheetOffset(values.originRow, i),
                                      sheetOffset(values.originCol, j)));
            }
        }
    }
    return {counted, sum};
}

}  // namespace lumicel::formula
