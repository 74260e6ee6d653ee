/*
 * Sends frame sizes through boundedRasterScale and then chartImageSize, and checks the resulting
 * pixels, not the scale.
 */
#include "render/chart/chart_raster.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

TEST(ChartRaster, ImagesStayWithinTheirPixelAndSideBounds) {
    struct Case {
        double width, height, wanted;
        int imageWidth, imageHeight;
    };
    // For 100000 x 120 the side bound gives 16384 / 100000 = 0.16384, and 120 x 0.16384 = 19.66
    // rounds to 20.
    const Case cases[] = {
        {480, 300, 3, 1440, 900},
        {480, 300, 1, 480, 300},
        {4096, 4096, 3, 4096, 4096},
        {100000, 100000, 3, 4096, 4096},
        {100000, 120, 3, 16384, 20},         // the side bound
        {2147483647, 80, 3, 16384, 1},       // never below one pixel
        {2147483647, 2147483647, 3, 4096, 4096},
    };
    for (const Case& c : cases) {
        const double scale = boundedRasterScale(c.width, c.height, c.wanted);
        const juce::Point<int> size = chartImageSize(c.width, c.height, scale);
        EXPECT_EQ(size.x, c.imageWidth) << c.width << " x " << c.height;
        EXPECT_EQ(size.y, c.imageHeight) << c.width << " x " << c.height;
        // The cast makes the product a double, so even oversized sides could not overflow int.
        EXPECT_LE(static_cast<double>(size.x) * size.y, kMaxChartImagePixels);
    }
}

}  // namespace
}  // namespace lumicel::render
