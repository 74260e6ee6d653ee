#pragma once

// Paints a sheet as a grid of cells through a GridViewport: white cells,
// gridlines, fills, conditional formats, borders, text, merged areas, frozen
// panes with their dividers, and optionally headers, comment marks, filter
// buttons and a selection. All geometry comes from the viewport.

#include "edit/cf_cache.h"
#include "edit/cf_evaluate.h"
#include "layout/grid_viewport.h"
#include "model/cell.h"
#include "model/workbook.h"
#include "render/font/font_cache.h"
#include "render/grid/grid_borders.h"
#include "render/grid/grid_cell_style.h"
#include "render/text/text_layout.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumicel::render {

struct GridSelection {
    std::int32_t activeRow = 1;
    std::int32_t activeColumn = 1;
    // In selection order; the last one is the current range.
    std::vector<model::CellRange> ranges;
};

// A horizontal band of a taller image, in view pixels from top to bottom.
struct ViewBand {
    double top = 0;
    double bottom = 0;
};

struct GridPaintOptions {
    bool headers = false;
    // When absent, the sheet's own gridlines flag decides.
    std::optional<bool> gridlines;
    std::optional<GridSelection> selection;
    bool fillHandle = false;
    bool conditionalFormats = false;
    bool commentMarks = false;
    bool filterButtons = false;
    bool showFormulas = false;
    // Receives every non-empty cell text handed to drawing, in order.
    std::vector<std::string>* paintedTexts = nullptr;
    // Set when an image is painted band by band, top to bottom, with one
    // painter: only the rows reaching the band are painted, and a text an
    // earlier band drew is drawn again as it was then. Texts are then drawn
    // in the order of one whole painting as long as no merged area has one.
    std::optional<ViewBand> band;
    // How far past the pane the lines of its edge cells may draw; all else
    // keeps within the pane.
    EdgeLines edgeLines;
};

struct GridPaintStats {
    std::int32_t panesPainted = 0;
    std::int32_t cellsVisited = 0;
    std::int32_t textsDrawn = 0;
    std::int32_t mergedAreasPainted = 0;
    std::int32_t commentMarksDrawn = 0;
    std::int32_t filterButtonsDrawn = 0;
    std::int32_t columnHeadersDrawn = 0;
    std::int32_t rowHeadersDrawn = 0;
};

// Fills a frame of thickness t inside r with the current colour.
void fillFrame(juce::Graphics& g, juce::Rectangle<float> r, float t);

class GridPainter {
public:
    struct TextCacheEntry {
        TextLayout layout;
        std::vector<juce::GlyphArrangement> glyphs;
        juce::Image image;
        std::int32_t imageX = 0;
        std::int32_t imageY = 0;
        bool imageTried = false;
        std::int32_t uses = 0;
    };

    // What drawing one text used: the entry and whether its pre-rendered image.
    struct TextDraw {
        std::shared_ptr<const TextCacheEntry> entry;
        bool image = false;
    };

    struct PaneContext {
        const model::Sheet* sheet = nullptr;
        const layout::GridViewport* viewport = nullptr;
        const layout::GridViewport::Pane* pane = nullptr;
        const GridPaintOptions* options = nullptr;
        double zoom = 1;
        double scrollX = 0;
        double scrollY = 0;
        juce::Rectangle<float> rect;
        std::vector<model::CellRange> mergedRanges;
        std::vector<int> visibleRows;
        std::vector<int> visibleColumns;

        // Whole view pixels of a column's and a row's edges in this pane.
        float left(int column) const;
        float right(int column) const;
        float top(int row) const;
        float bottom(int row) const;
        juce::Rectangle<float> cellRect(int row, int column) const;
        juce::Rectangle<float> rangeRect(int r1, int c1, int r2, int c2) const;
        juce::Rectangle<float> rangeRect(const model::CellRange& range) const;
        // The first of the pane's merged ranges holding the cell.
        std::optional<model::CellRange> mergedRangeAt(int row, int column) const;

        // The same ranges, indexed so that a position's lookup does not walk them.
        model::MergedRangeIndex mergedIndex;
    };

    static constexpr std::size_t kMaxTextEntries = 8000;
    static constexpr int kMaxTextImagePixels = 65536;
    // Past this many bytes of pre-rendered text, new entries draw as vectors.
    static constexpr std::size_t kMaxTextImageBytes = 64u << 20;
    // How far past its row, in view pixels, anything painted for a row may
    // reach: the widest border and the row header's number.
    static double bandReach(double zoom) { return 24 * zoom + 4; }

    explicit GridPainter(FontCache& fonts);
    ~GridPainter();
    GridPainter(const GridPainter&) = delete;
    GridPainter& operator=(const GridPainter&) = delete;

    GridPaintStats paint(juce::Graphics& g, const model::Sheet& sheet, const layout::GridViewport& viewport,
                         const GridPaintOptions& options);
    void paintPane(juce::Graphics& g, const model::Sheet& sheet, const layout::GridViewport& viewport,
                   const layout::GridViewport::Pane& pane, const GridPaintOptions& options, GridPaintStats& stats);
    void paintCells(juce::Graphics& g, PaneContext& context, GridPaintStats& stats);
    // The borders of the pane's cells, each shared edge once with its stronger side.
    void paintBorders(juce::Graphics& g, const PaneContext& context);

    void paintHeaders(juce::Graphics& g, const layout::GridViewport& viewport,
                      const std::vector<layout::GridViewport::Pane>& panes, const GridSelection* selection,
                      GridPaintStats& stats);
    void paintSelection(juce::Graphics& g, const PaneContext& context, const GridSelection& selection);
    void paintActiveCell(juce::Graphics& g, const PaneContext& context, const GridSelection& selection,
                         bool fillHandle);
    void paintCommentMarks(juce::Graphics& g, const PaneContext& context, GridPaintStats& stats);
    void paintFilterButtons(juce::Graphics& g, const PaneContext& context, GridPaintStats& stats);

    TextDraw drawCellText(const TextRequest& request, juce::Graphics& g);
    void clearCfCache();

    FontCache* fonts;
    TextRenderer textRenderer;
    // Needed to evaluate conditional formats; set before painting with them.
    const model::Workbook* workbook = nullptr;
    std::function<CellText(const model::Cell&, const core::Json& style, int row, int column)> displayText;
    std::unique_ptr<edit::CfCache> cfCache;
    std::unordered_map<std::string, std::shared_ptr<TextCacheEntry>> textCache;
    const model::Sheet* lastSheet = nullptr;

private:
    struct CellItem;
    void paintCellText(juce::Graphics& g, const PaneContext& context, const CellItem& item, GridPaintStats& stats);
    void makeTextImage(TextCacheEntry& entry);
    static void drawTextAt(const TextDraw& draw, float x, float y, juce::Graphics& g);
    static void narrowToBand(layout::GridViewport::Pane& pane, const layout::GridViewport& viewport, const ViewBand& band);

    std::size_t textImageBytes = 0;
    void startBandedImage();

    // Texts of the last band whose rows reach the next one, and of this band.
    std::map<model::CellKey, TextDraw> earlierBandTexts;
    std::map<model::CellKey, TextDraw> bandTexts;
    double lastBandBottom = -1;
    // The borders of the styles, read once for all the bands of an image.
    std::unordered_map<const core::Json*, CellBorders> bandStyleBorders;
    std::optional<bool> bandStylesHaveBorders;
};

}  // namespace lumicel::render
