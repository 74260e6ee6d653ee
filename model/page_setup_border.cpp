#include "model/page_setup_border.h"

#include <array>

namespace lumicel::layout {

namespace {

constexpr std::int32_t kSolid = 0;
constexpr std::int32_t kDashed = 1;
constexpr std::int32_t kDotted = 2;
constexpr std::int32_t kDouble = 3;

struct StyleRow {
    std::string_view name;
    BorderLine line;
};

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
