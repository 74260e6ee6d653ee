#include "formula/functions/criteria_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "formula/packed_block_test_support.h"

namespace lumicel::formula {
namespace {

// Cells read from a sheet are tested once per held value: the answers must
// be those of testing every position.
TEST(CriteriaMask, PackedCellsMatchLikeTheDenseBlock) {
    const Value criteria[] = {
        Value(std::string("norte")), Value(std::string("NORTE")), Value(std::string("<>norte")),
        Value(std::string("a*")),    Value(std::string("aaa")),   Value(std::string(">0")),
        Value(std::string("<=-10")), Value(std::string("")),      Value(std::string("<>")),
        Value(std::string("=")),     Value(std::string("#N/D")),  Value(true),
        Value(7.0),                  Value(ErrorCode::NA),
    };
    std::mt19937 random(13);
    for (int round = 0; round < 40; ++round) {
        const auto [packed, dense] = randomPackedBlock(random, 1 + random() % 30, 1 + random() % 4);
        for (const Value& criterion : criteria) {
            const CriteriaMask fromPacked = buildCriteriaMask(packed, criterion);
            const CriteriaMask fromDense = buildCriteriaMask(dense, criterion);
            EXPECT_EQ(fromPacked.othersMatch, fromDense.othersMatch) << round;
            EXPECT_EQ(fromPacked.exceptions, fromDense.exceptions) << round;
        }
    }
}

}  // namespace
}  // namespace lumicel::formula
