#include "model/page_setup_border.h"

#include <gtest/gtest.h>

namespace lumicel::layout {
namespace {

TEST(BorderLineStyle, WidthAndPatternByName) {
    const struct {
        const char* style;
        std::int32_t width;
        std::int32_t pattern;
    } cases[] = {
        {"thick", 3, 0},         {"double", 3, 3},        {"medium", 2, 0},
        {"mediumDashed", 2, 1},  {"mediumDashDot", 2, 1}, {"mediumDashDotDot", 2, 2},
        {"dashed", 1, 1},        {"dashDot", 1, 1},       {"slantDashDot", 1, 1},
        {"dotted", 1, 2},        {"dashDotDot", 1, 2},    {"thin", 1, 0},
        {"hair", 1, 0},          {"none", 1, 0},          {"", 1, 0},
        {"Thick", 1, 0},
    };
    for (const auto& c : cases) {
        const BorderLine line = borderLineStyle(c.style);
        EXPECT_EQ(line.width, c.width) << c.style;
        EXPECT_EQ(line.pattern, c.pattern) << c.style;
    }
}

}  // namespace
}  // namespace lumicel::layout
