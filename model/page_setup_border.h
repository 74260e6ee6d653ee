#pragma once

// How the print layout draws a cell border: the width and pattern of the line a
// stored border style name stands for.

#include <cstdint>
#include <string_view>

namespace lumicel::layout {

enum class LinePattern : std::int32_t { Solid = 0, Dashed = 1, Dotted = 2, Double = 3 };

// How a cell border prints: width 1..3 and its pattern.
struct BorderLine {
    std::int32_t width;
    LinePattern pattern;
};

// From an OOXML border style name, case-sensitive; unknown names print as a
// thin solid line.
BorderLine borderLineStyle(std::string_view style);

}  // namespace lumicel::layout
