/*
 * Tests the stroke band in two ways: by geometry, comparing its edges with values worked out by
 * hand, and by pixels, filling it next to a stroke drawn by JUCE. The geometry tests build short
 * runs with runOf and read single samples of the band. The pixel test draws dense runs into two
 * images and counts the pixels that clearly differ. y grows downwards, so a band's top is the
 * smaller number.
 */
#include "render/chart/chart_stroke_band.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace lumicel::render {
namespace {

// The third field of a point is its position in the run, read from the size before the point is
// added.
LineRun runOf(std::initializer_list<std::pair<double, double>> points) {
    LineRun run;
    for (const auto& [x, y] : points) run.push_back({x, y, run.size(), 0});
    return run;
}

// The band's edges at the sample nearest to x.
std::pair<double, double> edgesAt(const StrokeBand& band, double x) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < band.xs.size(); ++i)
        if (std::abs(band.xs[i] - x) < std::abs(band.xs[best] - x)) best = i;
    // The nearest sample must be x itself, so a test can only ask for positions that were sampled.
    // The band must not be empty, since the first sample is read without a check.
    EXPECT_NEAR(band.xs[best], x, 1e-9);
    return {band.tops[best], band.bottoms[best]};
}

TEST(StrokeBand, EdgesFollowTheSegmentsTheJointsAndTheCaps) {
    const double h = std::sqrt(0.75);  // a unit disc's half chord half a unit off its centre
    // Each row gives a run, the x to look at and the edges expected there for a radius of 1. For
    // the peak, the segments run 5 across and 10 down, so an edge lies sqrt(125) / 5 = sqrt(5)
    // below its segment, while the disc around the peak reaches up to -1.
    struct Case {
        const char* name;
        LineRun run;
        double x, top, bottom;
    } cases[] = {
        {"flat segment", runOf({{0, 10}, {10, 10}}), 5, 9, 11},
        {"round cap past the end", runOf({{0, 10}, {10, 10}}), 10.5, 10 - h, 10 + h},
        {"cap's outermost point", runOf({{0, 10}, {10, 10}}), -1, 10, 10},
        {"diagonal: offset by r / cos 45°", runOf({{0, 0}, {10, 10}}), 5, 5 - std::sqrt(2.0), 5 + std::sqrt(2.0)},
        {"vertical jump: its whole height", runOf({{0, 0}, {0, 100}, {10, 100}}), -0.5, -h, 100 + h},
        // Below the peak the inner edges of both segments meet.
        {"round joint above a peak", runOf({{0, 10}, {5, 0}, {10, 10}}), 5, -1, std::sqrt(5.0)},
    };
    for (const Case& c : cases) {
        // The x values in the table are multiples of 0.25, so this step samples them exactly.
        const StrokeBand band = strokeBand(c.run, 1, 0.25);
        const auto [top, bottom] = edgesAt(band, c.x);
        EXPECT_NEAR(top, c.top, 1e-6) << c.name;
        EXPECT_NEAR(bottom, c.bottom, 1e-6) << c.name;
    }
}

