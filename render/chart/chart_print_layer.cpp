/*
 * Places one sheet's charts on its printed pages and supplies an image for each, or only a frame
 * when the budget runs out. The first call to onPage runs prepare, which collects the chart frames
 * and the column and row starts, measured from the printed range's corner, and builds the page
 * index from them. Each candidate chart then goes through place, which tests the overlap, has
 * decide settle its scale once and takes its raster from imageOf. Charts are charged to the budget
 * when first placed, so the order in which pages are asked for settles which charts get images.
 */
#include "render/chart/chart_print_layer.h"

#include "layout/sheet_axes.h"
#include "render/chart/chart_frames.h"
#include "render/chart/chart_series.h"
#include "render/chart/chart_drawing.h"
#include "render/juce_named_colours.h"

namespace lumicel::render {
namespace {

// Returns one entry more than there are sizes, the last being the total: widths 64, 64 and 70 give
// 0, 64, 128 and 198.
template <typename Sizes, typename SizeOf>
std::vector<double> runningStarts(const Sizes& sizes, SizeOf sizeOf) {
    std::vector<double> starts;
    starts.reserve(sizes.size() + 1);
    double at = 0;
    for (const auto& item : sizes) {
        starts.push_back(at);
        at += sizeOf(item);
    }
    starts.push_back(at);
    return starts;
}

// Counts four bytes per pixel, and widens to 64 bits before multiplying so that a large image
// cannot overflow int.
std::int64_t imageBytes(const juce::Image& image) {
    return std::int64_t{image.getWidth()} * image.getHeight() * 4;
}

}  // namespace

juce::Rectangle<float> PrintedCharts::bodyArea(const layout::PrintPage& page) {
    // Where title rows fall among the page's rows, the page is the sheet in order, titles included.
    if (page.leadingRows > 0)
        return {0, 0, static_cast<float>(page.widthPx), static_cast<float>(page.titleHeightPx + page.bodyHeightPx)};
    // With 40 px of titles and 600 px of body this is y 40 to 640; the branch above would give 0
    // to 640.
    return {0, static_cast<float>(page.titleHeightPx), static_cast<float>(page.widthPx),
            static_cast<float>(page.bodyHeightPx)};
}

// Offsets come from the size loader, as the grid places charts: hidden rows
// and columns before the printed range take no room.
void PrintedCharts::prepare() {
    // Set before the early returns, so that a sheet without charts is not searched again for every
    // page.
    prepared = true;
    if (!workbook || !model.range) return;
    const std::vector<const core::Json*> charts = sheetCharts(*workbook, sheet);
    if (charts.empty()) return;
    layout::SheetAxes axes = layout::loadSheetAxes(sheet);
    const double colBase = axes.columns.start(model.range->col1);
    const double rowBase = axes.rows.start(model.range->row1);
    for (const core::Json* chart : charts) {
        Entry& entry = entries.emplace_back();
        // Only the pointer is kept, so the chart's JSON must stay where it is while this object is
        // in use.
        entry.chart = chart;
        entry.frame = chartSheetFrame(*chart).translated(-colBase, -rowBase);
    }
    columnStarts = runningStarts(model.columnWidths, [](double width) { return width; });
    // Sheet positions, so that title rows inside the range keep their room below them.
    rowStarts.reserve(model.bodyRows.size() + 1);
    for (const layout::PrintRow& row : model.bodyRows) rowStarts.push_back(axes.rows.start(row.row) - rowBase);
    // The end of the last body row closes the list, which therefore has one entry more than there
    // are body rows.
    rowStarts.push_back(model.bodyRows.empty() ? 0 : axes.rows.end(model.bodyRows.back().row) - rowBase);
    // Copied in entry order: the numbers the page index hands back are used as positions in
    // `entries`.
    std::vector<juce::Rectangle<double>> frames;
    frames.reserve(entries.size());
    for (const Entry& entry : entries) frames.push_back(entry.frame);
    pageIndex = ChartPageIndex(frames, layout::buildPageList(model), columnStarts, rowStarts);
}

// Runs once per entry, and its outcome holds for all later pages. Cells are charged before pixels
// and are not given back when the pixels then do not fit.
void PrintedCharts::decide(Entry& entry, double rasterScale) {
    entry.decided = true;
    const ChartSource source = chartSourceOf(*entry.chart);
    const std::int64_t cells = chartRangeCellCount(*workbook, source.range, source.options);
    // A chart refused here costs nothing, so a smaller one after it may still fit.
    if (cells > budget->cells) {
        entry.frameOnly = true;
        return;
    }
    budget->cells -= cells;
    const double width = entry.frame.getWidth();
    const double height = entry.frame.getHeight();
    // With 360100 pixels left and a scale of 3, a 240 by 150 chart takes 324000. A second one no
    // longer fits at 3 and falls back to scale 1 for 36000, which leaves 100.
    for (const double wanted : {rasterScale, 1.0}) {
        const double scale = boundedRasterScale(width, height, wanted);
        const juce::Point<int> size = chartImageSize(width, height, scale);
        const std::int64_t pixels = std::int64_t{size.x} * size.y;
        if (pixels <= budget->pixels) {
            budget->pixels -= pixels;
            entry.scale = scale;
            return;
        }
    }
    entry.frameOnly = true;
}

// Needs the scale set by decide, so place calls it only after that and never for a frame-only
// entry.
juce::Image PrintedCharts::imageOf(Entry& entry, bool showsElsewhere) {
    if (entry.cached.isValid()) return entry.cached;
    const juce::Point<int> size = chartImageSize(entry.frame.getWidth(), entry.frame.getHeight(), entry.scale);
    juce::Image image(juce::Image::ARGB, size.x, size.y, true);
    {
        // The inner scope ends the drawing context before the image is stored or returned.
        juce::Graphics graphics(image);
        graphics.addTransform(juce::AffineTransform::scale(static_cast<float>(entry.scale)));
        graphics.fillAll(juce::Colours::white);
        painter.drawChart(graphics, *workbook, engine, *entry.chart, false);
    }
    // Kept only for the other pages a chart crosses onto: ten thousand charts
    // each within one page would otherwise all stay in memory. Past the cache's
    // bound an image is drawn again for each page it shows on.
    if (showsElsewhere && cachedBytes + imageBytes(image) <= kChartRasterCacheBytes) {
        cachedBytes += imageBytes(image);
        // juce::Image shares its pixels between copies, so the cached and the returned image are
        // counted once.
        entry.cached = image;
    }
    return image;
}

void PrintedCharts::place(Entry& entry, const layout::PrintPage& page, juce::Point<double> origin, double rasterScale,
                          std::vector<PlacedChart>& placed) {
    const std::optional<juce::Rectangle<double>> frame = chartFrameOnPage(entry.frame, page, origin);
    if (!frame) return;
    // Comes after the overlap test, so that a chart showing on no requested page uses up no
    // budget.
    if (!entry.decided) decide(entry, rasterScale);
    const double top = bodyArea(page).getY();
    // A chart wholly inside this page's body is not expected on another page, so imageOf need not
    // keep its raster.
    const bool withinPage = frame->getX() >= 0 && frame->getY() >= top && frame->getRight() <= page.widthPx &&
                            frame->getBottom() <= top + page.bodyHeightPx;
    placed.push_back({entry.frameOnly ? juce::Image() : imageOf(entry, !withinPage), frame->toFloat()});
}

std::vector<PlacedChart> PrintedCharts::onPage(const layout::PrintPage& page, double rasterScale) {
    if (!prepared) prepare();
    std::vector<PlacedChart> placed;
    if (entries.empty()) return placed;
    const std::optional<juce::Point<double>> origin = chartPageOrigin(page, columnStarts, rowStarts);
    if (!origin) return placed;
    if (const std::vector<std::size_t>* listed = pageIndex.chartsOn(page)) {
        for (const std::size_t index : *listed) place(entries[index], page, *origin, rasterScale, placed);
        return placed;
    }
    // A page the index does not know is tested against every chart: slower, but by the same
    // overlap test.
    for (Entry& entry : entries) place(entry, page, *origin, rasterScale, placed);
    return placed;
}

}  // namespace lumicel::render
