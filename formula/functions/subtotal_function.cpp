/*
 * Gathers the arguments of one SUBTOTAL call into a list of numbers and a count of non-blank
 * values, then reduces them to a single result. The code in the first argument is checked before
 * the rest are read, and it decides both the aggregate and whether hidden rows are dropped. Range
 * cells are filtered through the context, which tells whether a row is hidden and what formula a
 * cell holds, so nested subtotals are not counted twice. The test for such formulas relies on the
 * parser and falls back to a text scan when parsing fails.
 */
#include "formula/functions/subtotal_function.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/moments.h"
#include "formula/parser.h"

namespace lumicel::formula {

namespace {

// Beyond 2^52 every double is whole already.
constexpr double kNoFraction = 4503599627370496.0;

struct SubtotalInput {
    std::vector<double> numbers;
    double nonBlank = 0;

    // The count is raised before the type is looked at, because code 3 also counts values that
    // yield no number. Text "2" and TRUE passed directly become 2 and 1, while the same values in
    // a range are counted but add no number.
    void add(const Value& value, bool fromRange) {
        if (isBlankOrOmitted(value)) return;
        nonBlank += 1;
        if (const auto* x = std::get_if<double>(&value)) {
            numbers.push_back(*x);
        } else if (fromRange) {
            return;
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            numbers.push_back(*flag ? 1.0 : 0.0);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            if (const auto number = parseNumber(*text)) numbers.push_back(*number);
        }
    }
};

// Reads one range argument into the input; an error met ends the call.
// Unstored positions are blank and add nothing, so only stored cells are
// asked about, which keeps a huge rectangle on a small sheet cheap.
std::optional<ErrorCode> gatherRange(const Range& range, bool skipHidden, const FunctionContext& context,
                                     SubtotalInput& input) {
    const bool usableSheet = range.sheet && !range.sheet->empty();
    std::optional<ErrorCode> error;
    // One past the last row index, so the first stored cell always gets its row tested. The answer
    // is then reused while the row stays the same.
    std::uint64_t testedRow = range.rows;
    bool rowHidden = false;
    range.forEachStored([&](std::uint64_t offset, const Value& cell) {
        // Offsets run row by row: in a range three columns wide, offset 7 is row 2, column 1,
        // counted from zero.
        const std::uint64_t i = offset / range.cols;
        const auto row = static_cast<std::int32_t>(range.originRow + static_cast<std::int64_t>(i));
        if (skipHidden && usableSheet && i != testedRow) {
            testedRow = i;
            rowHidden = context.isRowHidden(*range.sheet, row);
        }
        // Hidden rows and nested subtotals are dropped before the error check, so an error in such
        // a cell does not become the result. Returning true carries the walk on.
        if (skipHidden && usableSheet && rowHidden) return true;
        if (usableSheet) {
            const std::uint64_t j = offset % range.cols;
            const auto col = static_cast<std::int32_t>(range.originCol + static_cast<std::int64_t>(j));
            const auto formula = context.cellFormula(*range.sheet, row, col);
            if (formula && isSubtotalFormula(*formula)) return true;
        }
        if (const auto* code = std::get_if<ErrorCode>(&cell)) {
            error = *code;
            return false;
        }
        input.add(cell, true);
        return true;
    });
    return error;
}

// Expects a code from 1 to 11; 9, the sum, takes the default branch. With no numbers the mean,
// deviations and variances give #DIV/0!, the others 0.
Value aggregate(int function, const SubtotalInput& input) {
    const std::vector<double>& numbers = input.numbers;
    const bool none = numbers.empty();
    switch (function) {
        case 1:
            if (none) return ErrorCode::Div0;
            return normalizedResult(meanOf(numbers));
        case 2: return static_cast<double>(numbers.size());
        case 3: return input.nonBlank;
        case 4: return none ? 0.0 : positiveZero(*std::max_element(numbers.begin(), numbers.end()));
        case 5: return none ? 0.0 : positiveZero(*std::min_element(numbers.begin(), numbers.end()));
        case 6: {
            // Without this an empty list would give the starting value 1.
            if (none) return 0.0;
            double product = 1;
            for (const double x : numbers) product *= x;
            return normalizedResult(product);
        }
        case 7:
        case 10: {
            // The sample forms divide by n - 1 and so need two numbers. The population forms below
            // need one, and a single 5 gives 0.
            if (numbers.size() < 2) return ErrorCode::Div0;
            const double variance = varianceOf(numbers, true);
            return normalizedResult(function == 7 ? std::sqrt(variance) : variance);
        }
        case 8:
        case 11: {
            if (none) return ErrorCode::Div0;
            const double variance = varianceOf(numbers, false);
            return normalizedResult(function == 8 ? std::sqrt(variance) : variance);
        }
        default: {
            double sum = 0;
            for (const double x : numbers) sum += x;
            return normalizedResult(sum);
        }
    }
}

bool isFormulaBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The textual test for formulas that do not parse: SUBTOTAL or SUBTOTALES
// followed by an opening parenthesis.
bool mentionsSubtotalCall(const std::string& upper) {
    constexpr std::string_view kName = "SUBTOTAL";
    for (std::size_t at = upper.find(kName); at != std::string::npos; at = upper.find(kName, at + 1)) {
        std::size_t i = at + kName.size();
        if (upper.compare(i, 2, "ES") == 0) i += 2;
        while (i < upper.size() && isFormulaBlank(upper[i])) ++i;
        if (i < upper.size() && upper[i] == '(') return true;
    }
    return false;
}

}  // namespace

Value subtotal(const Value* args, std::uint64_t count, FunctionContext& context) {
    if (count < 2) return ErrorCode::Value;
    double code = toNumberOrThrow(args[0]);
    if (std::fabs(code) < kNoFraction) code = std::trunc(code);
    // 109 becomes 9 with hidden rows dropped. 100 stays 100 and 112 becomes 12, so both fail the
    // range check.
    const bool skipHidden = code >= 101;
    const double function = skipHidden ? code - 100 : code;
    // Must come before the cast to int below, which is undefined for a value such as 1E300.
    if (function < 1 || function > 11) return ErrorCode::Value;
    SubtotalInput input;
    for (std::uint64_t i = 1; i < count; ++i) {
        const Value& arg = args[i];
        if (std::holds_alternative<Omitted>(arg)) continue;
        if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
        if (const auto* range = std::get_if<Range>(&arg)) {
            if (const auto error = gatherRange(*range, skipHidden, context, input)) return *error;
        } else {
            input.add(arg, false);
        }
    }
    return aggregate(static_cast<int>(function), input);
}

bool isSubtotalFormula(std::string_view formula) {
    if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
    if (formula.empty()) return false;
    std::string upper(formula);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    // Spares most formulas the parse; SUBTOTALES contains the shorter name, so one search covers
    // both.
    if (upper.find("SUBTOTAL") == std::string::npos) return false;
    const auto parsed = parseFormula(formula, FormulaLocale::Spanish);
    // In a parsed tree a name inside quotes is a string and not a call, which the text scan cannot
    // tell apart.
    if (const auto* tree = std::get_if<Node>(&parsed)) return containsSubtotalCall(*tree);
    return mentionsSubtotalCall(upper);
}

bool containsSubtotalCall(const Node& node) {
    if (node.kind == NodeKind::Call && node.text() == "SUBTOTAL") return true;
    return std::any_of(node.children.begin(), node.children.end(), containsSubtotalCall);
}

}  // namespace lumicel::formula
