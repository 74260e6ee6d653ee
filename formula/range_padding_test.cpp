/*
 * Pads a sparse range, a dense one with the same cells, a larger blank array and a scalar
 * together, once by rows and once by columns, and checks that both small ranges grow alike and the
 * scalar stays.
 */
#include "formula/range_padding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumicel::formula {
namespace {

TEST(RangePadding, SparseAndDenseRangesKeepTheirCellsWhenPadded) {
    struct Case {
        PadAxis axis;
        std::uint64_t rows;
        std::uint64_t cols;
    };
    const Case cases[] = {{PadAxis::Rows, 6, 2}, {PadAxis::Columns, 3, 5}};
    for (const Case& c : cases) {
        // 3x2: (0,1) = 7 and (2,0) = "x".
        Value sparse = makeSparseRangeValue(3, 2, {{1, Value(7.0)}, {4, Value(std::string("x"))}},
                                            std::string("Hoja1"), 4, 2);
        // Filled from the sparse range's own cells, so the two must still be equal after padding.
        Value dense = makeRangeValue(3, 2, std::get<Range>(sparse).cells(), std::string("Hoja1"), 4, 2);
        // This sets the target extent: 6 rows in the first case, 5 columns in the second.
        Value larger = makeArrayValue(c.rows, c.cols, std::vector<Value>(c.rows * c.cols));
        Value scalar = 1.0;
        Value* values[] = {&sparse, &dense, &larger, &scalar};
        padToLargestExtent(values, c.axis);

        const Range& paddedSparse = std::get<Range>(sparse);
        const Range& paddedDense = std::get<Range>(dense);
        EXPECT_TRUE(paddedSparse.storage->isSparse());
        EXPECT_EQ(paddedSparse.rows, c.axis == PadAxis::Rows ? c.rows : 3u);
        EXPECT_EQ(paddedSparse.cols, c.axis == PadAxis::Columns ? c.cols : 2u);
        EXPECT_EQ(paddedSparse, paddedDense);
        EXPECT_EQ(paddedSparse.at(0, 1), Value(7.0));
        // At width 5 an unconverted offset 4 would land at (0, 4) instead.
        EXPECT_EQ(paddedSparse.at(2, 0), Value(std::string("x")));
        EXPECT_EQ(paddedSparse.at(2, 1), Value());
        EXPECT_EQ(paddedSparse.originRow, 4);
        EXPECT_EQ(paddedSparse.sheet, "Hoja1");
        EXPECT_EQ(scalar, Value(1.0));
    }
}

}  // namespace
}  // namespace lumicel::formula
