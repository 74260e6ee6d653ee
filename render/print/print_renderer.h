#pragma once

// Printing one sheet: the pages of its print model drawn onto PDF pages or
// raster images, with everything that lands on a page.

#include "layout/print_pages.h"
#include "render/drawing_surface.h"
#include "render/pdf/pdf_document.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumicel::formula {
class Engine;
}
namespace lumicel::layout {
struct PrintModel;
}
namespace lumicel::model {
class Sheet;
class Workbook;
}

namespace lumicel::render {

class FontCache;
struct ChartBudget;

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

    const std::vector<layout::PrintPage>& pageList() const;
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
    void shareChartBudget(ChartBudget& budget);

private:
    // The print model's pages and what drawing them keeps: fonts, caches,
    // charts and the merged areas.
    class State;
    std::unique_ptr<State> state;
};

}  // namespace lumicel::render
