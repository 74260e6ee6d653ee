#pragma once

// Printing one sheet: the pages of its print model drawn onto PDF pages or
// raster images, with everything that lands on a page.

#include "edit/cf_cache.h"
#include "edit/cf_evaluate.h"
#include "formula/engine.h"
#include "layout/print_model.h"
#include "layout/print_pages.h"
#include "model/merged_range_index.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_print_layer.h"
#include "render/drawing_surface.h"
#include "render/font/font_cache.h"
#include "render/print/print_border_edges.h"
#include "render/pdf/pdf_document.h"
#include "render/text/text_layout.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumicel::render {

struct PrintRenderOptions {
    bool headings = false;
    bool charts = true;
    bool conditionalFormats = true;
    // The day "&D" prints in headers and footers.
    double dateSerial = 0;
};

// Draws the pages of one sheet's print model: paper, cells at the model's
// scale inside the margins, headings, charts, header and footer.
class PrintRenderer {
public:
    using Surface = DrawingSurface;

    // The model, sheet, workbook and engine must outlive the renderer.
    PrintRenderer(FontCache& fonts, const layout::PrintModel& model, const model::Sheet& sheet,
                  const model::Workbook* workbook, const formula::Engine* engine, PrintRenderOptions options);
    ~PrintRenderer();
    PrintRenderer(const PrintRenderer&) = delete;
    PrintRenderer& operator=(const PrintRenderer&) = delete;

    const std::vector<layout::PrintPage>& pageList() const { return pages; }
    juce::Rectangle<float> pageSizePx() const;
    std::pair<double, double> marginOffsetPx() const;

    // Only for an index inside the page list.
    void renderPage(Surface& surface, int index);
    // One PDF page per print page; a model without pages still gives one blank page.
    void renderToPdf(PdfDocument& document);
    void renderPageToGraphics(juce::Graphics& graphics, int index);
    // Null outside the page list or past the PNG size limits.
    juce::Image renderPageImage(int index, double scale);
    // Empty when there is no image.
    std::vector<std::uint8_t> renderPagePng(int index, double scale);
    std::vector<std::uint8_t> renderPdfBytes(const PdfDocumentInfo& info);
    std::optional<std::string> writePdf(const std::filesystem::path& path, const PdfDocumentInfo& info);

    std::string headerText(int index) const;
    std::string footerText(int index) const;
    // Charts of every renderer printing into one document draw on one budget.
    void shareChartBudget(ChartBudget& budget) { charts.shareBudget(budget); }

private:
    void drawHeadings(Surface& surface, const layout::PrintPage& page);
    void drawPageCells(Surface& surface, const layout::PrintPage& page);
    void drawCharts(Surface& surface, const layout::PrintPage& page);
    void drawHeaderFooter(Surface& surface, int index);
    void drawBorderSide(Surface& surface, const layout::BorderSide& side, float x1, float y1, float x2, float y2,
                        float nx, float ny);
    std::optional<edit::CfResult> conditionalFormat(const layout::PrintCell& cell);
    // The merged range anchored at the cell, if any.
    std::optional<model::CellRange> mergedArea(const layout::PrintCell& cell) const;

    FontCache* fonts;
    const layout::PrintModel* model;
    const model::Sheet* sheet;
    const model::Workbook* workbook;
    const formula::Engine* engine;
    PrintRenderOptions options;
    std::vector<layout::PrintPage> pages;
    TextRenderer textRenderer;
    ChartPainter chartPainter;
    PrintedCharts charts;
    std::unique_ptr<edit::CfCache> cfCache;
    model::MergedRangeIndex mergedIndex;
    CellBorderSides cellSides;
};

}  // namespace lumicel::render
