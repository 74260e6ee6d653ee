#pragma once

// The outline of a round-capped, round-jointed stroke along a run whose x
// never decreases. At every x such a stroke covers one interval, so it is the
// region between a top and a bottom edge: one polygon with a few edges per
// scanline, where stroking the run segment by segment piles up overlapping
// outlines.

#include "render/juce_graphics_lean.h"

#include <vector>

#include "render/chart/chart_lines.h"

namespace lumicel::render {

struct StrokeBand {
    std::vector<double> xs;       // increasing
    std::vector<double> tops;     // the smallest y the stroke covers at xs[i]
    std::vector<double> bottoms;  // the largest
};

// Whether every point lies at or right of the one before.
bool isLeftToRight(const LineRun& run);
// Edges sampled every `step` and on both sides of each cap's left and right
// end, where they jump; `radius` is half the line thickness. Empty for a run
// of fewer than two points or a radius or step not above 0.
StrokeBand strokeBand(const LineRun& run, double radius, double step);
// The band as closed paths about `pieceWidth` wide, the top
// edge left to right and the bottom back. JUCE fills narrow pieces far faster
// than one path that crosses every scanline many times; cut on device pixel
// edges (the graphics scaled from its origin, as chart rasters are), the
// pieces meet without a seam.
std::vector<juce::Path> bandPieces(const StrokeBand& band, double pieceWidth, double devicePixelsPerUnit);

}  // namespace lumicel::render
