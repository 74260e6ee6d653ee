/*
 * Checks the tree search over watch entries against a plain scan, on random data from a fixed
 * seed. Each round builds one search, then mixes removals with queries. Removals reach only the
 * search, so the test keeps its own flags for the scan.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formula/watch_list.h"

namespace lumicel::formula {
namespace {

std::size_t plainFind(const std::vector<WatchEntry>& entries, const std::vector<bool>& removed, std::size_t from,
                      std::int32_t row, std::int32_t col) {
    // A start at or past the end skips the loop and gives kNone.
    for (std::size_t i = from; i < entries.size(); ++i) {
        const model::CellRange& r = entries[i].rect;
        if (!removed[i] && r.row1 <= row && row <= r.row2 && r.col1 <= col && col <= r.col2) return i;
    }
    return WatchSearch::kNone;
}

// Rectangles side by side, so that the box of a few of them holds cells
// that none of them holds, some already retired, and removals in any
// order; every search agrees with a scan of the entries.
TEST(WatchSearchTest, AgreesWithAScanOfTheEntries) {
    std::mt19937 random(11);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 40; ++round) {
        std::vector<WatchEntry> entries(static_cast<std::size_t>(pick(0, 70)));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int row = pick(1, 30);
            const int col = pick(1, 10);
            // About one entry in seven gets rows 1 to 0 and columns 1 to 0, which no cell can
            // satisfy, like a retired watch.
            entries[i].rect = pick(0, 6) == 0 ? model::CellRange{1, 1, 0, 0}
                                              : model::CellRange{row, col, row + pick(0, 5), col + pick(0, 2)};
            entries[i].formula = static_cast<std::uint32_t>(i);
            entries[i].sequence = i;
        }
        // The search reads the entries in place, so they must not change from here on.
        WatchSearch search(entries);
        std::vector<bool> removed(entries.size());
        for (int step = 0; step < 60; ++step) {
            if (!entries.empty() && pick(0, 2) == 0) {
                const auto at = static_cast<std::size_t>(pick(0, static_cast<int>(entries.size()) - 1));
                search.remove(at);
                removed[at] = true;
            }
            // The start can be one past the size, where both sides must find nothing.
            const auto from = static_cast<std::size_t>(pick(0, static_cast<int>(entries.size()) + 1));
            const int row = pick(0, 36);
            const int col = pick(0, 13);
            ASSERT_EQ(search.find(from, row, col), plainFind(entries, removed, from, row, col))
                << "round " << round << " step " << step;
        }
    }
}

}  // namespace
}  // namespace lumicel::formula
