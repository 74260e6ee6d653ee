/*
 * Checks the list statistics functions end to end, by evaluating formulas with Spanish function
 * names and comparing the results. Tables pair a formula with its expected number or error, after
 * the cells it refers to have been filled. Array results pass through a fixture helper that
 * unpacks a one-column range into plain numbers. Many rows pin down missing or surplus arguments
 * and which of several errors is reported.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class OrderStatisticsTest : public FunctionTest {
protected:
    std::vector<double> columnOf(const std::string& formula) {
        const Value result = eval(formula);
        const auto* range = std::get_if<Range>(&result);
        // Reports the failure and returns an empty list, so the caller's comparison fails too
        // instead of a null range being read.
        if (!range) {
            ADD_FAILURE() << formula << " gave " << describe(result);
            return {};
        }
        EXPECT_EQ(range->cols, 1u) << formula;
        std::vector<double> numbers;
        // std::get throws on a cell that holds no number, so a text or error among the counts
        // fails the test.
        for (const Value& v : range->cells()) numbers.push_back(std::get<double>(v));
        return numbers;
    }
};

TEST_F(OrderStatisticsTest, LargeSmallAndRank) {
    error("A1", "#N/D");
    // Commas are decimal signs here and semicolons separate arguments. The position 1,9 counts as
    // 1, while VERDADERO and "5" supply no number, which leaves an empty list and #NUM!.
    expectAll({
        {"=K.ESIMO.MAYOR({3;5;1};1)", 5},
        {"=K.ESIMO.MAYOR({3;5;1};3)", 1},
        {"=K.ESIMO.MAYOR({3;5;1};4)", kNum},
        {"=K.ESIMO.MAYOR({3;5;1};0)", kNum},
        {"=K.ESIMO.MAYOR({3;5;1};1,9)", 5},
        {"=K.ESIMO.MENOR({3;5;1};2)", 3},
        {"=K.ESIMO.MAYOR(VERDADERO;1)", kNum},
        {"=K.ESIMO.MAYOR(\"5\";1)", kNum},
        {"=K.ESIMO.MAYOR(A1:A2;1)", kNA},
        {"=K.ESIMO.MAYOR({3;5;1})", kNum},
        {"=K.ESIMO.MENOR({3;5;1};\"x\")", kValue},
        {"=K.ESIMO.MAYOR({3;5;1};1;\"x\")", 5},
        {"=K.ESIMO.MENOR()", kNum},
        {"=JERARQUIA()", kNA},
        {"=JERARQUIA(5;{1;5;5;7})", 2},
        {"=JERARQUIA(5;{1;5;5;7};0)", 2},
        {"=JERARQUIA(5;{1;5;5;7};1)", 2},
        {"=JERARQUIA(7;{1;5;5;7})", 1},
        {"=JERARQUIA(7;{1;5;5;7};1)", 4},
        {"=JERARQUIA(6;{1;5;5;7};1/0)", kNA},
        {"=JERARQUIA(5;{1;5;5;7};1/0)", kDiv0},
        {"=JERARQUIA(\"x\";{1;5})", kValue},
        {"=JERARQUIA(5)", kNA},
        {"=JERARQUIA(5;{1;5;7};1;\"x\")", 2},
    });
}

TEST_F(OrderStatisticsTest, PercentilesAndQuartiles) {
    // Half of the way through {1;2;3;4} lies between 2 and 3, hence 2.5. A missing fraction or
    // quartile acts as 0 and gives the minimum.
    expectAll({
        {"=PERCENTIL({1;2;3;4};0,5)", 2.5},
        {"=PERCENTIL({1;2;3;4};0)", 1},
        {"=PERCENTIL({1;2;3;4};1)", 4},
        {"=PERCENTIL({1;2;3;4};1,5)", kNum},
        {"=PERCENTIL({1;2;3;4};-0,1)", kNum},
        {"=PERCENTIL({4;1;3;2};0,1)", 1.3},
        {"=PERCENTIL(\"x\";0,5)", kNum},
        {"=CUARTIL({1;2;3;4;5};1)", 2},
        {"=CUARTIL({1;2;3;4;5};1,9)", 2},
        {"=CUARTIL({1;2;3;4;5};4,5)", 5},
        {"=CUARTIL({1;2;3;4;5};5)", kNum},
        {"=CUARTIL({1;2;3;4;5};-0,5)", 1},
        {"=CUARTIL({1;2;3;4;5};-1)", kNum},
        {"=CUARTIL({1;2;3;4;5};2)", 3},
        {"=CUARTIL({1;2;3;4};3)", 3.25},
        {"=PERCENTIL()", kNum},
        {"=CUARTIL({1;2;3};4;\"x\")", 3},
        {"=PERCENTIL({4;1;3})", 1},
        {"=PERCENTIL({4;1;3};0,5;\"x\")", 3},
        {"=CUARTIL({4;1;3})", 1},
        {"=CUARTIL()", kNum},
    });
}

TEST_F(OrderStatisticsTest, PairedListsGiveSlopeInterceptAndCorrelation) {
    // A2 is a text and B3 stays empty, so A1:A4 and B1:B4 pair up at positions 1 and 4 alone; (1,
    // 1) and (4, 4) give slope 1.
    number("A1", 1);
    text("A2", "t");
    number("A3", 3);
    number("A4", 4);
    number("B1", 1);
    number("B2", 2);
    number("B4", 4);
    // Two different errors show which list is reported first: slope and intercept give the second
    // list's #N/A, correlation the first list's #DIV/0!.
    error("C1", "#¡DIV/0!");
    error("D1", "#N/D");
    column('E', {2, 4, 6});
    column('F', {1, 2, 3});
    column('G', {2, 2, 2});
    // C1:C3 against F1:F4 gives #N/A although C1 holds #DIV/0!, so unequal lengths take precedence
    // over errors in the cells.
    expectAll({
        {"=PENDIENTE(E1:E3;F1:F3)", 2},
        {"=INTERSECCION.EJE(E1:E3;F1:F3)", 0},
        {"=COEF.DE.CORREL({1;2;3};{2;4;7})", 0.993399267798783},
        {"=PENDIENTE(E1:E3;F1:F4)", kNA},
        {"=PENDIENTE(C1:C3;F1:F4)", kNA},
        {"=PENDIENTE(5;3)", kDiv0},
        {"=PENDIENTE(E1:E3;G1:G3)", kDiv0},
        {"=COEF.DE.CORREL(G1:G3;E1:E3)", kDiv0},
        {"=PENDIENTE(A1:A4;B1:B4)", 1},
        {"=PENDIENTE(C1:C2;D1:D2)", kNA},
        {"=INTERSECCION.EJE(C1:C2;D1:D2)", kNA},
        {"=COEF.DE.CORREL(C1:C2;D1:D2)", kDiv0},
        {"=INTERSECCION.EJE({1;3;5};{0;1;2})", 1},
        {"=PENDIENTE({1;4;9;16};{1;2;3;4})", 5},
        {"=INTERSECCION.EJE({1;4;9;16};{1;2;3;4})", -5},
        {"=PENDIENTE()", kDiv0},
        {"=COEF.DE.CORREL()", kDiv0},
        {"=INTERSECCION.EJE({1;2})", kNA},
        {"=PENDIENTE({2;4;6};{1;2;3};#N/D)", 2},
        {"=COEF.DE.CORREL({1;2};{2;4};1/0)", 1},
    });
    // Correlation does not depend on scale, also where the product of the
    // two sums of squares would leave the range of doubles.
    expectAll(
        {
            {"=COEF.DE.CORREL({1;2;3};{1;2;4})", 0.981980506061966},
            {"=COEF.DE.CORREL({1E+100;2E+100;3E+100};{1E+100;2E+100;4E+100})", 0.981980506061966},
            {"=COEF.DE.CORREL({1E-100;2E-100;3E-100};{1E-100;2E-100;4E-100})", 0.981980506061966},
        },
        1e-12);
}

TEST_F(OrderStatisticsTest, FrequencyCountsIntoSortedBins) {
    column('A', {1, 2, 2, 3, 5, 8});
    using V = std::vector<double>;
    // 1, 2 and 2 fall in the bin 2, 3 and 5 in the bin 5, and 8 in the slot above both.
    EXPECT_EQ(columnOf("=FRECUENCIA(A1:A6;{2;5})"), (V{3, 2, 1}));
    EXPECT_EQ(columnOf("=FRECUENCIA(A1:A6;{5;2})"), (V{2, 3, 1}));
    EXPECT_EQ(columnOf("=FRECUENCIA(A1:A6;{2;2})"), (V{3, 0, 3}));
    // In ascending order the bins are 0, 3 and 9, taking 0, 4 and 2 values; the counts come back
    // in the written order 9, 0, 3.
    EXPECT_EQ(columnOf("=FRECUENCIA(A1:A6;{9;0;3})"), (V{2, 0, 4, 0}));
    EXPECT_EQ(columnOf("=FRECUENCIA(B1:B3;{2;5})"), (V{0, 0, 0}));
    EXPECT_EQ(columnOf("=FRECUENCIA(A1:A6;{2;5};#N/D)"), (V{3, 2, 1}));
    // The text "x" supplies no bin, so all six values land in the one remaining slot.
    expectAll({
        {"=FRECUENCIA(A1:A6;\"x\")", 6},
        {"=FRECUENCIA(A1:A6;#N/D)", kNA},
        {"=FRECUENCIA({1;#¡NUM!};2)", kNum},
        {"=FRECUENCIA()", 0},
        {"=FRECUENCIA(A1:A6)", 6},
    });
}

}  // namespace
}  // namespace lumicel::formula
