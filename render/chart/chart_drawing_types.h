#pragma once

// What the chart drawing entry hands to every painter and what it gets back.

#include <cstdint>
#include <string>
#include <vector>

#include "render/juce_graphics_lean.h"

namespace lumicel::render {

enum class ChartType : std::int32_t { Column = 0, Bar = 1, Line = 2, Pie = 3, Doughnut = 4, Area = 5, Scatter = 6 };

struct ChartSpec {
    ChartType type = ChartType::Column;
    double width = 480;  // frame pixels
    double height = 300;
    std::string title;
};

enum class ChartRenderStatus : std::int32_t { Drawn = 0, NoData = 1, InvalidRange = 2 };

// One drawn element (bar, slice, point) in chart pixels, with its description.
struct ChartHitRegion {
    juce::Path shape;
    std::string label;
};

struct ChartRenderResult {
    ChartRenderStatus status = ChartRenderStatus::Drawn;
    std::string message;
    std::vector<ChartHitRegion> regions;
};

inline constexpr std::uint32_t kChartSecondaryText = 0xff605e5c;
inline constexpr std::uint32_t kChartTitleText = 0xff323130;
inline constexpr std::uint32_t kChartGridline = 0xffd9d9d9;
inline constexpr std::uint32_t kChartAxisLine = 0xffa6a6a6;

// Series colours repeat every eight series.
juce::Colour seriesColour(std::size_t series);

}  // namespace lumicel::render