TEST(StrokeBand, SamplesCoverTheStrokeAndJumpAtCapSides) {
    // The vertical part at x = 0 reaches from x = -1 to 1 with its caps, and the flat part at y =
    // 50 ends at x = 5 with its cap.
    const StrokeBand band = strokeBand(runOf({{0, 0}, {0, 50}, {4, 50}}), 1, 0.5);
    ASSERT_FALSE(band.xs.empty());
    EXPECT_DOUBLE_EQ(band.xs.front(), -1);
    EXPECT_DOUBLE_EQ(band.xs.back(), 5);
    EXPECT_TRUE(std::is_sorted(band.xs.begin(), band.xs.end()));
    // Just right of the vertical segment's cap the top drops to the flat part.
    const auto outside = std::upper_bound(band.xs.begin(), band.xs.end(), 1.0) - band.xs.begin();
    EXPECT_LT(band.xs[outside], 1.001);
    // At 0.9995 the disc's half chord is still about 0.032, hence the wide tolerance. At 1.0005
    // the disc is gone and the flat part's top, 50 - 1, remains.
    EXPECT_NEAR(band.tops[outside - 2], 0, 0.05);
    EXPECT_NEAR(band.tops[outside], 49, 1e-9);

    // One point, a zero radius and a NaN step each give an empty band.
    EXPECT_TRUE(strokeBand(runOf({{0, 0}}), 1, 0.5).xs.empty());
    EXPECT_TRUE(strokeBand(runOf({{0, 0}, {1, 1}}), 0, 0.5).xs.empty());
    EXPECT_TRUE(strokeBand(runOf({{0, 0}, {1, 1}}), 1, std::nan("")).xs.empty());
    EXPECT_FALSE(isLeftToRight(runOf({{0, 0}, {2, 1}, {1, 1}})));
    EXPECT_TRUE(isLeftToRight(runOf({{0, 0}, {0, 5}, {1, 1}})));
}

// Pixels whose channels differ by more than a quarter of the range.
int visiblyDifferentPixels(const juce::Image& a, const juce::Image& b) {
    // Both images must have the same size, as the loop takes its bounds from the first one.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const juce::Colour p = a.getPixelAt(x, y);
            const juce::Colour q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) > 64 || std::abs(p.getGreen() - q.getGreen()) > 64 ||
                std::abs(p.getBlue() - q.getBlue()) > 64)
                ++count;
        }
    return count;
}

// Dense runs filled as bands paint the pixels of JUCE's own single stroke.
TEST(StrokeBand, FillsThePixelsOfOneRoundStroke) {
    // Successive values rise by 92.5 or fall by 160 while x advances by 0.3, so the segments are
    // close to vertical. The wave instead has a small sawtooth of 0 to 4 on a slow sine.
    const auto jumping = [](int i) { return 20.0 + (i * 37 % 101) * 2.5; };
    const auto wave = [](int i) { return 150 + 100 * std::sin(i / 40.0) + i % 5; };
    for (const auto& value : {std::function<double(int)>(jumping), std::function<double(int)>(wave)}) {
        LineRun run;
        for (int i = 0; i < 1500; ++i) run.push_back({10 + i * 0.3, value(i), static_cast<std::size_t>(i), 0});
        juce::Path single;
        single.startNewSubPath(static_cast<float>(run[0].x), static_cast<float>(run[0].y));
        for (const LinePoint& p : run) single.lineTo(static_cast<float>(p.x), static_cast<float>(p.y));

        juce::Image stroked(juce::Image::RGB, 1440, 900, true);
        juce::Image banded(juce::Image::RGB, 1440, 900, true);
        for (juce::Image* image : {&stroked, &banded}) {
            juce::Graphics g(*image);
            // Three device pixels per unit, so the 1440 by 900 image is 480 by 300 units, which
            // holds both runs.
            g.addTransform(juce::AffineTransform::scale(3.0f));
            g.fillAll(juce::Colours::white);
            g.setColour(juce::Colour(0xff4472c4));
            if (image == &stroked) {
                // A thickness of 2 matches the band's radius of 1; the curved joints and rounded
                // caps match the band's discs.
                g.strokePath(single, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
            } else {
                // The step of 1/9 gives three samples per device pixel, so every third one lies on
                // a pixel edge. Pieces are at least 16 device pixels wide, except possibly the
                // last.
                for (const juce::Path& piece : bandPieces(strokeBand(run, 1.0, 1.0 / 9.0), 16.0 / 3.0, 3.0))
                    g.fillPath(piece);
            }
        }
        EXPECT_LT(visiblyDifferentPixels(stroked, banded), 20);
        // The first point has x = 10, which is device column 30. Finding the full stroke colour
        // there shows that the band was painted; two blank images would pass the count above.
        EXPECT_EQ(banded.getPixelAt(30, 3 * static_cast<int>(run[0].y)).getARGB(), 0xff4472c4u);
    }
}

}  // namespace
}  // namespace lumicel::render
