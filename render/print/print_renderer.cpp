/*
 * Draws the pages of one sheet's print model onto a surface, which may be a PDF page or a raster
 * image. PrintRenderer forwards to a State that computes the page list once and keeps the fonts,
 * merged areas, border sides and conditional format cache that the pages share. The PDF, graphics,
 * image and PNG routes go through renderPage, which paints the paper, switches to scaled
 * coordinates starting at the margins for headings, cells and charts, then goes back to paper
 * coordinates for header and footer. Cells are painted in passes over the whole page, so the order
 * of the loops decides what covers what.
 */
#include "render/print/print_renderer.h"

#include "edit/cf_cache.h"
#include "edit/cf_evaluate.h"
#include "formula/engine.h"
#include "model/merged_range_index.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_print_layer.h"
#include "render/font/font_cache.h"
#include "render/text/text_layout.h"
#include "core/unicode.h"
#include "layout/header_footer.h"
#include "model/cell_address.h"
#include "model/model_dates.h"
#include "render/text/cell_text_style.h"
#include "render/grid/grid_decoration.h"
#include "render/grid/grid_icon_room.h"
#include "render/png/png_encode.h"
#include "render/print/print_border_edges.h"
#include "render/print/print_cell_text.h"
#include "render/text/text_measure.h"

#include <cmath>
#include <utility>

namespace lumicel::render {

namespace {

// 96 pixels to the inch: 96 / 25.4 = 3.7795, so paper 210 mm wide is about 793.7 px.
constexpr double kPxPerMm = 3.7795275590551185;
constexpr double kPxPerCm = 37.79527559055118;
// 4 mm between the paper's edge and the header's top or the footer's bottom.
constexpr float kHeaderFooterInsetPx = 15.118111f;
// In sheet pixels, before the page scale: at scale 0.5 the column heading is 9 px high on paper.
constexpr float kColumnHeadingHeight = 18;
constexpr float kRowHeadingWidth = 32;

const juce::Colour kPaper{0xffffffff};
const juce::Colour kGridline{0xffbfbfbf};
const juce::Colour kHeadingFill{0xfff2f2f2};
const juce::Colour kHeadingLine{0xffbfbfbf};
const juce::Colour kBlack{0xff000000};
const juce::Colour kHeaderFooterText{0xff444444};

juce::Rectangle<float> rectOf(double x, double y, double w, double h) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

bool hasBorder(const layout::PrintCellStyle& style) {
    return style.borderTop || style.borderBottom || style.borderLeft || style.borderRight;
}

const layout::PrintCellStyle& styleOf(const layout::PrintCell& cell) {
    static const layout::PrintCellStyle plain;
    return cell.style ? *cell.style : plain;
}

// The static fallback keeps the returned reference valid for cells without style JSON.
const core::Json& styleJsonOf(const layout::PrintCell& cell) {
    static const core::Json plain;
    return cell.styleJson ? *cell.styleJson : plain;
}

// What the fill pass works out for a visible cell and the border and text passes reuse. The cell
// pointer refers to an element of the placed list in drawPageCells, so that list must neither
// change nor go away before the last pass.
struct PendingCell {
    const layout::PlacedCell* cell;
    juce::Rectangle<float> rect;
    juce::Rectangle<float> clip;
    std::optional<edit::CfResult> cf;
    // Painted with the text, which may need the icon's room.
    std::optional<CellIcon> icon;
};

}  // namespace

class PrintRenderer::State {
public:
    State(FontCache& fonts, const layout::PrintModel& model, const model::Sheet& sheet,
          const model::Workbook* workbook, const formula::Engine* engine, PrintRenderOptions options);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    juce::Rectangle<float> pageSizePx() const;
    std::pair<double, double> marginOffsetPx() const;
    void renderPage(Surface& surface, int index);
    std::string headerText(int index) const;
    std::string footerText(int index) const;

