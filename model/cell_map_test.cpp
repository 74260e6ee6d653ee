/*
 * Runs the same stores, erasures, copies and moves on a CellMap and on a simpler reference, then
 * compares the two: a std::unordered_map or std::map for contents, a plain walk over the cells for
 * bounds and columns. The scanning helpers derive their answer from iteration alone, so an error
 * in what the map keeps for bounds or column reads shows up as a difference. Random tests use
 * fixed seeds, so a reported step can be reached again by a rerun. Each test builds its own maps
 * and shares no state with the others. Between them they drive maps still in key order and maps
 * that have switched to a table.
 */
#include "model/cell_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumicel::model {
namespace {

// Derives the bounds from iteration alone, without consulting bounds(). The first cell seeds the
// range with its own position: starting from a zero range would pull the minimum of a map holding
// only (5, 1) down to 0. An empty map gives nullopt, as bounds() does.
std::optional<CellRange> boundsByScan(const CellMap& cells) {
    std::optional<CellRange> bounds;
    for (const auto& [key, cell] : cells) {
        CellRange one{key.row, key.col, key.row, key.col};
        if (!bounds) {
            bounds = one;
        } else {
            bounds = CellRange{std::min(bounds->row1, key.row), std::min(bounds->col1, key.col),
                               std::max(bounds->row2, key.row), std::max(bounds->col2, key.col)};
        }
    }
    return bounds;
}

TEST(CellMap, BehavesLikeAnUnorderedMap) {
    CellMap cells;
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(cells.bounds(), std::nullopt);
    cells[{2, 3}] = Cell::makeNumber(1, 0);
    EXPECT_TRUE(cells.emplace(CellKey{5, 1}, Cell::makeString("x", 0)).second);
    // A second emplace of a stored key must report false and leave the first value in place, which
    // the "x" read back below confirms.
    EXPECT_FALSE(cells.emplace(CellKey{5, 1}, Cell::makeString("y", 0)).second);
    EXPECT_FALSE(cells.try_emplace({2, 3}).second);
    // Unlike emplace, this replaces the value of a stored key while still reporting false, so (2,
    // 3) reads 9 afterwards and the size does not grow.
    EXPECT_FALSE(cells.insert_or_assign({2, 3}, Cell::makeNumber(9, 0)).second);
    EXPECT_TRUE(cells.insert({CellKey{1, 7}, Cell()}).second);
    EXPECT_EQ(cells.size(), 3u);
    EXPECT_EQ(std::get<double>(cells.at({2, 3}).value), 9);
    EXPECT_EQ(std::get<Text>(cells.find({5, 1})->second.value), "x");
    EXPECT_TRUE(cells.contains({1, 7}));
    EXPECT_EQ(cells.count({1, 8}), 0u);
    EXPECT_EQ(cells.bounds(), (CellRange{1, 1, 5, 7}));

    EXPECT_EQ(cells.erase({5, 1}), 1u);
    EXPECT_EQ(cells.erase({5, 1}), 0u);
    // With (5, 1) gone the keys are (2, 3) and (1, 7). Both the largest row and the smallest
    // column were held by that one cell, so two sides shrink at once: row 5 to 2 and column 1 to
    // 3.
    EXPECT_EQ(cells.bounds(), (CellRange{1, 3, 2, 7}));
    auto next = cells.erase(cells.find({1, 7}));
    // The interface promises no visiting order, so the cell after the erased one may be the
    // remaining (2, 3) or there may be none; both are accepted.
    EXPECT_TRUE(next == cells.end() || next->first == (CellKey{2, 3}));
    EXPECT_EQ(cells.bounds(), (CellRange{2, 3, 2, 3}));
    cells.clear();
    EXPECT_EQ(cells.bounds(), std::nullopt);
    // The subscript alone stores a default cell. The bounds must come from this key only, with
    // nothing left over from before the clear.
    cells[{9, 9}];
    EXPECT_EQ(cells.bounds(), (CellRange{9, 9, 9, 9}));
}

TEST(CellMap, BoundsFollowRandomChurnExactly) {
    std::mt19937 random(7);
    // Few distinct rows and columns, so that bounds are shared and lost often,
    // plus far positions on other pages and keys outside the sheet.
    const int rows[] = {0, 1, 2, 3, 4095, 4096, 4097, 9000, 1048576, 1048577, -5};
    const int cols[] = {1, 2, 63, 64, 65, 16384, 0, 20000};
    CellMap cells;
    for (int step = 0; step < 20000; ++step) {
        // The braces fix the order of the two draws, row first and then column, so the sequence of
        // keys follows from the seed. There are 11 * 8 = 88 possible keys.
        CellKey key{rows[random() % std::size(rows)], cols[random() % std::size(cols)]};
        // One step in three erases, so stores win two to one: the map stays well filled while the
        // keys on its edge still vanish often.
        if (random() % 3 == 0) {
            cells.erase(key);
        } else {
            cells[key] = Cell::makeNumber(step, 0);
        }
        // Comparing after each step stops the test at the very change that broke the bounds. The
        // scan stays cheap because the map can hold at most 88 cells.
        ASSERT_EQ(cells.bounds(), boundsByScan(cells)) << "step " << step;
    }
}

// Cells sharing one row or one column keep that index aside until a second
// one comes: bounds must survive the change both ways, outside keys too.
TEST(CellMap, BoundsWhileCellsShareOneRowOrColumn) {
    // Each script is a list of keys with true for store and false for erase. The first one goes
    // through row 5, columns 1 to 9; then columns 1 to 3 once (5, 9) is erased; then rows 5 to 7
    // when (7, 3) arrives; and ends with (7, 3) alone.
    const std::vector<std::vector<std::pair<CellKey, bool>>> scripts = {
        {{{5, 1}, true}, {{5, 9}, true}, {{5, 3}, true}, {{5, 9}, false}, {{7, 3}, true}, {{5, 1}, false},
         {{5, 3}, false}},
        {{{0, 4}, true}, {{0, 4}, false}, {{-5, 4}, true}, {{2, 4}, true}, {{-5, 4}, false}, {{1048577, 4}, true}},
        {{{3, 3}, true}, {{3, 3}, false}, {{4, 4}, true}, {{9000, 70}, true}, {{4, 4}, false}, {{9000, 70}, false},
         {{6, 6}, true}},
        // The row stored last is emptied, then stored again.
        {{{2, 1}, true}, {{9, 1}, true}, {{9, 1}, false}, {{9, 1}, true}, {{9, 2}, true}},
        // A column of the page last counted in is emptied, then stored again in a later row.
        {{{1, 3}, true}, {{1, 5}, true}, {{2, 3}, true}, {{2, 5}, true}, {{2, 5}, false}, {{1, 5}, false},
         {{4, 5}, true}, {{4, 6}, true}},
    };
    for (const auto& script : scripts) {
        CellMap cells;
        for (const auto& [key, store] : script) {
            if (store) {
                cells[key] = Cell::makeNumber(1, 0);
            } else {
                cells.erase(key);
            }
            ASSERT_EQ(cells.bounds(), boundsByScan(cells)) << key.row << "," << key.col;
            // Copying after each step makes a copy from every intermediate state, including an
            // emptied map and one with a single row or column. The copy is measured against the
            // original's cells.
            CellMap copy(cells);
            ASSERT_EQ(copy.bounds(), boundsByScan(cells));
        }
    }
}

TEST(CellMap, CopiesAndMovesKeepBounds) {
    CellMap cells;
    // The keys form an anti-diagonal, (1, 100) to (100, 1), so each row and each column holds
    // exactly one cell. Erasing a corner therefore moves two sides of the bounds: without (1, 100)
    // they start at row 2 and end at column 99.
    for (int i = 1; i <= 100; ++i) cells[{i, 101 - i}] = Cell::makeNumber(i, 0);
    CellMap copy(cells);
    copy.erase({1, 100});
    EXPECT_EQ(cells.bounds(), (CellRange{1, 1, 100, 100}));
    EXPECT_EQ(copy.bounds(), (CellRange{2, 1, 100, 99}));
    EXPECT_EQ(cells.size(), 100u);

    CellMap moved(std::move(copy));
    EXPECT_EQ(moved.bounds(), (CellRange{2, 1, 100, 99}));
    // A moved-from map is empty and usable.
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.bounds(), std::nullopt);
    copy[{3, 3}];
    EXPECT_EQ(copy.bounds(), (CellRange{3, 3, 3, 3}));
    // Leaves row 100 as the last one stored before the assignment below, which must replace
    // whatever the map remembers of it with the state of the source.
    copy[{100, 7}];

