#pragma once

// The charts of one printed sheet: each placed on every page whose body
// rows it overlaps, its data read and its image drawn once per renderer,
// within the document's chart budget.

#include <cstdint>
#include <vector>

#include "render/juce_graphics_lean.h"

#include "core/json.h"
#include "formula/engine.h"
#include "layout/print_model.h"
#include "layout/print_pages.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_print_layer_pages.h"
#include "render/chart/chart_raster.h"

namespace lumicel::render {

// Rasters kept for the next pages a chart shows on; past it a chart is drawn again.
inline constexpr std::int64_t kChartRasterCacheBytes = 64 * 1024 * 1024;
inline constexpr std::uint32_t kChartFrameLine = 0xffd9d9d9;

// A chart's rectangle on the page; without an image it is drawn as its frame only.
struct PlacedChart {
    juce::Image image;
    juce::Rectangle<float> frame;
};

class PrintedCharts {
public:
    // Everything is kept by reference and must outlive this object.
    PrintedCharts(const ChartPainter& painter, const model::Workbook* workbook, const formula::Engine* engine,
                  const model::Sheet& sheet, const layout::PrintModel& model)
        : painter(painter), workbook(workbook), engine(engine), sheet(sheet), model(model) {}

    // Draw on a budget shared by the renderers of one document instead of this one's own.
    void shareBudget(ChartBudget& shared) { budget = &shared; }
    // The charts overlapping the page's body rows, in the workbook's order.
    // Images are drawn at `rasterScale` image pixels per px when they fit.
    std::vector<PlacedChart> onPage(const layout::PrintPage& page, double rasterScale);

    // Where charts may show on the page: below the title rows.
    static juce::Rectangle<float> bodyArea(const layout::PrintPage& page);

private:
    struct Entry {
        const core::Json* chart = nullptr;
        juce::Rectangle<double> frame;  // from the printed range's top left corner
        bool decided = false;
        bool frameOnly = false;
        double scale = 1;
        juce::Image cached;
    };

    void prepare();
    void decide(Entry& entry, double rasterScale);
    juce::Image imageOf(Entry& entry, bool showsElsewhere);
    void place(Entry& entry, const layout::PrintPage& page, juce::Point<double> origin, double rasterScale,
               std::vector<PlacedChart>& placed);

    const ChartPainter& painter;
    const model::Workbook* workbook;
    const formula::Engine* engine;
    const model::Sheet& sheet;
    const layout::PrintModel& model;
    ChartBudget ownBudget;
    ChartBudget* budget = &ownBudget;
    bool prepared = false;
    std::vector<Entry> entries;
    std::vector<double> columnStarts;  // px from the range's left edge, per model column
    std::vector<double> rowStarts;     // sheet px from the range's top edge, per body row and after the last
    ChartPageIndex pageIndex;  // for the model's own page list
    std::int64_t cachedBytes = 0;
};

}  // namespace lumicel::render