    void drawHeadings(Surface& surface, const layout::PrintPage& page);
    void drawPageCells(Surface& surface, const layout::PrintPage& page);
    void drawCharts(Surface& surface, const layout::PrintPage& page);
    void drawHeaderFooter(Surface& surface, int index);
    void drawBorderSide(Surface& surface, const layout::BorderSide& side, float x1, float y1, float x2, float y2,
                        float nx, float ny);
    std::optional<edit::CfResult> conditionalFormat(const layout::PrintCell& cell);
    // The merged range anchored at the cell, if any.
    std::optional<model::CellRange> mergedArea(const layout::PrintCell& cell) const;

    // The pointers down to engine are borrowed, never deleted here. The font cache has to outlive
    // the renderer as well.
    FontCache* fonts;
    const layout::PrintModel* model;
    const model::Sheet* sheet;
    const model::Workbook* workbook;
    const formula::Engine* engine;
    PrintRenderOptions options;
    // Computed once in the constructor; a model changed afterwards would still be drawn with the
    // old page list.
    std::vector<layout::PrintPage> pages;
    TextRenderer textRenderer;
    // Has to stay declared before charts, whose constructor receives it: members are initialised
    // in the order of declaration, whatever the initialiser list says.
    ChartPainter chartPainter;
    PrintedCharts charts;
    // Created in the constructor body and given up in the destructor; both conditional format
    // calls use this one cache for all pages.
    std::unique_ptr<edit::CfCache> cfCache;
    model::MergedRangeIndex mergedIndex;
    CellBorderSides cellSides;
};

PrintRenderer::State::State(FontCache& fonts, const layout::PrintModel& model, const model::Sheet& sheet,
                            const model::Workbook* workbook, const formula::Engine* engine, PrintRenderOptions options)
    : fonts(&fonts),
      model(&model),
      sheet(&sheet),
      workbook(workbook),
      engine(engine),
      options(options),
      pages(layout::buildPageList(model)),
      textRenderer(fonts),
      chartPainter(fonts),
      charts(chartPainter, workbook, engine, sheet, model),
      mergedIndex(sheet.mergedRanges()),
      cellSides(sheet) {
    edit::makeCfCache(cfCache);
}

PrintRenderer::State::~State() { edit::destroyCfCache(cfCache); }

PrintRenderer::PrintRenderer(FontCache& fonts, const layout::PrintModel& model, const model::Sheet& sheet,
                             const model::Workbook* workbook, const formula::Engine* engine,
                             PrintRenderOptions options)
    : state(std::make_unique<State>(fonts, model, sheet, workbook, engine, options)) {}

PrintRenderer::~PrintRenderer() = default;

// The reference points into the state, so it is good only while the renderer lives.
const std::vector<layout::PrintPage>& PrintRenderer::pageList() const { return state->pages; }

juce::Rectangle<float> PrintRenderer::pageSizePx() const { return state->pageSizePx(); }

std::pair<double, double> PrintRenderer::marginOffsetPx() const { return state->marginOffsetPx(); }

void PrintRenderer::renderPage(Surface& surface, int index) { state->renderPage(surface, index); }

std::string PrintRenderer::headerText(int index) const { return state->headerText(index); }

std::string PrintRenderer::footerText(int index) const { return state->footerText(index); }

void PrintRenderer::shareChartBudget(ChartBudget& budget) { state->charts.shareBudget(budget); }

juce::Rectangle<float> PrintRenderer::State::pageSizePx() const {
    return rectOf(0, 0, model->paperWidthMm * kPxPerMm, model->paperHeightMm * kPxPerMm);
}

// In paper pixels and not affected by the model's scale: a 2 cm left margin gives 75.6 at any
// scale.
std::pair<double, double> PrintRenderer::State::marginOffsetPx() const {
    return {model->marginLeftCm * kPxPerCm, model->marginTopCm * kPxPerCm};
}

void PrintRenderer::State::renderPage(Surface& surface, int index) {
    // at() throws std::out_of_range for a bad index. A negative one turns into a huge unsigned
    // value and throws too, so callers taking an index from outside check it first.
    const layout::PrintPage& page = pages.at(static_cast<std::size_t>(index));
    surface.fillRect(kPaper, pageSizePx());
    surface.saveState();
    // A scale of zero or less would collapse or mirror the page, so it counts as 1.
    const double s = model->scale > 0 ? model->scale : 1;
    const auto [left, top] = marginOffsetPx();
    // Scale first, then move, so the margins keep their size. At scale 0.5 with a left margin of
    // 76 px, sheet x = 100 lands at 50 + 76 = 126. The other order would shrink the margin as
    // well.
    surface.addTransform(juce::AffineTransform::scale(static_cast<float>(s))
                             .translated(static_cast<float>(left), static_cast<float>(top)));
    if (options.headings) drawHeadings(surface, page);
    drawPageCells(surface, page);
    if (options.charts) drawCharts(surface, page);
    // Header and footer are placed on the paper itself, so the sheet's scale and margins must be
    // undone before they are drawn.
    surface.restoreState();
    drawHeaderFooter(surface, index);
}

void PrintRenderer::renderToPdf(PdfDocument& document) {
    const juce::Rectangle<float> size = pageSizePx();
    if (state->pages.empty()) {
        document.beginPage(size.getWidth(), size.getHeight());
        return;
    }
    for (std::size_t i = 0; i < state->pages.size(); ++i) {
        // The surface lives for one turn of the loop, so it is destroyed before the next page
        // begins.
        PdfSurface surface(*document.beginPage(size.getWidth(), size.getHeight()));
        renderPage(surface, static_cast<int>(i));
    }
}

void PrintRenderer::renderPageToGraphics(juce::Graphics& graphics, int index) {
    // An index outside the list draws nothing, where renderPage would throw.
    if (index < 0 || static_cast<std::size_t>(index) >= state->pages.size()) return;
    GraphicsSurface surface(graphics);
    renderPage(surface, index);
}

juce::Image PrintRenderer::renderPageImage(int index, double scale) {
    if (index < 0 || static_cast<std::size_t>(index) >= state->pages.size()) return {};
    // NaN, infinity, zero and negative scales all fall back to 1.
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    const juce::Rectangle<float> size = pageSizePx();
    const double width = std::max(1.0, std::round(size.getWidth() * scale));
    const double height = std::max(1.0, std::round(size.getHeight() * scale));
    // Checked on doubles, before the conversion to int and before the pixels are allocated, so
    // that a huge scale ends in a null image. A 793.7 px page at scale 2 asks for 1587 px; the
    // lower bound of 1 keeps a tiny scale from giving an empty side.
    if (!withinImageLimits(width, height)) return {};
    juce::Image image(juce::Image::RGB, std::max(1, juce::roundToInt(size.getWidth() * scale)),
                      std::max(1, juce::roundToInt(size.getHeight() * scale)), true, juce::SoftwareImageType());
    juce::Graphics graphics(image);
    // The page is still drawn in its own pixels. This scale comes on top of the one renderPage
    // applies to the sheet.
    graphics.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    renderPageToGraphics(graphics, index);
    return image;
}

std::vector<std::uint8_t> PrintRenderer::renderPagePng(int index, double scale) {
    const juce::Image image = renderPageImage(index, scale);
    if (!image.isValid()) return {};
    juce::MemoryOutputStream stream(256);
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, stream)) return {};
    const auto* data = static_cast<const std::uint8_t*>(stream.getData());
    // Copies the bytes out, since the stream's buffer goes away on return.
    return {data, data + stream.getDataSize()};
}

