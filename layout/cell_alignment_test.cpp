/*
 * Checks rotation and indent through tables of input and expected result, first on bare numbers
 * and then on parsed JSON.
 */
#include "layout/cell_alignment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout/test_json.h"

namespace lumicel::layout {
namespace {

// Rounding comes before the range checks: 254.6 counts as 255, and -0.5 becomes -1 because
// std::round takes halves away from zero.
TEST(CellAlignment, NormalisesRotations) {
    const struct {
        double degrees;
        int expected;
    } cases[] = {{45, 45}, {-90, -90}, {90.4, 90}, {135, -45}, {180, -90}, {181, 0}, {255, 255}, {254.6, 255},
                 {-91, 0}, {1001, 0}, {std::nan(""), 0}, {INFINITY, 0}, {-0.5, -1}};
    for (const auto& c : cases) EXPECT_EQ(normaliseRotation(c.degrees), c.expected) << c.degrees;
}

// Numbers held as strings count as absent, and 300 is cut to 250.
TEST(CellAlignment, ReadsIndentAndRotationOfTheAlignMember) {
    const struct {
        const char* align;
        int indent;
        int rotation;
    } cases[] = {
        {R"({"indent": 2.5, "rotate": 135})", 3, -45},
        {R"({"indent": 300, "rotate": 90})", 250, 90},
        {R"({"indent": -2, "rotate": "90"})", 0, 0},
        {R"({"indent": "1", "rotate": 255})", 0, 255},
        {"null", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readIndent(testing::json(c.align)), c.indent) << c.align;
        EXPECT_EQ(readRotation(testing::json(c.align)), c.rotation) << c.align;
    }
}

}  // namespace
}  // namespace lumicel::layout
