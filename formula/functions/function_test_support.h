/*
 * Gives function tests a workbook, a way to evaluate Spanish formulas against it and a comparison
 * with expected results. A test first fills cells of book through the helpers built on put, then
 * passes a table of cases to expectAll. Each formula goes through eval, which parses it and
 * evaluates it in a new context, and the result goes to expectValue, where a mismatch is recorded
 * and the table continues. The workbook and the random source are members of the fixture, so cells
 * set earlier in a test are seen by later formulas, while GoogleTest builds a new fixture for the
 * next test.
 */
#pragma once

// A workbook to fill cell by cell and Spanish formulas evaluated against it,
// for the tests of the function groups.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formula/evaluator.h"
#include "formula/parser.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace lumicel::formula {

// What a formula should give: a number, a text, a boolean or an error.
struct Expected {
    // The constructors are implicit so that a case can be written as {"=N(7,5)", 7.5}. The int
    // overload keeps a literal such as 1 from being ambiguous between double and bool, and the
    // const char* overload keeps a string literal from turning into a bool.
    Expected(double x) : value(x) {}
    Expected(int x) : value(static_cast<double>(x)) {}
    Expected(const char* text) : value(std::string(text)) {}
    Expected(std::string text) : value(std::move(text)) {}
    Expected(bool flag) : value(flag) {}
    Expected(ErrorCode code) : value(code) {}

    std::variant<double, std::string, bool, ErrorCode> value;
};

struct FormulaCase {
    std::string formula;
    Expected expected;
};

// Puts text in quotes, so the text "5" and the number 5 print differently. expectValue relies on
// this when it compares descriptions instead of values.
inline std::string describe(const Value& value) {
    std::ostringstream out;
    // Seventeen significant digits are enough to tell any two different doubles apart.
    out.precision(17);
    if (const auto* x = std::get_if<double>(&value)) out << *x;
    if (const auto* text = std::get_if<std::string>(&value)) out << '"' << *text << '"';
    if (const auto* flag = std::get_if<bool>(&value)) out << (*flag ? "TRUE" : "FALSE");
    if (const auto* error = std::get_if<ErrorCode>(&value)) out << errorText(*error);
    if (const auto* range = std::get_if<Range>(&value)) out << "range " << range->rows << "x" << range->cols;
    if (std::holds_alternative<Blank>(value)) out << "blank";
    if (std::holds_alternative<Omitted>(value)) out << "omitted";
    return out.str();
}

// Exact unless a relative tolerance is given.
inline void expectValue(const Value& actual, const Expected& wanted, double tolerance, const std::string& label) {
    SCOPED_TRACE(label + " gave " + describe(actual));
    const auto& expected = wanted.value;
    if (const auto* x = std::get_if<double>(&expected)) {
        const auto* got = std::get_if<double>(&actual);
        // The assertion leaves expectValue alone, so the remaining cases of a table still run.
        ASSERT_NE(got, nullptr);
        if (tolerance == 0) {
            EXPECT_EQ(*got, *x);
        } else {
            // The allowance scales with the expected number: 200 with a tolerance of 1e-9 accepts
            // a difference of 2e-7. An expected 0 allows no difference at all.
            EXPECT_LE(std::fabs(*got - *x), tolerance * std::fabs(*x));
        }
    } else if (const auto* text = std::get_if<std::string>(&expected)) {
        // Comparing descriptions checks kind and content together and also works when the actual
        // value is of another kind.
        EXPECT_EQ(describe(actual), describe(*text));
    } else if (const auto* flag = std::get_if<bool>(&expected)) {
        EXPECT_EQ(describe(actual), describe(*flag));
    } else {
        EXPECT_EQ(describe(actual), describe(std::get<ErrorCode>(expected)));
    }
}

class FunctionTest : public ::testing::Test {
protected:
    // Formulas are evaluated as if they stood in Z100 of the chosen sheet.
    static constexpr std::int32_t kEvalRow = 100;
    static constexpr std::int32_t kEvalCol = 26;