std::vector<std::uint8_t> PrintRenderer::renderPdfBytes(const PdfDocumentInfo& info) {
    PdfDocument document(true);
    renderToPdf(document);
    return document.finish(info);
}

std::optional<std::string> PrintRenderer::writePdf(const std::filesystem::path& path, const PdfDocumentInfo& info) {
    PdfDocument document(true);
    renderToPdf(document);
    return document.writeToFile(path, info);
}

std::string PrintRenderer::State::headerText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return {};
    // Page numbers count from 1, so index 0 prints as page 1 of pages.size(). An index outside the
    // list gives an empty text, which drawHeaderFooter takes as nothing to draw.
    return layout::headerFooterText(model->pageSetup.header, {index + 1, static_cast<std::int32_t>(pages.size()),
                                                              sheet->name, options.dateSerial});
}

std::string PrintRenderer::State::footerText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return {};
    return layout::headerFooterText(model->pageSetup.footer, {index + 1, static_cast<std::int32_t>(pages.size()),
                                                              sheet->name, options.dateSerial});
}

// Draws above y = 0 and left of x = 0, where (0, 0) is the corner of the cells. The headings
// therefore take their room from the margins and move no cell.
void PrintRenderer::State::drawHeadings(Surface& surface, const layout::PrintPage& page) {
    const juce::Font font = fonts->getFont("Aptos", false, false, 9);
    // Distance from a box's centre down to the baseline that centres the text. With ascent 8 and
    // descent 2 it is 3, putting the text from 5 above the centre to 5 below.
    const float middle = (font.getAscent() - font.getDescent()) * 0.5f;
    const auto label = [&](const juce::String& text, float centreX, float baseline) {
        surface.drawText(text, font, kBlack, centreX - textWidth(font, text) * 0.5f, baseline);
    };

    float x = 0;
    // Keeps the loop inside the model's columns: first column 8 with a count of 5 stops at 10 when
    // there are only 10 columns.
    const std::size_t columnEnd = std::min(page.firstColumn + page.columnCount, model->columns.size());
    for (std::size_t i = page.firstColumn; i < columnEnd; ++i) {
        const auto w = static_cast<float>(model->columnWidths[i]);
        surface.fillRect(kHeadingFill, {x, -kColumnHeadingHeight, w, kColumnHeadingHeight});
        surface.drawLine(kHeadingLine, {}, x, 0, x + w, 0, 0.5f);
        surface.drawLine(kHeadingLine, {}, x + w, -kColumnHeadingHeight, x + w, 0, 0.5f);
        label(model::columnLetters(model->columns[i]), x + w * 0.5f, middle - kColumnHeadingHeight * 0.5f);
        x += w;
    }

    float y = 0;
    // Each call moves y down by the row's height, so the rows must come in the order they are
    // stacked on the page.
    const auto rowHeading = [&](const layout::PrintRow& row) {
        const auto h = static_cast<float>(row.heightPx);
        surface.fillRect(kHeadingFill, {-kRowHeadingWidth, y, kRowHeadingWidth, h});
        surface.drawLine(kHeadingLine, {}, -kRowHeadingWidth, y + h, 0, y + h, 0.5f);
        surface.drawLine(kHeadingLine, {}, 0, y, 0, y + h, 0.5f);
        label(juce::String(row.row), -kRowHeadingWidth * 0.5f, y + h * 0.5f + middle);
        y += h;
    };
    for (const layout::PrintRow* row : layout::pageRows(*model, page)) rowHeading(*row);
}

