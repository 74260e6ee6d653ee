// Aggregates over rectangles far larger than the cells stored in them, and
// the same handlers on sparse and dense copies of one range.

#include <random>

#include "formula/function_registry.h"
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

// Puts five cells on the diagonal from A1 to E5: two numbers, a text, a boolean and an empty text.
// Since the kinds differ, the aggregates over one rectangle tell which cells they accepted: the
// sum is 3, the count of numbers 2 and the count of filled cells 5. Tests that add cells build on
// this set.
class SparseRangeFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        number("A1", 1);
        number("B2", 2);
        text("C3", "x");
        boolean("D4", true);
        text("E5", "");
    }
};

// ZZ is column 702, so the largest rectangles have 702 million positions and a handler that
// visited them one by one would stall the test. The product sum of A:B with itself is 1 * 1 + 2 *
// 2 = 5, and against the blank neighbours in C:D it is 0. CELDA looks at the top left cell alone,
// which is why A2 gives 0.
TEST_F(SparseRangeFunctionsTest, HugeRectanglesOnASmallSheet) {
    expectAll({
        {"=SUMA(A1:ZZ1000000)", 3},
        {"=CONTAR(A1:ZZ1000000)", 2},
        {"=CONTARA(A1:ZZ1000000)", 5},
        {"=PROMEDIO(A1:ZZ1000000)", 1.5},
        {"=MAX(A1:ZZ1000000)", 2},
        {"=MIN(B1:ZZ1000000)", 2},
        {"=Y(A1:ZZ1000000)", true},
        {"=K.ESIMO.MAYOR(A1:ZZ1000000;2)", 1},
        {"=SUMAPRODUCTO(A1:B1000000;A1:B1000000)", 5},
        {"=SUMAPRODUCTO(A1:B1000000;C1:D1000000)", 0},
        // 702,000 positions, five cells, one of them the empty text.
        {"=CONTAR.BLANCO(A1:ZZ1000)", 701996},
        {"=SUBTOTALES(9;A1:ZZ1000000)", 3},
        {"=SUBTOTALES(3;A1:ZZ1000000)", 5},
        {"=CELDA(\"fila\";B2:ZZ1000000)", 2},
        {"=CELDA(\"contenido\";B2:ZZ1000000)", 2},
        {"=CELDA(\"contenido\";A2:ZZ1000000)", 0},
    });
}

// Adds a subtotal cell and an error cell, then hides rows 2 and 7. Code 109 leaves out B2 and the
// error with their rows and F6 as a nested subtotal, so only the 1 in A1 remains; 103 counts A1,
// C3, D4 and E5. Code 9 keeps hidden rows and so meets the error in G7, unless the range ends at
// row 6, where it gives 1 + 2 = 3.
TEST_F(SparseRangeFunctionsTest, SubtotalOverAHugeRectangleSkipsHiddenRowsAndSubtotals) {
    // The stored result 100 differs from the real subtotal on purpose of the check: if F6 were
    // added in, the sums would be visibly wrong.
    formulaCell("F6", "=SUBTOTALES(9;A1:A5)", model::Cell::makeNumber(100, 0));
    error("G7", "#N/D");
    book.sheetAt(0).setRowHidden(2, true);
    book.sheetAt(0).setRowHidden(7, true);
    expectAll({
        {"=SUBTOTALES(109;A1:ZZ1000000)", 1},
        {"=SUBTOTALES(103;A1:ZZ1000000)", 4},
        {"=SUBTOTALES(9;A1:ZZ1000000)", kNA},
        {"=SUBTOTALES(9;A1:ZZ6)", 3},
    });
}

