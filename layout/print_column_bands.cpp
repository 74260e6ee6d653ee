#include "layout/print_column_bands.h"

#include <algorithm>

#include "layout/print_plan.h"

namespace lumicel::layout {

namespace {

constexpr double kColumnTolerancePt = 0.5;

// Per column index i, the earliest first column of the areas that fit one
// page and would be cut between columns i - 1 and i; i itself when none.
// Empty without areas.
std::vector<std::size_t> keptStarts(const std::vector<double>& widthsPx, double availablePt, double scale,
                                    const std::vector<ColumnSpan>& areas) {
    if (areas.empty()) return {};
    std::vector<std::size_t> starts(widthsPx.size());
    for (std::size_t i = 0; i < starts.size(); ++i) starts[i] = i;
    for (const ColumnSpan& area : areas) {
        if (area.first >= area.last || area.last >= widthsPx.size()) continue;
        double widthPt = 0;
        for (std::size_t i = area.first; i <= area.last; ++i) widthPt += 0.75 * widthsPx[i] * scale;
        if (widthPt > availablePt + kColumnTolerancePt) continue;
        for (std::size_t i = area.first + 1; i <= area.last; ++i) starts[i] = std::min(starts[i], area.first);
    }
    return starts;
}

}  // namespace

std::vector<PageBand> splitColumnsAroundAreas(const std::vector<double>& widthsPx, double availablePt, double scale,
                                              const std::vector<ColumnSpan>& areas) {
    return splitSizes(widthsPx, availablePt, scale, kColumnTolerancePt, keptStarts(widthsPx, availablePt, scale, areas));
}

}  // namespace lumicel::layout
