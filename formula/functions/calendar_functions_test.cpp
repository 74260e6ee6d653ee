/*
 * Runs calendar formulas written with Spanish function names and semicolons, and compares each
 * result with a number or an error. The tables pair ordinary dates with the edges: first serials,
 * refused types, reversed dates and month ends. Cells filled at the start of a test feed the
 * formulas below them. The last test covers functions that the calendar registrar does not
 * register.
 */
#include "formula/argument_conversion.h"
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class CalendarFunctionsTest : public FunctionTest {};

TEST_F(CalendarFunctionsTest, WeekdayNumbersByReturnType) {
    // The same Friday, 15/3/2024, goes through several return types, so a shifted week start shows
    // at once. The empty cell B9 gives type 0, not the default, and so Num. Serial 3000000 is
    // accepted because WEEKDAY sets no upper limit of its own, unlike WEEKNUM.
    expectAll({
        {"=DIASEM(1)", 1},
        {"=DIASEM(0)", 7},
        {"=DIASEM(FECHA(2024;3;15))", 6},
        {"=DIASEM(FECHA(2024;3;15);2)", 5},
        {"=DIASEM(FECHA(2024;3;15);3)", 4},
        {"=DIASEM(FECHA(2024;3;15);11)", 5},
        {"=DIASEM(FECHA(2024;3;15);16)", 7},
        {"=DIASEM(FECHA(2024;3;15);17)", 6},
        {"=DIASEM(FECHA(2024;3;15);4)", kNum},
        {"=DIASEM(-1)", kNum},
        {"=DIASEM(3000000)", 3},
        {"=DIASEM(1;B9)", kNum},
        {"=DIASEM(1;1E+300)", kNum},
        {"=DIASEM(\"15/03/2024\")", 6},
        {"=DIASEM(VERDADERO)", kValue},
    });
}

TEST_F(CalendarFunctionsTest, WeekNumbersCountFromTheFirstOfJanuary) {
    // 7/1/2024 is a Sunday: it opens week 2 when weeks start on Sunday and closes week 1 when they
    // start on Monday. With type 21, Friday 1/1/2021 has its Thursday on 31/12/2020, 365 days
    // after January 1, hence week 53. Serial 1 has its Thursday at 1 - 7 + 4 = -2, before the
    // calendar, hence Num.
    expectAll({
        {"=NUM.DE.SEMANA(FECHA(2024;1;7))", 2},
        {"=NUM.DE.SEMANA(FECHA(2024;1;7);2)", 1},
        {"=NUM.DE.SEMANA(FECHA(2024;1;8);2)", 2},
        {"=NUM.DE.SEMANA(FECHA(2024;1;7);17)", 2},
        {"=NUM.DE.SEMANA(0)", 0},
        {"=NUM.DE.SEMANA(FECHA(2021;1;1);21)", 53},
        {"=NUM.DE.SEMANA(FECHA(2024;12;30);21)", 1},
        {"=NUM.DE.SEMANA(1;21)", kNum},
        {"=NUM.DE.SEMANA(1;3)", kNum},
        {"=NUM.DE.SEMANA(2958466)", kNum},
    });
}

TEST_F(CalendarFunctionsTest, WorkingDaysWithHolidaysAndWeekends) {
    number("A1", 45366);  // 15/03/2024, a Friday
    // Repeats A1 to show that a holiday is subtracted once; with Saturday A3 in the same range the
    // count still falls only from 21 to 20.
    number("A2", 45366);
    number("A3", 45367);  // a Saturday
    text("B1", "15/03/2024");
    // Digits as text are no date for the holiday list, so this entry is ignored and the count
    // stays 21.
    text("B2", "45366");
    // Unlike unreadable text, an error in the list must reach the result, even when the weekend
    // number is wrong too.
    error("C1", "#N/D");
    // March 2024 has 31 days, 21 of them from Monday to Friday. Weekend 11 takes off only its five
    // Sundays, leaving 26, and VERDADERO counts as 1. Bad weekend text gives Value, a bad number
    // Num.
    expectAll({
        {"=DIAS.LAB(FECHA(2024;3;1);FECHA(2024;3;31))", 21},
        {"=DIAS.LAB(FECHA(2024;3;31);FECHA(2024;3;1))", -21},
        {"=DIAS.LAB(FECHA(2024;3;1);FECHA(2024;3;31);FECHA(2024;3;15))", 20},
        {"=DIAS.LAB(FECHA(2024;3;1);FECHA(2024;3;31);A1:A3)", 20},
        {"=DIAS.LAB(FECHA(2024;3;1);FECHA(2024;3;31);FECHA(2024;4;1))", 21},
        {"=DIAS.LAB(FECHA(2024;3;1);FECHA(2024;3;31);B1)", 20},
        {"=DIAS.LAB(FECHA(2024;3;1);FECHA(2024;3;31);B2)", 21},
        {"=DIAS.LAB(FECHA(2024;3;1);FECHA(2024;3;31);C1)", kNA},
        {"=DIAS.LAB(1E+15;1)", kNum},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);\"0000011\")", 21},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);\"0000000\")", 31},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);\"1111111\")", kValue},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);\"000001\")", kValue},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);\"0000012\")", kValue},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);8)", kNum},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);0)", kNum},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);11)", 26},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);VERDADERO)", 21},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31))", 21},
        {"=DIAS.LAB.INTL(FECHA(2024;3;1);FECHA(2024;3;31);8;C1)", kNA},
    });
}

