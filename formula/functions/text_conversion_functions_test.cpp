/*
 * Evaluates Spanish formulas for the text conversion functions and compares results, including the
 * exact error. Most cases run through the shared fixture; a date without a year is evaluated with
 * a fixed clock instead, so its expected value does not move with the calendar. Non-ASCII
 * characters are often written as UTF-8 bytes to make the expected encoding explicit.
 */
#include <string>

#include "formula/functions/function_test_support.h"
#include "model/model_dates.h"

namespace lumicel::formula {
namespace {

class TextConversionFunctionsTest : public FunctionTest {
protected:
    // Takes a formula with its leading equals sign and drops it before parsing. The formula must
    // parse, since std::get throws if the result is not a tree.
    Value evalAtFixedDate(std::string_view formula) {
        auto parsed = parseFormula(formula.substr(1), FormulaLocale::Spanish);
        WorkbookContext context(&book, &book.sheetAt(0), kEvalRow, kEvalCol);
        context.clockHook = [] { return core::LocalTime{2031, 1, 2, 4, 0, 0, 0}; };
        return evaluateFormula(std::get<Node>(parsed), context);
    }
};

// A1 holds text, yet it is formatted as the number 1234.5. The pairs of errors show that the value
// is looked at before the format code.
TEST_F(TextConversionFunctionsTest, TextFormatsWithSpanishCodes) {
    text("A1", "1.234,5");
    expectAll({
        {"=TEXTO(Z9;\"0,00\")", "0,00"},
        {"=TEXTO(5)", "5"},
        {"=TEXTO(1234,5;\"#.##0,00\")", "1.234,50"},
        {"=TEXTO(\"1234,5\";\"#.##0,00\")", "1.234,50"},
        {"=TEXTO(A1;\"0,0\")", "1234,5"},
        {"=TEXTO(\"abc\";\"0,00\")", "abc"},
        {"=TEXTO(\"abc\";\"0;0;0;\"\"<\"\"@\"\">\"\"\")", "<abc>"},
        {"=TEXTO(VERDADERO;\"0,00\")", "VERDADERO"},
        {"=TEXTO(NOD();1/0)", kNA},
        {"=TEXTO(1;1/0)", kDiv0},
        {"=TEXTO(0,25;\"0%\")", "25%"},
        {"=TEXTO(45366;\"dd/mm/aaaa\")", "15/03/2024"},
        {"=TEXTO(0,75;\"hh:mm\")", "18:00"},
        {"=TEXTO(-3;\"0;(0)\")", "(3)"},
        {"=TEXTO(;\"0\")", "0"},
    });
}

// "1.234" is read with the dot as a thousands separator, while "1.5" cannot be grouped that way
// and is read as a decimal. "10:30" is ten and a half hours as a fraction of a day.
TEST_F(TextConversionFunctionsTest, ValueReadsNumbersAndDates) {
    const double march15 = model::serialFromDateTime(2024, 3, 15, 0, 0, 0);
    expectAll({
        {"=VALOR(\" 12,5 \")", 12.5},
        {"=VALOR(\"1.234\")", 1234},
        {"=VALOR(\"1.5\")", 1.5},
        {"=VALOR(\"50%\")", 0.5},
        {"=VALOR(\"1e400\")", kValue},
        {"=VALOR(\"2024-02-30\")", kValue},
        {"=VALOR(\"1900-02-29\")", 60},
        {"=VALOR(\"2024-03-15\")", march15},
        {"=VALOR(\"15.03.2024\")", march15},
        {"=VALOR(\"15/03/2024\")", march15},
        {"=VALOR(\"10:30\")", 10.5 / 24},
        {"=VALOR(VERDADERO)", kValue},
        {"=VALOR(Z9)", kValue},
        {"=VALOR(7)", 7},
        {"=VALOR(NOD())", kNA},
        {"=VALOR(\"  \")", kValue},
        {"=VALOR(\"abc\")", kValue},
    });
    // The year is missing from the text and comes from the clock set in the helper.
    expectValue(evalAtFixedDate("=VALOR(\"15/3\")"), model::serialFromDateTime(2031, 3, 15, 0, 0, 0), 0, "15/3");
}

// The ß stays a single character in upper case. Trimming touches plain spaces and leaves tabs and
// the non-breaking space, and cleaning keeps U+0085, whose UTF-8 bytes are both above the control
// range.
TEST_F(TextConversionFunctionsTest, CaseTrimAndClean) {
    expectAll({
        {"=MAYUSC(\"straße ÿ\")", "STRAßE Ÿ"},
        {"=MINUSC(\"İ\")", "i"},
        {"=MINUSC(\"ÁRBOL\")", "árbol"},
        {"=NOMPROPIO(\"ÁRBOL DE NAVIDAD\")", "Árbol De Navidad"},
        {"=NOMPROPIO(\"2nd\")", "2Nd"},
        {"=NOMPROPIO(\"rock'n roll 2nd-place\")", "Rock'N Roll 2Nd-Place"},
        {"=ESPACIOS(\"  a   b  \")", "a b"},
        {"=ESPACIOS(\"\ta  b\t\")", "\ta b\t"},
        {"=ESPACIOS(\" \xC2\xA0 x\")", "\xC2\xA0 x"},
        {"=LIMPIAR(\"a\nb\tc\")", "abc"},
        {"=LIMPIAR(\"a\xC2\xA0\xC2\x85z\")", "a\xC2\xA0\xC2\x85z"},
    });
}

// The emoji takes two UTF-16 units, so it reaches the limit at the same count as "ab": 16383 times
// gives 32766 units and once more gives 32768. The empty text with a count of 1E+9 has to return
// at once.
TEST_F(TextConversionFunctionsTest, RepeatChecksTheLimitBeforeBuilding) {
    text("A1", "\xF0\x9F\x98\x80");
    expectAll({
        {"=LARGO(REPETIR(\"ab\";16383))", 32766},
        {"=REPETIR(\"ab\";16384)", kValue},
        {"=REPETIR(\"\";1E+9)", ""},
        {"=REPETIR(\"ab\";1E+300)", kValue},
        {"=REPETIR(\"ab\";-0,5)", ""},
        {"=REPETIR(\"ab\";-1)", kValue},
        {"=REPETIR(\"ab\";2,9)", "abab"},
        {"=LARGO(REPETIR(A1;16383))", 32766},
        {"=REPETIR(A1;16384)", kValue},
        {"=REPETIR(NOD();\"x\")", kNA},
        {"=REPETIR(\"a\";\"x\")", kValue},
    });
}

// CODIGO(65) first turns the number into the text "65" and reports the "6", which is 54.
// CARACTER(128) is the euro sign but UNICAR(128) is U+0080, because only the former goes through
// the code page. 55295 and 57344 are the neighbours of the surrogate block.
TEST_F(TextConversionFunctionsTest, CodePageCharactersAndCodes) {
    expectAll({
        {"=CARACTER(65)", "A"},
        {"=CARACTER(128)", "\xE2\x82\xAC"},
        {"=CARACTER(129)", "\xC2\x81"},
        {"=CARACTER(141)", "\xC2\x8D"},
        {"=CARACTER(159)", "\xC5\xB8"},
        {"=CARACTER(0)", kValue},
        {"=CARACTER(256)", kValue},
        {"=CARACTER(0,5)", kValue},
        {"=CARACTER(255,9)", "\xC3\xBF"},
        {"=CARACTER(1E+300)", kValue},
        {"=CODIGO(\"A\")", 65},
        {"=CODIGO(\"\xE2\x84\xA2 x\")", 153},
        {"=CODIGO(\"\xE2\x82\xAC\")", 128},
        {"=CODIGO(\"\")", kValue},
        {"=CODIGO(65)", 54},
        {"=CODIGO(\"\xC4\x80\")", 256},
        {"=CODIGO(\"\xF0\x9F\x98\x80\")", 128512},
        {"=CODIGO(\"\xC2\x81\")", 129},
        {"=UNICAR(55295)", "\xED\x9F\xBF"},
        {"=UNICAR(57344)", "\xEE\x80\x80"},
        {"=UNICAR(55296)", kValue},
        {"=UNICAR(0)", kValue},
        {"=UNICAR(1114112)", kValue},
        {"=UNICAR(1E+300)", kValue},
        {"=UNICAR(128)", "\xC2\x80"},
    });
}

// B1 is one unit short of the limit, so adding "c" fits exactly and a delimiter in between goes
// over. C1 comes after the limit is passed and its error must still be the result. A2 is not
// stored and A4 holds empty text, and both count as empty pieces.
TEST_F(TextConversionFunctionsTest, TextJoinWalksPiecesAndRangesInOrder) {
    text("A1", "a");
    text("A3", "c");
    text("A4", "");
    text("B1", std::string(32766, 'b'));
    error("C1", "#N/D");
    expectAll({
        {"=UNIRCADENAS(\"-\";FALSO;\"a\";;\"b\")", "a-b"},
        {"=UNIRCADENAS(\"-\";FALSO;\"a\";Z9;\"b\")", "a--b"},
        {"=UNIRCADENAS(\"-\";VERDADERO;A1:A4)", "a-c"},
        {"=UNIRCADENAS(\"-\";FALSO;A1:A4)", "a--c-"},
        {"=UNIRCADENAS(A1:A2;FALSO;\"x\")", kValue},
        {"=UNIRCADENAS(\"-\";FALSO)", ""},
        {"=UNIRCADENAS(\"-\";\"si\";\"x\")", kValue},
        {"=UNIRCADENAS(\"-\";\" verdadero \";\"x\";\"\";\"y\")", "x-y"},
        {"=UNIRCADENAS(\",\";FALSO;1/4;VERDADERO)", "0,25,VERDADERO"},
        {"=LARGO(UNIRCADENAS(\"\";FALSO;B1;\"c\"))", 32767},
        {"=UNIRCADENAS(\"-\";FALSO;B1;\"c\")", kValue},
        {"=UNIRCADENAS(\"\";FALSO;B1;\"cd\";C1)", kNA},
        {"=UNIRCADENAS(\"\";FALSO;B1;\"cd\";\"e\")", kValue},
        {"=UNIRCADENAS(\"-\";FALSO;\"a\";C1)", kNA},
    });
}

}  // namespace
}  // namespace lumicel::formula
