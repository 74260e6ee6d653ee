#include "formula/dependency_graph.h"

#include <gtest/gtest.h>

namespace lumicel::formula {
namespace {

CellKey key(int row, int col, std::string sheet = "s1") { return {std::move(sheet), row, col}; }
SheetRange area(int r1, int c1, int r2, int c2, std::string sheet = "s1") { return {std::move(sheet), {r1, c1, r2, c2}}; }

std::vector<std::string> texts(const std::vector<CellKey>& keys) {
    std::vector<std::string> out;
    for (const CellKey& k : keys) out.push_back(cellKeyText(k));
    return out;
}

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
    graph.setPrecedents(key(1, 3), {area(1, 1, 1, 1), area(1, 1, 100, 1)});
    EXPECT_EQ(texts(graph.dependentsOf(key(1, 1))), (std::vector<std::string>{"s1!B1", "s1!C1"}));
    graph.setPrecedents(key(1, 3), {area(1, 1, 1, 1)});
    graph.setPrecedents(key(1, 2), {area(1, 1, 1, 1)});
    EXPECT_EQ(texts(graph.dependentsOf(key(1, 1))), (std::vector<std::string>{"s1!C1", "s1!B1"}));
    graph.removeCell(key(1, 3));
    graph.removeCell(key(9, 9));
    EXPECT_EQ(texts(graph.dependentsOf(key(1, 1))), (std::vector<std::string>{"s1!B1"}));
    EXPECT_TRUE(graph.dependentsOf(key(50, 1)).empty());
}

TEST(DependencyGraphTest, RemovingASheetKeepsFormulasOfOtherSheets) {
    DependencyGraph graph;
    graph.setPrecedents(key(1, 1, "s2"), {area(1, 1, 200, 1)});
    graph.setPrecedents(key(2, 2), {area(1, 1, 200, 1)});
    graph.removeSheet("s1");
    EXPECT_EQ(texts(graph.dependentsOf(key(5, 1))), (std::vector<std::string>{"s2!A1"}));
}

TEST(DependencyGraphTest, ManyWatchesAreFoundExactly) {
    DependencyGraph graph;
    for (int row = 1; row <= 2000; ++row) graph.setPrecedents(key(row, 2), {area(row, 1, row + 99, 1)});
    const auto found = graph.dependentsOf(key(150, 1));
    ASSERT_EQ(found.size(), 100u);
    EXPECT_EQ(found.front(), key(51, 2));
    EXPECT_EQ(found.back(), key(150, 2));
    for (int row = 1; row <= 2000; row += 2) graph.removeCell(key(row, 2));
    EXPECT_EQ(graph.dependentsOf(key(150, 1)).size(), 50u);
}

TEST(DependencyGraphTest, SmallRangeTestCountsBlocksTimesColumns) {
    EXPECT_TRUE(isSmallRange(1, 1, 65, 1));
    EXPECT_FALSE(isSmallRange(1, 1, 1, 65));
    EXPECT_TRUE(isSmallRange(1, 1, 256, 64));
    EXPECT_FALSE(isSmallRange(1, 1, 257, 64));
    EXPECT_EQ(cellKeyText(key(10, 28, "s2")), "s2!AB10");
    EXPECT_EQ(cellKeyText(key(10, 0, "s2")), "s2!10");
}

struct OrderCase {
    std::string name;
    std::vector<std::pair<CellKey, std::vector<SheetRange>>> formulas;
    std::vector<CellKey> start;
    std::vector<std::string> order;
    std::vector<std::string> cycles;
};

TEST(RecalcOrderTest, OrdersDependentsAfterPrecedentsAndMarksCycles) {
    const std::vector<OrderCase> cases = {
        {"empty", {}, {}, {}, {}},
        {"repeated start", {}, {key(1, 1), key(1, 1)}, {"s1!A1"}, {}},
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
        for (const auto& [cell, refs] : c.formulas) graph.setPrecedents(cell, refs);
        const RecalcOrder result = graph.recalculationOrder(c.start);
        EXPECT_EQ(texts(result.order), c.order) << c.name;
        std::vector<std::string> cycles;
        for (const CellKey& k : result.cycles) cycles.push_back(cellKeyText(k));
        std::sort(cycles.begin(), cycles.end());
        EXPECT_EQ(cycles, c.cycles) << c.name;
    }
}

}  // namespace
}  // namespace lumicel::formula
