#include "formula/functions/lookup_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "formula/error_signal.h"
#include "formula/functions/lookup_search.h"
#include "formula/packed_block_test_support.h"

namespace lumicel::formula {
namespace {

// The answer of a search: a position, none, or the error it meets first.
struct Answer {
    std::optional<std::size_t> position;
    std::optional<ErrorCode> error;
    friend bool operator==(const Answer&, const Answer&) = default;
};

Answer scanned(const Value& lookup, const RangeLine& line, bool patterns, bool lastToFirst) {
    const SearchVector cells = searchVectorOf(line);
    const ExactMatcher matcher(lookup, patterns);
    for (std::size_t step = 0; step < cells.size(); ++step) {
        const std::size_t i = lastToFirst ? cells.size() - 1 - step : step;
        if (const auto* error = std::get_if<ErrorCode>(&cells[i])) return {std::nullopt, *error};
        if (matcher.matches(cells[i])) return {i, std::nullopt};
    }
    return {};
}

// The index's answer, or none when it does not serve the search.
std::optional<Answer> indexed(const Value& lookup, const RangeLine& line, bool patterns, bool lastToFirst) {
    try {
        const auto found = indexedExactMatch(lookup, line, patterns, lastToFirst);
        if (!found) return std::nullopt;
        return Answer{*found, std::nullopt};
    } catch (const ErrorSignal& signal) {
        return Answer{std::nullopt, signal.code};
    }
}

// Lines of a few numbers, texts in both cases, booleans, errors and blanks,
// packed as sheet reads give them and dense as arrays are: every answer
// the index gives is the scan's, searched forwards and backwards, with and
// without patterns, on rows, columns and whole blocks.
TEST(LookupIndexTest, AnswersAsTheScan) {
    std::mt19937 random(11);
    const std::vector<Value> lookups = {
        Value(-50.0),
        Value(0.0),
        Value(-0.0),
        Value(7.0),
        Value(49.0),
        Value(1000.0),
        Value(std::string("NORTE")),
        Value(std::string("norte")),
        Value(std::string("aa")),
        Value(std::string("")),
        Value(std::string("a*")),
        Value(std::string("~*")),
        Value(true),
        Value(false),
        Value{},
    };
    int served = 0;
    for (int round = 0; round < 12; ++round) {
        // Errors are rare, so that most searches reach their match.
        const auto [packed, dense] = randomPackedBlock(random, 70 + random() % 200, 1 + random() % 3);
        for (const Range* range : {&packed, &dense}) {
            const std::vector<RangeLine> lines = {rangeColumnLine(*range, 0), rangeColumnLine(*range, range->cols - 1),
                                                  rangeRowLine(*range, 0), allCellsLine(*range)};
            for (int repeat = 0; repeat < 2; ++repeat) {
                for (std::size_t l = 0; l < lines.size(); ++l) {
                    for (std::size_t k = 0; k < lookups.size(); ++k) {
                        for (const bool patterns : {true, false}) {
                            for (const bool lastToFirst : {false, true}) {
                                const auto answer = indexed(lookups[k], lines[l], patterns, lastToFirst);
                                if (!answer) continue;
                                ++served;
                                EXPECT_EQ(*answer, scanned(lookups[k], lines[l], patterns, lastToFirst))
                                    << "round " << round << " line " << l << " lookup " << k << " patterns " << patterns
                                    << " last " << lastToFirst;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(served, 1000);
}

}  // namespace
}  // namespace lumicel::formula
