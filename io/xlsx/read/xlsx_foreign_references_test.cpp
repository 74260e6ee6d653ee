/*
 * Runs a table of formula texts through foreignReferences and compares all eight flags of each
 * result with the flags its row expects. Flags a row leaves out default to false, so a row also
 * fails when the scan reports something extra. Formulas that must raise nothing sit among those
 * that must, which pins down where a comma, space, tilde, bracket or error literal stops counting
 * as a foreign reference. The rows share no state, so their order has no effect.
 */
#include "io/xlsx/read/xlsx_foreign_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumicel::io::xlsx {
namespace {

TEST(ForeignReferences, FindsTablesOtherWorkbooksSpansOfSheetsAndReferenceOperators) {
    // Rows fill these fields by position, in the order ForeignReferences declares its flags. A
    // flag added anywhere but at the end shifts the meaning of the rows below.
    struct Case {
        std::string formula;
        bool table = false;
        bool external = false;
        bool sheetSpan = false;
        bool rangeUnion = false;
        bool intersection = false;
        bool functionInRange = false;
        bool errorInRange = false;
        bool sheetScopedName = false;
    };
    // In tbl[Importe]+[1]Hoja1!A1+Ene:Mar!B2 the first bracket follows a name byte and gives
    // table, the second follows "+" and precedes a sheet name and gives external, and the colon's
    // next name ends at "!" and gives sheetSpan.
    const std::vector<Case> cases = {
        {"SUM(A1:B2)+Hoja1!A1:B2+'Mi hoja'!C3"},
        {"\"[1]Hoja1!A1\"&\"Ene:Mar!B2\"&'no es hoja'"},
        {"SUM(tblIngresos[Importe])", true},
        {"Tabla1[[#This Row],[Importe]]*2", true},
        {"[@Importe]*2", true},
        {"[1]Hoja1!A1*2", false, true},
        {"SUM('[1]Hoja 1'!A1:A3)", false, true},
        {"'C:\\datos\\[Libro.xlsx]Hoja1'!A1", false, true},
        {"[2]!Tasa", false, true},
        {"SUM(Ene:Mar!B2)", false, false, true},
        {"SUM('Ene 1:Mar 1'!B2:B4)", false, false, true},
        {"tbl[Importe]+[1]Hoja1!A1+Ene:Mar!B2", true, true, true},
        // Commas between a call's arguments, in an array constant or in a text join nothing.
        {"IF((A1>0),SUM(A1,B1),{1,2;3,4})&\",\"&'a,b'!A1"},
        {"SUM((A1,B1))", false, false, false, true},
        {"Hoja1!$A$1:$B$2,Hoja1!$D$1", false, false, false, true},
        {"SUM((A1:A3,C1),1)", false, false, false, true},
        // Spaces around operators and arguments, or before a call's parenthesis, intersect nothing.
        {"SUM( A1 , B1 ) + 1 & \"a b\"\n+ SUM (C1)"},
        {"SUM(A1:B1 B1:B2)", false, false, false, false, true},
        {"(A1:B2) $B$1:$B$9", false, false, false, false, true},
        {"Datos 'Mi hoja'!B:B", false, false, false, false, true},
        {"SUM(A1:OFFSET(A1,4,0))", false, false, false, false, false, true},
        {"SUM(A1:$B$2)+SUM($A$1:INDEX(B:B,3))", false, false, false, false, false, true},
        {"INDEX(A:A,2):A9", false, false, false, false, false, true},
        {"SUM((A1,B1)) A1:B1 A1:OFFSET(A1,1,1)", false, false, false, true, true, true},
        // This workbook's own name.
        {"[0]!Tasa*2+SUM([0]!Total)"},
        // The union as LibreOffice writes it; a tilde in a text joins nothing.
        {"SUM((A1~B1))", false, false, false, true},
        {"\"a~b\"&'x~y'!A1"},
        {"SUM(#REF!:#REF!)", false, false, false, false, false, false, true},
        {"SUM(A1:#REF!)+#N/A", false, false, false, false, false, false, true},
        {"SUM(#DIV/0!:B2)", false, false, false, false, false, false, true},
        {"#REF!+Hoja1!#REF!+IF(#N/A,1,2)"},
        {"Hoja1!Tasa*2", false, false, false, false, false, false, false, true},
        {"'Mi hoja'!Tasa+Defines!NR_To_A1", false, false, false, false, false, false, false, true},
        {"SUM(Hoja1!A:A)+SUM(Hoja1!1:2)+Hoja1!A$1+Hoja1!XFD1+'Mi hoja'!$B2"},
    };
    for (const Case& c : cases) {
        const ForeignReferences found = foreignReferences(c.formula);
        // These checks do not stop at a mismatch, so one run shows every wrong flag together with
        // its formula.
        EXPECT_EQ(found.table, c.table) << c.formula;
        EXPECT_EQ(found.external, c.external) << c.formula;
        EXPECT_EQ(found.sheetSpan, c.sheetSpan) << c.formula;
        EXPECT_EQ(found.rangeUnion, c.rangeUnion) << c.formula;
        EXPECT_EQ(found.intersection, c.intersection) << c.formula;
        EXPECT_EQ(found.functionInRange, c.functionInRange) << c.formula;
        EXPECT_EQ(found.errorInRange, c.errorInRange) << c.formula;
        EXPECT_EQ(found.sheetScopedName, c.sheetScopedName) << c.formula;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
