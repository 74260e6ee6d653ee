/*
 * Finds which charts overlap which printed pages. chartPageOrigin and chartFrameOnPage form the
 * exact test, used both here and when charts are placed for printing. The index constructor groups
 * the pages by column band and row band, merges each band's pages into one extent per axis, and
 * bisects those extents to get the few bands near a chart. Only the pages in those bands get the
 * exact test, and chartsOn later just looks the result up.
 */
#include "render/chart/chart_print_layer_pages.h"

#include <algorithm>

#include "render/chart/chart_print_layer.h"

namespace lumicel::render {
namespace {

// Band extents are widened by this much so that rounding in the exact test
// never drops a chart the test would accept.
constexpr double kBandSlack = 1;

// One axis' bands, by start. `reach` is the furthest end of a band and all
// before it, so that the bands a span may reach are found by bisection
// whatever the order of the band ids.
struct Bands {
    // The four vectors run in parallel: one position describes the same band in each.
    std::vector<std::size_t> ids;
    std::vector<double> starts;
    std::vector<double> ends;
    std::vector<double> reach;

    // The bands whose extent may overlap [from, to), by start.
    template <typename Visit>
    void overlapping(double from, double to, Visit visit) const {
        // `reach` never decreases, which the bisection needs. For bands 0 to 100, 100 to 200 and
        // 200 to 300 and a span of 150 to 250, the first reach above 149 is 200, so the walk
        // starts at the second band and also visits the third.
        const auto at = std::upper_bound(reach.begin(), reach.end(), from - kBandSlack) - reach.begin();
        // Starts are sorted, so the walk can stop at the first band beyond the span. The end is
        // still checked, because the reach may come from an earlier, longer band.
        for (auto i = static_cast<std::size_t>(at); i < ids.size() && starts[i] < to + kBandSlack; ++i)
            if (ends[i] > from - kBandSlack) visit(ids[i]);
    }
};

// From each band id's extent over all pages of the band, as (start, end).
Bands bandsOf(const std::map<std::size_t, std::pair<double, double>>& extents) {
    // The extent comes first in the pair so that sorting orders by start, then end, then id.
    std::vector<std::pair<std::pair<double, double>, std::size_t>> byStart;
    byStart.reserve(extents.size());
    for (const auto& [id, extent] : extents) byStart.push_back({extent, id});
    std::sort(byStart.begin(), byStart.end());
    Bands bands;
    for (const auto& [extent, id] : byStart) {
        bands.ids.push_back(id);
        bands.starts.push_back(extent.first);
        bands.ends.push_back(extent.second);
        bands.reach.push_back(bands.reach.empty() ? extent.second : std::max(bands.reach.back(), extent.second));
    }
    return bands;
}

// try_emplace leaves an existing extent alone, and it is then stretched: 0 to 400 followed by 0 to
// 450 gives 0 to 450.
void widen(std::map<std::size_t, std::pair<double, double>>& extents, std::size_t id, double from, double to) {
    const auto [it, added] = extents.try_emplace(id, from, to);
    if (added) return;
    it->second.first = std::min(it->second.first, from);
    it->second.second = std::max(it->second.second, to);
}

// Compares the page fields that the origin and the body area are computed from, so two pages equal
// here get the same charts. Sizes are compared exactly.
bool samePlace(const layout::PrintPage& a, const layout::PrintPage& b) {
    return a.firstRow == b.firstRow && a.firstColumn == b.firstColumn && a.widthPx == b.widthPx &&
           a.titleHeightPx == b.titleHeightPx && a.bodyHeightPx == b.bodyHeightPx && a.leadingRows == b.leadingRows;
}

}  // namespace

std::optional<juce::Point<double>> chartPageOrigin(const layout::PrintPage& page, const std::vector<double>& columnStarts,
                                                   const std::vector<double>& rowStarts) {
    // Written as a negated comparison so that NaN sizes are turned away as well.
    if (!(page.widthPx > 0) || !(page.bodyHeightPx > 0)) return std::nullopt;
    if (page.firstColumn >= columnStarts.size() || page.firstRow >= rowStarts.size()) return std::nullopt;
    return juce::Point<double>{columnStarts[page.firstColumn], rowStarts[page.firstRow]};
}

std::optional<juce::Rectangle<double>> chartFrameOnPage(const juce::Rectangle<double>& chart,
                                                        const layout::PrintPage& page, juce::Point<double> origin) {
    const juce::Rectangle<float> body = PrintedCharts::bodyArea(page);
    const double top = body.getY();
    // Moves from range to page coordinates: a chart at y 1200 on a page whose rows start at 1000
    // below 20 px of titles lands at 220.
    const juce::Rectangle<double> frame = chart.translated(-origin.x, top - origin.y);
    // The comparisons are strict, so a chart that only touches a page edge is not on that page,
    // nor is one without width or height.
    const bool overlaps = frame.getRight() > 0 && frame.getBottom() > top && frame.getX() < page.widthPx &&
                          frame.getY() < body.getBottom() && frame.getWidth() > 0 && frame.getHeight() > 0;
    if (!overlaps) return std::nullopt;
    return frame;
}

ChartPageIndex::ChartPageIndex(const std::vector<juce::Rectangle<double>>& frames,
                               const std::vector<layout::PrintPage>& pages, const std::vector<double>& columnStarts,
                               const std::vector<double>& rowStarts) {
    std::map<std::size_t, std::pair<double, double>> columnExtents;
    std::map<std::size_t, std::pair<double, double>> rowExtents;
    for (const layout::PrintPage& page : pages) {
        const std::optional<juce::Point<double>> origin = chartPageOrigin(page, columnStarts, rowStarts);
        // Skipped pages are never listed, which is why the origin can be dereferenced unchecked in
        // the loop below.
        if (!origin) continue;
        const juce::Rectangle<float> body = PrintedCharts::bodyArea(page);
        widen(columnExtents, page.columnBand, origin->x, origin->x + page.widthPx);
        // The body height includes the titles on a page with leading rows, matching the exact
        // test.
        widen(rowExtents, page.rowBand, origin->y, origin->y + body.getHeight());
        // The page is copied, so the caller's list may be a temporary.
        byBands[{page.columnBand, page.rowBand}].push_back({page, {}});
    }
    const Bands columns = bandsOf(columnExtents);
    const Bands rows = bandsOf(rowExtents);
    // Going through the charts in the outer loop keeps each page's list in frame order without
    // sorting.
    for (std::size_t chart = 0; chart < frames.size(); ++chart) {
        const juce::Rectangle<double>& frame = frames[chart];
        columns.overlapping(frame.getX(), frame.getRight(), [&](std::size_t column) {
            rows.overlapping(frame.getY(), frame.getBottom(), [&](std::size_t row) {
                const auto listed = byBands.find({column, row});
                // Two bands can both be near a chart without any page where they cross.
                if (listed == byBands.end()) return;
                for (Listed& entry : listed->second) {
                    const std::optional<juce::Point<double>> origin =
                        chartPageOrigin(entry.page, columnStarts, rowStarts);
                    if (chartFrameOnPage(frame, entry.page, *origin)) entry.charts.push_back(chart);
                }
            });
        });
    }
}

// A listed page without charts gives an empty list, not null. The pointer is valid only as long as
// the index.
const std::vector<std::size_t>* ChartPageIndex::chartsOn(const layout::PrintPage& page) const {
    const auto it = byBands.find({page.columnBand, page.rowBand});
    if (it == byBands.end()) return nullptr;
    for (const Listed& entry : it->second)
        if (samePlace(entry.page, page)) return &entry.charts;
    return nullptr;
}

}  // namespace lumicel::render
