/*
 * Checks the order a DependencyGraph gives for recalculation against a slow, direct computation on
 * random graphs. The direct method walks the dependents of the start cells, numbers the cells it
 * finds and groups those that depend on each other. Both methods get the same graph and start
 * cells and are compared position by position, so ties between unrelated cells must fall alike
 * too. The graph is edited between asks, so orders after changes are tested as well as orders on a
 * fresh graph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formula/dependency_graph.h"

namespace lumicel::formula {
namespace {

// Cells in `cycles` also keep their place in `order`; being cyclic does not remove them.
struct PlainOrder {
    std::vector<CellKey> order;
    std::unordered_set<CellKey, CellKeyHash> cycles;
};

// The order as plainly as it can be computed: every cell's full dependent
// list up front, then Tarjan's method over them.
PlainOrder plainOrder(DependencyGraph& graph, const std::vector<CellKey>& start) {
    std::vector<CellKey> keys;
    std::unordered_map<CellKey, std::size_t, CellKeyHash> numbers;
    std::vector<std::size_t> work;
    // Queues a cell only when it gets its number, so a duplicate start cell or one reached by
    // several paths is expanded once and a cycle cannot keep the walk running.
    const auto number = [&](const CellKey& key) {
        const auto [it, fresh] = numbers.try_emplace(key, keys.size());
        if (fresh) {
            keys.push_back(key);
            work.push_back(it->second);
        }
        return it->second;
    };
    for (const CellKey& key : start) number(key);
    std::vector<std::vector<std::size_t>> successors;
    while (!work.empty()) {
        const std::size_t v = work.back();
        work.pop_back();
        std::vector<std::size_t> found;
        for (const CellKey& d : graph.dependentsOf(keys[v])) found.push_back(number(d));
        if (successors.size() < keys.size()) successors.resize(keys.size());
        successors[v] = std::move(found);
    }
    successors.resize(keys.size());
    const std::size_t n = keys.size();
    std::vector<long> index(n, -1), low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<std::size_t> stack;
    std::vector<std::vector<std::size_t>> components;
    long counter = 0;
    // Recursion is fine for the small graphs of this test.
    std::function<void(std::size_t)> connect = [&](std::size_t v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        for (const std::size_t w : successors[v]) {
            if (index[w] < 0) {
                connect(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                // A visited cell that has left the stack belongs to a finished component; letting
                // it lower low[v] would stop v from closing its own.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // v closes a component only if nothing below it reaches an earlier open cell. The stack
        // from v up is then that component.
        if (low[v] != index[v]) return;
        components.emplace_back();
        std::size_t w = 0;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            components.back().push_back(w);
        } while (w != v);
    };
    // Start cells have the lowest numbers and lead to the rest, so each root is a start cell,
    // taken in the order given.
    for (std::size_t i = 0; i < n; ++i) {
        if (index[i] < 0) connect(i);
    }
    PlainOrder result;
    for (const auto& component : components) {
        const std::size_t only = component.front();
        // A component of one cell is a cycle only if the cell is its own dependent, as when A1
        // reads A1.
        const bool self = std::find(successors[only].begin(), successors[only].end(), only) != successors[only].end();
        if (component.size() == 1 && !self) continue;
        for (const std::size_t m : component) result.cycles.insert(keys[m]);
    }
    // A component closes after those it leads to. If B1 reads A1 and C1 reads B1, they close as
    // C1, B1, A1, and walking backwards puts precedents first.
    for (auto c = components.rbegin(); c != components.rend(); ++c) {
        for (const std::size_t m : *c) result.order.push_back(keys[m]);
    }
    return result;
}

// Columns of formulas reading each other through cells, small and large
// ranges, running totals, whole columns and rows, on two sheets, with
// cycles, re-registrations and removals between the orders asked for.
TEST(RecalcOrderTest, AgreesWithThePlainMethodOnRandomGraphs) {
    std::mt19937 random(5);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 60; ++round) {
        DependencyGraph graph;
        const int rows = pick(5, 120);
        const int cols = pick(1, 6);
        const auto sheet = [&] { return pick(0, 4) == 0 ? std::string("s2") : std::string("s1"); };
        const auto randomReference = [&](int row) -> SheetRange {
            const int r = pick(1, rows);
            const int c = pick(1, cols + 1);
            switch (pick(0, 8)) {
                // Ends at the formula's own row, so it includes the formula itself when column and
                // sheet agree, which makes a cycle.
                case 0: return {sheet(), {1, c, row, c}};                         // running total
                case 1: return {sheet(), {1, c, model::kMaxRows, c + pick(0, 1)}};  // whole columns
                case 2: return {sheet(), {r, 1, r, model::kMaxColumns}};            // whole row
                case 3: return {sheet(), {r, c, r + pick(0, 80), c + pick(0, 2)}};
                case 4: return {sheet(), {r, c, r + pick(0, 3), c + pick(0, 3)}};
                default: return {sheet(), {r, c, r, c}};
            }
        };
        const auto registerRandom = [&] {
            const int row = pick(1, rows);
            std::vector<SheetRange> references(static_cast<std::size_t>(pick(0, 3)));
            for (SheetRange& r : references) r = randomReference(row);
            graph.setPrecedents({sheet(), row, pick(1, cols + 1)}, references);
        };
        const int formulas = pick(1, 3 * rows);
        for (int i = 0; i < formulas; ++i) registerRandom();
        for (int ask = 0; ask < 4; ++ask) {
            std::vector<CellKey> start;
            // May be 0, and the draws may repeat a cell or name one without a formula.
            const int count = pick(0, 40);
            for (int i = 0; i < count; ++i) start.push_back({sheet(), pick(1, rows), pick(1, cols + 1)});
            const RecalcOrder fast = graph.recalculationOrder(start);
            const PlainOrder plain = plainOrder(graph, start);
            ASSERT_EQ(fast.order.size(), plain.order.size()) << "round " << round;
            for (std::size_t i = 0; i < fast.order.size(); ++i) {
                ASSERT_EQ(cellKeyText(fast.keyAt(i)), cellKeyText(plain.order[i])) << "round " << round << " at " << i;
            }
            ASSERT_EQ(fast.cycles, plain.cycles) << "round " << round;
            for (int edit = pick(0, 10); edit > 0; --edit) {
                if (pick(0, 3) == 0) {
                    graph.removeCell({sheet(), pick(1, rows), pick(1, cols + 1)});
                } else {
                    registerRandom();
                }
            }
        }
    }
}

}  // namespace
}  // namespace lumicel::formula
