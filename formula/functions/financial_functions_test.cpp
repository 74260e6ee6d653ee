/*
 * Evaluates the annuity, NPV and IRR formulas under their Spanish names and checks them against
 * independent values, zero-rate cases and error cases. Cells are filled before the formulas that
 * read them, and expectAll takes a table of formulas and expected results.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class FinancialFunctionsTest : public FunctionTest {};

// Expected values from closed forms and bisection in Python's decimal module
// at 60 digits, printed with 17 significant digits.
TEST_F(FinancialFunctionsTest, MatchAnIndependentComputation) {
    // A7 and A8 then get text and a boolean, which TIR(A1:A8) must pass over.
    column('A', {-70000, 12000, 15000, 18000, 21000, 26000});
    text("A7", "texto");
    boolean("A8", true);
    text("B1", "-10000");
    // B3 stays blank, so VNA over B2:B5 must equal the call that lists the three amounts without a
    // gap.
    number("B2", 3000);
    number("B4", 4200);
    number("B5", 6800);
    // Newton from a guess of 10 jumps below -1, and the value at the lower
    // bracket end is NaN: the last flow, 0, over an underflowed power.
    std::vector<double> longFlows(40, 100);
    longFlows.front() = -1000;
    longFlows.back() = 0;
    column('C', longFlows);
    // TASA(5;0;-1000;1500) has the closed form 1.5^(1/5) - 1. TIR({-100;300;-200};1,5) balances at
    // 0 and at 1, so it also pins which root the guess leads to. In VNA(0,1;;100) the omitted flow
    // uses up a period, leaving 100 / 1.21.
    expectAll(
        {
            {"=PAGO(0,05/12;60;20000)", -377.42467288021868},
            {"=PAGO(0,08;10;10000;0;1)", -1379.9026731210688},
            {"=PAGO(0,06;5;0;-10000)", 1773.9640043118964},
            {"=VA(0,07;20;-1000)", 10594.01424551616},
            {"=VA(0,07;20;-1000;5000;1)", 10043.500228632949},
            {"=VF(0,04;10;-200;-1000)", 3881.4657095100633},
            {"=VF(0,04;10;-200;-1000;1)", 3977.5145664937322},
            {"=VF(1E-12;10;-100)", 1000.0000000045},
            {"=NPER(0,01;-100;1000)", 10.588644459423236},
            {"=NPER(0,05;-500;3000;-1000;1)", 4.8450088678392396},
            {"=TASA(60;-400;20000)", 0.0061834131612539638},
            {"=TASA(10;-1000;8000;0;1)", 0.053446167393037779},
            {"=TASA(5;0;-1000;1500)", 0.084471771197698609},
            {"=TASA(5;0;-1000;1500;;)", 0.084471771197698609},
            {"=TASA(5;0;-1000;1500;0;0,5)", 0.084471771197698609},
            {"=VNA(0,1;-10000;3000;4200;6800)", 1188.443412335223},
            {"=VNA(0,1;\"-10000\";B2:B5)", 1188.443412335223},
            {"=VNA(0,08;8000;9200;10000;12000;14500)", 41922.06155493237},
            {"=VNA(0,1;;100)", 82.644628099173559},
            {"=TIR(A1:A8)", 0.08663094803653161},
            {"=TIR(A1:A5)", -0.021244848273410992},
            {"=TIR({-100;300;-200};1,5)", 1},
            {"=TIR({-1;0;0;0;0;0;0;0;0;100})", 0.6681005372000588},
            {"=TIR({-1;0;0;0;0;0;0;0;0;100};5)", 0.6681005372000588},
            {"=TIR({-10;1;1;1;1;1;1;1;1;1;30};3)", 0.18055679439384478},
            {"=TIR({-1000;100;100;100;1200};-0,9)", 0.12089599378159539},
            {"=TIR(C1:C40;10)", 0.097038065066243101},
        },
        1e-9);
}

TEST_F(FinancialFunctionsTest, ZeroRatesAndPaymentTiming) {
    // At a zero rate the amounts simply add up: 10 payments of -100 and another -50 give 1050. A
    // type of 2 equals 1, text that holds a number converts, and a sixth argument is ignored even
    // when it is 1/0.
    expectAll({
        {"=PAGO(0;10;1000)", -100},
        {"=PAGO(0;10;1000;-500)", -50},
        {"=PAGO(0,1;0;1000)", kDiv0},
        {"=PAGO(0;0;1000)", kDiv0},
        {"=VA(0;10;-100;-50)", 1050},
        {"=VF(0;10;-100;-50)", 1050},
        {"=NPER(0;-100;1000)", 10},
        {"=PAGO(0,1;2;100;0;2)-PAGO(0,1;2;100;0;1)", 0},
        {"=PAGO(0,1;2;100;0;\"1\")-PAGO(0,1;2;100;0;1)", 0},
        {"=PAGO(0,1;2;100;0;\"x\")", kValue},
        {"=PAGO(0;10;-0)", 0},
        {"=VF(0;10;0;0)", 0},
        {"=PAGO(0;10;1000;0;0;99)", -100},
        {"=NPER(0;-100;1000;0;0;1/0)", 10},
    });
}

TEST_F(FinancialFunctionsTest, ErrorsAndArgumentCounts) {
    text("A1", "texto");
    number("A2", 100);
    // An error in a range wins over the sign check: TIR(A1:A3) gives #N/A although its single
    // amount would give #NUM!.
    error("A3", "#N/D");
    number("B1", -5);
    // Missing arguments count as 0, so PAGO() has no periods to divide by, while VA() takes the
    // zero-rate sum. A debt of 1000 at 0,1 with payments of -100 does not shrink, hence #NUM! from
    // NPER. In A1:A2 the text takes no period, so 100 is discounted once.
    expectAll({
        {"=VA(-1;5;100)", kNum},
        {"=NPER(0;0;1000)", kDiv0},
        {"=NPER(-1;100;1000)", kNum},
        {"=NPER(0,1;-100;1000)", kNum},
        {"=NPER(0,1;-100;2000)", kNum},
        {"=NPER(0,1;-100;1000;-1000)", kNum},
        {"=TASA(10;100;1000)", kNum},
        {"=TASA(10;-100;1000)", 0},
        {"=PAGO(\"x\";1/0;1)", kValue},
        {"=PAGO(0,1;2;1/0;\"x\")", kDiv0},
        {"=PAGO(0,1;2)", 0},
        {"=PAGO()", kDiv0},
        {"=VA()", 0},
        {"=VF(0,1;1E308;-1)", kNum},
        {"=VNA(0,1)", 0},
        {"=VNA()", 0},
        {"=VNA(-1;100)", kDiv0},
        {"=VNA(0,1;A1:A2)", 90.909090909090907},
        {"=VNA(0,1;\"texto\")", kValue},
        {"=VNA(0,1;A1:A3)", kNA},
        {"=VNA(0,1;100;#¡NUM!)", kNum},
        {"=VNA(0,1;VERDADERO)", 0.909090909090909},
        {"=TIR({100;200})", kNum},
        {"=TIR({-100;-200})", kNum},
        {"=TIR(-100)", kNum},
        {"=TIR(B1)", kNum},
        {"=TIR()", kNum},
        {"=TIR(A1:A3)", kNA},
        {"=TIR(\"x\")", kNum},
        {"=TIR({-100;110};\"x\")", kValue},
    });
}

}  // namespace
}  // namespace lumicel::formula