// With B2:C3 merged, B2 gets the range and C3 gets nothing. Comparing with the range's first row
// and column is what tells them apart.
std::optional<model::CellRange> PrintRenderer::State::mergedArea(const layout::PrintCell& cell) const {
    if (mergedIndex.empty()) return std::nullopt;
    std::optional<model::CellRange> range = mergedIndex.firstContaining(cell.row, cell.column);
    // A cell inside an area whose anchor is not printed prints as a cell of its own.
    if (range && (range->row1 != cell.row || range->col1 != cell.column)) return std::nullopt;
    return range;
}

// Gives nothing when the option is off, when there is no workbook or when no rule concerns the
// cell. The quick test runs first so that rules are evaluated only for cells that have some.
std::optional<edit::CfResult> PrintRenderer::State::conditionalFormat(const layout::PrintCell& cell) {
    if (!options.conditionalFormats || workbook == nullptr) return std::nullopt;
    if (!edit::hasConditionalFormat(*sheet, cell.row, cell.column, cfCache)) return std::nullopt;
    // Date rules follow the system clock, not the day printed in headers.
    return edit::evaluateConditionalFormats(*sheet, *workbook, cell.row, cell.column, cfCache, model::systemClock());
}

// Works in sheet pixels with (0, 0) at the page's first cell corner. One loop paints fills and
// gridlines, a second borders, a third icons and texts, and a last one the texts reaching in from
// beside the page. Merging the loops would let a later cell's fill cover its neighbour's border or
// spilled text.
void PrintRenderer::State::drawPageCells(Surface& surface, const layout::PrintPage& page) {
    const std::vector<layout::PlacedCell> placed = layout::pageCells(*model, page);
    const bool gridlines = model->pageSetup.gridlines;
    constexpr float third = 1.0f / 3.0f;

    // Every fill first, so that none covers a neighbour's border or text.
    std::vector<PendingCell> pending;
    pending.reserve(placed.size());
    for (const layout::PlacedCell& cell : placed) {
        // A cell with no visible part is left out of the later passes too. Written as a negated
        // test, it also drops NaN sizes.
        if (!(cell.clipWidth > 0 && cell.clipHeight > 0)) continue;
        std::optional<edit::CfResult> cf = conditionalFormat(*cell.cell);
        // Fills and data bars as the grid paints them, at the page's scale; the
        // icon waits for the text, which may need its room.
        CellDecoration decoration = makeCellDecoration(styleJsonOf(*cell.cell), cf ? &*cf : nullptr);
        // Takes the icon out of the decoration, so paintCellDecoration below does not paint it and
        // a cell with only an icon counts as empty there.
        std::optional<CellIcon> icon = std::exchange(decoration.icon, std::nullopt);

        const juce::Rectangle<float> rect = rectOf(cell.x, cell.y, cell.width, cell.height);
        const juce::Rectangle<float> clip = rectOf(cell.clipX, cell.clipY, cell.clipWidth, cell.clipHeight);
        if (!decoration.isEmpty() || gridlines) {
            surface.saveState();
            surface.clipToRectangle(clip);
            paintCellDecoration(surface, decoration, rect, 1);
            if (gridlines) {
                const float x = rect.getX(), y = rect.getY(), r = rect.getRight(), b = rect.getBottom();
                const float w = 2 * third;
                surface.drawLine(kGridline, {}, x, y + third, r, y + third, w);
                surface.drawLine(kGridline, {}, x, b - third, r, b - third, w);
                surface.drawLine(kGridline, {}, x + third, y, x + third, b, w);
                surface.drawLine(kGridline, {}, r - third, y, r - third, b, w);
            }
            surface.restoreState();
        }
        // The format result is moved only now, as the decoration was made from a pointer to it.
        pending.push_back({&cell, rect, clip, std::move(cf), std::move(icon)});
    }

    // Runs parallel to pending: boxes[i] describes pending[i], and edges.runs takes the same
    // index. Skipping or reordering entries in one list alone would give cells the borders of
    // others.
    std::vector<BorderBox> boxes;
    boxes.reserve(pending.size());
    for (const PendingCell& item : pending)
        boxes.push_back({item.rect, &styleOf(*item.cell->cell), item.cell->isTitle, item.cell->aboveTitles,
                         mergedArea(*item.cell->cell)});
    const PageBorderEdges edges(*model, page, boxes, cellSides);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const PendingCell& item = pending[i];
        // A merged area goes on even if its anchor has no border of its own, because the edges may
        // still hold runs for it.
        if (!hasBorder(*boxes[i].style) && !boxes[i].merged) continue;
        const float x = item.rect.getX(), y = item.rect.getY(), r = item.rect.getRight(), b = item.rect.getBottom();
        surface.saveState();
        surface.clipToRectangle(item.clip);
        // Each run covers a stretch of the side and may have its own line. The last two arguments
        // point into the cell, down from the top edge and up from the bottom, so the whole
        // thickness falls inside the clip set above.
        for (const SideRun& run : edges.runs(i, CellSide::Top))
            drawBorderSide(surface, *run.line, run.from, y, run.to, y, 0, 1);
        for (const SideRun& run : edges.runs(i, CellSide::Bottom))
            drawBorderSide(surface, *run.line, run.from, b, run.to, b, 0, -1);
        for (const SideRun& run : edges.runs(i, CellSide::Left))
            drawBorderSide(surface, *run.line, x, run.from, x, run.to, 1, 0);
        for (const SideRun& run : edges.runs(i, CellSide::Right))
            drawBorderSide(surface, *run.line, r, run.from, r, run.to, -1, 0);
        surface.restoreState();
    }

    // Texts last: one spilling into its neighbours is drawn over their borders.
    const PrintTextScope scope{model, sheet, &mergedIndex};
    // Used for the page's own cells and for texts from beside it. The clip goes from 0 to the
    // page's width, so on a page 600 px wide a text reaching 650 is cut at 600 and stays out of
    // the margin.
    const auto drawText = [&](const layout::PlacedCell& cell, const TextRequest& request) {
        TextLayout layout = textRenderer.layoutText(request);
        // Spilled text shows across the page's columns, within the cell's visible rows.
        layout.clip = layout.clip.getIntersection(rectOf(0, cell.clipY, page.widthPx, cell.clipHeight));
        surface.drawTextLayout(layout);
    };
    for (const PendingCell& item : pending) {
        const layout::PrintCell& cell = *item.cell->cell;
        // A cell with an icon but no text goes on, since makeRoomForIcon needs a request to decide
        // whether the icon is drawn.
        if (cell.text.empty() && !item.icon) continue;
        TextRequest request = printTextRequest(scope, cell, item.rect, item.cf);
        // Must run before drawText, as the text is laid out from the request after room was made.
        // The icon is clipped to its cell, while the text may go beyond it.
        if (item.icon && makeRoomForIcon(textRenderer, request, 1)) {
            surface.saveState();
            surface.clipToRectangle(item.clip);
            paintCellIcon(surface, *item.icon, item.rect, 1);
            surface.restoreState();
        }
        if (!cell.text.empty()) drawText(*item.cell, request);
    }
    // A text beside the page prints the part of it that spills onto the page.
    for (const layout::PlacedCell& beside : layout::pageNeighbourTexts(*model, page)) {
        // Only the height is tested: the cell itself lies beside the page, and it is its spill
        // that may be visible.
        if (!(beside.clipHeight > 0)) continue;
        const juce::Rectangle<float> rect = rectOf(beside.x, beside.y, beside.width, beside.height);
        // A first request without conditional formats finds out cheaply whether the text gets here
        // at all. A cell ending at x = -20 with 15 px of overflow reaches -5 and is skipped; with
        // 50 px it reaches 30 and is drawn. Only then are the rules evaluated and the request
        // built again with their result.
        const TextRequest plain = printTextRequest(scope, *beside.cell, rect, std::nullopt);
        const float from = rect.getX() - plain.overflowLeft, to = rect.getRight() + plain.overflowRight;
        if (to <= 0 || from >= static_cast<float>(page.widthPx)) continue;
        drawText(beside, printTextRequest(scope, *beside.cell, rect, conditionalFormat(*beside.cell)));
    }
}

