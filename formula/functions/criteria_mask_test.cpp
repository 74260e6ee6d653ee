#include "formula/functions/criteria_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "formula/error_signal.h"
#include "formula/function_context.h"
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

// A few matches in a large range are summed one by one: the same cells in
// the same order as walking the range, so the rounding is the same, and an
// error at a matched position is thrown.
TEST(CriteriaMask, FewMatchesSumLikeTheWholeWalk) {
    class NoSheet : public FunctionContext {
    public:
        std::optional<model::CellAddress> currentCell() const override { return std::nullopt; }
        std::string currentSheetName() const override { return "Hoja1"; }
        std::vector<std::string> sheetNames() const override { return {"Hoja1"}; }
        Value cellValue(std::string_view, std::int32_t, std::int32_t) const override { return Value{}; }
        Value rangeValue(std::string_view, const RangeArea&) const override { return Value{}; }
        std::optional<std::string> cellFormula(std::string_view, std::int32_t, std::int32_t) const override {
            return std::nullopt;
        }
        bool isRowHidden(std::string_view, std::int32_t) const override { return false; }
    } context;
    std::mt19937 random(21);
    for (int round = 0; round < 20; ++round) {
        auto [packed, dense] = randomPackedBlock(random, 400, 1);
        const CriteriaMask mask{400, 1, false, {3, 10, 64, 65, 128, 200, 399}};
        std::uint64_t counted = 0;
        double sum = 0;
        bool throws = false;
        for (const std::uint64_t k : mask.exceptions) {
            const Value& cell = dense.at(k, 0);
            if (std::holds_alternative<ErrorCode>(cell)) {
                throws = true;
                break;
            }
            if (const auto* x = std::get_if<double>(&cell)) sum += *x, ++counted;
        }
        if (throws) {
            EXPECT_THROW(sumMatchedCells(mask, packed, context), ErrorSignal) << round;
        } else {
            EXPECT_EQ(sumMatchedCells(mask, packed, context), std::make_pair(counted, sum)) << round;
        }
    }
    // 1 + 1e16 rounds back to 1e16: in this order the sum is 0, in any other 1.
    PackedCells cells;
    for (std::uint64_t k = 0; k < 400; ++k) {
        const double x = k == 5 ? 1 : k == 90 ? 1e16 : k == 300 ? -1e16 : 0;
        const bool stored = x != 0 || (k >= 100 && k < 160);
        cells.kinds.push_back(stored ? PackedCells::Kind::Number : PackedCells::Kind::Blank);
        if (stored) cells.numbers.push_back(x);
    }
    const Range values = makePackedRangeValue(400, 1, std::move(cells), std::string("Hoja1"), 1, 1);
    EXPECT_EQ(sumMatchedCells(CriteriaMask{400, 1, false, {5, 90, 300}}, values, context),
              std::make_pair(std::uint64_t{3}, 0.0));
}

}  // namespace
}  // namespace lumicel::formula