    // The sheet index counts from 0. A value returned by setCellAt means that the cell was
    // refused; the assertion then ends put, but the calling test goes on.
    void put(std::string_view address, model::Cell cell, std::size_t sheet = 0) {
        ASSERT_FALSE(book.sheetAt(sheet).setCellAt(address, std::move(cell)).has_value()) << address;
    }
    void number(std::string_view address, double x, std::size_t sheet = 0) {
        put(address, model::Cell::makeNumber(x, 0), sheet);
    }
    void text(std::string_view address, std::string t, std::size_t sheet = 0) {
        put(address, model::Cell::makeString(std::move(t), 0), sheet);
    }
    void boolean(std::string_view address, bool flag, std::size_t sheet = 0) {
        put(address, model::Cell::makeBoolean(flag, 0), sheet);
    }
    void error(std::string_view address, std::string literal, std::size_t sheet = 0) {
        put(address, model::Cell::makeError(std::move(literal), 0), sheet);
    }
    // A formula cell holding an already computed value.
    void formulaCell(std::string_view address, std::string formula, model::Cell value, std::size_t sheet = 0) {
        // The given value stays as the cell's result, and nothing is computed here, so the two
        // need not agree.
        value.formula = std::move(formula);
        put(address, std::move(value), sheet);
    }
    // Fills the column from the given row down.
    void column(char letter, const std::vector<double>& values, int firstRow = 1) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The column is one letter on the first sheet: letter B, values {4, 5} and firstRow 3
            // fill B3 and B4.
            number(std::string(1, letter) + std::to_string(firstRow + static_cast<int>(i)), values[i]);
        }
    }

    // The leading equals sign is optional here. The sheet index picks the sheet on which the
    // formula stands, which is what references without a sheet name and HOJA() depend on.
    Value eval(std::string_view formula, std::size_t sheet = 0) {
        if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
        auto parsed = parseFormula(formula, FormulaLocale::Spanish);
        if (const auto* message = std::get_if<std::string>(&parsed)) {
            ADD_FAILURE() << formula << ": " << *message;
            // The failure is already recorded, so the test fails even if the case expects this
            // error; returning a value lets the table go on.
            return ErrorCode::Name;
        }
        WorkbookContext context(&book, &book.sheetAt(sheet), kEvalRow, kEvalCol);
        // Assigned at each evaluation, so a test may change randomSource between two calls of
        // eval.
        context.randomHook = randomSource;
        return evaluateFormula(std::get<Node>(parsed), context);
    }

    void expectAll(const std::vector<FormulaCase>& cases, double tolerance = 0) {
        // The formula serves as the label, which identifies the failing row of a table.
        for (const FormulaCase& c : cases) expectValue(eval(c.formula), c.expected, tolerance, c.formula);
    }

    // The unreduced result, so that a range keeps its shape and origin.
    Value evalKeepingRange(std::string_view formula) {
        // The first character is dropped unchecked, so the formula must begin with an equals sign.
        // It must also parse, because std::get throws when the result holds a message instead of a
        // node.
        auto parsed = parseFormula(formula.substr(1), FormulaLocale::Spanish);
        WorkbookContext context(&book, &book.sheetAt(0), kEvalRow, kEvalCol);
        return evaluateNode(std::get<Node>(parsed), context);
    }

    // A range of that shape and origin on the given sheet.
    void expectRange(std::string_view formula, std::uint64_t rows, std::uint64_t cols, std::int32_t originRow,
                     std::int32_t originCol, std::size_t sheet = 0) {
        SCOPED_TRACE(std::string(formula));
        const Value result = evalKeepingRange(formula);
        const auto* range = std::get_if<Range>(&result);
        // A result of another kind ends the check here, before the pointer is used.
        ASSERT_NE(range, nullptr) << describe(result);
        EXPECT_EQ(range->rows, rows);
        EXPECT_EQ(range->cols, cols);
        EXPECT_EQ(range->originRow, originRow);
        EXPECT_EQ(range->originCol, originCol);
        // The range must name its sheet explicitly; one without a sheet name fails even if it lies
        // on the expected sheet.
        EXPECT_EQ(range->sheet, std::optional<std::string>(book.sheetAt(sheet).name));
    }

    // Tests count on three sheets here, with Hoja2 and Hoja3 in second and third place.
    model::Workbook book = model::Workbook::createDefault("Libro");
    // Empty unless a test sets it before evaluating.
    std::function<double()> randomSource;
};

inline constexpr ErrorCode kValue = ErrorCode::Value;
inline constexpr ErrorCode kNum = ErrorCode::Num;
inline constexpr ErrorCode kDiv0 = ErrorCode::Div0;
inline constexpr ErrorCode kNA = ErrorCode::NA;
inline constexpr ErrorCode kRef = ErrorCode::Ref;

}  // namespace lumicel::formula
