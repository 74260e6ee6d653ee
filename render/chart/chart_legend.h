#pragma once

// Where the legend under the plot puts each series' swatch and name: rows
// filled greedily in series order, centred, the last row near the bottom.

#include <cstdint>
#include <span>
#include <vector>

namespace lumicel::render {

struct LegendEntry {
    double swatchX = 0;
    double swatchY = 0;
    double swatchWidth = 8;
    double swatchHeight = 8;
    double textX = 0;
    double textBaseline = 0;
    std::int64_t row = 0;  // from 0 at the top
};

struct LegendLayout {
    std::vector<LegendEntry> entries;  // one per name, in order
    std::int32_t rows = 0;
};

// The geometry from the names' measured widths.
LegendLayout layoutLegendEntries(std::span<const double> nameWidths, double chartWidth, double chartHeight);

}  // namespace lumicel::render
