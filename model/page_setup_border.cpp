/*
 * Turns a border style name into a line width and pattern by scanning a small constant table; a
 * name without a row, such as "thin" or "hair", takes the fallback after the loop.
 */
#include "model/page_setup_border.h"

#include <array>

namespace lumicel::layout {

namespace {

constexpr LinePattern kSolid = LinePattern::Solid;
constexpr LinePattern kDashed = LinePattern::Dashed;
constexpr LinePattern kDotted = LinePattern::Dotted;
constexpr LinePattern kDouble = LinePattern::Double;

struct StyleRow {
    std::string_view name;
    BorderLine line;
};

// Dash-dot styles have no pattern of their own: those with one dot print as Dashed, those with two
// as Dotted.
constexpr std::array<StyleRow, 11> kStyles{{
    {"thick", {3, kSolid}},
    {"double", {3, kDouble}},
    {"medium", {2, kSolid}},
    {"mediumDashed", {2, kDashed}},
    {"mediumDashDot", {2, kDashed}},
    {"mediumDashDotDot", {2, kDotted}},
    {"dashed", {1, kDashed}},
    {"dashDot", {1, kDashed}},
    {"slantDashDot", {1, kDashed}},
    {"dotted", {1, kDotted}},
    {"dashDotDot", {1, kDotted}},
}};

}  // namespace

BorderLine borderLineStyle(std::string_view style) {
    for (const StyleRow& row : kStyles) {
        if (row.name == style) return row.line;
    }
    return {1, kSolid};
}

}  // namespace lumicel::layout
