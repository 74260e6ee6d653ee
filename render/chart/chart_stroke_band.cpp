/*
 * Works out which y interval a thick round stroke covers at a series of x positions, and turns the
 * result into closed polygons to fill. strokeBand takes its positions from samplePositions, then
 * at each one merges the discs around the nearby points and the offset sides of their segments
 * into one Extent. bandPieces cuts the finished band into paths. The run must be ordered by x,
 * which isLeftToRight tests, because the sampling range and the sliding window both rely on it.
 */
#include "render/chart/chart_stroke_band.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumicel::render {
namespace {

// Starts inside out, with top above every number and bottom below, so the first add sets both. An
// extent that received nothing keeps top > bottom, which strokeBand uses to skip the position.
struct Extent {
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void add(double y) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// At x, the disc of radius r around p covers p.y ± the half chord.
void addDisc(Extent& extent, const LinePoint& p, double r, double x) {
    const double dx = x - p.x;
    if (std::abs(dx) > r) return;
    // With r = 1 and dx = 0.5 the half chord is sqrt(0.75), about 0.866. The max keeps a negative
    // argument from reaching the root, which would give NaN.
    const double half = std::sqrt(std::max(0.0, r * r - dx * dx));
    extent.add(p.y - half);
    extent.add(p.y + half);
}

// A segment's straight edges, offset by r on either side; the discs at its
// ends cover the rest of its outline. Vertical segments have none.
struct SegmentEdges {
    double nx = 0;  // the offset to the first side
    double ny = 0;
    bool slanted = false;
};

SegmentEdges edgesOf(const LinePoint& a, const LinePoint& b, double r) {
    const double dx = b.x - a.x;
    const double length = std::hypot(dx, b.y - a.y);
    // Written as negated comparisons so that NaN coordinates are turned away together with
    // vertical and zero-length segments.
    if (!(dx > 0) || !(length > 0)) return {};
    // The segment's direction turned by 90° and scaled to r. From (0,0) to (10,10) with r = 1 the
    // offset is about (-0.707, 0.707).
    return {-(b.y - a.y) / length * r, dx / length * r, true};
}

void addEdges(Extent& extent, const LinePoint& a, const LinePoint& b, const SegmentEdges& edges, double x) {
    if (!edges.slanted) return;
    for (const double side : {1.0, -1.0}) {
        // The offset moves a side in x as well as in y, so each side spans its own x range. In the
        // example above at x = 5, the first side starts at x = -0.707 and gives y = 0.707 + 5.707
        // = 6.414, which is 5 + sqrt(2).
        const double x1 = a.x + side * edges.nx;
        const double x2 = b.x + side * edges.nx;
        if (x < x1 || x > x2) continue;
        extent.add(a.y + side * edges.ny + (x - x1) / (x2 - x1) * (b.y - a.y));
    }
}

// Returns increasing positions over the whole width of the stroke, caps included. The run must not
// be empty.
std::vector<double> samplePositions(const LineRun& run, double r, double step) {
    const double left = run.front().x - r;
    const double right = run.back().x + r;
    // Where a point's disc ends the edge may jump to another part of the
    // stroke: sampled just inside and outside, it drops straight there
    // instead of slanting.
    const double nudge = step * 1e-3;
    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>((right - left) / step) + run.size() * 4 + 2);
    // Positions are whole multiples of step and not offsets from left, so they can fall on device
    // pixel edges, where bandPieces makes its cuts. Multiplying k also avoids the drift of
    // repeated adding.
    for (double k = std::ceil(left / step); k * step < right; ++k) xs.push_back(k * step);
    for (const LinePoint& p : run) {
        for (const double side : {p.x - r, p.x + r}) {
            xs.push_back(side - nudge);
            xs.push_back(side + nudge);
        }
    }
    xs.push_back(left);
    xs.push_back(right);
    std::sort(xs.begin(), xs.end());
    // True for the positions to drop, those beyond the stroke's ends, such as the nudged sample
    // left of the first cap.
    const auto inside = [&](double x) { return x < left || x > right; };
    xs.erase(std::remove_if(xs.begin(), xs.end(), inside), xs.end());
    // Merges near-duplicates, for example from points that share an x. The two samples around a
    // disc's end are two nudges apart, so they are not merged with each other.
    xs.erase(std::unique(xs.begin(), xs.end(), [&](double a, double b) { return b - a < nudge / 2; }), xs.end());
    return xs;
}

}  // namespace

