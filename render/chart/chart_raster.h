#pragma once

// How large a chart's image may be. A frame can be 2^31 px a side, while
// JUCE sizes image memory in int: one image stays within 4096^2 pixels and
// 16384 a side, and the charts of one document within 2^27 pixels and 10^8
// cells read for their data.

#include <cstdint>

#include "render/juce_graphics_lean.h"

namespace lumicel::render {

inline constexpr double kMaxChartImagePixels = 16777216;
inline constexpr double kMaxChartImageSide = 16384;
inline constexpr std::int64_t kDocumentChartPixels = 134217728;
inline constexpr std::int64_t kDocumentChartCells = 100000000;

// What the charts of one document may still use; every renderer printing
// into the document draws on the same budget.
struct ChartBudget {
    std::int64_t pixels = kDocumentChartPixels;
    std::int64_t cells = kDocumentChartCells;
};

// The wanted scale, lowered until the image of a width x height frame fits.
double boundedRasterScale(double width, double height, double wantedScale);
// Each side rounded, at least 1.
juce::Point<int> chartImageSize(double width, double height, double scale);

}  // namespace lumicel::render
