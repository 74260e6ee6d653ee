/*
 * Evaluates date and time formulas under their Spanish names and compares the numbers or errors
 * they give. Tables of formula and expected value go to expectAll, while formulas that depend on
 * the current moment go through evalAtFixedTime, which builds its own context with a fixed clock.
 * Expected dates are built with the model's own conversion or written as serials.
 */
#include "formula/argument_conversion.h"
#include "formula/functions/function_test_support.h"
#include "model/model_dates.h"

namespace lumicel::formula {
namespace {

double serial(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return model::serialFromDateTime(y, m, d, hh, mm, ss);
}

class DateTimeFunctionsTest : public FunctionTest {
protected:
    // With the clock fixed at 2030-06-01 06:12:00.
    Value evalAtFixedTime(std::string_view formula) {
        // substr drops the leading "=", which the parser is not given. If the formula failed to
        // parse, std::get would throw and fail the test.
        auto parsed = parseFormula(formula.substr(1), FormulaLocale::Spanish);
        WorkbookContext context(&book, &book.sheetAt(0), kEvalRow, kEvalCol);
        context.clockHook = [] { return core::LocalTime{2030, 6, 1, 6, 6, 12, 0}; };
        return evaluateFormula(std::get<Node>(parsed), context);
    }
};

TEST_F(DateTimeFunctionsTest, DateBuildsSerialsAndCarriesMonthsAndDays) {
    // Missing arguments count as 0, so FECHA(2024) has month 0 and day 0: the count starts at 1
    // December 2023 and day 0 steps back to 30 November. FECHA(1/0;"x";1) shows the leftmost error
    // winning.
    expectAll({
        {"=FECHA(1900;2;29)", 60},
        {"=FECHA(1900;3;1)", 61},
        {"=FECHA(1900;3;0)", 60},
        {"=FECHA(1900;1;0)", 0},
        {"=FECHA(1900;1;-1)", kNum},
        {"=FECHA(9999;12;31)", 2958465},
        {"=FECHA(9999;12;32)", kNum},
        {"=FECHA(10000;1;1)", kNum},
        {"=FECHA(-1;1;1)", kNum},
        {"=FECHA(99;1;1)", serial(1999, 1, 1)},
        {"=FECHA(1899;12;31)", serial(3799, 12, 31)},
        {"=FECHA(2024;14;1)", serial(2025, 2, 1)},
        {"=FECHA(2024;0;1)", serial(2023, 12, 1)},
        {"=FECHA(2024;1;-1)", serial(2023, 12, 30)},
        {"=FECHA(2024;;1)", serial(2023, 12, 1)},
        {"=FECHA(2024)", serial(2023, 11, 30)},
        {"=FECHA(2024,9;3,9;15,9)", serial(2024, 3, 15)},
        {"=FECHA(2024;1000001;1)", kNum},
        {"=FECHA(2024;1;100000001)", kNum},
        {"=FECHA(2024;1E+300;1)", kNum},
        {"=FECHA(\"x\";1;1)", kValue},
        {"=FECHA(1/0;\"x\";1)", kDiv0},
    });
}

TEST_F(DateTimeFunctionsTest, PartsOfSerials) {
    number("A1", serial(2024, 3, 15, 18, 30, 45));
    text("A2", "15/03/2024 10:20");
    // B9 is left unset and so reads as serial 0, in year 1900. 0.999999 is under a tenth of a
    // second short of midnight and rounds up to day 1 at second 0.
    expectAll({
        {"=AÑO(0)", 1900},
        {"=MES(0)", 1},
        {"=DIA(0)", 0},
        {"=DIA(60)", 29},
        {"=MES(60)", 2},
        {"=AÑO(2958466)", kNum},
        {"=AÑO(-1)", kNum},
        {"=AÑO(VERDADERO)", kValue},
        {"=AÑO(\"\")", kValue},
        {"=AÑO(B9)", 1900},
        {"=AÑO()", 1900},
        {"=HORA(0,75)", 18},
        {"=SEGUNDO(0,999999)", 0},
        {"=DIA(0,999999)", 1},
        {"=AÑO(A1)", 2024},
        {"=MES(A1)", 3},
        {"=DIA(A1)", 15},
        {"=HORA(A1)", 18},
        {"=MINUTO(A1)", 30},
        {"=SEGUNDO(A1)", 45},
        {"=MINUTO(A2)", 20},
        {"=AÑO(\"45366\")", 2024},
        {"=AÑO(\"2024-03-15T08:00\")", 2024},
        {"=AÑO(\"abc\")", kValue},
        {"=AÑO(A1:A2)", kValue},
    });
}

TEST_F(DateTimeFunctionsTest, TimeWrapsWholeDaysAndRefusesNegativeTotals) {
    // -1E+300 hours pass the upper bound and are refused through the negative total; 32768 fails
    // the bound itself, being one above 32767.
    expectAll({
        {"=NSHORA(12;0;0)", 0.5},
        {"=NSHORA(0;0;-1)", kNum},
        {"=NSHORA(1;-30;0)", normalizeTo15Digits(1800.0 / 86400)},
        {"=NSHORA(32768;0;0)", kNum},
        {"=NSHORA(0;32768;0)", kNum},
        {"=NSHORA(24;0;0)", 0},
        {"=NSHORA(25;0;0)", normalizeTo15Digits(3600.0 / 86400)},
        {"=NSHORA(-1E+300;0;0)", kNum},
    });
}

TEST_F(DateTimeFunctionsTest, DateAndTimeValuesReadOnlyText) {
    const double march15 = serial(2024, 3, 15);
    // "45000" is refused here although AÑO accepts "45366", because these functions read date
    // texts and skip the number reading. HORANUMERO keeps the fraction of the day, so 18:00 gives
    // 0.75 with or without a date.
    expectAll({
        {"=FECHANUMERO(45000)", kValue},
        {"=FECHANUMERO(\"45000\")", kValue},
        {"=FECHANUMERO(\"15/03/2024 18:00\")", march15},
        {"=FECHANUMERO(\"2024-03-15\")", march15},
        {"=FECHANUMERO(\"15.03.2024\")", march15},
        {"=FECHANUMERO()", kValue},
        {"=FECHANUMERO(NOD())", kNA},
        {"=HORANUMERO(\"15/03/2024\")", 0},
        {"=HORANUMERO(\"18:00\")", 0.75},
        {"=HORANUMERO(\"2024-03-15 06:00\")", 0.25},
        {"=HORANUMERO(VERDADERO)", kValue},
    });
}

TEST_F(DateTimeFunctionsTest, MonthShiftsAndDayDifferences) {
    // The limits apply at both ends of a shift: 2958466 is refused as a start, and 2958465 plus
    // one month as a result. DIAS has no such limit and takes 2958470; its missing second argument
    // counts as 0.
    expectAll({
        {"=FIN.MES(FECHA(2024;1;15);1)", serial(2024, 2, 29)},
        {"=FIN.MES(FECHA(1900;2;10);0)", 59},
        {"=FECHA.MES(FECHA(2024;3;31);-1)", serial(2024, 2, 29)},
        {"=FECHA.MES(FECHA(2024;1;31);1)", serial(2024, 2, 29)},
        {"=FECHA.MES(0;1)", serial(1900, 1, 31)},
        {"=FECHA.MES(-1;1)", kNum},
        {"=FECHA.MES(2958466;0)", kNum},
        {"=FECHA.MES(1;1000001)", kNum},
        {"=FECHA.MES(2958465;1)", kNum},
        {"=FECHA.MES(1;-1)", kNum},
        {"=FIN.MES(\"15/03/2024\";0)", serial(2024, 3, 31)},
        {"=DIAS(45001,2;45000,9)", 1},
        {"=DIAS(1;2958470)", -2958469},
        {"=DIAS(45001)", 45001},
        {"=DIAS(\"16/03/2024\";\"15/03/2024\")", 1},
    });
}

TEST_F(DateTimeFunctionsTest, NowAndTodayReadTheContextClock) {
    expectValue(evalAtFixedTime("=AHORA()"), serial(2030, 6, 1, 6, 12, 0), 0, "AHORA");
    expectValue(evalAtFixedTime("=HOY()"), serial(2030, 6, 1), 0, "HOY");
    // The surplus argument does not change the result.
    expectValue(evalAtFixedTime("=HOY(5)"), serial(2030, 6, 1), 0, "HOY(5)");
    // The year missing from the text comes from the fixed clock.
    expectValue(evalAtFixedTime("=FECHANUMERO(\"15/03\")"), serial(2030, 3, 15), 0, "15/03");
}

}  // namespace
}  // namespace lumicel::formula
