#pragma once

// How the print layout draws a cell border: the width and pattern of the line a
// stored border style name stands for.

#include <cstdint>
#include <string_view>

namespace lumicel::layout {

// How a cell border prints: width 1..3 and pattern 0 solid, 1 dashed,
// 2 dotted, 3 double.
struct BorderLine {
    std::int32_t width;
    std::int32_t pattern;
};

// From an OOXML border style name, case-sensitive; unknown names print as a
// thin solid line.
BorderLine borderLineStyle(std::string_view style);

}  // namespace lumicel::layout
