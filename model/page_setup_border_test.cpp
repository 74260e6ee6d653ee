/*
 * Runs the style lookup over a table of names, both those with a row of their own and those that
 * must reach the fallback.
 */
#include "model/page_setup_border.h"

#include <gtest/gtest.h>

namespace lumicel::layout {
namespace {

constexpr LinePattern kSolid = LinePattern::Solid;
constexpr LinePattern kDashed = LinePattern::Dashed;
constexpr LinePattern kDotted = LinePattern::Dotted;
constexpr LinePattern kDouble = LinePattern::Double;

// The last five cases have no row and must give width 1, solid. "Thick" is one of them: the
// comparison is case-sensitive, so it does not get the width 3 of "thick".
TEST(BorderLineStyle, WidthAndPatternByName) {
    const struct {
        const char* style;
        std::int32_t width;
        LinePattern pattern;
    } cases[] = {
        {"thick", 3, kSolid},         {"double", 3, kDouble},        {"medium", 2, kSolid},
        {"mediumDashed", 2, kDashed}, {"mediumDashDot", 2, kDashed}, {"mediumDashDotDot", 2, kDotted},
        {"dashed", 1, kDashed},       {"dashDot", 1, kDashed},       {"slantDashDot", 1, kDashed},
        {"dotted", 1, kDotted},       {"dashDotDot", 1, kDotted},    {"thin", 1, kSolid},
        {"hair", 1, kSolid},          {"none", 1, kSolid},           {"", 1, kSolid},
        {"Thick", 1, kSolid},
    };
    for (const auto& c : cases) {
        const BorderLine line = borderLineStyle(c.style);
        // The name is streamed so that a failure inside the loop tells which case it was.
        EXPECT_EQ(line.width, c.width) << c.style;
        EXPECT_EQ(line.pattern, c.pattern) << c.style;
    }
}

}  // namespace
}  // namespace lumicel::layout
