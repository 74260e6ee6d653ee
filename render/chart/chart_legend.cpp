/*
 * Places legend entries in two passes. The first breaks the names into rows, keeping each row's
 * first index and total width; the second turns rows into coordinates. They cannot be merged,
 * because baselines are counted up from the bottom and need the final number of rows.
 */
#include "render/chart/chart_legend.h"

namespace lumicel::render {
namespace {

constexpr double kSwatchAndGap = 13;  // swatch, then the name
constexpr double kEntryGap = 14;
constexpr double kRowPitch = 14;

double entryWidth(double nameWidth) {
    // A negative or NaN width counts as no name.
    return nameWidth > 0 ? kSwatchAndGap + nameWidth : kSwatchAndGap;
}

struct LegendRow {
    std::size_t first = 0;
    double width = 0;
};

}  // namespace

LegendLayout layoutLegendEntries(std::span<const double> nameWidths, double chartWidth, double chartHeight) {
    LegendLayout layout;
    if (nameWidths.empty()) return layout;
    const double available = chartWidth - 8 > 0 ? chartWidth - 8 : 0;

    std::vector<LegendRow> rows{{0, entryWidth(nameWidths[0])}};
    for (std::size_t i = 1; i < nameWidths.size(); ++i) {
        const double width = entryWidth(nameWidths[i]);
        // The gap counts only between entries. One that is too wide by itself still gets a row, so
        // no row is empty.
        if (rows.back().width + kEntryGap + width <= available) {
            rows.back().width += kEntryGap + width;
        } else {
            rows.push_back({i, width});
        }
    }

    layout.rows = static_cast<std::int32_t>(rows.size());
    layout.entries.reserve(nameWidths.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // With two rows in a height of 200, the baselines are 178 and 192.
        const double baseline = chartHeight - 8 - static_cast<double>(rows.size() - 1 - k) * kRowPitch;
        const double centred = (chartWidth - rows[k].width) / 2;
        // A row too wide to centre starts at 4 and may run past the right edge.
        double x = centred >= 4 ? centred : 4;
        const std::size_t end = k + 1 < rows.size() ? rows[k + 1].first : nameWidths.size();
        for (std::size_t i = rows[k].first; i < end; ++i) {
            LegendEntry entry;
            entry.swatchX = x;
            entry.swatchY = baseline - 7;
            entry.textX = x + kSwatchAndGap;
            entry.textBaseline = baseline;
            entry.row = static_cast<std::int64_t>(k);
            layout.entries.push_back(entry);
            x += entryWidth(nameWidths[i]) + kEntryGap;
        }
    }
    return layout;
}

}  // namespace lumicel::render
