/*
 * Exercises the dependency graph through its public calls: formulas are registered, moved or
 * removed, then lookups and recalculation orders are compared with expected lists. Results are
 * turned into cell texts in the order returned, so a wrong order fails just as a missing cell
 * does. Small hand-built graphs pin down single rules, while a random run applies the same edits
 * to the graph and to a slow model that scans all its registrations, and compares their answers
 * after each step. The last tests cover the recalculation order, including its sheet list and its
 * cycle marks.
 */
#include "formula/dependency_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace lumicel::formula {
namespace {

// Rows and columns count from 1, with the row first: key(1, 2) is B1 on s1.
CellKey key(int row, int col, std::string sheet = "s1") { return {std::move(sheet), row, col}; }
SheetRange area(int r1, int c1, int r2, int c2, std::string sheet = "s1") { return {std::move(sheet), {r1, c1, r2, c2}}; }

std::vector<std::string> texts(const std::vector<CellKey>& keys) {
    std::vector<std::string> out;
    for (const CellKey& k : keys) out.push_back(cellKeyText(k));
    return out;
}

// A1 is read by all four formulas, and B1 comes back once although it names A1 twice. C1's 8 by 8
// block is exactly 64 cells, the largest that still becomes edges, and D1's 65 rows are one too
// many. Probing rows 65 and 66 checks that the last row of a rectangle is inside and the next one
// outside.
TEST(DependencyGraphTest, SmallRangesBecomeEdgesAndLargeOnesWatches) {
    DependencyGraph graph;
    graph.setPrecedents(key(1, 2), {area(1, 1, 1, 1), area(1, 1, 1, 1)});
    graph.setPrecedents(key(1, 3), {area(1, 1, 8, 8)});
    graph.setPrecedents(key(1, 4), {area(1, 1, 65, 1)});
    graph.setPrecedents(key(1, 5), {area(1, 1, 1048576, 1)});
    EXPECT_EQ(texts(graph.dependentsOf(key(1, 1))), (std::vector<std::string>{"s1!B1", "s1!C1", "s1!D1", "s1!E1"}));
    EXPECT_EQ(texts(graph.dependentsOf(key(8, 8))), (std::vector<std::string>{"s1!C1"}));
    EXPECT_EQ(texts(graph.dependentsOf(key(65, 1))), (std::vector<std::string>{"s1!D1", "s1!E1"}));
    EXPECT_EQ(texts(graph.dependentsOf(key(66, 1))), (std::vector<std::string>{"s1!E1"}));
    EXPECT_TRUE(graph.dependentsOf(key(66, 2)).empty());  // same band, outside every rectangle
}

TEST(DependencyGraphTest, ReRegistrationMovesAFormulaToTheEnd) {
    DependencyGraph graph;
    graph.setPrecedents(key(1, 2), {area(1, 1, 1, 1)});
    // C1 reads A1 both as a single cell and within a range of 100 rows, yet must be reported once.
    graph.setPrecedents(key(1, 3), {area(1, 1, 1, 1), area(1, 1, 100, 1)});
    EXPECT_EQ(texts(graph.dependentsOf(key(1, 1))), (std::vector<std::string>{"s1!B1", "s1!C1"}));
    // C1 is registered again before B1, so the expected order flips. The new registration also
    // replaces the old one whole, which drops the watch on rows 1 to 100.
    graph.setPrecedents(key(1, 3), {area(1, 1, 1, 1)});
    graph.setPrecedents(key(1, 2), {area(1, 1, 1, 1)});
    EXPECT_EQ(texts(graph.dependentsOf(key(1, 1))), (std::vector<std::string>{"s1!C1", "s1!B1"}));
    graph.removeCell(key(1, 3));
    // Removing a cell that was never registered must change nothing.
    graph.removeCell(key(9, 9));
    EXPECT_EQ(texts(graph.dependentsOf(key(1, 1))), (std::vector<std::string>{"s1!B1"}));
    EXPECT_TRUE(graph.dependentsOf(key(50, 1)).empty());
}

// Moving most formulas to other ranges, and removing some, leaves the
// ranges of the others where their formulas find them.
TEST(DependencyGraphTest, FormulasKeepTheirRangesWhileOthersMove) {
    DependencyGraph graph;
    for (int row = 1; row <= 100; ++row) {
        graph.setPrecedents(key(row, 3), {area(1, 1, 100, 1), area(1, 1, 100, 1, "s2")});
    }
    // Each formula started with two large ranges, so 80 moves and 10 removals retire 180 of the
    // first 200. Rows 91 to 100 must still find theirs even if the pool is compacted and its
    // entries shift.
    for (int row = 1; row <= 80; ++row) graph.setPrecedents(key(row, 3), {area(1, 2, 100, 2)});
    for (int row = 81; row <= 90; ++row) graph.removeCell(key(row, 3));
    std::vector<std::string> stayed;
    for (int row = 91; row <= 100; ++row) stayed.push_back("s1!C" + std::to_string(row));
    std::vector<std::string> moved;
    for (int row = 1; row <= 80; ++row) moved.push_back("s1!C" + std::to_string(row));
    EXPECT_EQ(texts(graph.dependentsOf(key(5, 1))), stayed);
    EXPECT_EQ(texts(graph.dependentsOf(key(5, 1, "s2"))), stayed);
    EXPECT_EQ(texts(graph.dependentsOf(key(5, 2))), moved);
    for (int row = 91; row <= 100; ++row) graph.removeCell(key(row, 3));
    EXPECT_TRUE(graph.dependentsOf(key(5, 1)).empty());
    EXPECT_TRUE(graph.dependentsOf(key(5, 1, "s2")).empty());
    EXPECT_EQ(texts(graph.dependentsOf(key(5, 2))), moved);
}

// Removing a sheet drops the formulas that live on it, here s1!B2, but not the watches that other
// sheets keep on it. So s2!A1 is still found as a reader of s1!A5.
TEST(DependencyGraphTest, RemovingASheetKeepsFormulasOfOtherSheets) {
    DependencyGraph graph;
    graph.setPrecedents(key(1, 1, "s2"), {area(1, 1, 200, 1)});
    graph.setPrecedents(key(2, 2), {area(1, 1, 200, 1)});
    graph.removeSheet("s1");
    EXPECT_EQ(texts(graph.dependentsOf(key(5, 1))), (std::vector<std::string>{"s2!A1"}));
}

TEST(DependencyGraphTest, ManyWatchesAreFoundExactly) {
    DependencyGraph graph;
    // The formula in row r watches rows r to r + 99, so row 150 is covered for r from 51 to 150,
    // which is 100 formulas. Removing the odd rows takes 50 of them away.
    for (int row = 1; row <= 2000; ++row) graph.setPrecedents(key(row, 2), {area(row, 1, row + 99, 1)});
    const auto found = graph.dependentsOf(key(150, 1));
    ASSERT_EQ(found.size(), 100u);
    EXPECT_EQ(found.front(), key(51, 2));
    EXPECT_EQ(found.back(), key(150, 2));
    for (int row = 1; row <= 2000; row += 2) graph.removeCell(key(row, 2));
    EXPECT_EQ(graph.dependentsOf(key(150, 1)).size(), 50u);
}

// Columns weigh more than rows here: 65 rows in one column are small, 65 columns in one row are
// not. With 64 columns the limit lies between 256 and 257 rows, which fits blocks of 256 rows: 1 x
// 64 = 64, but 2 x 64 = 128.
TEST(DependencyGraphTest, SmallRangeTestCountsBlocksTimesColumns) {
    EXPECT_TRUE(isSmallRange(1, 1, 65, 1));
    EXPECT_FALSE(isSmallRange(1, 1, 1, 65));
    EXPECT_TRUE(isSmallRange(1, 1, 256, 64));
    EXPECT_FALSE(isSmallRange(1, 1, 257, 64));
    EXPECT_EQ(cellKeyText(key(10, 28, "s2")), "s2!AB10");
    // Column 0 has no letters, so only the sheet and the row remain in the text.
    EXPECT_EQ(cellKeyText(key(10, 0, "s2")), "s2!10");
}

// The graph's rules stated plainly: every registration keeps its cells and
// rectangles, and dependents are found by scanning all of them.
class ReferenceGraph {
public:
    void setPrecedents(const CellKey& cell, const std::vector<SheetRange>& references) {
        // The old entry must go first: emplace below leaves an existing key untouched, so a second
        // registration would otherwise be lost. It also means that a call without usable
        // references just unregisters the cell.
        removeCell(cell);
        Registration reg;
        for (const SheetRange& reference : references) {
            if (reference.sheetId.empty()) continue;
            const model::CellRange r = reference.range.normalized();
            // The subtraction is done in 64 bits, so extreme corners can't overflow. Both corners
            // belong to the range, hence the + 1.
            const std::int64_t rows = std::int64_t{r.row2} - r.row1 + 1;
            const std::int64_t cols = std::int64_t{r.col2} - r.col1 + 1;
            if (rows <= 64 && cols <= 64 && rows * cols <= 64) {
                for (int row = r.row1; row <= r.row2; ++row) {
                    for (int col = r.col1; col <= r.col2; ++col) {
                        const CellKey precedent{reference.sheetId, row, col};
                        if (std::find(reg.cells.begin(), reg.cells.end(), precedent) != reg.cells.end()) continue;
                        reg.cells.push_back(precedent);
                        // Each cell takes its own number here, whereas the graph stamps a
                        // registration once. The order between formulas is the same, because a
                        // formula holds a cell at most once and one registration ends before the
                        // next begins.
                        reg.cellSequences.push_back(nextSequence++);
                    }
                }
            } else {
                auto& watch = reg.watches[reference.sheetId];
                // A formula has one watch per sheet, numbered when its first large range there is
                // met. Later ranges on that sheet join it without moving the formula back in the
                // order.
                if (watch.ranges.empty()) watch.sequence = nextSequence++;
                watch.ranges.push_back(r);
            }
        }
        if (!reg.cells.empty() || !reg.watches.empty()) registrations.emplace(cell, std::move(reg));
    }
    void removeCell(const CellKey& cell) { registrations.erase(cell); }
    void removeSheet(const std::string& sheetId) {
        std::erase_if(registrations, [&](const auto& entry) { return entry.first.sheetId == sheetId; });
    }
    // Formulas reading the cell directly come first, then those watching a range around it, each
    // group by sequence. A formula in both groups keeps its place in the first.
    std::vector<CellKey> dependentsOf(const CellKey& cell) const {
        std::vector<std::pair<std::uint64_t, CellKey>> direct, ranged;
        for (const auto& [formula, reg] : registrations) {
            for (std::size_t i = 0; i < reg.cells.size(); ++i) {
                if (reg.cells[i] == cell) direct.emplace_back(reg.cellSequences[i], formula);
            }
            const auto watch = reg.watches.find(cell.sheetId);
            if (watch == reg.watches.end()) continue;
            for (const model::CellRange& r : watch->second.ranges) {
                if (r.row1 <= cell.row && cell.row <= r.row2 && r.col1 <= cell.col && cell.col <= r.col2) {
                    ranged.emplace_back(watch->second.sequence, formula);
                    // One hit is enough: overlapping ranges of the same watch must not list the
                    // formula twice.
                    break;
                }
            }
        }
        std::sort(direct.begin(), direct.end());
        std::sort(ranged.begin(), ranged.end());
        std::vector<CellKey> out;
        for (const auto& entry : direct) out.push_back(entry.second);
        for (const auto& entry : ranged) {
            if (std::find(out.begin(), out.end(), entry.second) == out.end()) out.push_back(entry.second);
        }
        return out;
    }

private:
    struct Watch {
        std::uint64_t sequence = 0;
        std::vector<model::CellRange> ranges;
    };
    struct Registration {
        std::vector<CellKey> cells;
        // Runs parallel to `cells`: entry i is the sequence of cell i.
        std::vector<std::uint64_t> cellSequences;
        std::map<std::string, Watch> watches;
    };
    // Shared by cells and watches and never reset, so a formula registered again sorts after those
    // registered before it.
    std::uint64_t nextSequence = 0;
    std::map<CellKey, Registration> registrations;
};

TEST(DependencyGraphTest, AgreesWithThePlainRulesUnderRandomEdits) {
    DependencyGraph graph;
    ReferenceGraph reference;
    // The fixed seed makes a failing step repeatable with the same standard library; the results
    // of uniform_int_distribution may differ between libraries.
    std::mt19937 random(11);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto sheetName = [&] { return pick(0, 5) == 0 ? std::string("s2") : std::string("s1"); };
    const auto randomReference = [&]() -> SheetRange {
        const int row = pick(1, 12);
        const int col = pick(1, 12);
        switch (pick(0, 9)) {
            case 0: return {sheetName(), {row, col, row + pick(0, 3), col + pick(0, 3)}};  // small, maybe reversed below
            // The height runs from 61 to 91 rows, on both sides of the 64 cell limit, so this
            // yields edges as well as watches. The corners are swapped to exercise normalization.
            case 1: return {sheetName(), {row + pick(60, 90), col, row, col}};             // tall, reversed
            case 2: return {sheetName(), {row, col, row + pick(0, 2), col + pick(40, 80)}};  // wide
            // A reference without a sheet must be ignored by both graphs.
            case 3: return {"", {row, col, row, col}};
            default: return {sheetName(), {row, col, row, col}};
        }
    };
    for (int step = 0; step < 4000; ++step) {
        const CellKey cell{sheetName(), pick(1, 12), pick(1, 12)};
        // Of the 20 values, one removes sheet s2, three remove a cell and 16 register one. With
        // only 144 cells per sheet to choose from, many registrations replace an earlier one.
        const int action = pick(0, 19);
        if (action == 0) {
            graph.removeSheet("s2");
            reference.removeSheet("s2");
        } else if (action < 4) {
            graph.removeCell(cell);
            reference.removeCell(cell);
        } else {
            std::vector<SheetRange> references(static_cast<std::size_t>(pick(0, 4)));
            for (SheetRange& r : references) r = randomReference();
            graph.setPrecedents(cell, references);
            reference.setPrecedents(cell, references);
        }
        // Probes reach past the furthest range, which ends at row 102 or column 92, and include
        // row and column 0, so empty answers are compared too.
        const CellKey probe{sheetName(), pick(0, 110), pick(0, 95)};
        ASSERT_EQ(texts(graph.dependentsOf(probe)), texts(reference.dependentsOf(probe))) << "step " << step;
    }
    for (int row = 0; row <= 100; ++row) {
        for (int col = 0; col <= 13; ++col) {
            const CellKey probe{"s1", row, col};
            ASSERT_EQ(texts(graph.dependentsOf(probe)), texts(reference.dependentsOf(probe))) << cellKeyText(probe);
        }
    }
}

struct OrderCase {
    std::string name;
    std::vector<std::pair<CellKey, std::vector<SheetRange>>> formulas;
    std::vector<CellKey> start;
    std::vector<std::string> order;
    // Sorted as text, because the result keeps its cycle cells in an unordered set.
    std::vector<std::string> cycles;
};

TEST(RecalcOrderTest, NamesOnlyTheSheetsItReaches) {
    DependencyGraph graph;
    for (int sheet = 1; sheet <= 50; ++sheet) {
        const std::string id = "s" + std::to_string(sheet);
        graph.setPrecedents(key(1, 2, id), {area(1, 1, 1, 1, id)});
    }
    graph.setPrecedents(key(2, 2, "s7"), {area(1, 2, 1, 2, "s40")});
    // The walk reaches two of the 50 sheets. The list starts with s40 although s7 was registered
    // earlier, so it doesn't follow the order in which the graph met the sheets.
    const RecalcOrder order = graph.recalculationOrder(key(1, 1, "s40"));
    EXPECT_EQ(order.sheetIds, (std::vector<std::string>{"s40", "s7"}));
    EXPECT_EQ(texts(order.keys()), (std::vector<std::string>{"s40!A1", "s40!B1", "s7!B2"}));
}

// Without cycles, the expected lists are the reverse of the order in which a depth-first walk
// finishes cells. In the diamond, A1 leads to B1 and on to D1, then to C1; the finishing order D1,
// B1, C1, A1 reversed gives A1, C1, B1, D1. For the same reason the later of two starts comes
// first. A cell that only follows a cycle, such as C1 in the last case, comes after it and isn't
// marked.
TEST(RecalcOrderTest, OrdersDependentsAfterPrecedentsAndMarksCycles) {
    const std::vector<OrderCase> cases = {
        {"empty", {}, {}, {}, {}},
        {"repeated start", {}, {key(1, 1), key(1, 1)}, {"s1!A1"}, {}},
        {"repeated after a later cell", {}, {key(2, 1), key(1, 1), key(2, 1)}, {"s1!A1", "s1!A2"}, {}},
        {"repeated after another sheet", {}, {key(1, 1), key(1, 1, "s2"), key(1, 1)}, {"s2!A1", "s1!A1"}, {}},
        {"chain", {{key(1, 2), {area(1, 1, 1, 1)}}, {key(1, 3), {area(1, 2, 1, 2)}}}, {key(1, 1)},
         {"s1!A1", "s1!B1", "s1!C1"}, {}},
        {"diamond",
         {{key(1, 2), {area(1, 1, 1, 1)}}, {key(1, 3), {area(1, 1, 1, 1)}}, {key(1, 4), {area(1, 2, 1, 3)}}},
         {key(1, 1)}, {"s1!A1", "s1!C1", "s1!B1", "s1!D1"}, {}},
        {"two starts", {{key(1, 2), {area(1, 1, 1, 1)}}, {key(2, 2), {area(2, 1, 2, 1)}}}, {key(1, 1), key(2, 1)},
         {"s1!A2", "s1!B2", "s1!A1", "s1!B1"}, {}},
        {"self", {{key(1, 1), {area(1, 1, 1, 1)}}}, {key(1, 1)}, {"s1!A1"}, {"s1!A1"}},
        {"pair and follower",
         {{key(1, 1), {area(1, 2, 1, 2)}}, {key(1, 2), {area(1, 1, 1, 1)}}, {key(1, 3), {area(1, 1, 1, 1)}}},
         {key(1, 1)}, {"s1!B1", "s1!A1", "s1!C1"}, {"s1!A1", "s1!B1"}},
    };
    for (const OrderCase& c : cases) {
        DependencyGraph graph;
        // Registration order matters, as it decides which dependent the walk takes first.
        for (const auto& [cell, refs] : c.formulas) graph.setPrecedents(cell, refs);
        const RecalcOrder result = graph.recalculationOrder(c.start);
        EXPECT_EQ(texts(result.keys()), c.order) << c.name;
        std::vector<std::string> cycles;
        for (const CellKey& k : result.cycles) cycles.push_back(cellKeyText(k));
        std::sort(cycles.begin(), cycles.end());
        EXPECT_EQ(cycles, c.cycles) << c.name;
    }
}

}  // namespace
}  // namespace lumicel::formula