    copy = cells;
    EXPECT_EQ(copy.bounds(), (CellRange{1, 1, 100, 100}));
    // The row stored last before the assignment, stored again and let go, in the assigned map.
    copy[{100, 50}];
    copy.erase({100, 50});
    // Takes away the only cell of row 100 and the only cell of column 1, since (100, 50) is
    // already gone. What remains runs from (1, 100) to (99, 2), hence rows 1 to 99 and columns 2
    // to 100.
    copy.erase({100, 1});
    EXPECT_EQ(copy.bounds(), (CellRange{1, 2, 99, 100}));
    copy[{100, 1}];
    copy = std::move(moved);
    EXPECT_EQ(copy.bounds(), (CellRange{2, 1, 100, 99}));
    EXPECT_EQ(copy.size(), 99u);
    copy.swap(cells);
    EXPECT_EQ(copy.size(), 100u);
    EXPECT_EQ(cells.bounds(), (CellRange{2, 1, 100, 99}));
}

TEST(CellMap, KeepsReferencesAcrossGrowthAndErasure) {
    CellMap cells;
    // This reference is held across all the growth, erasure and refilling below. It stays usable
    // only because entries never move, so a change that relocated cells would break the two checks
    // on it at the end.
    Cell& first = cells[{1, 1}];
    first = Cell::makeString("kept", 0);
    for (int i = 2; i <= 5000; ++i) cells[{i, 1}] = Cell::makeNumber(i, 0);
    for (int i = 2; i <= 5000; i += 2) cells.erase({i, 1});
    // Erasing the even rows left 2500 cells, and these 3000 bring the map to 5500, more than the
    // 5000 it held at its fullest. Even if all freed slots are used again, new ones are needed
    // too.
    for (int i = 1; i <= 3000; ++i) cells[{i, 2}] = Cell::makeNumber(i, 0);
    EXPECT_EQ(std::get<Text>(first.value), "kept");
    EXPECT_EQ(&cells.at({1, 1}), &first);
    EXPECT_EQ(cells.size(), 2500u + 3000u);
    EXPECT_THROW(cells.at({2, 1}), std::out_of_range);
}

