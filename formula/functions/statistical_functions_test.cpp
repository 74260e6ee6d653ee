/*
 * Checks the statistical functions in two ways. Most tests evaluate Spanish formulas against a
 * filled sheet and compare the results with a table. The last test calls handlers directly, those
 * of order statistics and regression included, to check that errors are returned and not thrown.
 */
#include "formula/error_signal.h"
#include "formula/function_registry.h"
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

// Adds callHandler to the common fixture, for calls that bypass the registry's own error handling.
class StatisticalFunctionsTest : public FunctionTest {
protected:
    // Runs the handler the way another function would, without the catch of
    // the registry's invoke.
    Value callHandler(std::string_view name, std::vector<Value> args) {
        WorkbookContext context(&book, &book.sheetAt(0), kEvalRow, kEvalCol);
        try {
            // The result of find is dereferenced unchecked, so name must be a registered function.
            return FunctionRegistry::instance().find(name)->handler(args.data(), args.size(), context);
        } catch (const ErrorSignal& signal) {
            ADD_FAILURE() << name << " threw " << errorText(signal.code);
            // The failure is already recorded; this only gives the caller a value to compare, an
            // error that none of the cases expects.
            return ErrorCode::Circular;
        }
    }
};

// The same cell can count or not depending on how it is passed. A1 holds TRUE: in A1:A2 it is
// skipped and the average is 3, but named on its own it counts as 1, and (1 + 3) / 2 is 2. An
// omitted argument is left out of the average, not taken as 0, so (;4) gives 4. Column E stays
// empty to show what each function does without numbers.
TEST_F(StatisticalFunctionsTest, AveragesExtremesAndMedians) {
    boolean("A1", true);
    number("A2", 3);
    text("B1", "abc");
    number("B2", 4);
    error("C1", "#N/D");
    text("D1", "x");
    text("D2", "y");
    expectAll({
        {"=PROMEDIO(0,1;0,2;0,3)", 0.2},
        {"=PROMEDIO(E1:E5)", kDiv0},
        {"=PROMEDIO(VERDADERO;3)", 2},
        {"=PROMEDIO(A1:A2)", 3},
        {"=PROMEDIO(B1)", kValue},
        {"=PROMEDIO(B1:B2)", 4},
        {"=PROMEDIO(A1;A2)", 2},
        {"=PROMEDIO(;4)", 4},
        {"=PROMEDIO()", kDiv0},
        {"=MAX(-5;-2)", -2},
        {"=MAX(D1:D2)", 0},
        {"=MIN(E1:E5)", 0},
        {"=MAX(C1:C2)", kNA},
        {"=MIN(3;\"1\";A1:A2)", 1},
        {"=MIN(\"uno\";1)", kValue},
        {"=MAX()", 0},
        {"=MEDIANA(3;1;2)", 2},
        {"=MEDIANA(1;2;3;4)", 2.5},
        {"=MEDIANA(4;1;3;2;8;9)", 3.5},
        {"=MEDIANA(D1:D2)", kNum},
        {"=MEDIANA(1;C1)", kNA},
        {"=MEDIANA()", kNum},
        {"=MIN()", 0},
    });
}

// The pairs 2;2;3;3 and 3;3;2;2 are both ties, and their different answers show that position
// decides, not size.
TEST_F(StatisticalFunctionsTest, ModeTakesTheEarliestOfTheMostFrequent) {
    expectAll({
        {"=MODA(1;2;2;3;3)", 2},
        {"=MODA(3;3;2;2)", 3},
        {"=MODA(1;2;3)", kNA},
        {"=MODA({5;1;1;5;5})", 5},
        {"=MODA()", kNA},
        {"=MODA(1;1;1/0)", kDiv0},
    });
}

// The eight numbers have mean 5 and squared differences that add up to 32, giving 4 over n and
// 4.571 over n - 1. A single number separates the forms: #DIV/0! for a sample, 0 for a population.
// Numeric texts given directly are converted, so "1" and "3" have variance 2.
TEST_F(StatisticalFunctionsTest, VariancesAndDeviations) {
    column('A', {2, 4, 4, 4, 5, 5, 7, 9});
    expectAll({
        {"=VAR.P(A1:A8)", 4},
        {"=DESVEST.P(A1:A8)", 2},
        {"=VAR(A1:A8)", 4.57142857142857},
        {"=DESVEST(A1:A8)", 2.1380899352994},
        {"=DESVEST(5)", kDiv0},
        {"=VAR(5)", kDiv0},
        {"=DESVEST.P(5)", 0},
        {"=VAR.P(5)", 0},
        {"=VAR.P()", kDiv0},
        {"=VAR(\"1\";\"3\")", 2},
        {"=VAR(A1:A8;\"x\")", kValue},
        {"=VAR()", kDiv0},
        {"=DESVEST()", kDiv0},
        {"=DESVEST.P()", kDiv0},
    });
}