bool isLeftToRight(const LineRun& run) {
    // Equal x values pass, so vertical jumps are allowed; an empty run or a single point passes
    // too.
    return std::is_sorted(run.begin(), run.end(), [](const LinePoint& a, const LinePoint& b) { return a.x < b.x; });
}

StrokeBand strokeBand(const LineRun& run, double radius, double step) {
    StrokeBand band;
    // The negated comparisons also reject a NaN radius or step.
    if (run.size() < 2 || !(radius > 0) || !(step > 0)) return band;
    const std::vector<double> xs = samplePositions(run, radius, step);
    band.xs.reserve(xs.size());
    band.tops.reserve(xs.size());
    band.bottoms.reserve(xs.size());
    std::vector<SegmentEdges> edges(run.size() - 1);
    for (std::size_t i = 0; i + 1 < run.size(); ++i) edges[i] = edgesOf(run[i], run[i + 1], radius);
    // Segments are in x order: those that can reach x form a sliding window.
    std::size_t first = 0;
    // A segment is left behind once its end point's disc lies wholly left of x. As xs increases,
    // it can't be needed again, so first never moves back. The inner loop stops at the first point
    // whose disc begins right of x.
    for (const double x : xs) {
        while (first + 1 < run.size() && run[first + 1].x + radius < x) ++first;
        Extent extent;
        for (std::size_t i = first; i < run.size() && run[i].x - radius <= x; ++i) {
            addDisc(extent, run[i], radius, x);
            if (i + 1 < run.size()) addEdges(extent, run[i], run[i + 1], edges[i], x);
        }
        if (!(extent.top <= extent.bottom)) continue;
        band.xs.push_back(x);
        band.tops.push_back(extent.top);
        band.bottoms.push_back(extent.bottom);
    }
    return band;
}

std::vector<juce::Path> bandPieces(const StrokeBand& band, double pieceWidth, double devicePixelsPerUnit) {
    std::vector<juce::Path> pieces;
    const std::size_t n = band.xs.size();
    if (n < 2) return pieces;
    const auto point = [&](std::size_t i, const std::vector<double>& ys) {
        return juce::Point<float>(static_cast<float>(band.xs[i]), static_cast<float>(ys[i]));
    };
    // The tolerance absorbs rounding in k * step, so that a sample meant for a pixel edge is
    // recognised.
    const auto onPixelEdge = [&](std::size_t i) {
        const double device = band.xs[i] * devicePixelsPerUnit;
        return std::abs(device - std::round(device)) < 1e-6;
    };
    std::size_t begin = 0;
    while (begin + 1 < n) {
        // A piece grows until it is wide enough and ends on a pixel edge, or until the samples run
        // out. If no sample falls on an edge, the band stays in one piece.
        std::size_t end = begin + 1;
        while (end + 1 < n && (band.xs[end] - band.xs[begin] < pieceWidth || !onPixelEdge(end))) ++end;
        juce::Path& path = pieces.emplace_back();
        // Each sample adds a top and a bottom vertex, and a path stores three values per vertex.
        path.preallocateSpace(static_cast<int>((end - begin + 1) * 6 + 4));
        path.startNewSubPath(point(begin, band.tops));
        for (std::size_t i = begin + 1; i <= end; ++i) path.lineTo(point(i, band.tops));
        // Testing before decrementing visits end down to begin inclusive, without the unsigned
        // index wrapping when begin is 0.
        for (std::size_t i = end + 1; i-- > begin;) path.lineTo(point(i, band.bottoms));
        path.closeSubPath();
        // The next piece starts at the sample where this one ended, so neighbours share that edge.
        begin = end;
    }
    return pieces;
}

}  // namespace lumicel::render
