/*
 * Picks the scale and the whole-pixel size of a chart image so that its memory stays bounded.
 */
#include "render/chart/chart_raster.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {

double boundedRasterScale(double width, double height, double wantedScale) {
    // Area grows with the square of the scale, hence the root: a 4096 x 4096 frame allows 1, so a
    // wanted 3 becomes 1.
    return std::min({wantedScale, std::sqrt(kMaxChartImagePixels / (width * height)), kMaxChartImageSide / width,
                     kMaxChartImageSide / height});
}

juce::Point<int> chartImageSize(double width, double height, double scale) {
    return {std::max(1, juce::roundToInt(width * scale)), std::max(1, juce::roundToInt(height * scale))};
}

}  // namespace lumicel::render
