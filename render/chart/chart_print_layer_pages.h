#pragma once

// Which charts of a sheet touch each printed page, found once for the page
// list so that a page visits only the charts near it instead of all of them.

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "render/juce_graphics_lean.h"

#include "layout/print_pages.h"

namespace lumicel::render {

// Where the page's first column and first row start, in the coordinates of the
// chart frames; none when the page shows no charts at all.
std::optional<juce::Point<double>> chartPageOrigin(const layout::PrintPage& page, const std::vector<double>& columnStarts,
                                                   const std::vector<double>& rowStarts);

// The frame as placed on the page when it overlaps the page's body.
std::optional<juce::Rectangle<double>> chartFrameOnPage(const juce::Rectangle<double>& frame,
                                                        const layout::PrintPage& page, juce::Point<double> origin);

class ChartPageIndex {
public:
    ChartPageIndex() = default;
    // Starts as the frames' coordinates: a column's left edge and a row's top edge.
    ChartPageIndex(const std::vector<juce::Rectangle<double>>& frames, const std::vector<layout::PrintPage>& pages,
                   const std::vector<double>& columnStarts, const std::vector<double>& rowStarts);

    // The charts overlapping one of the listed pages, in frame order; null
    // for a page not in the list.
    const std::vector<std::size_t>* chartsOn(const layout::PrintPage& page) const;

private:
    struct Listed {
        layout::PrintPage page;
        std::vector<std::size_t> charts;
    };
    std::map<std::pair<std::size_t, std::size_t>, std::vector<Listed>> byBands;  // column band, row band
};

}  // namespace lumicel::render
