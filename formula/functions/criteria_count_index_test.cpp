/*
 * Compares indexedCriterionCount with a plain scan over random packed columns. Each of the 20
 * rounds builds a new range, counts once so that the index remembers it, and then runs 64 criteria
 * through both ways of counting.
 */
#include "formula/functions/criteria_count_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lumicel::formula {
namespace {

std::uint64_t scannedCount(const Range& range, const ParsedCriterion& criterion) {
    std::uint64_t matched = 0;
    // Positions without a stored cell are blank, so they are counted in one step instead of being
    // visited.
    if (matchesParsedCriterion(Value{}, criterion)) matched = range.rows * range.cols - range.storedCount();
    range.forEachStored([&](std::uint64_t, const Value& cell) { matched += matchesParsedCriterion(cell, criterion); });
    return matched;
}

// Packed columns of numbers (with -0 and repeats), number-like texts,
// texts, booleans, errors and blanks, counted against criteria of every
// kind and operator: the index answers as the scan does, from the second
// count on.
TEST(CriteriaCountIndexTest, CountsAsTheScanDoes) {
    std::mt19937 random(3);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // "big" and "BIG" are separate entries that a criterion ignoring case must both count, and "5"
    // is text that can stand beside a stored number 5.
    const std::vector<Value> others = {Value{std::string("big")}, Value{std::string("5")}, Value{std::string("")},
                                       Value{std::string("BIG")}, Value{true}, Value{false}, Value{ErrorCode::NA}};
    const std::vector<std::string> operators = {"", "=", "<>", "<", "<=", ">", ">="};
    for (int round = 0; round < 20; ++round) {
        PackedCells cells;
        cells.values = others;
        // 256 is the smallest size the index serves; a shorter column would return none and fail
        // the assertion below.
        const int size = pick(256, 600);
        for (int i = 0; i < size; ++i) {
            const int what = pick(0, 9);
            // Every position adds an entry to kinds, while numbers and others grow only with their
            // own kind and so keep the order of the positions.
            if (what < 5) {
                cells.kinds.push_back(PackedCells::Kind::Number);
                // Apart from -0, these are halves from -2.5 to 5, so the operands 0, 2.5 and 5 can
                // meet equal stored numbers.
                cells.numbers.push_back(what == 0 ? -0.0 : pick(-5, 10) * 0.5);
            } else if (what < 8) {
                cells.kinds.push_back(PackedCells::Kind::Other);
                cells.others.push_back(static_cast<std::uint32_t>(pick(0, static_cast<int>(others.size()) - 1)));
            } else {
                cells.kinds.push_back(PackedCells::Kind::Blank);
            }
        }
        const Range range = makePackedRangeValue(static_cast<std::uint64_t>(size), 1, cells, "Hoja1", 1, 1);
        std::vector<Value> criteria = {Value{}, Value{0.0}, Value{-0.0}, Value{2.5}, Value{true}, Value{ErrorCode::NA},
                                       Value{std::string("b*")}, Value{std::string("")}};
        for (const std::string& op : operators) {
            for (const std::string operand : {"0", "2.5", "5", "big", "", "#N/D", "VERDADERO", "?I*"}) {
                criteria.push_back(Value{op + operand});
            }
        }
        // Needed in every round, since a new storage makes the first call return none.
        indexedCriterionCount(range, parseCriterion(criteria.front()));  // the first count scans
        for (const Value& criterion : criteria) {
            const ParsedCriterion parsed = parseCriterion(criterion);
            const auto indexed = indexedCriterionCount(range, parsed);
            ASSERT_TRUE(indexed.has_value());
            EXPECT_EQ(*indexed, scannedCount(range, parsed)) << "round " << round << " criterion " << criterion.index();
        }
    }
}

}  // namespace
}  // namespace lumicel::formula