// Blank positions that are not stored must still take part in matching. Column A holds one number,
// so "" matches 999,999 rows and "<>x" all 1,000,000. With two blank conditions, rows 1 and 2 drop
// out and 999,998 remain. In the sums, B2 is added because A2 beside it is blank, although no cell
// is stored there to lead to it.
TEST_F(SparseRangeFunctionsTest, CriteriaThatMatchBlanksCountTheUnstoredPositions) {
    expectAll({
        {"=CONTAR.SI(A1:A1000000;\"\")", 999999},
        {"=CONTAR.SI(A1:A1000000;\"<>x\")", 1000000},
        {"=CONTAR.SI(C1:C1000000;\"<>x\")", 999999},
        {"=CONTAR.SI(A1:A1000000;\">0\")", 1},
        {"=SUMAR.SI(A1:A1000000;\"\";B1:B1000000)", 2},
        {"=SUMAR.SI(A1:A1000000;\"<>1\";B1:B1000000)", 2},
        {"=SUMAR.SI(A1:A1000000;1;B1:B1000000)", 0},
        {"=SUMAR.SI.CONJUNTO(B1:B1000000;A1:A1000000;\"\";C1:C1000000;\"\")", 2},
        {"=CONTAR.SI.CONJUNTO(A1:A1000000;\"\";B1:B1000000;\"\")", 999998},
        {"=CONTAR.SI.CONJUNTO(A1:A1000000;\"<>\";B1:B1000000;\"\")", 1},
        {"=CONTAR.SI.CONJUNTO(A1:A1000000;\"<>1\";B1:B1000000;\"<>2\")", 999998},
        {"=CONTAR.SI.CONJUNTO(A1:A1000000;1;B1:B1000000;\"<>2\")", 1},
        {"=CONTAR.SI.CONJUNTO(A1:A1000000;1;B1:B1000000;2)", 0},
        {"=SUMAR.SI(A1:A1000000;\"\";B1:B10)", 2},
        {"=PROMEDIO.SI(A1:A1000000;\"\";B1:B1000000)", 2},
        {"=PROMEDIO.SI(A1:A1000000;\">5\")", kDiv0},
    });
}

// One error at row 900,000 must surface in sums, while CONTAR passes over it. The conditional sum
// reaches it through A900000, a blank position that meets the criterion "".
TEST_F(SparseRangeFunctionsTest, AnErrorAmongFewCellsStillWins) {
    error("F900000", "#N/D");
    expectAll({
        {"=SUMA(A1:ZZ1000000)", kNA},
        {"=CONTAR(A1:ZZ1000000)", 2},
        {"=SUMAPRODUCTO(A1:ZZ1000000)", kNA},
        {"=SUMAR.SI(A1:A1000000;\"\";F1:F1000000)", kNA},
    });
}

// Random sheets: every handler must give the same result whether its range
// arguments hold every position or only the stored cells.
class SparseDenseAgreementTest : public FunctionTest {
protected:
    // The sheet has 1,200 positions and at most 40 filled cells, so the ranges stay sparse while a
    // dense copy is still cheap to build.
    static constexpr std::uint64_t kRows = 300;
    static constexpr std::uint64_t kCols = 4;

    // Makes 40 draws, fewer cells if an address repeats. Kinds 0 and 1 give a text or a boolean
    // and the other four a number, so about two thirds are numbers. The texts include an empty one
    // and "5", which looks like a number.
    void fillRandomly(std::mt19937& random) {
        const std::vector<std::string> texts{"x", "y", "", "5"};
        std::uniform_int_distribution<int> row(1, static_cast<int>(kRows));
        std::uniform_int_distribution<int> col(0, static_cast<int>(kCols) - 1);
        std::uniform_int_distribution<int> kind(0, 5);
        std::uniform_int_distribution<int> smallNumber(-3, 9);
        for (int i = 0; i < 40; ++i) {
            const std::string address = std::string(1, static_cast<char>('A' + col(random))) + std::to_string(row(random));
            switch (kind(random)) {
                // The mask keeps the index within the four texts even for a negative draw: -3 & 3
                // is 1.
                case 0: text(address, texts[static_cast<std::size_t>(smallNumber(random) & 3)]); break;
                case 1: boolean(address, smallNumber(random) > 3); break;
                default: number(address, smallNumber(random)); break;
            }
        }
    }

