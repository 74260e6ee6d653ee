/*
 * Runs spreadsheet formulas with Spanish function names, semicolons and decimal commas through the
 * evaluator and checks the results. Each test fills the cells it refers to before evaluating, then
 * compares with fixed values, with error codes or with a related formula. numberOf serves the
 * comparisons that a table of expected values cannot express.
 */
#include <cmath>

#include "formula/argument_conversion.h"
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class ExtraFunctionsTest : public FunctionTest {
protected:
    // A result that is not a number is reported here and comes back as NaN, so the calling test
    // goes on and later equality checks on it fail too.
    double numberOf(std::string_view formula) {
        const Value v = eval(formula);
        const auto* x = std::get_if<double>(&v);
        EXPECT_NE(x, nullptr) << formula << " gave " << describe(v);
        return x ? *x : std::nan("");
    }
};

TEST_F(ExtraFunctionsTest, NormalDistributionAndItsInverse) {
    expectAll({
        {"=DISTR.NORM(0;0;1;VERDADERO)", 0.5},
        {"=DISTR.NORM(0;0;1;FALSO)", normalizeTo15Digits(1 / std::sqrt(2 * M_PI))},
        {"=DISTR.NORM(1;0;0;VERDADERO)", kNum},
        {"=DISTR.NORM(\"x\";0;1;VERDADERO)", kValue},
        {"=INV.NORM(0,5;0;1)", 0},
        {"=INV.NORM(0;0;1)", kNum},
        {"=INV.NORM(1;0;1)", kNum},
        {"=INV.NORM(0,5;0;0)", kNum},
        {"=INV.NORM(0,5;10;2)", 10},
    });
    expectAll({
        {"=DISTR.NORM(1,96;0;1;VERDADERO)", 0.975002104851780},
        {"=INV.NORM(0,975;0;1)", 1.95996398454005},
        {"=INV.NORM(0,01;0;1)", -2.32634787404084},
        {"=INV.NORM(0,999;0;1)", 3.09023230616781},
    }, 1e-12);
    // Exact equality: the two tails must mirror each other to the last digit kept.
    EXPECT_EQ(numberOf("=INV.NORM(0,01;0;1)"), -numberOf("=INV.NORM(0,99;0;1)"));
}

TEST_F(ExtraFunctionsTest, TTestTypesAndTails) {
    column('A', {1, 2, 3, 4, 5});
    column('B', {2, 4, 6, 8, 10});
    column('C', {1, 2, 3, 4, 5, 6});
    column('D', {1, 2, 0, 4, 5});
    // Replaces the 0 that column() put in D3, so it must come after that call.
    text("D3", "x");
    error("F2", "#N/D");
    column('E', {1, 2, 3, 4, 5});
    const double twoTailed = numberOf("=PRUEBA.T(A1:A5;B1:B5;2;2)");
    EXPECT_NEAR(numberOf("=PRUEBA.T(A1:A5;B1:B5;1;2)"), twoTailed / 2, 1e-15);
    // Type 3 lowers the degrees of freedom from 8 to about 5.9 at the same t of -1.897, which
    // raises the probability; pairing gives a t of -4.24 and lowers it.
    EXPECT_GT(numberOf("=PRUEBA.T(A1:A5;B1:B5;2;3)"), twoTailed);
    EXPECT_LT(numberOf("=PRUEBA.T(A1:A5;B1:B5;2;1)"), twoTailed);
    EXPECT_NEAR(twoTailed, 0.0943497728, 1e-9);
    expectAll({
        {"=PRUEBA.T(A1:A5;E1:E5;2;1)", kDiv0},
        {"=PRUEBA.T(5;6;2;2)", kDiv0},
        {"=PRUEBA.T(A1:A5;C1:C6;2;1)", kNA},
        {"=PRUEBA.T(A1:A5;B1:B5;3;2)", kNum},
        {"=PRUEBA.T(A1:A5;B1:B5;2;0)", kNum},
        {"=PRUEBA.T(A1:A5;F1:F4;2;2)", kNA},
        {"=PRUEBA.T(A1:A5;E1:E5;2;2)", 1},
        {"=PRUEBA.T(A1:A5;E1:E5;1;3)", 0.5},
    });
    EXPECT_EQ(numberOf("=PRUEBA.T(A1:A5;B1:B5;1,9;2)"), numberOf("=PRUEBA.T(A1:A5;B1:B5;1;2)"));
    // The text in D3 is skipped, and in the paired test it drops the third pair.
    EXPECT_NE(numberOf("=PRUEBA.T(D1:D5;B1:B5;2;2)"), twoTailed);
    // The pairs left, 1, 2, 4 and 5, match exactly, so the differences have no spread to divide
    // by.
    EXPECT_EQ(eval("=PRUEBA.T(A1:A5;D1:D5;2;1)"), Value(ErrorCode::Div0));
}

