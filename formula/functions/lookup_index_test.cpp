#include "formula/functions/lookup_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "formula/error_signal.h"

namespace lumicel::formula {
namespace {

// The answer of the scan: a position, none, or the error it meets first.
struct Answer {
    std::optional<std::size_t> position;
    std::optional<ErrorCode> error;
    friend bool operator==(const Answer&, const Answer&) = default;
};

Answer ask(const Range& range, const SearchVector& cells, double number) {
    try {
        return {indexedExactNumberMatch(range, cells, number), std::nullopt};
    } catch (const ErrorSignal& signal) {
        return {std::nullopt, signal.code};
    }
}

TEST(LookupIndexTest, RepeatedSearchesAnswerAsTheFirstScan) {
    // Column 0 holds 5, 7, 0, #DIV/0!, 5, 9; column 1 other numbers.
    const Range table = makeArrayValue(6, 2, {5.0, 70.0, 7.0, 5.0, -0.0, 1.0, ErrorCode::Div0, 2.0, 5.0, 3.0,
                                              9.0, 4.0});
    const SearchVector keys = rangeColumn(table, 0);
    const std::vector<std::pair<double, Answer>> cases{
        {5, {0, std::nullopt}},
        {7, {1, std::nullopt}},
        {0, {2, std::nullopt}},
        {-0.0, {2, std::nullopt}},
        {9, {std::nullopt, ErrorCode::Div0}},
        {8, {std::nullopt, ErrorCode::Div0}},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto& [number, answer] : cases) {
            SCOPED_TRACE(number);
            EXPECT_EQ(ask(table, keys, number), answer);
        }
    }
    // Another view of the same cells is indexed apart: row 0 holds 5 and 70.
    const SearchVector firstRow = rangeRow(table, 0);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(ask(table, firstRow, 70), (Answer{1, std::nullopt}));
        EXPECT_EQ(ask(table, firstRow, 7), (Answer{std::nullopt, std::nullopt}));
    }
    const Range empty = makeArrayValue(0, 0, {});
    EXPECT_EQ(ask(empty, allCells(empty), 1), (Answer{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace lumicel::formula
