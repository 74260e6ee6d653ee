#include "layout/print_column_bands.h"

#include <gtest/gtest.h>

namespace lumicel::layout {
namespace {

TEST(PrintColumnBands, BreaksMoveOutOfMergedAreasThatFitAPage) {
    // Ten columns of 100 px, six to a page of 494 pt at scale 1.
    const std::vector<double> widths(10, 100);
    struct Case {
        const char* name;
        std::vector<ColumnSpan> areas;
        std::vector<PageBand> bands;
    };
    const Case cases[] = {
        {"no area", {}, {{0, 6}, {6, 4}}},
        {"an area across the break starts the next band", {{5, 6}}, {{0, 5}, {5, 5}}},
        {"of two areas across it, the earlier start wins", {{4, 6}, {5, 7}}, {{0, 4}, {4, 6}}},
        {"an area ending at the break is not cut", {{4, 5}}, {{0, 6}, {6, 4}}},
        {"an area starting at the break is not cut", {{6, 8}}, {{0, 6}, {6, 4}}},
        {"an area wider than a page is cut as any column", {{2, 8}}, {{0, 6}, {6, 4}}},
        {"one column is no area", {{5, 5}}, {{0, 6}, {6, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitColumnsAroundAreas(widths, 494, 1, c.areas), c.bands) << c.name;
    // The first move pushes the second break into an area, which moves as well.
    EXPECT_EQ(splitColumnsAroundAreas(std::vector<double>(14, 100), 494, 1, {{5, 6}, {10, 11}}),
              (std::vector<PageBand>{{0, 5}, {5, 5}, {10, 4}}));
}

}  // namespace
}  // namespace lumicel::layout
