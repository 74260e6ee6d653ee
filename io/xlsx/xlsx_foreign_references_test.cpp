/*
 * Runs `foreignReferences` over a table of formulas and compares its three flags one by one, so a
 * formula that sets a flag too many fails as well as one that misses it.
 */
#include "io/xlsx/xlsx_foreign_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumicel::io::xlsx {
namespace {

TEST(ForeignReferences, FindsTablesOtherWorkbooksAndSpansOfSheets) {
    struct Case {
        std::string formula;
        bool table;
        bool external;
        bool sheetSpan;
    };
    // The first two rows must set nothing: plain sheet references, then lookalikes inside string
    // literals and a quoted name with no "!" after it. The last row sets all three flags at once.
    const std::vector<Case> cases = {
        {"SUM(A1:B2)+Hoja1!A1:B2+'Mi hoja'!C3", false, false, false},
        {"\"[1]Hoja1!A1\"&\"Ene:Mar!B2\"&'no es hoja'", false, false, false},
        {"SUM(tblIngresos[Importe])", true, false, false},
        {"Tabla1[[#This Row],[Importe]]*2", true, false, false},
        {"[@Importe]*2", true, false, false},
        {"[1]Hoja1!A1*2", false, true, false},
        {"SUM('[1]Hoja 1'!A1:A3)", false, true, false},
        {"'C:\\datos\\[Libro.xlsx]Hoja1'!A1", false, true, false},
        {"[2]!Tasa", false, true, false},
        {"SUM(Ene:Mar!B2)", false, false, true},
        {"SUM('Ene 1:Mar 1'!B2:B4)", false, false, true},
        {"tbl[Importe]+[1]Hoja1!A1+Ene:Mar!B2", true, true, true},
    };
    for (const Case& c : cases) {
        const ForeignReferences found = foreignReferences(c.formula);
        // The formula is printed on failure to tell which row broke.
        EXPECT_EQ(found.table, c.table) << c.formula;
        EXPECT_EQ(found.external, c.external) << c.formula;
        EXPECT_EQ(found.sheetSpan, c.sheetSpan) << c.formula;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