TEST(CellMap, ErasesWhileIterating) {
    CellMap cells;
    for (int i = 1; i <= 1000; ++i) cells[{i, i % 7 + 1}] = Cell::makeNumber(i, 0);
    for (auto it = cells.begin(); it != cells.end();) {
        if (static_cast<int>(std::get<double>(it->second.value)) % 3 == 0) {
            // The erased cell's iterator is replaced by the one erase returns, so the loop must
            // not advance again or it would skip a cell. The keys were stored in ascending order,
            // so the first erase, at row 3, also makes the map leave key order in the middle of
            // this walk.
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
    // Of the values 1 to 1000, 333 are multiples of 3, which leaves 667.
    EXPECT_EQ(cells.size(), 667u);
    std::size_t visited = 0;
    for (const auto& [key, cell] : std::as_const(cells)) {
        EXPECT_NE(static_cast<int>(std::get<double>(cell.value)) % 3, 0);
        EXPECT_EQ(key.col, key.row % 7 + 1);
        ++visited;
    }
    EXPECT_EQ(visited, 667u);
}

TEST(CellMap, AgreesWithAStandardMapUnderRandomChanges) {
    std::mt19937 random(3);
    CellMap cells;
    std::unordered_map<CellKey, double, CellKeyHash> expected;
    for (int step = 0; step < 200000; ++step) {
        CellKey key{1 + static_cast<int>(random() % 300), 1 + static_cast<int>(random() % 300)};
        // Two of the four outcomes store, one erases and one looks up, so the map grows overall
        // while erasures keep hitting stored and absent keys among the 90,000 possible ones.
        switch (random() % 4) {
            case 0:
                EXPECT_EQ(cells.erase(key), expected.erase(key));
                break;
            case 1: {
                auto found = cells.find(key);
                ASSERT_EQ(found != cells.end(), expected.contains(key));
                if (found != cells.end()) {
                    // The subscript on the reference map would add a missing key, but this line is
                    // reached only when the assertion above has shown that the key is in both
                    // maps.
                    EXPECT_EQ(std::get<double>(found->second.value), expected[key]);
                }
                break;
            }
            default:
                cells.insert_or_assign(key, Cell::makeNumber(step, 0));
                expected[key] = step;
        }
    }
    ASSERT_EQ(cells.size(), expected.size());
    // Equal sizes alone would not prove equal contents. Here a cell the reference does not know
    // makes at() throw, and a wrong value fails the comparison.
    for (const auto& [key, cell] : cells) EXPECT_EQ(std::get<double>(cell.value), expected.at(key));
    CellMap copy = cells;
    ASSERT_EQ(copy.size(), expected.size());
    for (const auto& [key, value] : expected) EXPECT_EQ(std::get<double>(copy.at(key).value), value);
}

// Full blocks of neighbours crowd the lookup table in runs; keys far apart
// or negative must still land and leave cleanly.
TEST(CellMap, AgreesWithAStandardMapOnCrowdedAndFarKeys) {
    struct Shape {
        const char* name;
        int rows;
        int cols;
        CellKey origin;
    };
    // The far corner spans 2147483638 to 2147483645 on both axes. The probes further down go one
    // past each edge, up to 2147483646, which still fits in an int; a larger shape or origin there
    // would overflow.
    const Shape shapes[] = {
        {"dense block", 64, 64, {1, 1}},
        {"tall column band", 5000, 2, {1, 16383}},
        {"wide row band", 2, 5000, {1048575, 1}},
        {"negative corner", 40, 40, {-20, -20}},
        {"far corner", 8, 8, {2147483638, 2147483638}},
    };
    for (const Shape& shape : shapes) {
        std::mt19937 random(11);
        CellMap cells;
        std::unordered_map<CellKey, double, CellKeyHash> expected;
        // Splits one random number into a row offset, the remainder, and a column offset, taken
        // from the quotient. In the wide row band a draw of 7 gives 7 % 2 = 1 and 7 / 2 = 3, which
        // is the key (1048576, 4).
        const auto keyAt = [&](std::uint32_t draw) {
            return CellKey{shape.origin.row + static_cast<int>(draw % static_cast<unsigned>(shape.rows)),
                           shape.origin.col + static_cast<int>(draw / static_cast<unsigned>(shape.rows) %
                                                              static_cast<unsigned>(shape.cols))};
        };
        // Fills the whole block in ascending key order first, so the random changes that follow
        // begin with a full block and the first erasure has to index all of it.
        for (int row = 0; row < shape.rows; ++row) {
            for (int col = 0; col < shape.cols; ++col) {
                const CellKey key{shape.origin.row + row, shape.origin.col + col};
                cells.insert_or_assign(key, Cell::makeNumber(row * shape.cols + col, 0));
                expected[key] = row * shape.cols + col;
            }
        }
        for (int step = 0; step < 20000; ++step) {
            const CellKey key = keyAt(random());
            if (random() % 2 == 0) {
                EXPECT_EQ(cells.erase(key), expected.erase(key)) << shape.name;
            } else {
                cells.insert_or_assign(key, Cell::makeNumber(-step, 0));
                expected[key] = -step;
            }
        }
        ASSERT_EQ(cells.size(), expected.size()) << shape.name;
        // Looks up the block and a border one key wide around it. The border keys were never
        // stored, so finding one would mean that a lookup matched a neighbour's entry.
        for (int row = -1; row <= shape.rows; ++row) {
            for (int col = -1; col <= shape.cols; ++col) {
                const CellKey key{shape.origin.row + row, shape.origin.col + col};
                const auto found = cells.find(key);
                ASSERT_EQ(found != cells.end(), expected.contains(key)) << shape.name << " " << row << "," << col;
                if (found != cells.end()) {
                    EXPECT_EQ(std::get<double>(found->second.value), expected.at(key));
                }
            }
        }
    }
}

// (row, value) of every stored cell of the column between the rows, by row.
std::vector<std::pair<int, double>> columnByScan(const CellMap& cells, int col, int firstRow, int lastRow) {
    std::vector<std::pair<int, double>> found;
    for (const auto& [key, cell] : cells) {
        if (key.col == col && key.row >= firstRow && key.row <= lastRow) {
            found.emplace_back(key.row, std::get<double>(cell.value));
        }
    }
    // Iteration follows the slots, which need not be in row order, so the result is sorted. Rows
    // are unique within a column, so the value in the pair never decides the order.
    std::sort(found.begin(), found.end());
    return found;
}

// Reads the same cells through the column index and deliberately leaves them unsorted, so that a
// wrong order fails the comparison with columnByScan. The view is copied out at once because it
// holds only until the map's keys next change.
std::vector<std::pair<int, double>> columnByIndex(const CellMap& cells, int col, int firstRow, int lastRow) {
    const CellMap::ColumnCells column = cells.columnCells(col, firstRow, lastRow);
    std::vector<std::pair<int, double>> found;
    for (std::size_t i = 0; i < column.size(); ++i) {
        found.emplace_back(column.row(i), std::get<double>(column.cell(i).value));
    }
    return found;
}

// Cells stored out of row order, erased, stored again in a freed slot and
// erased in bursts, read between changes at random moments, in columns
// inside and outside the sheet.
TEST(CellMap, ColumnCellsFollowRandomChurnInRowOrder) {
    std::mt19937 random(5);
    const int cols[] = {1, 2, 16384, 0, -3, 20000};
    CellMap cells;
    for (int step = 0; step < 60000; ++step) {
        const int col = cols[random() % std::size(cols)];
        const int row = static_cast<int>(random() % 400) - 10;
        // Of eight outcomes, four store, two erase one cell, one erases a run of 40 rows and one
        // reads. Several changes thus usually pile up between two reads, and the index has to
        // catch up with all of them.
        switch (random() % 8) {
            case 0:
            case 1:
                cells.erase({row, col});
                break;
            case 2:
                for (int r = row; r < row + 40; ++r) cells.erase({r, col});
                break;
            case 3: {
                const int first = static_cast<int>(random() % 420) - 20;
                // The length drawn runs from -20 to 179, so about one range in ten ends before it
                // starts. Such a range must give no cells, as it does in the scan.
                const int last = first + static_cast<int>(random() % 200) - 20;
                ASSERT_EQ(columnByIndex(cells, col, first, last), columnByScan(cells, col, first, last))
                    << "step " << step;
                break;
            }
            default:
                cells.insert_or_assign({row, col}, Cell::makeNumber(step, 0));
        }
    }
    const auto everything = [&](const CellMap& map, int col) {
        return columnByIndex(map, col, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    };
    CellMap copy(cells);
    CellMap moved(std::move(cells));
    for (const int col : cols) {
        const auto expected = columnByScan(copy, col, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_EQ(everything(copy, col), expected) << col;
        EXPECT_EQ(everything(moved, col), expected) << col;
        // The map moved from must not keep a column index that still names its former cells.
        EXPECT_TRUE(everything(cells, col).empty()) << col;
    }
    moved.swap(cells);
    EXPECT_EQ(everything(cells, 1), everything(copy, 1));
    EXPECT_TRUE(everything(moved, 1).empty());
    cells.clear();
    EXPECT_TRUE(everything(cells, 1).empty());
    // A store after clear must appear in a column that was already asked for, with none of the
    // earlier cells beside it.
    cells[{7, 1}] = Cell::makeNumber(1, 0);
    EXPECT_EQ(everything(cells, 1), (std::vector<std::pair<int, double>>{{7, 1}}));
}

// Readers store row by row: keys above all others take a shorter road, so
// lookups, rewrites and erasures of the latest cells, copies and column reads
// while they are still on it must all see them.
TEST(CellMap, AgreesWithAStandardMapWhileFilledRowByRow) {
    std::mt19937 random(7);
    CellMap cells;
    std::unordered_map<CellKey, double, CellKeyHash> expected;
    std::vector<CellKey> stored;
    // Compares contents by key and then the seven columns by both ways of reading. A failed
    // assertion here leaves only this lambda, not the test, so the fill goes on and later steps
    // may report further failures.
    const auto agree = [&](const CellMap& map, int step) {
        ASSERT_EQ(map.size(), expected.size()) << step;
        for (const auto& [key, value] : expected) ASSERT_EQ(std::get<double>(map.at(key).value), value) << step;
        for (int col = 1; col <= 7; ++col) {
            ASSERT_EQ(columnByIndex(map, col, 1, 1200), columnByScan(map, col, 1, 1200)) << step;
        }
    };
    // Well past the few thousand cells from which new keys wait before they are placed.
    int step = 0;
    for (int row = 1; row <= 1200; ++row) {
        // Random starts and strides leave gaps in the rows. Each row gets between 3 and 7 keys, so
        // the fill offers from 3600 to 8400 keys, always in ascending order.
        for (int col = 1 + static_cast<int>(random() % 3); col <= 7; col += 1 + static_cast<int>(random() % 2)) {
            const CellKey key{row, col};
            cells.insert_or_assign(key, Cell::makeNumber(++step, 0));
            expected[key] = step;
            stored.push_back(key);
            // Picks one of the last 40 keys offered, a window wider than the 16 keys that can wait
            // to be placed, so both waiting and placed keys are touched. The list is a history and
            // may name a key erased since; erasing it again must return 0, and rewriting it stores
            // it anew below the highest key.
            const CellKey recent = stored[stored.size() - 1 - random() % std::min<std::size_t>(stored.size(), 40)];
            switch (random() % 16) {
                case 0:
                    EXPECT_EQ(cells.erase(recent), expected.erase(recent)) << step;
                    break;
                case 1:
                    cells.insert_or_assign(recent, Cell::makeNumber(-step, 0));
                    expected[recent] = -step;
                    break;
                case 2:
                    // The key just after the one stored last has not been offered yet, so this
                    // looks up a key above all stored ones.
                    EXPECT_EQ(cells.contains({row, col + 1}), expected.contains({row, col + 1})) << step;
                    break;
                case 3:
                    // The full comparison is costly, so it runs on only some of the draws. Here
                    // the columns are read from a temporary copy, whereas the next case reads them
                    // from the map being filled, which then has an index to keep up with the keys
                    // that follow.
                    if (step % 7 == 0) agree(CellMap(cells), step);
                    break;
                case 4:
                    if (step % 5 == 0) agree(cells, step);
                    break;
                default:
                    EXPECT_EQ(cells.contains(recent), expected.contains(recent)) << step;
            }
        }
    }
    agree(cells, step);
}

// A map of more cells than its first slabs hold keeps the rest in blocks of
// many slabs: their cells survive copies, moves, erasure and clearing.
TEST(CellMap, CellsInBlocksOfSlabsSurviveCopiesMovesAndClearing) {
    constexpr int kRows = 55000;  // three blocks and some, past the slabs made one by one
    CellMap cells;
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= 4; ++col) cells.insert_or_assign({row, col}, Cell::makeNumber(row * 10 + col, 0));
    // Takes the row whose cells were erased, or 0 for none, which works because rows start at 1.
    // The value row * 10 + col ties each cell to its key, so a cell that ended up under another
    // key is noticed. A full map has 220,000 cells, and one without a row has 219,996.
    const auto holdsAll = [&](const CellMap& map, int erasedRow) {
        std::size_t seen = 0;
        for (const auto& [key, cell] : map) {
            ASSERT_NE(key.row, erasedRow);
            ASSERT_EQ(std::get<double>(cell.value), key.row * 10 + key.col);
            ++seen;
        }
        EXPECT_EQ(seen, kRows * 4u - (erasedRow == 0 ? 0 : 4));
        EXPECT_EQ(std::get<double>(map.at({kRows, 4}).value), kRows * 10 + 4);
    };
    holdsAll(cells, 0);
    CellMap copy(cells);
    // Erases row 27500 from the copy only. The check on the original afterwards shows that the two
    // share no storage.
    for (int col = 1; col <= 4; ++col) copy.erase({kRows / 2, col});
    holdsAll(copy, kRows / 2);
    holdsAll(cells, 0);
    CellMap moved(std::move(cells));
    holdsAll(moved, 0);
    cells = std::move(copy);
    holdsAll(cells, kRows / 2);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // Refills the cleared map with one column, 55,000 cells where there were 220,000, so the count
    // and the last value must come from the new cells alone.
    for (int row = 1; row <= kRows; ++row) moved.insert_or_assign({row, 1}, Cell::makeNumber(row * 10 + 1, 0));
    EXPECT_EQ(moved.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(std::get<double>(moved.at({kRows, 1}).value), kRows * 10 + 1);
}

// Storage made ahead holds no cells: the map shows only what was stored,
// whether fewer, as many or more cells come than were prepared for, in
// order or not.
TEST(CellMap, PreparedStorageHoldsOnlyTheCellsStored) {
    // Each row adds four cells, so 15000 rows match 60000 prepared exactly, 1000 rows use only
    // 4000 of 250000, and 62500 rows go far beyond 1000 prepared.
    const struct {
        std::size_t prepared;
        int rows;
        bool outOfOrder;
    } cases[] = {
        {0, 10, false},       {1, 3, false},         {300, 20, false},     {60000, 15000, false},
        {250000, 62500, false}, {250000, 1000, false}, {1000, 62500, false}, {250000, 62500, true},
    };
    for (const auto& c : cases) {
        CellMap cells;
        cells.prepareStorage(c.prepared);
        EXPECT_TRUE(cells.empty()) << c.prepared;
        EXPECT_EQ(cells.begin(), cells.end());
        for (int row = 1; row <= c.rows; ++row)
            for (int col = 1; col <= 4; ++col) cells.insert_or_assign({row, col}, Cell::makeNumber(row * 10 + col, 0));
        // Key (1, 9) sorts below the last row stored, so it ends key order. It is also the one
        // cell more than the 250000 prepared for, and its value 19 fits the same row * 10 + col
        // rule as the rest.
        if (c.outOfOrder) cells.insert_or_assign({1, 9}, Cell::makeNumber(19, 0));
        const std::size_t stored = c.rows * 4u + (c.outOfOrder ? 1 : 0);
        ASSERT_EQ(cells.size(), stored) << c.prepared << " " << c.rows;
        std::size_t seen = 0;
        for (const auto& [key, cell] : cells) {
            ASSERT_EQ(std::get<double>(cell.value), key.row * 10 + key.col);
            ++seen;
        }
        EXPECT_EQ(seen, stored);
        EXPECT_EQ(cells.inKeyOrder(), !c.outOfOrder);
        EXPECT_FALSE(cells.contains({c.rows + 1, 1}));
        EXPECT_EQ(std::get<double>(cells.at({c.rows, 4}).value), c.rows * 10 + 4);
        // In the cases still in key order this is the first erase, which builds the table. Only
        // slots that hold cells may enter it, and slots prepared but never used must not be
        // counted.
        EXPECT_EQ(cells.erase({c.rows, 4}), 1u);
        EXPECT_EQ(cells.size(), stored - 1);
        cells.clear();
        EXPECT_TRUE(cells.empty());
    }
}

// Cells stored in ascending (row, column) order need no lookup table; the
// first key out of that order, or an erase, builds one. Either way every key
// is found, absent ones are not, and copies agree.
TEST(CellMap, KeyOrderLastsUntilAKeyBreaksIt) {
    enum class Op { Store, Erase };
    struct Step {
        Op op;
        CellKey key;
    };
    // Forty rows with columns 1, 3, 5, 7 and 9, 200 cells in all. The even columns stay free, so a
    // later store such as (7, 4) falls between two stored keys.
    std::vector<Step> block;
    for (int row = 1; row <= 40; ++row) {
        for (int col = 1; col <= 9; col += 2) block.push_back({Op::Store, {row, col}});
    }
    const auto after = [&block](std::vector<Step> more) {
        std::vector<Step> steps = block;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    // Only every third row has cells, so a lookup in row 2 or 3 lands on a row without any and
    // must report absence rather than a cell of row 4.
    std::vector<Step> apart;
    for (int row = 1; row <= 600; row += 3) {
        for (int col = 2; col <= 6; ++col) apart.push_back({Op::Store, {row, col}});
    }
    // Leaves 89,959 empty rows between row 40 and row 90000, so far apart that lookups rely on the
    // binary search instead of the directory.
    std::vector<Step> farRowBetween = block;
    for (int row = 90000; row <= 90040; ++row) farRowBetween.push_back({Op::Store, {row, 4}});
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool inKeyOrder;
    };
    const Case cases[] = {
        {"row by row", block, true},
        {"rows apart, their columns side by side", apart, true},
        {"rows too far apart for a directory", farRowBetween, true},
        {"far and negative keys ascending",
         {{Op::Store, {-5, 3}}, {Op::Store, {0, 0}}, {Op::Store, {1, 16384}}, {Op::Store, {1048576, 1}}},
         true},
        {"stored keys overwritten", after({{Op::Store, {1, 1}}, {Op::Store, {20, 5}}, {Op::Store, {40, 9}}}), true},
        {"absent key erased", after({{Op::Erase, {2, 2}}, {Op::Erase, {41, 1}}}), true},
        {"a key into a gap", after({{Op::Store, {7, 4}}}), false},
        {"a key before the first", after({{Op::Store, {0, 1}}}), false},
        {"the last key erased", after({{Op::Erase, {40, 9}}}), false},
        {"a key erased, then stored again and past the end",
         after({{Op::Erase, {3, 3}}, {Op::Store, {41, 1}}, {Op::Store, {3, 3}}, {Op::Store, {3, 4}}}), false},
    };
    for (const Case& c : cases) {
        CellMap cells;
        // An ordered map, so that its keys come out in the sequence that iterating a map in key
        // order has to match.
        std::map<CellKey, double> expected;
        int stored = 0;
        for (const Step& step : c.steps) {
            if (step.op == Op::Erase) {
                EXPECT_EQ(cells.erase(step.key), expected.erase(step.key)) << c.name;
            } else {
                cells.insert_or_assign(step.key, Cell::makeNumber(++stored, 0));
                expected[step.key] = stored;
            }
        }
        EXPECT_EQ(cells.inKeyOrder(), c.inKeyOrder) << c.name;
        const auto agree = [&](const CellMap& map, const char* which) {
            ASSERT_EQ(map.size(), expected.size()) << c.name << which;
            for (const auto& [key, value] : expected) {
                ASSERT_EQ(std::get<double>(map.at(key).value), value) << c.name << which;
                // Probes the four neighbours of each stored key. Some are stored and some are not:
                // beside (1, 1) in the block, (2, 1) is present while (1, 0), (1, 2) and (0, 1)
                // are absent.
                for (const CellKey near : {CellKey{key.row, key.col - 1}, CellKey{key.row, key.col + 1},
                                           CellKey{key.row - 1, key.col}, CellKey{key.row + 1, key.col}}) {
                    EXPECT_EQ(map.contains(near), expected.contains(near)) << c.name << which;
                }
            }
            std::vector<CellKey> visited;
            for (const auto& entry : map) visited.push_back(entry.first);
            // Sorted only once key order is lost. While the map claims to be in order, the visited
            // keys are compared as they came, which puts that claim itself to the test.
            if (!map.inKeyOrder()) std::sort(visited.begin(), visited.end());
            std::vector<CellKey> keys;
            for (const auto& entry : expected) keys.push_back(entry.first);
            EXPECT_EQ(visited, keys) << c.name << which;
        };
        agree(cells, "");
        const CellMap copy(cells);
        EXPECT_EQ(copy.inKeyOrder(), c.inKeyOrder) << c.name;
        agree(copy, " (copy)");
        cells.clear();
        EXPECT_TRUE(cells.inKeyOrder()) << c.name;
    }
}

// A cell whose making throws leaves the map as it was, still in key order:
// a key between the last stored and the failed one is still in order.
TEST(CellMap, FailedStoreKeepsKeyOrder) {
    // Converts to a Cell by throwing, so the failure happens while the entry is being constructed,
    // after try_emplace has already claimed and counted a slot for the key. That claim has to be
    // undone completely.
    struct Refused {
        operator Cell() const { throw std::runtime_error("refused"); }
    };
    CellMap cells;
    cells.insert_or_assign({1, 1}, Cell::makeNumber(1, 0));
    cells.insert_or_assign({1, 2}, Cell::makeNumber(2, 0));
    EXPECT_THROW(cells.try_emplace({5, 5}, Refused{}), std::runtime_error);
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_FALSE(cells.contains({5, 5}));
    EXPECT_EQ(cells.bounds(), (CellRange{1, 1, 1, 2}));
    std::vector<CellKey> visited;
    for (const auto& [key, cell] : cells) visited.push_back(key);
    EXPECT_EQ(visited, (std::vector<CellKey>{{1, 1}, {1, 2}}));
    // Key (3, 1) lies between the last stored key (1, 2) and the failed (5, 5). Had the failed key
    // stayed on record as the highest, this store would count as out of order and the next check
    // would fail.
    cells.insert_or_assign({3, 1}, Cell::makeNumber(3, 0));
    EXPECT_TRUE(cells.inKeyOrder());
    EXPECT_EQ(std::get<double>(cells.at({3, 1}).value), 3);
    EXPECT_EQ(std::get<double>(cells.at({1, 2}).value), 2);
    EXPECT_EQ(cells.size(), 3u);
}

}  // namespace
}  // namespace lumicel::model