TEST_F(ExtraFunctionsTest, InterestAndPrincipalSplitEachPayment) {
    expectAll({
        {"=PAGOINT(0,1;1;3;1000)", -100},
        {"=PAGOINT(0,1;1;3;1000;0;1)", 0},
        {"=PAGOINT(0;2;4;1000)", 0},
        {"=PAGOPRIN(0;2;4;1000)", -250},
        {"=PAGOINT(0,1;0;3;1000)", kNum},
        {"=PAGOINT(0,1;4;3;1000)", kNum},
        {"=PAGOINT(0,1;2,5;3;1000)", -53.5680564993454},
        {"=PAGOINT(\"x\";1;3;1000)", kValue},
    });
    const double payment = numberOf("=PAGO(0,1;3;1000)");
    // Lies below the interest of the first period, so the first comparison passes; the interest
    // then runs about -100, -69.79, -36.56.
    double previousInterest = -1e300;
    for (int k = 1; k <= 3; ++k) {
        const std::string period = std::to_string(k);
        const double interest = numberOf("=PAGOINT(0,1;" + period + ";3;1000)");
        const double principal = numberOf("=PAGOPRIN(0,1;" + period + ";3;1000)");
        EXPECT_NEAR(interest + principal, payment, 1e-9);
        EXPECT_GT(interest, previousInterest);
        previousInterest = interest;
    }
    // With payments at the start of each period the first one carries no interest and is all
    // principal.
    EXPECT_EQ(numberOf("=PAGOPRIN(0,1;1;3;1000;0;1)"), numberOf("=PAGO(0,1;3;1000;0;1)"));
    EXPECT_EQ(numberOf("=PAGOPRIN(0,1;2;3;1000;0;5)"), numberOf("=PAGOPRIN(0,1;2;3;1000;0;1)"));
}

TEST_F(ExtraFunctionsTest, IrregularCashFlows) {
    column('A', {-1000, 300, 400, 500});
    // The gaps to the first date are 182, 366 and 547 days. Column C swaps two later dates, D adds
    // fractions of a day that must be dropped, and E has a date before the first.
    column('B', {45292, 45474, 45658, 45839});
    column('C', {45292, 45658, 45474, 45839});
    column('D', {45292.7, 45474.2, 45658.9, 45839.5});
    column('E', {45292, 45000, 45658, 45839});
    column('F', {1, 2, 3, 4});
    number("G1", -1000);
    // G3 stays blank, which must give #VALUE! rather than count as 0.
    number("G2", 300);
    number("G4", 500);
    error("H2", "#N/D");
    expectAll({
        {"=VNA.NO.PER(0;A1:A4;B1:B4)", 200},
        {"=VNA.NO.PER(-1;A1:A4;B1:B4)", kNum},
        {"=VNA.NO.PER(0,1;A1:A4;E1:E4)", kNum},
        {"=VNA.NO.PER(0,1;G1:G4;B1:B4)", kValue},
        {"=VNA.NO.PER(0,1;A1:A4;B1:B3)", kNum},
        {"=VNA.NO.PER(0,1;A1:A4;H1:H4)", kNA},
        {"=TIR.NO.PER(F1:F4;B1:B4)", kNum},
        {"=TIR.NO.PER(A1:A4;B1:B4;-1)", kNum},
    });
    EXPECT_EQ(numberOf("=VNA.NO.PER(0,1;A1:A4;B1:B4)"), numberOf("=VNA.NO.PER(0,1;A1:A4;D1:D4)"));
    const double rate = numberOf("=TIR.NO.PER(A1:A4;B1:B4)");
    EXPECT_NEAR(numberOf("=VNA.NO.PER(" + numberToText(rate) + ";A1:A4;B1:B4)"), 0, 1e-6);
    EXPECT_EQ(numberOf("=TIR.NO.PER(A1:A4;B1:B4)"), numberOf("=TIR.NO.PER(A1:A4;B1:B4;-0,5)"));
    // Shows that later dates out of order still give a number; the bound itself is loose.
    EXPECT_GT(numberOf("=VNA.NO.PER(0,1;A1:A4;C1:C4)"), -1e9);
}

}  // namespace
}  // namespace lumicel::formula
