/*
 * Checks the range operations through literal inputs and exact results, with the focus on edges:
 * touching ranges, swapped corners, coordinates beyond the sheet and doubles that do not fit 32
 * bits. The cases are independent and share no fixture.
 */
#include "model/cell_range.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumicel::model {
namespace {

TEST(RangeOperations, IntersectsInclusiveBounds) {
    EXPECT_EQ(intersectRanges({1, 1, 5, 5}, {5, 5, 9, 9}), (CellRange{5, 5, 5, 5}));
    EXPECT_EQ(intersectRanges({1, 1, 5, 5}, {6, 1, 9, 5}), std::nullopt);
    EXPECT_EQ(intersectRanges({1, 1, 5, 5}, {1, 6, 5, 9}), std::nullopt);
    // Swapped corners must act as {1,1,5,5}; compared unsorted, row 5 would lie past row 4 and the
    // overlap would be lost.
    EXPECT_EQ(intersectRanges({5, 5, 1, 1}, {3, 3, 4, 4}), (CellRange{3, 3, 4, 4}));
    EXPECT_EQ(intersectRanges({2, 1, 8, 9}, {1, 3, 9, 4}), (CellRange{2, 3, 8, 4}));
}

TEST(RangeOperations, BoundingRangeCoversBothWithoutLimits) {
    EXPECT_EQ(boundingRange({3, 3, 1, 1}, {10, 2, 12, 2}), (CellRange{1, 1, 12, 3}));
    // Row -4 and column 20000 lie off the sheet and must survive, as bounding does not clamp.
    EXPECT_EQ(boundingRange({-4, 0, 1, 1}, {2, 20000, 2, 2}), (CellRange{-4, 0, 2, 20000}));
}

TEST(RangeOperations, ClampsToTheSheet) {
    EXPECT_EQ(clampRange({0, 0, 2000000, 20000}), (CellRange{1, 1, 1048576, 16384}));
    EXPECT_EQ(clampRange({5, 3, 2, 1}), (CellRange{2, 1, 5, 3}));
    EXPECT_EQ(clampRange({2000000, 1, 3000000, 1}), (CellRange{1048576, 1, 1048576, 1}));
    EXPECT_EQ(clampRange({-5, -9, -1, -2}), (CellRange{1, 1, 1, 1}));
}

TEST(RangeOperations, DescribesInA1OrNumberForm) {
    // A range spanning all 1048576 rows shortens to its columns, and one spanning all 16384
    // columns to its rows. Row or column 0 has no A1 form, so the number form appears, with sorted
    // corners: {5,0,1,3} gives {1,0,5,3}.
    const std::pair<CellRange, const char*> cases[] = {
        {{1, 1, 2, 2}, "A1:B2"},      {{2, 2, 1, 1}, "A1:B2"},       {{5, 3, 5, 3}, "C5"},
        {{1, 1, 1048576, 3}, "A:C"},  {{3, 1, 5, 16384}, "3:5"},     {{0, 1, 2, 2}, "{0,1,2,2}"},
        {{5, 0, 1, 3}, "{1,0,5,3}"},  {{-3, 1, 1, 1}, "{-3,1,1,1}"},
    };
    for (const auto& [range, text] : cases) EXPECT_EQ(describeRange(range), text);
}

TEST(RangeOperations, MakesRangesFromWholeNumbers) {
    auto message = [](const Checked<CellRange>& r) { return r.index() == 1 ? std::get<1>(r) : std::string(); };
    EXPECT_EQ(message(makeRange(1, 1.5, 2, 2)), "Rango inválido: la coordenada \"c1\" no es un entero (1.5)");
    // Both r1 and c1 are bad here; r1 is named because coordinates are checked in argument order.
    EXPECT_EQ(message(makeRange(std::nan(""), 1.5, 2, 2)), "Rango inválido: la coordenada \"r1\" no es un entero (NaN)");
    EXPECT_EQ(message(makeRange(1, 1, 3000000000.0, 1)),
              "Rango inválido: la coordenada \"r2\" no es un entero (3000000000)");
    EXPECT_EQ(message(makeRange(1, 1, 1, INFINITY)), "Rango inválido: la coordenada \"c2\" no es un entero (Infinity)");
    EXPECT_EQ(std::get<0>(makeRange(5, 4, 1, 2)), (CellRange{1, 2, 5, 4}));
    EXPECT_EQ(std::get<0>(makeRange(0, 0, -1, 20000)), (CellRange{-1, 0, 0, 20000}));
    // Negative zero equals its own floor, so it passes as whole and casts to plain 0.
    EXPECT_EQ(std::get<0>(makeRange(-0.0, 1, 1, 1)), (CellRange{0, 1, 1, 1}));
    // Both ends of the 32-bit range are accepted. The minimum is spelled as a subtraction because
    // 2147483648 does not fit a 32-bit int.
    EXPECT_EQ(std::get<0>(makeRange(-2147483648.0, 1, 2147483647.0, 1)), (CellRange{-2147483647 - 1, 1, 2147483647, 1}));
}

}  // namespace
}  // namespace lumicel::model