// Errors among the arguments must not become the result. CONTARA counts them as content, so "",
// FALSO and 1/0 make 3, and CONTAR leaves them out. B1 holds an empty text, which CONTARA(A1:B3)
// includes in its 5 and CONTAR.BLANCO(B1:B3) also counts, along with the blank B3.
TEST_F(StatisticalFunctionsTest, CountsNeverFail) {
    number("A1", 1);
    boolean("A2", true);
    text("A3", "5");
    text("B1", "");
    number("B2", 0);
    // A text cell referred to on its own is treated like a direct argument, so CONTAR(C1) is 1,
    // although the text "5" inside A1:A3 does not count.
    text("C1", "7");
    expectAll({
        {"=CONTAR(1;\"abc\";VERDADERO;#N/D)", 2},
        {"=CONTAR(A1:A3)", 1},
        {"=CONTAR(C1)", 1},
        {"=CONTAR(A1:A3;\"2\";;1/0)", 2},
        {"=CONTARA(1;)", 2},
        {"=CONTARA({#N/D;\"\"})", 2},
        {"=CONTARA(D1)", 0},
        {"=CONTARA(A1:B3)", 5},
        {"=CONTARA(\"\";FALSO;1/0)", 3},
        {"=CONTAR.BLANCO(B1:B3)", 2},
        {"=CONTAR.BLANCO(D1)", 1},
        {"=CONTAR.BLANCO(\"\";;0)", 2},
        {"=CONTAR.BLANCO(A1:A3)", 0},
        {"=CONTAR()", 0},
        {"=CONTARA()", 0},
        {"=CONTAR.BLANCO()", 0},
    });
}

// The statistical and order-statistics handlers hand their errors back as
// values, also when no registry catches for them.
TEST_F(StatisticalFunctionsTest, HandlersReturnTheirErrorsAsValues) {
    struct HandlerCase {
        const char* name;
        std::vector<Value> args;
        ErrorCode expected;
    };
    const Value list = makeArrayValue(3, 1, {Value(1.0), Value(2.0), Value(4.0)});
    const Value shortList = makeArrayValue(2, 1, {Value(1.0), Value(2.0)});
    const Value na = ErrorCode::NA;
    const Value badText = std::string("x");
    std::vector<HandlerCase> cases;
    // Each function gets an error after a good number and an unreadable text before one, so a
    // handler that looked only at the first argument or let the conversion throw would fail.
    for (const char* name : {"AVERAGE", "MAX", "MIN", "MEDIAN", "MODE", "STDEV", "STDEV.P", "VAR", "VAR.P"}) {
        cases.push_back({name, {Value(1.0), na}, ErrorCode::NA});
        cases.push_back({name, {badText, Value(1.0)}, ErrorCode::Value});
    }
    for (const char* name : {"LARGE", "SMALL", "QUARTILE", "PERCENTILE", "FREQUENCY"}) {
        cases.push_back({name, {na, Value(1.0)}, ErrorCode::NA});
    }
    // Here the list is fine and the second argument is the bad one, which the handlers convert
    // separately from the list.
    for (const char* name : {"LARGE", "SMALL", "QUARTILE", "PERCENTILE"}) {
        cases.push_back({name, {list, badText}, ErrorCode::Value});
    }
    cases.push_back({"RANK", {badText, list}, ErrorCode::Value});
    cases.push_back({"RANK", {Value(1.0), list, na}, ErrorCode::NA});
    // Paired lists of different lengths give #N/A. One pair of numbers is a single point, with no
    // spread to divide by, and gives #DIV/0!.
    for (const char* name : {"SLOPE", "INTERCEPT", "CORREL"}) {
        cases.push_back({name, {list, shortList}, ErrorCode::NA});
        cases.push_back({name, {Value(1.0), Value(2.0)}, ErrorCode::Div0});
    }
    for (const HandlerCase& c : cases) {
        expectValue(callHandler(c.name, c.args), c.expected, 0, c.name);
    }
}

}  // namespace
}  // namespace lumicel::formula