TEST_F(CalendarFunctionsTest, DateDifferencesByUnit) {
    // The first two rows fix month-end results: "md" may fall below zero, and 29 February has its
    // anniversary on 28/2/2025, one day before the end date. The unit may be in either case, and
    // the number 1 becomes text that names no unit.
    expectAll({
        {"=SIFECHA(FECHA(2024;1;31);FECHA(2024;3;1);\"md\")", -1},
        {"=SIFECHA(FECHA(2024;2;29);FECHA(2025;3;1);\"yd\")", 1},
        {"=SIFECHA(FECHA(2020;5;10);FECHA(2024;3;9);\"y\")", 3},
        {"=SIFECHA(FECHA(2020;5;10);FECHA(2024;3;9);\"Y\")", 3},
        {"=SIFECHA(FECHA(2020;5;10);FECHA(2024;3;9);\"m\")", 45},
        {"=SIFECHA(FECHA(2020;5;10);FECHA(2024;3;9);\"ym\")", 9},
        {"=SIFECHA(FECHA(2024;1;1);FECHA(2024;3;1);\"d\")", 60},
        {"=SIFECHA(FECHA(2024;3;31);FECHA(2024;5;1);\"md\")", 0},
        {"=SIFECHA(1;2;1)", kNum},
        {"=SIFECHA(1;2;\"x\")", kNum},
        {"=SIFECHA(2;1;\"d\")", kNum},
    });
}

TEST_F(CalendarFunctionsTest, YearFractionsByBasis) {
    // The first row is 182 / 366 and the second 911 / (1096 / 3), the mean year length of 2023 to
    // 2025. The two February rows swap their dates and must agree: 30 + (29 - 30) = 29 days over
    // 360.
    expectAll({
        {"=FRAC.AÑO(FECHA(2024;1;1);FECHA(2024;7;1);1)", 0.497267759562842},
        {"=FRAC.AÑO(FECHA(2023;1;1);FECHA(2025;6;30);1)", 2.49361313868613},
        {"=FRAC.AÑO(FECHA(2024;1;31);FECHA(2024;2;29))", 0.0805555555555556},
        {"=FRAC.AÑO(FECHA(2024;2;29);FECHA(2024;1;31))", 0.0805555555555556},
        {"=FRAC.AÑO(FECHA(2024;1;31);FECHA(2024;3;31);4)", 0.166666666666667},
        {"=FRAC.AÑO(FECHA(2024;1;1);FECHA(2024;3;1);2)", normalizeTo15Digits(60.0 / 360)},
        {"=FRAC.AÑO(FECHA(2024;1;1);FECHA(2024;3;1);3)", normalizeTo15Digits(60.0 / 365)},
        {"=FRAC.AÑO(FECHA(2024;1;1);FECHA(2024;3;1);5)", kNum},
        {"=FRAC.AÑO(-1;1)", kNum},
    });
}

TEST_F(CalendarFunctionsTest, IsoWeeksAndAreas) {
    // AREAS(A1) must still give 1: the reference is counted, not the error stored in the cell.
    error("A1", "#N/D");
    // Serials 0 and 1 give week 52 here, while WEEKNUM with type 21 refuses serial 1. A blank or
    // missing argument acts as serial 0, and digits as text are accepted, unlike in a holiday
    // list.
    expectAll({
        {"=ISO.NUM.DE.SEMANA(0)", 52},
        {"=ISO.NUM.DE.SEMANA(1)", 52},
        {"=ISO.NUM.DE.SEMANA(2)", 1},
        {"=ISO.NUM.DE.SEMANA(B9)", 52},
        {"=ISO.NUM.DE.SEMANA()", 52},
        {"=ISO.NUM.DE.SEMANA(FECHA(2021;1;1))", 53},
        {"=ISO.NUM.DE.SEMANA(FECHA(2024;12;30))", 1},
        {"=ISO.NUM.DE.SEMANA(FECHA(2024;3;15))", 11},
        {"=ISO.NUM.DE.SEMANA(\"2024-03-15\")", 11},
        {"=ISO.NUM.DE.SEMANA(\"45366\")", 11},
        {"=ISO.NUM.DE.SEMANA(-1)", kNum},
        {"=ISO.NUM.DE.SEMANA(2958466)", kNum},
        {"=ISO.NUM.DE.SEMANA(VERDADERO)", kValue},
        {"=ISO.NUM.DE.SEMANA(\"abc\")", kValue},
        {"=AREAS(A1:C3)", 1},
        {"=AREAS(A1)", 1},
        {"=AREAS({1;2})", kValue},
        {"=AREAS(5)", kValue},
        {"=AREAS(\"A1\")", kValue},
        {"=AREAS(NOD())", kNA},
        {"=XO(VERDADERO;FALSO)", true},
    });
}

}  // namespace
}  // namespace lumicel::formula
