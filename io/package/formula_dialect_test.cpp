/*
 * Checks the conversion of formula text between the native and the package dialect, with tables of
 * literal cases and a sweep over the function registry. The tables keep texts that must survive a
 * trip in either direction apart from those checked in one direction. The sweep takes its names
 * from the registry at run time, so a newly registered function is covered without an edit here.
 * The last tests fix the prefix rules on literal names and the order of the table of prefixed
 * names.
 */
#include "io/package/formula_dialect.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formula/function_names.h"
#include "formula/function_registry.h"

namespace lumicel::io {
namespace {

struct DialectCase {
    std::string native;
    std::string xlsx;
};

// Texts that convert into each other in both directions.
TEST(FormulaDialect, ConvertsBothWays) {
    const std::vector<DialectCase> cases = {
        {"SUMA(A1:A3;1,5)", "SUM(A1:A3,1.5)"},
        {"{1;2\\3;4}", "{1,2;3,4}"},
        {"1,5E+3", "1.5E+3"},
        {"CONTAR.SI($B$2:B9;\">5\")", "COUNTIF($B$2:B9,\">5\")"},
        {"SI(\"a;b\"\"c,d\"=A1;VERDADERO;FALSO)", "IF(\"a;b\"\"c,d\"=A1,TRUE,FALSE)"},
        {"SUMA('Hoja;{1}'!A1;2)", "SUM('Hoja;{1}'!A1,2)"},
        {"SUMA (A1)", "SUM (A1)"},
        {"ORDENAR(A1:A3)", "_xlfn._xlws.SORT(A1:A3)"},
        {"CONCAT(A1;B1)", "_xlfn.CONCAT(A1,B1)"},
        {"HOJA(A1)", "_xlfn.SHEET(A1)"},
        {"XO(-1)", "_xlfn.XOR(-1)"},
        {"SI(ES.PAR(A1);NOD();TIPO.DE.ERROR(A2))", "IF(ISEVEN(A1),NA(),ERROR.TYPE(A2))"},
        {"NSHORA(1;2;3)+HORANUMERO(\"1:00\")+FECHANUMERO(B1)", "TIME(1,2,3)+TIMEVALUE(\"1:00\")+DATEVALUE(B1)"},
        {"A1*0,5%", "A1*0.5%"},
        {"VERDADERO!A1+1", "VERDADERO!A1+1"},
        {"", ""},
    };
    for (const DialectCase& c : cases) {
        EXPECT_EQ(formulaToXlsx(c.native, nullptr), c.xlsx) << c.native;
        EXPECT_EQ(formulaFromXlsx(c.xlsx, nullptr), c.native) << c.xlsx;
    }
}

struct OneWayCase {
    int direction;
    std::string input;
    std::string output;
};

// Several inputs are spellings the converter does not write itself, so no return trip is expected:
// "A1*.5" is read as "A1*0,5", which would go back as "A1*0.5". Others mark where a rule stops. In
// "3,E5" no digit follows the comma, so it is not taken for a decimal mark. The ";" after an
// unclosed quote still counts as quoted and stays, while a stray 0xFF byte is copied and does not
// keep the ";" behind it from being converted.
TEST(FormulaDialect, RulesThatOnlyRunOneWay) {
    const std::vector<OneWayCase> cases = {
        {1, "A1*.5", "A1*0,5"},
        {0, "A1*,5", "A1*.5"},
        {0, "2E+A1", "2E+A1"},
        {0, "3,E5", "3,E5"},
        {0, "A1\\2", "A1\\2"},
        {1, "A1;2", "A1;2"},
        {0, "#\xC2\xA1VALOR!+#\xC2\xA1valor!", "#VALUE!+#VALUE!"},
        {1, "#value!", "#VALUE!"},
        {1, "#\xC2\xA1VALOR!", "#VALUE!"},
        {0, "#N/D", "#N/A"},
        {0, "#\xC2\xBFNOMBRE?", "#NAME?"},
        {0, "#\xC2\xA1" "CIRCULAR!", "#\xC2\xA1" "CIRCULAR!"},
        {0, "Tabla1[#Todo]", "Tabla1[#Todo]"},
        {0, "verdadero", "TRUE"},
        {1, "true+false", "VERDADERO+FALSO"},
        {0, "VERDADERO()", "TRUE()"},
        {0, "HOJAS()", "_xlfn.SHEETS()"},
        {0, "ESFORMULA(A1)", "_xlfn.ISFORMULA(A1)"},
        {0, "SUM(1;2)", "SUM(1,2)"},
        {0, "filter(A1:A3;B1:B3)", "_xlfn._xlws.FILTER(A1:A3,B1:B3)"},
        {1, "_XLFN._XLWS.FILTER(A1:A3,B1:B3)", "FILTER(A1:A3;B1:B3)"},
        {0, "\xC3\xB1" "ame+1", "\xC3\xB1" "ame+1"},
        {0, "\xFF" "1;2", "\xFF" "1,2"},
        {0, "'sin cerrar;", "'sin cerrar;"},
    };
    for (const OneWayCase& c : cases) {
        EXPECT_EQ(convertFormulaDialect(c.input, c.direction, nullptr), c.output) << c.input;
    }
}

TEST(FormulaDialect, ListsNamesWithoutTranslation) {
    // Both calls share this vector, so the final check also shows that names are appended, repeats
    // included. They are reported in upper case even where the text keeps the typed case, as
    // "acot" does. BYCOL gets its prefix and is reported all the same: having a prefix and having
    // a translation are separate matters.
    std::vector<std::string> names;
    EXPECT_EQ(formulaFromXlsx("_xlfn.ACOT(1)+_xlfn.acot(2)", &names), "ACOT(1)+acot(2)");
    EXPECT_EQ(formulaToXlsx("miFuncion(1)+bycol(A1)", &names), "miFuncion(1)+_xlfn.BYCOL(A1)");
    EXPECT_EQ(names, (std::vector<std::string>{"ACOT", "ACOT", "MIFUNCION", "BYCOL"}));
}

// Excel does not know "suma": read as ours, it would be evaluated, so it keeps
// a prefix that no function of ours has, and goes back to the file as it came.
TEST(FormulaDialect, AFunctionOfOursUnknownToTheFileIsNotTakenForOurs) {
    const struct {
        std::string_view xlsx;
        std::string_view native;
    } cases[] = {
        {"suma(A1)", "_xlfn.suma(A1)"},
        {"_xlfn.SI(1,2,3)", "_xlfn.SI(1;2;3)"},
        {"SUMA(A1)+SUM(A1)+ACOT(1)", "_xlfn.SUMA(A1)+SUMA(A1)+ACOT(1)"},
        {"MAX(A1)", "MAX(A1)"},
    };
    // The second check starts from the native text, exports it and reads it again, so the added
    // prefix must neither pile up nor get lost. In the third row ACOT stays bare because it is not
    // a native function name, unlike SUMA.
    for (const auto& c : cases) {
        EXPECT_EQ(formulaFromXlsx(c.xlsx, nullptr), c.native) << c.xlsx;
        EXPECT_EQ(formulaFromXlsx(formulaToXlsx(c.native, nullptr), nullptr), c.native) << c.xlsx;
    }
}

struct Converted {
    std::string text;
    std::vector<std::string> untranslated;
};

// Conversion appends to the list it is given, so a fresh one per call keeps the names of one
// conversion out of the next check.
Converted converted(const std::string& formula, int direction) {
    Converted result;
    result.text = convertFormulaDialect(formula, direction, &result.untranslated);
    return result;
}

// The lone argument has no separator and no decimal mark, so the function name is the one thing
// conversion can change.
std::string nativeCall(std::string_view spanish) { return std::string(spanish) + "(1)"; }

// The expected prefix comes from the library itself; the literal cases in the other tests are what
// check the prefixes.
std::string xlsxCall(std::string_view english) {
    return std::string(xlsxFunctionPrefix(english)) + std::string(english) + "(1)";
}

// Every function and alias the library registers keeps its name through export and
// import, and none is ever reported as untranslated.
TEST(FormulaDialect, EveryRegisteredFunctionTranslatesBothWays) {
    const formula::FunctionRegistry& registry = formula::FunctionRegistry::instance();
    // Starts with the aliases; the first loop adds the Spanish name of each function, so the
    // second loop covers both kinds.
    std::vector<std::string> spanishNames = registry.aliasNames();
    for (const std::string& english : registry.functionNames()) {
        const auto spanish = formula::spanishNameFor(english);
        // A fatal check, because the optional is dereferenced right below.
        ASSERT_TRUE(spanish) << english << " has no Spanish name";
        spanishNames.emplace_back(*spanish);
        const Converted native = converted(xlsxCall(english), 1);
        EXPECT_EQ(native.text, nativeCall(*spanish));
        EXPECT_TRUE(native.untranslated.empty()) << english;
        const Converted back = converted(native.text, 0);
        EXPECT_EQ(back.text, xlsxCall(english));
        EXPECT_TRUE(back.untranslated.empty()) << english;
    }
    // Import has just the English name to go by, so two different names in this list that led to
    // the same spec name could not both pass the return check.
    for (const std::string& spanish : spanishNames) {
        const formula::FunctionSpec* spec = registry.find(spanish);
        ASSERT_NE(spec, nullptr) << spanish;
        const Converted xlsx = converted(nativeCall(spanish), 0);
        EXPECT_EQ(xlsx.text, xlsxCall(spec->name));
        EXPECT_TRUE(xlsx.untranslated.empty()) << spanish;
        const Converted back = converted(xlsx.text, 1);
        EXPECT_EQ(back.text, nativeCall(spanish));
        EXPECT_TRUE(back.untranslated.empty()) << spanish;
    }
}

TEST(FormulaDialect, PrefixOfEnglishNames) {
    EXPECT_EQ(xlsxFunctionPrefix("FILTER"), "_xlfn._xlws.");
    EXPECT_EQ(xlsxFunctionPrefix("SORT"), "_xlfn._xlws.");
    EXPECT_EQ(xlsxFunctionPrefix("XLOOKUP"), "_xlfn.");
    EXPECT_EQ(xlsxFunctionPrefix("Z.TEST"), "_xlfn.");
    EXPECT_EQ(xlsxFunctionPrefix("SUM"), "");
    // The lookup is by exact bytes: a name as the user typed it has to be upper-cased first.
    EXPECT_EQ(xlsxFunctionPrefix("xlookup"), "");
}

// "_xlws." goes even with no "_xlfn." before it, a repeated "_xlfn." goes once, and "_xlfn"
// without its dot is no prefix.
TEST(FormulaDialect, StripsEachPrefixOnce) {
    EXPECT_EQ(stripXlsxFunctionPrefix("_xlfn._xlws.FILTER"), "FILTER");
    EXPECT_EQ(stripXlsxFunctionPrefix("_XLWS.FILTER"), "FILTER");
    EXPECT_EQ(stripXlsxFunctionPrefix("_xlfn._xlfn.X"), "_xlfn.X");
    EXPECT_EQ(stripXlsxFunctionPrefix("_xlfn."), "");
    EXPECT_EQ(stripXlsxFunctionPrefix("_xlfn"), "_xlfn");
    EXPECT_EQ(stripXlsxFunctionPrefix("-xlfn.SUM"), "-xlfn.SUM");
}

TEST(FormulaDialect, FutureFunctionTableIsSortedForBinarySearch) {
    const auto names = xlsxFutureFunctions();
    // The fixed count makes a name added or dropped by accident fail here.
    EXPECT_EQ(names.size(), 166u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // is_sorted accepts equal neighbours, so duplicates need a check of their own.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace lumicel::io