// Clipping to the body area leaves on this page just its part of a chart that crosses a page edge.
// The frame is drawn after the image, so it lies on top, and it appears even when the image is not
// valid.
void PrintRenderer::State::drawCharts(Surface& surface, const layout::PrintPage& page) {
    const juce::Rectangle<float> body = PrintedCharts::bodyArea(page);
    const juce::Colour line(kChartFrameLine);
    // The surface's raster scale is passed along with the page, so charts are requested for the
    // resolution being drawn.
    for (const PlacedChart& chart : charts.onPage(page, surface.rasterScale())) {
        const juce::Rectangle<float>& f = chart.frame;
        surface.saveState();
        surface.clipToRectangle(body);
        if (chart.image.isValid()) surface.drawImage(chart.image, f);
        surface.drawLine(line, {}, f.getX(), f.getY(), f.getRight(), f.getY(), 1);
        surface.drawLine(line, {}, f.getX(), f.getBottom(), f.getRight(), f.getBottom(), 1);
        surface.drawLine(line, {}, f.getX(), f.getY(), f.getX(), f.getBottom(), 1);
        surface.drawLine(line, {}, f.getRight(), f.getY(), f.getRight(), f.getBottom(), 1);
        surface.restoreState();
    }
}

// Draws one stretch of border along the cell's edge. (nx, ny) is the unit vector from that edge
// into the cell, and the line is shifted along it, because one centred on the edge would lose its
// outer half to the clip.
void PrintRenderer::State::drawBorderSide(Surface& surface, const layout::BorderSide& side, float x1, float y1,
                                          float x2, float y2, float nx, float ny) {
    // A colour that cannot be parsed prints black.
    const juce::Colour colour = parseHexColour(side.color).value_or(kBlack);
    if (side.lineStyle == layout::LinePattern::Double) {
        // Two 1 px lines centred 0.5 and 2.5 px inside the edge cover 0 to 1 and 2 to 3, leaving a
        // 1 px gap. The side's width plays no part here.
        for (const float offset : {0.5f, 2.5f})
            surface.drawLine(colour, {}, x1 + offset * nx, y1 + offset * ny, x2 + offset * nx, y2 + offset * ny, 1);
        return;
    }
    // Thinner lines are raised to 1 px. Dashes grow with the thickness: at width 2, Dashed gives 6
    // px on and 6 off, Dotted 2 and 2. For other patterns dash stays empty and the line is solid.
    const float t = side.width > 1 ? static_cast<float>(side.width) : 1.0f;
    std::vector<float> dash;
    if (side.lineStyle == layout::LinePattern::Dashed) dash = {3 * t, 3 * t};
    if (side.lineStyle == layout::LinePattern::Dotted) dash = {t, t};
    // Half the thickness inwards: a line of width 2 is centred 1 px from the edge and covers 0 to
    // 2.
    const float dx = nx * t * 0.5f, dy = ny * t * 0.5f;
    surface.drawLine(colour, dash, x1 + dx, y1 + dy, x2 + dx, y2 + dy, t);
}

// Works in paper pixels, after renderPage has dropped the sheet's transform, so the text keeps its
// size whatever the print scale. It is centred on the paper, not between the margins.
void PrintRenderer::State::drawHeaderFooter(Surface& surface, int index) {
    const juce::Font font = fonts->getFont("Aptos", false, false, 9);
    const juce::Rectangle<float> page = pageSizePx();
    const auto centred = [&](const std::string& text, float baseline) {
        const juce::String line = toJuceString(core::utf8ToUtf32(text));
        surface.drawText(line, font, kHeaderFooterText, page.getWidth() * 0.5f - textWidth(font, line) * 0.5f,
                         baseline);
    };
    // The inset is measured to the text's top, hence the added ascent to get the baseline.
    if (const std::string header = headerText(index); !header.empty())
        centred(header, font.getAscent() + kHeaderFooterInsetPx);
    // Here the inset is measured to the text's bottom. On paper 1122.5 px high with a descent of
    // 3, the baseline is at 1122.5 - 15.1 - 3 = 1104.4.
    if (const std::string footer = footerText(index); !footer.empty())
        centred(footer, page.getHeight() - kHeaderFooterInsetPx - font.getDescent());
}

}  // namespace lumicel::render
