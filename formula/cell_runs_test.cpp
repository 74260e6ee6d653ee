/*
 * Checks CellRuns against a model simple enough to trust by reading: a std::map keyed by row and
 * column. Both get the same random sets and erases, the value each edit returns is compared at
 * once, and after the last step the two are compared by size, by cell and by cells per value. A
 * second test fills one column downwards and expects a single run. The generator is seeded by
 * number, so a failure message naming seed and step can be replayed.
 */
#include "formula/cell_runs.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

namespace lumicel::formula {
namespace {

// Few rows, so that runs form, merge and split often; many rows, so that a
// column holds runs enough to be stored in several pieces.
TEST(CellRunsTest, AgreesWithAPlainMapOnRandomEdits) {
    struct Case {
        int rows;
        int steps;
    };
    int values[3] = {};
    // nullptr is one of the values to set, and the reference treats it as an erase: set must then
    // empty the cell and still return what was there.
    int* const choices[4] = {nullptr, &values[0], &values[1], &values[2]};
    for (const Case sizes : {Case{40, 2000}, Case{3000, 12000}}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed);
            CellRuns<int*> runs;
            std::map<std::pair<int, int>, int*> reference;
            for (int step = 0; step < sizes.steps; ++step) {
                // With 40 rows this gives -2 to 37, so zero and negative rows are edited too.
                const int row = static_cast<int>(random() % static_cast<unsigned>(sizes.rows)) - 2;
                const int col = static_cast<int>(random() % 3) + 1;
                const auto found = reference.find({row, col});
                int* const before = found == reference.end() ? nullptr : found->second;
                if (random() % 4 == 0) {
                    ASSERT_EQ(runs.erase(row, col), before) << "seed " << seed << " step " << step;
                    reference.erase({row, col});
                } else {
                    int* const value = choices[random() % 4];
                    ASSERT_EQ(runs.set(row, col, value), before) << "seed " << seed << " step " << step;
                    if (value) {
                        reference[{row, col}] = value;
                    } else {
                        reference.erase({row, col});
                    }
                }
            }
            ASSERT_EQ(runs.size(), reference.size());
            // The sweep goes past the edited rows and columns on both sides, where find must
            // return nullptr.
            for (int row = -3; row <= sizes.rows; ++row) {
                for (int col = 0; col <= 4; ++col) {
                    const auto found = reference.find({row, col});
                    EXPECT_EQ(runs.find(row, col), found == reference.end() ? nullptr : found->second)
                        << "seed " << seed << " at " << row << "," << col;
                }
            }
            std::map<int*, std::size_t> counted;
            // One value may come in several runs, so their lengths are added up before comparing;
            // how the cells are split is not checked here.
            runs.forEachRun([&](int* value, std::size_t cells) { counted[value] += cells; });
            std::map<int*, std::size_t> expected;
            for (const auto& [cell, value] : reference) ++expected[value];
            EXPECT_EQ(counted, expected) << "seed " << seed;
        }
    }
}

TEST(CellRunsTest, AColumnFilledRowByRowIsOneRun) {
    int value = 0;
    CellRuns<int*> runs;
    for (int row = 1; row <= 1000; ++row) runs.set(row, 3, &value);
    int visits = 0;
    runs.forEachRun([&](int*, std::size_t cells) {
        ++visits;
        EXPECT_EQ(cells, 1000u);
    });
    EXPECT_EQ(visits, 1);
}

}  // namespace
}  // namespace lumicel::formula
