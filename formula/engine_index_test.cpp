/*
 * Checks that cells sharing one parsed tree, each with its own row and column shift, still mean
 * what their own texts mean. The fixture writes the same list of awkward formulas into rows 1 to 6
 * of two sheets, and each test then builds an Engine over that workbook. The first test parses
 * each text afresh and compares tree, precedents and volatility with what the engine holds. The
 * others pin down which cells share a tree, and that reindexing keeps both meaning and sharing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formula/engine.h"
#include "formula/engine_test_registry.h"
#include "formula/formula_store.h"
#include "formula/parser.h"
#include "formula/shared_precedents.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

std::string rowText(int row) { return std::to_string(row); }

// Formula texts by row, written into a column of cells; copies of one
// formula differ only by their relative references.
struct CopiedFormula {
    std::string name;
    // Has to be unique in the list, or one formula would overwrite another's cells. The tests
    // below refer to columns 3, 5, 10 and 13 by number.
    std::int32_t col;
    // Gives the text with its leading =, which the first test strips before parsing it with
    // Spanish function names and separators.
    std::function<std::string(int row)> text;
};

// Equal text does not make equal formulas: =A1 in row 1 points at its own row, in row 2 one row
// up. The edge case mixes both kinds of movement, as its last reference goes from A1048576 in row
// 1 to A1048571 in row 6.
std::vector<CopiedFormula> trickyFormulas() {
    return {
        {"relative", 3, [](int r) { return "=A" + rowText(r) + "*2+B" + rowText(r); }},
        {"absolute and mixed", 4, [](int r) { return "=$A$1+A$2*$B" + rowText(r) + "+A" + rowText(r); }},
        // A$3:A1 is normalised to A1:A$3, so rows above and below 3 must not share.
        {"mixed range that flips", 5, [](int r) { return "=SUMA(A$3:A" + rowText(r) + ")"; }},
        {"whole columns and rows", 6, [](int r) { return "=SUMA(A:B)+CONTAR(" + rowText(r) + ":" + rowText(r) + ")"; }},
        {"sheet qualified", 7, [](int r) { return "=Hoja2!A" + rowText(r) + "+'Mi hoja'!B" + rowText(r) + "+Nada!C1"; }},
        {"reference-like strings", 8, [](int r) { return "=\"A" + rowText(r) + "\"&A" + rowText(r) + "&\"A1\""; }},
        {"same text everywhere", 9, [](int) { return "=A1+\"A2\""; }},
        {"names", 10, [](int r) { return "=Tasa*A" + rowText(r) + "+Rango"; }},
        {"sheet edges", 11, [](int r) { return "=XFD" + rowText(r) + "+A1048576+A" + rowText(1048577 - r); }},
        {"past the edge", 12, [](int r) { return "=A" + rowText(1048570 + r); }},
        {"volatile", 13, [](int r) { return "=ALEATORIO()*0+A" + rowText(r); }},
        {"arrays, signs and percents", 14, [](int r) { return "=SUMA({1;2\\3;4})-A" + rowText(r) + "%"; }},
        {"unparsable", 15, [](int r) { return "=SUMA(A" + rowText(r); }},
        // Lengths past one key byte; rows of two lengths must not share.
        {"long texts", 17, [](int r) { return "=\"" + std::string(126 + 2 * (r % 2), 'x') + "\"&A" + rowText(r); }},
        {"spacing differs", 16, [](int r) { return r % 2 ? "=A" + rowText(r) + " + 1" : "=(A" + rowText(r) + ")+1"; }},
    };
}

// The position must be the cell the tree's references were written for: the anchor for a shared
// tree, the cell itself for a tree parsed from its own text.
std::string treeKey(const Node& tree, std::int32_t row, std::int32_t col) {
    std::string key;
    appendRelativeFormulaKey(key, tree, row, col);
    return key;
}

// As text, two lists compare in order and a mismatch prints readably. Rows come before columns, so
// B2:B4 on sheet S becomes S!2,2:4,2.
std::vector<std::string> rangesText(const std::vector<SheetRange>& ranges) {
    std::vector<std::string> texts;
    for (const SheetRange& r : ranges) {
        texts.push_back(r.sheetId + "!" + std::to_string(r.range.row1) + "," + std::to_string(r.range.col1) + ":" +
                        std::to_string(r.range.row2) + "," + std::to_string(r.range.col2));
    }
    return texts;
}

class EngineIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.addSheet("Mi hoja");
        // Names resolve per sheet: volatile on the first sheet only.
        book.sheetAt(0).definedNames.set("Tasa", core::Json("=AHORA()"));
        // The formula in column 10 has the same text on both sheets, so its volatility has to be
        // decided per sheet and cannot be a property of the tree alone.
        book.sheetAt(1).definedNames.set("Tasa", core::Json("C1"));
        book.definedNames.set("Rango", core::Json("B2:B4"));
        for (int index : {0, 1}) {
            for (const CopiedFormula& formula : trickyFormulas()) {
                for (int row = 1; row <= 6; ++row) {
                    model::Cell cell;
                    cell.formula = formula.text(row);
                    book.sheetAt(index).setCell(row, formula.col, std::move(cell));
                }
            }
        }
    }

    model::Workbook book = model::Workbook::createDefault("Libro");
};

TEST_F(EngineIndexTest, ASharedTreeMeansWhatTheCellsOwnTextMeans) {
    const Engine engine(book, testing::testRegistry());
    for (int index : {0, 1}) {
        const model::Sheet& sheet = book.sheetAt(index);
        for (const CopiedFormula& formula : trickyFormulas()) {
            for (int row = 1; row <= 6; ++row) {
                SCOPED_TRACE(formula.name + " on " + sheet.id + " row " + rowText(row));
                const std::string text = formula.text(row);
                auto own = parseFormula(std::string_view(text).substr(1), FormulaLocale::Spanish);
                const auto cached = engine.cachedFormula(sheet.id, row, formula.col);
                const Node* ownTree = std::get_if<Node>(&own);
                // The unclosed "=SUMA(A1" must have no cached formula either. This has to stop the
                // test on a mismatch, because the lines below dereference both sides.
                ASSERT_EQ(cached.has_value(), ownTree != nullptr);
                if (!ownTree) continue;
                const Node& shared = *cached->tree;
                // Taking the shift away leads back to the cell the shared tree was written for:
                // row 6 with a shift of 5 gives row 1.
                const std::int32_t anchorRow = row - cached->shift.rows;
                const std::int32_t anchorCol = formula.col - cached->shift.cols;
                EXPECT_EQ(treeKey(shared, anchorRow, anchorCol), treeKey(*ownTree, row, formula.col));
                std::vector<SheetRange> sharedPrecedents;
                appendPrecedents(sharedPrecedents, book, sheet, referenceNodes(shared), cached->shift, shared,
                                 containsName(shared));
                // The shared tree reaches its ranges through the shift, the cell's own tree
                // without one; both must give the same ranges in the same order.
                EXPECT_EQ(rangesText(sharedPrecedents), rangesText(engine.collectPrecedents(*ownTree, sheet)));
                EXPECT_EQ(engine.isVolatileCell(sheet.id, row, formula.col), engine.isVolatileFormula(*ownTree, sheet));
            }
        }
    }
}

TEST_F(EngineIndexTest, CopiesShareOneTreeAndNamesStayVolatilePerSheet) {
    const Engine engine(book, testing::testRegistry());
    const std::string first = book.sheetAt(0).id;
    const std::string second = book.sheetAt(1).id;
    // The pointers are compared here, so the cells must use the very same tree and not just equal
    // ones.
    EXPECT_EQ(engine.cachedFormula(first, 1, 3)->tree, engine.cachedFormula(first, 6, 3)->tree);
    EXPECT_EQ(engine.cachedFormula(first, 1, 3)->tree, engine.cachedFormula(second, 6, 3)->tree);
    EXPECT_EQ(engine.cachedFormula(second, 6, 3)->shift.rows, 5);
    // Row 1 holds A$3:A1, which is turned round so that the fixed row ends the range. In row 6,
    // A$3:A6 keeps the fixed row at its start, so no shift maps one onto the other.
    EXPECT_NE(engine.cachedFormula(first, 1, 5)->tree, engine.cachedFormula(first, 6, 5)->tree);
    EXPECT_TRUE(engine.isVolatileCell(first, 4, 10));
    EXPECT_FALSE(engine.isVolatileCell(second, 4, 10));
    EXPECT_TRUE(engine.isVolatileCell(second, 4, 13));
}

TEST_F(EngineIndexTest, ReindexingASheetKeepsTheOtherSheetsTrees) {
    Engine engine(book, testing::testRegistry());
    const std::string second = book.sheetAt(1).id;
    const auto before = engine.cachedFormula(second, 2, 3);
    engine.indexSheet(book.sheetAt(0).id);
    engine.indexAll();
    const auto after = engine.cachedFormula(second, 2, 3);
    ASSERT_TRUE(before && after);
    // Compared by key and not by pointer, since a rebuilt index may hold another tree with another
    // anchor. The old tree is read here after both reindexing calls, so the earlier result must
    // still be usable.
    EXPECT_EQ(treeKey(*after->tree, 2 - after->shift.rows, 3 - after->shift.cols),
              treeKey(*before->tree, 2 - before->shift.rows, 3 - before->shift.cols));
    EXPECT_EQ(engine.cachedFormula(book.sheetAt(0).id, 5, 3)->tree, after->tree);
}

}  // namespace
}  // namespace lumicel::formula
