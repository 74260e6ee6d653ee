/*
 * Runs text formulas end to end: lengths and cuts, exact and wildcard search, substitution,
 * replacement, joining and comparison. Cells that a table relies on are stored first, then
 * expectAll takes pairs of a formula and its expected number, text, boolean or error. The formulas
 * use Spanish function names, semicolons between arguments and a decimal comma. Arguments such as
 * 1E+300 and texts close to a size cap probe the ends of the ranges.
 */
#include <string>

#include "formula/functions/function_test_support.h"
#include "formula/text_result.h"

namespace lumicel::formula {
namespace {

class TextFunctionsTest : public FunctionTest {};

const std::string kEmoji = "\xF0\x9F\x98\x80";    // U+1F600, two UTF-16 units
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The emoji is a surrogate pair, so a cut through its middle leaves half a pair, which comes out
// as U+FFFD. A2 holds four units: a, the two halves, b; EXTRAE(A2;3;2) takes the second half and
// b.
TEST_F(TextFunctionsTest, LengthsAndCutsCountUtf16Units) {
    text("A1", kEmoji);
    text("A2", "a" + kEmoji + "b");
    // Counts and positions are truncated toward zero before they are checked: -0,5 becomes the
    // valid count 0, while a start of 0,9 becomes 0 and is refused. An error in a later argument
    // wins over a bad start, as the NOD() case shows.
    expectAll({
        {"=LARGO(\"\")", 0},
        {"=LARGO(A1)", 2},
        {"=LARGO(1/4)", 4},
        {"=IZQUIERDA(A1;1)", kReplacement},
        {"=DERECHA(A1;1)", kReplacement},
        {"=EXTRAE(A2;2;2)", kEmoji},
        {"=EXTRAE(A2;3;2)", kReplacement + "b"},
        {"=IZQUIERDA(\"abc\")", "a"},
        {"=IZQUIERDA(\"abc\";0)", ""},
        {"=IZQUIERDA(\"abc\";10)", "abc"},
        {"=IZQUIERDA(\"abc\";1E+300)", "abc"},
        {"=IZQUIERDA(\"abc\";-1)", kValue},
        {"=IZQUIERDA(\"abc\";-0,5)", ""},
        {"=DERECHA(\"abc\";2)", "bc"},
        {"=DERECHA(\"abc\";\"2\")", "bc"},
        {"=DERECHA(\"abc\";1E+300)", "abc"},
        {"=EXTRAE(\"abc\";4;1)", ""},
        {"=EXTRAE(\"abc\";0;1)", kValue},
        {"=EXTRAE(\"abc\";2;10)", "bc"},
        {"=EXTRAE(\"abc\";2;1E+300)", "bc"},
        {"=EXTRAE(\"abc\";1E+300;1)", ""},
        {"=EXTRAE(\"abc\";2;-1)", kValue},
        {"=EXTRAE(\"abc\";0;NOD())", kNA},
        {"=EXTRAE(\"abc\";0,9;1)", kValue},
        {"=IZQUIERDA(B1:B2;1)", kValue},
    });
}

// An empty needle is found at the start position itself, up to one past the end: 4 works in "abc",
// 5 fails. HALLAR folds case unit by unit, so ß does not widen to SS, while ı does meet I. A tilde
// makes the next wildcard literal and stands for itself when nothing follows it.
TEST_F(TextFunctionsTest, FindIsExactAndSearchFoldsCaseWithWildcards) {
    expectAll({
        {"=ENCONTRAR(\"\";\"abc\")", 1},
        {"=ENCONTRAR(\"\";\"abc\";4)", 4},
        {"=ENCONTRAR(\"\";\"abc\";5)", kValue},
        {"=ENCONTRAR(\"B\";\"abc\")", kValue},
        {"=ENCONTRAR(\"*\";\"a*b\")", 2},
        {"=ENCONTRAR(\"o\";\"foo\";3)", 3},
        {"=ENCONTRAR(\"o\";\"foo\";1E+300)", kValue},
        {"=ENCONTRAR(\"o\";\"foo\";-1E+300)", kValue},
        {"=HALLAR(\"B\";\"abc\")", 2},
        {"=HALLAR(\"?c\";\"abc\")", 2},
        {"=HALLAR(\"b*\";\"xaBc\")", 3},
        {"=HALLAR(\"*c\";\"abc\")", 1},
        {"=HALLAR(\"~*\";\"a*b\")", 2},
        {"=HALLAR(\"a\";\"ABA\";2)", 3},
        {"=HALLAR(\"ß\";\"SS\")", kValue},
        {"=HALLAR(\"*\";\"\")", 1},
        {"=HALLAR(\"a*d\";\"abcabd\")", 1},
        {"=HALLAR(\"c?d\";\"abcabd\")", kValue},
        {"=HALLAR(\"a?d\";\"abcabd\")", 4},
        {"=HALLAR(\"*x\";\"abc\")", kValue},
        {"=HALLAR(\"~\";\"a~b\")", 2},
        {"=HALLAR(\"\";\"abc\";3)", 3},
        {"=HALLAR(\"a\";\"abc\";1E+300)", kValue},
        {"=HALLAR(\"ı\";\"xI\")", 2},
    });
}

// With 200000 units and no b, restarting "*b" at each offset would cost about 2·10^10 comparisons.
// "?b" has no any-run, so it does try offset after offset, but each miss costs two units at most;
// it matches at offset 199999, which is position 200000.
TEST_F(TextFunctionsTest, WildcardSearchOfLongTextsStaysLinear) {
    text("A1", std::string(200000, 'a'));
    text("A2", std::string(200000, 'a') + "b");
    expectAll({
        {"=HALLAR(\"*b\";A1)", kValue},
        {"=HALLAR(\"a*b\";A2)", 1},
        {"=HALLAR(\"?b\";A2)", 200000},
    });
}

// Occurrences do not overlap: "aaaa" holds two of "aa" and "aaa" just one, so asking for the
// second leaves the text alone. Occurrence 0 is refused, also when it comes from the blank Z9,
// except with an empty search text, which returns the text as it is. REEMPLAZAR appends when the
// start lies past the end.
TEST_F(TextFunctionsTest, SubstituteAndReplace) {
    expectAll({
        {"=SUSTITUIR(\"aaaa\";\"aa\";\"b\")", "bb"},
        {"=SUSTITUIR(\"aaa\";\"aa\";\"b\";2)", "aaa"},
        {"=SUSTITUIR(\"abab\";\"b\";\"x\";2)", "abax"},
        {"=SUSTITUIR(\"abab\";\"b\";\"x\";1E+300)", "abab"},
        {"=SUSTITUIR(\"abc\";\"\";\"x\";0)", "abc"},
        {"=SUSTITUIR(\"abc\";\"b\";\"x\";0)", kValue},
        {"=SUSTITUIR(\"abc\";\"b\";\"x\";Z9)", kValue},
        {"=SUSTITUIR(\"abc\";\"B\";\"x\")", "abc"},
        {"=REEMPLAZAR(\"abc\";5;1;\"x\")", "abcx"},
        {"=REEMPLAZAR(\"abc\";2;0;\"x\")", "axbc"},
        {"=REEMPLAZAR(\"abc\";2;1;\"\")", "ac"},
        {"=REEMPLAZAR(\"abc\";2;1E+300;\"x\")", "ax"},
        {"=REEMPLAZAR(\"abc\";1E+300;1;\"x\")", "abcx"},
        {"=REEMPLAZAR(\"abc\";0;1;\"x\")", kValue},
        {"=REEMPLAZAR(\"abc\";1;-1;\"x\")", kValue},
    });
}

TEST_F(TextFunctionsTest, SubstituteAndReplaceRefuseResultsPastTheTextCap) {
    // 4097 units of replacement for each of 4096 occurrences.
    text("A1", std::string(4096, 'a'));
    text("A2", std::string(4097, 'b'));
    // A3 and A4 add up to one unit more than the cap. Inserting A4 without removing anything is
    // therefore refused, while removing one unit first lands exactly on the cap and is accepted.
    text("A3", std::string(kMaxTextResultUnits / 2, 'c'));
    text("A4", std::string(kMaxTextResultUnits / 2 + 1, 'd'));
    expectAll({
        {"=SUSTITUIR(A1;\"a\";A2)", kValue},
        {"=LARGO(SUSTITUIR(A1;\"a\";\"xy\"))", 8192},
        {"=REEMPLAZAR(A3;1;0;A4)", kValue},
        {"=LARGO(REEMPLAZAR(A3;1;1;A4))", static_cast<double>(kMaxTextResultUnits)},
        {"=SUSTITUIR(A4;\"d\";A4;1)", kValue},
    });
}

// C1 already has the full 32767 units, so one more letter is too many. The two functions differ in
// what wins: CONCAT reports the overflow before it gets to NOD(), CONCATENAR reports the NOD().
// CONCATENAR also refuses a range, where CONCAT joins its cells and passes over the blank B2.
TEST_F(TextFunctionsTest, JoiningAndLimits) {
    text("A1", "x");
    error("A2", "#N/D");
    text("B1", "p");
    text("B3", "q");
    text("C1", std::string(32767, 'c'));
    text("C2", std::string(32766, 'c'));
    expectAll({
        {"=CONCATENAR(B1:B2)", kValue},
        {"=CONCAT(B1:B3)", "pq"},
        {"=CONCAT(A1:A2)", kNA},
        {"=CONCAT(C1;\"d\";NOD())", kValue},
        {"=CONCAT(C1)", std::string(32767, 'c')},
        {"=LARGO(CONCATENAR(C2;\"d\"))", 32767},
        {"=CONCATENAR(C2;\"de\")", kValue},
        {"=CONCATENAR(C1;\"d\";NOD())", kNA},
        {"=CONCATENAR(1/4;VERDADERO)", "0,25VERDADERO"},
        {"=CONCATENAR(1;;\"a\")", "1a"},
        {"=EXACTO(\"a\";\"A\")", false},
        {"=EXACTO(1;\"1\")", true},
        {"=EXACTO(NOD();1/0)", kDiv0},
        {"=T(1)", ""},
        {"=T(\"abc\")", "abc"},
        {"=T(NOD())", kNA},
        {"=T(A1:A2)", kValue},
        {"=T(B1)", "p"},
    });
}

}  // namespace
}  // namespace lumicel::formula
