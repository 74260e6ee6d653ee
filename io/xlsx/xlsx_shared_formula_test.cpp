/*
 * Holds the shift of a shared formula to the result of translating its whole text, then checks the
 * rewritten references themselves.
 */
#include <gtest/gtest.h>

#include "formula/reference_rewriting.h"
#include "io/xlsx/xlsx_formula.h"

namespace lumicel::io::xlsx {
namespace {

// A master read once moves to every dependent exactly as reading it again would.
TEST(XlsxSharedFormulaTest, AMasterReadOnceMovesAsTheWholeTextWould) {
    const std::vector<std::string_view> masters = {
        "A1+1",
        "=SUMA($A$1:B2;Hoja2!C$3)*'Otra hoja'!$D4",
        "SI(A1>0;\"A1 en texto\";B:B)+SUMA(3:3)",
        "Tasa*A1+XFD1048576",
        "1+2",
        "\"sin referencias\"",
        "SUMA(A1:",
        "#REF!+A1",
        "",
    };
    // The last move takes A1 to XFD1048576, the far corner of the sheet.
    const std::vector<std::pair<int, int>> moves = {{0, 0}, {1, 0}, {0, 1}, {5, 3}, {-1, 0}, {0, -1}, {1048575, 16383}};
    for (std::string_view master : masters) {
        const SharedFormulaShift shift(master);
        // A master may come without its "=", which the text to compare with needs.
        const std::string text = master.starts_with('=') ? std::string(master) : "=" + std::string(master);
        for (const auto& [dRow, dCol] : moves)
            EXPECT_EQ(shift.shifted(dRow, dCol),
                      formula::translateFormula(text, dRow, dCol, formula::FormulaLocale::Spanish))
                << master << " by " << dRow << "," << dCol;
    }
}

TEST(XlsxSharedFormulaTest, ReferencesMoveUnlessAbsoluteAndFallOffTheSheet) {
    const SharedFormulaShift shift("A1+$A$1+A$1+$A1");
    // Two rows down and one column right, A1 becomes B3, while A$1 changes its column alone and
    // $A1 its row alone.
    EXPECT_EQ(shift.shifted(2, 1), "=B3+$A$1+B$1+$A3");
    // One row up from row 1 leaves the sheet, except where the row is fixed.
    EXPECT_EQ(shift.shifted(-1, 0), "=#REF!+$A$1+A$1+#REF!");
}

}  // namespace
}  // namespace lumicel::io::xlsx
