/*
 * Checks the scientific functions by evaluating whole formulas, with Spanish function names,
 * semicolons between arguments and decimal commas. The fixture supplies the sheet, the helpers
 * that fill cells and the replaceable random source. Most tests are tables of a formula and its
 * expected number or error; the volatility test asks the registry directly.
 */
#include "formula/function_registry.h"
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class ScientificFunctionsTest : public FunctionTest {};

// Covers truncation, zeros, signs, the 2^53 limit and non-finite input. Text counts differently by
// route: the literal "8" is converted and the text cell A2 given alone is #VALUE!, but inside
// A1:A3 the same cell is skipped, leaving 12 and 18 with divisor 6 and multiple 36.
TEST_F(ScientificFunctionsTest, GreatestCommonDivisorAndLeastCommonMultiple) {
    number("A1", 12);
    text("A2", "6");
    number("A3", 18);
    expectAll({
        {"=M.C.D(12;18)", 6},
        {"=M.C.D(2,9;4)", 2},
        {"=M.C.D(0;0)", 0},
        {"=M.C.D(5;-1)", kNum},
        {"=M.C.D(B1)", kValue},
        {"=M.C.D(A1:A3)", 6},
        {"=M.C.D(A2)", kValue},
        {"=M.C.D(1E16;2)", kNum},
        {"=M.C.D(\"8\";12)", 4},
        {"=M.C.D(\"ocho\";12)", kValue},
        {"=M.C.D()", kValue},
        {"=M.C.M()", kValue},
        {"=M.C.M(4;6)", 12},
        {"=M.C.M(0;5)", 0},
        {"=M.C.M(0;-1)", kNum},
        {"=M.C.M(-0,5)", kNum},
        {"=M.C.M(0,5;3)", 0},
        {"=M.C.M(A1:A3)", 36},
        {"=M.C.M(4294967311;4294967357)", kNum},
        {"=M.C.M(94906249;94906247)", 9007195909437503.0},
        {"=M.C.M(1/0;2)", kDiv0},
        // Non-finite sums as arguments: Euclid on them would never end.
        {"=M.C.M(SUMA(1E308;1E308))", kNum},
        {"=M.C.M(SUMA(1E308;1E308);0)", kNum},
        {"=M.C.M(0;SUMA(1E308;1E308))", 0},
        {"=M.C.D(SUMA(SUMA(1E308;1E308);PRODUCTO(-1;SUMA(1E308;1E308))))", kNum},
        {"=M.C.M(SUMA(SUMA(1E308;1E308);PRODUCTO(-1;SUMA(1E308;1E308))))", kNum},
    });
}

// A fixed source makes the draws predictable: with 0.5, the range 1 to 10 gives floor(10 * 0.5) +
// 1 = 6. The call with "x" and 1/0 shows that the first bad argument decides the error.
TEST_F(ScientificFunctionsTest, RandomNumbersComeFromTheContext) {
    randomSource = [] { return 0.5; };
    expectAll({
        {"=ALEATORIO()", 0.5},
        {"=ALEATORIO(7)", 0.5},
        {"=ALEATORIO.ENTRE(1;10)", 6},
        {"=ALEATORIO.ENTRE(3;3)", 3},
        {"=ALEATORIO.ENTRE(1,5;1,7)", kNum},
        {"=ALEATORIO.ENTRE(-2,5;2,5)", 0},
        {"=ALEATORIO.ENTRE(\"x\";1/0)", kValue},
        {"=ALEATORIO.ENTRE(5)", kNum},
    });
    // The largest double below 1 must still land on the upper bound: floor of just under 5 is 4,
    // and 4 - 2 = 2, not 3.
    randomSource = [] { return 0.9999999999999999; };
    expectAll({{"=ALEATORIO.ENTRE(-2,5;2,5)", 2}});
    // Without a fixed source the values cannot be predicted, so the loop checks only that each one
    // is a whole number from -2 to 2.
    randomSource = nullptr;
    for (int i = 0; i < 50; ++i) {
        const Value drawn = eval("=ALEATORIO.ENTRE(-2,5;2,5)");
        const auto* x = std::get_if<double>(&drawn);
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(x, nullptr);
        EXPECT_TRUE(*x >= -2 && *x <= 2 && *x == std::trunc(*x)) << *x;
    }
}

// The registry is asked by the Spanish names, although registration uses the English ones, so this
// also relies on its name lookup.
TEST(ScientificRegistrationTest, OnlyTheRandomFunctionsAreVolatile) {
    const FunctionRegistry& registry = FunctionRegistry::instance();
    EXPECT_TRUE(registry.isVolatile("ALEATORIO"));
    EXPECT_TRUE(registry.isVolatile("ALEATORIO.ENTRE"));
    EXPECT_FALSE(registry.isVolatile("PI"));
    EXPECT_FALSE(registry.isVolatile("M.C.D"));
}

// A missing number counts as 0, which makes EXP() 1 and LN() an error, while an omitted base stays
// 10. A surplus argument, as in PI(1), is not an error.
TEST_F(ScientificFunctionsTest, ExponentialsAndLogarithms) {
    expectAll({
        {"=PI()", 3.141592653589793},
        {"=PI(1)", 3.141592653589793},
        {"=EXP()", 1},
        {"=LN()", kNum},
        {"=LOG()", kNum},
        {"=LOG10()", kNum},
        {"=EXP(1)", std::exp(1.0)},
        {"=EXP(710)", kNum},
        {"=EXP(-1000)", 0},
        {"=LN(1)", 0},
        {"=LN(0)", kNum},
        {"=LN(-1)", kNum},
        {"=LOG(100)", 2},
        {"=LOG(8;2)", 3},
        {"=LOG(1000;)", 3},
        {"=LOG(5;1)", kDiv0},
        {"=LOG(0)", kNum},
        {"=LOG(10;-2)", kNum},
        {"=LOG(1/0;\"x\")", kDiv0},
        {"=LOG10(1000)", 3},
        {"=LOG10(0)", kNum},
        {"=LOG10(2)", 0.301029995663981},
    });
}

// ATAN2 is tested on the axes, where swapped coordinates would show: (-1;0) must be pi and (0;-1)
// must be -pi/2. With y missing it is 0, so ATAN2(1) is 0.
TEST_F(ScientificFunctionsTest, TrigonometryInRadians) {
    const double pi = 3.141592653589793;
    expectAll({
        {"=SENO(\"x\")", kValue},
        {"=SENO(VERDADERO)", std::sin(1.0)},
        {"=COS(0)", 1},
        {"=TAN(1)", std::tan(1.0)},
        {"=ASENO(1,0000001)", kNum},
        {"=ASENO(1)", pi / 2},
        {"=ACOS(-1)", pi},
        {"=ACOS(-1,5)", kNum},
        {"=ATAN(1)", pi / 4},
        {"=ATAN2(0;0)", kDiv0},
        {"=ATAN2(-1;0)", pi},
        {"=ATAN2(1;1)", pi / 4},
        {"=ATAN2(0;-1)", -pi / 2},
        {"=ATAN2(1)", 0},
        {"=ATAN2()", kDiv0},
        {"=ACOS()", pi / 2},
        {"=ATAN2(1/0;\"x\")", kDiv0},
    });
}

}  // namespace
}  // namespace lumicel::formula