    // The column of A1:D300 as the sheet gives it (sparse) and densely.
    static std::pair<Value, Value> columnBothWays(const WorkbookContext& context, char letter) {
        // Columns count from 1, so 'C' becomes 3.
        const std::int32_t col = letter - 'A' + 1;
        Value sparse = context.rangeValue("", RangeArea{{1, col, static_cast<std::int32_t>(kRows), col}});
        const Range& range = std::get<Range>(sparse);
        // If the sheet handed out a dense range, the test would compare two dense ranges and pass
        // without proving anything.
        EXPECT_TRUE(range.storage->isSparse()) << letter;
        // The copy keeps the sheet and origin of the range, so the two values differ only in how
        // their cells are stored. It is built before the return moves from sparse, because range
        // refers into it.
        Value dense = makeRangeValue(range.rows, range.cols, range.cells(), range.sheet, range.originRow,
                                     range.originCol);
        return {std::move(sparse), std::move(dense)};
    }
};

// Runs the same call on sparse and dense arguments and compares the descriptions of the two
// results. No expected values are needed, so random sheets can be used; agreement is all that is
// checked, not correctness.
TEST_F(SparseDenseAgreementTest, HandlersAgreeOnRandomSheets) {
    struct Call {
        std::string name;
        // Letters stand for column ranges, anything else is a literal argument.
        std::vector<std::string> arguments;
    };
    // The calls go straight to the registry with ready values, hence the English names. Several
    // criteria, such as "" and "<>x", match blanks, where a sparse range must account for
    // positions it does not store.
    const std::vector<Call> calls{
        {"SUM", {"A", "B"}},          {"COUNT", {"A", "C"}},         {"COUNTA", {"B"}},
        {"COUNTBLANK", {"C"}},        {"AVERAGE", {"A", "D"}},       {"MIN", {"B"}},
        {"MAX", {"D"}},               {"SUMPRODUCT", {"A", "B"}},    {"COUNTIF", {"A", ""}},
        {"COUNTIF", {"B", "<>x"}},    {"COUNTIF", {"C", ">2"}},      {"COUNTIF", {"D", "x"}},
        {"SUMIF", {"A", "", "B"}},    {"SUMIF", {"C", "<>y", "D"}},  {"SUMIF", {"B", ">=0"}},
        {"AVERAGEIF", {"A", "<5", "C"}},
        {"COUNTIFS", {"A", "", "B", "<>x"}},
        {"SUMIFS", {"D", "A", "<>", "C", ""}},
        {"AVERAGEIFS", {"B", "A", ">0", "D", "<>y"}},
        {"AND", {"A", "C"}},
    };
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (unsigned seed = 1; seed <= 8; ++seed) {
        // The workbook is replaced before the context is made, since the context receives pointers
        // to the book and its sheet.
        book = model::Workbook::createDefault("Libro");
        std::mt19937 random(seed);
        fillRandomly(random);
        WorkbookContext context(&book, &book.sheetAt(0), kEvalRow, kEvalCol);
        for (const Call& call : calls) {
            std::vector<Value> sparseArgs;
            std::vector<Value> denseArgs;
            for (const std::string& argument : call.arguments) {
                // Only a single capital from A to D means a column, so the criterion "x" stays a
                // literal.
                if (argument.size() == 1 && argument[0] >= 'A' && argument[0] <= 'D') {
                    auto [sparse, dense] = columnBothWays(context, argument[0]);
                    sparseArgs.push_back(std::move(sparse));
                    denseArgs.push_back(std::move(dense));
                } else {
                    sparseArgs.emplace_back(argument);
                    denseArgs.emplace_back(argument);
                }
            }
            const Value fromSparse = registry.call(call.name, sparseArgs.data(), sparseArgs.size(), context);
            const Value fromDense = registry.call(call.name, denseArgs.data(), denseArgs.size(), context);
            // The seed in the message is enough to rebuild the failing sheet.
            EXPECT_EQ(describe(fromSparse), describe(fromDense)) << call.name << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace lumicel::formula
