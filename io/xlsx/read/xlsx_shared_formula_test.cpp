/*
 * Checks that a shared formula parsed once by SharedFormulaShift gives the same text for each move
 * as translating the whole formula again. The first test compares shifted() with
 * translateFormula(), the second tries every offset inside several bounds against longestShift(),
 * and the last pins exact texts for relative and absolute references.
 */
#include <gtest/gtest.h>

#include "formula/reference_rewriting.h"
#include "io/xlsx/common/xlsx_formula.h"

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
    // The last move takes A1 to XFD1048576, the far corner of the sheet, so relative references
    // that start further along fall off.
    const std::vector<std::pair<int, int>> moves = {{0, 0}, {1, 0}, {0, 1}, {5, 3}, {-1, 0}, {0, -1}, {1048575, 16383}};
    for (std::string_view master : masters) {
        const SharedFormulaShift shift(master);
        // shifted() is expected to begin with an equals sign even when the master has none, so the
        // empty master is compared as a lone "=".
        const std::string text = master.starts_with('=') ? std::string(master) : "=" + std::string(master);
        for (const auto& [dRow, dCol] : moves)
            EXPECT_EQ(shift.shifted(dRow, dCol),
                      formula::translateFormula(text, dRow, dCol, formula::FormulaLocale::Spanish))
                << master << " by " << dRow << "," << dCol;
    }
}

// The bound is never below a move within it, and is one of them when no
// reference can fall off the sheet.
TEST(XlsxSharedFormulaTest, TheLongestShiftBoundsEveryMoveWithinItsOffsets) {
    // The fifth literal is split after \x01 because a hex escape would also swallow A and 1, which
    // are hex digits.
    const std::vector<std::string_view> masters = {
        "A1+1", "$B$2*C3", "SUMA(A1:B9;Hoja2!Z$99)", "XFA1048570+A:A+3:3", "\x01" "A1", "\"A1\"&A1",
    };
    // The fields run minRow, maxRow, minCol, maxCol: the third entry covers rows -3 to 2 and
    // columns -1 to 30.
    const std::vector<SharedFormulaShift::Bounds> bounds = {{0, 0, 0, 0}, {0, 12, 0, 3}, {-3, 2, -1, 30}, {0, 9, 0, 0}};
    for (std::string_view master : masters) {
        const SharedFormulaShift shift(master);
        for (const SharedFormulaShift::Bounds& b : bounds) {
            std::size_t longest = 0;
            bool fellOff = false;
            for (int dRow = b.minRow; dRow <= b.maxRow; ++dRow)
                for (int dCol = b.minCol; dCol <= b.maxCol; ++dCol) {
                    const std::string moved = shift.shifted(dRow, dCol);
                    longest = std::max(longest, moved.size());
                    fellOff = fellOff || moved.find("#REF!") != std::string::npos;
                }
            const std::size_t bound = shift.longestShift(b);
            EXPECT_GE(bound, longest) << master << " rows " << b.minRow << ".." << b.maxRow;
            if (!fellOff) {
                EXPECT_EQ(bound, longest) << master << " rows " << b.minRow << ".." << b.maxRow;
            }
        }
    }
    // A million rows down, each reference is three digits longer than it was.
    EXPECT_EQ(SharedFormulaShift("B1+C12").longestShift({0, 999999, 0, 0}), std::string("=B1000000+C1000011").size());
}

TEST(XlsxSharedFormulaTest, ReferencesMoveUnlessAbsoluteAndFallOffTheSheet) {
    const SharedFormulaShift shift("A1+$A$1+A$1+$A1");
    // Two rows down and one column right, A$1 changes only its column and $A1 only its row.
    EXPECT_EQ(shift.shifted(2, 1), "=B3+$A$1+B$1+$A3");
    // One row up, A1 and $A1 would need row 0, while a fixed row is untouched.
    EXPECT_EQ(shift.shifted(-1, 0), "=#REF!+$A$1+A$1+#REF!");
}

}  // namespace
}  // namespace lumicel::io::xlsx
