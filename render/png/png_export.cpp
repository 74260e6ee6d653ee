/*
 * Turns a sheet range into pixels in two stages. Planning settles the range, scale, viewport and
 * geometry and refuses what is empty, too large or has too many cells; painting then sizes and
 * scrolls the planned viewport and draws through a GridPainter, either into one image or band by
 * band into a PngStream. Sizes stay doubles through planning and are cast to int once the plan has
 * been accepted, so painting must not start from an unchecked geometry. The file export plans
 * before it loads fonts, and plans again with text measuring when no range was given.
 */
#include "render/png/png_export.h"

#include "core/paths.h"
#include "io/safe_write.h"
#include "layout/print_extent.h"
#include "layout/print_model.h"
#include "layout/print_spill.h"
#include "layout/sheet_axes.h"
#include "model/cell_address.h"
#include "model/cell_range.h"
#include "render/grid/grid_painter.h"
#include "render/png/png_band_image.h"
#include "render/png/png_edge_lines.h"
#include "render/png/png_encode.h"
#include "render/text/text_reach.h"
#include "render/juce_named_colours.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace lumicel::render {
namespace {


// Casting a double outside the range of long long is undefined, so the value is first held to
// 9.2e18, just under 2^63. NaN compares false with 0 and comes out as the positive limit.
// Fractions are cut off, not rounded.
std::string wholeNumber(double value) {
    constexpr double kLimit = 9.2e18;
    if (!std::isfinite(value) || std::abs(value) > kLimit) value = value < 0 ? -kLimit : kLimit;
    return std::to_string(static_cast<long long>(value));
}

// Both ends are included. A row or column of size 0 takes no pixels and is not counted.
std::int64_t countVisible(const model::AxisMetrics& axis, int first, int last) {
    std::int64_t count = 0;
    for (int i = first; i <= last; ++i)
        if (axis.size(i) > 0) ++count;
    return count;
}

}  // namespace

// The content tests are written as negations so that NaN is refused too. Content may be positive
// and still round to no pixel: 0.4 wide gives a pixel width below 1 and the same message as a
// range that is all hidden.
std::optional<std::string> imageSizeRefusal(const model::CellRange& range, const RangeImageGeometry& g) {
    if (!(g.contentWidth > 0) || !(g.contentHeight > 0) || g.pixelWidth < 1 || g.pixelHeight < 1)
        return "El rango " + model::describeRange(range) + " no tiene filas o columnas visibles.";
    if (!withinImageLimits(g.pixelWidth, g.pixelHeight))
        return "La imagen de " + wholeNumber(g.pixelWidth) + " x " + wholeNumber(g.pixelHeight) +
               " píxeles es demasiado grande; reduzca el rango o la escala.";
    return std::nullopt;
}

namespace {

// Each painted position costs a lookup even when the image is small.
std::optional<std::string> positionRefusal(const layout::GridViewport& viewport, const model::CellRange& range) {
    // 64-bit on purpose: a full sheet is 1048576 x 16384 = 17179869184 positions, more than an int
    // holds.
    const std::int64_t rows = std::int64_t{range.row2} - range.row1 + 1;
    const std::int64_t columns = std::int64_t{range.col2} - range.col1 + 1;
    // Hidden rows and columns can only lower the count, so a range whose plain product fits needs
    // no walk along its axes.
    if (rows * columns <= kMaxImagePositions) return std::nullopt;
    const std::int64_t visibleColumns = countVisible(viewport.columns, range.col1, range.col2);
    const std::int64_t visibleRows = countVisible(viewport.rows, range.row1, range.row2);
    const std::int64_t positions = visibleRows * visibleColumns;
    if (positions <= kMaxImagePositions) return std::nullopt;
    return "El rango " + model::describeRange(range) + " tiene demasiadas celdas para una imagen (" +
           std::to_string(positions) + "); reduzca el rango.";
}

}  // namespace

// Chooses the cells to paint. A range that reaches the last row or column is taken as open-ended
// and cut back to the used extent, but never above its own first row or column. Widening for
// spilled text applies just when no range is given; an explicit range keeps its columns even if a
// text runs past them.
model::CellRange effectiveImageRange(const model::Sheet& sheet, const std::optional<model::CellRange>& range,
                                     const layout::TextReachFunction& reach) {
    const std::optional<model::CellRange> used = layout::shownExtent(sheet);
    if (!range && !used) return model::CellRange{1, 1, 1, 1};
    if (!range) return layout::widenForSpill(sheet, layout::loadSheetAxes(sheet).columns, model::clampRange(*used), reach);
    model::CellRange r = model::clampRange(*range);
    const std::optional<model::CellRange> usedClamped =
        used ? std::optional<model::CellRange>(model::clampRange(*used)) : std::nullopt;
    // With texts down to row 10, A1:A1048576 becomes A1:A10, while A20:A1048576 starts below them
    // and becomes A20 alone. On a sheet with nothing to show, the first row is kept.
    if (r.row2 == model::kMaxRows) r.row2 = usedClamped ? std::max(usedClamped->row2, r.row1) : r.row1;
    if (r.col2 == model::kMaxColumns) r.col2 = usedClamped ? std::max(usedClamped->col2, r.col1) : r.col1;
    return r;
}

// The finite test comes first because clamping would turn infinity into 4 and let NaN through. A
// negative scale is finite, so it ends at 0.1.
double imageScale(double scale) {
    if (!std::isfinite(scale) || scale == 0) return 1;
    return std::clamp(scale, 0.1, 4.0);
}

// Content sizes are kept unscaled and multiplied by the scale here, so the result does not depend
// on whether the viewport's zoom has been set. Header and cells are rounded as one sum: at scale
// 0.5 with headers, one 20 px row gives 10.5 + 10 = 20.5, so 21 pixels. Edge lines are added after
// the rounding.
RangeImageGeometry rangeImageGeometry(layout::GridViewport& viewport, const model::CellRange& range, bool headers,
                                      double scale, EdgeLines edgeLines) {
    RangeImageGeometry g;
    g.contentWidth = viewport.columns.end(range.col2) - viewport.columns.start(range.col1);
    g.contentHeight = viewport.rows.end(range.row2) - viewport.rows.start(range.row1);
    g.headerWidth = headers ? 46 * scale : 0;
    g.headerHeight = headers ? 21 * scale : 0;
    // Cleared before the copy into the geometry, so the painter's offsets and the pixel size use
    // the same edges.
    if (headers) edgeLines.top = edgeLines.left = 0;
    g.edgeLines = edgeLines;
    g.pixelWidth = std::round(g.headerWidth + g.contentWidth * scale) + edgeLines.left + edgeLines.right;
    g.pixelHeight = std::round(g.contentHeight * scale + g.headerHeight) + edgeLines.top + edgeLines.bottom;
    return g;
}

namespace {

// The geometry with room for the edge lines, once the image without it is
// known to be within the limits: finding the lines visits the edge cells.
RangeImageGeometry withEdgeLines(const model::Sheet& sheet, layout::GridViewport& viewport,
                                 const model::CellRange& range, bool headers, double scale) {
    const RangeImageGeometry plain = rangeImageGeometry(viewport, range, headers, scale);
    // A refused size is handed back as it is, without edge lines; the caller still learns how
    // large the image would have been.
    if (imageSizeRefusal(range, plain)) return plain;
    return rangeImageGeometry(viewport, range, headers, scale, edgeLineReach(sheet, viewport, range, scale));
}

}  // namespace

// Measures without painting or fonts. The range is clamped but not cut to the used extent as
// effectiveImageRange does, so a whole column is measured down to the sheet's last row.
std::pair<double, double> rangeImageSize(const model::Sheet& sheet, const model::CellRange& range, bool headers,
                                         double scale) {
    layout::GridViewport viewport;
    viewport.loadSheet(sheet);
    const RangeImageGeometry g = withEdgeLines(sheet, viewport, model::clampRange(range), headers, imageScale(scale));
    return {g.pixelWidth, g.pixelHeight};
}

namespace {

// What an image of a range will be, known before any font is loaded.
struct RangeImagePlan {
    // The range after open ends were cut and spills added, not the one in the options.
    model::CellRange range;
    double scale = 1;
    // Carries the zoom from planning on; its size and scroll are set later by prepareViewport.
    layout::GridViewport viewport;
    RangeImageGeometry geometry;
};

// Runs the checks from cheap to costly: pixel size, then the number of positions, then the edge
// lines, which need the edge cells. An error string in the variant means that nothing may be
// painted.
std::variant<RangeImagePlan, std::string> planRangeImage(const model::Sheet& sheet, const PngExportOptions& options,
                                                         const layout::TextReachFunction& reach) {
    RangeImagePlan plan;
    plan.range = effectiveImageRange(sheet, options.range, reach);
    plan.scale = imageScale(options.scale);
    plan.viewport.loadSheet(sheet);
    // Set after loadSheet, so the image has no frozen panes and takes the export's scale as its
    // zoom, whatever the sheet itself holds.
    plan.viewport.setFrozen(0, 0);
    plan.viewport.setZoom(plan.scale);
    plan.geometry = rangeImageGeometry(plan.viewport, plan.range, options.headers, plan.scale);
    if (auto refusal = imageSizeRefusal(plan.range, plan.geometry)) return *refusal;
    if (auto refusal = positionRefusal(plan.viewport, plan.range)) return *refusal;
    plan.geometry = rangeImageGeometry(plan.viewport, plan.range, options.headers, plan.scale,
                                       edgeLineReach(sheet, plan.viewport, plan.range, plan.scale));
    // Checked again because the edge lines add pixels: an image exactly 32768 wide passes the
    // first test and fails here with one more.
    if (auto refusal = imageSizeRefusal(plan.range, plan.geometry)) return *refusal;
    return plan;
}

// Must run before paintRows. The view has room for the 46 x 21 headers even when they are not
// wanted; paintRows then moves them out of the image. Scrolling to the range's first cell puts
// that cell right after the header room.
void prepareViewport(RangeImagePlan& plan) {
    const RangeImageGeometry& g = plan.geometry;
    layout::GridViewport& viewport = plan.viewport;
    const double zoom = viewport.zoom;
    viewport.setViewportSize(g.contentWidth * plan.scale + 46 * zoom, g.contentHeight * plan.scale + 21 * zoom);
    viewport.setScroll(viewport.columns.start(plan.range.col1), viewport.rows.start(plan.range.row1));
}

// Paints the rows `held` of the image into `target`. A painter that paints
// the image band by band is given the band's rows (within the ones held).
void paintRows(GridPainter& painter, juce::Image& target, juce::Rectangle<int> held,
               std::optional<juce::Rectangle<int>> band, const model::Sheet& sheet, const RangeImagePlan& plan,
               const PngExportOptions& options) {
    const double zoom = plan.viewport.zoom;
    const EdgeLines& edges = plan.geometry.edgeLines;
    // From image rows to view rows.
    const double shift = (options.headers ? 0 : 21 * zoom) - edges.top;
    juce::Graphics graphics(target);
    // Clipped before the translation below is added, so `held` is read in image pixels; fillAll
    // then clears just those rows.
    graphics.reduceClipRegion(held);
    graphics.fillAll(juce::Colours::white);
    // Without headers the cells must move up and left over the unused header room, leaving space
    // for the outer edge lines. At zoom 2 with 4 px of top edge the shift is 42 - 4 = 38, so view
    // row 42, where the cells begin, lands on image row 4. With headers the top edge is 0 and
    // nothing moves.
    if (!options.headers)
        graphics.addTransform(juce::AffineTransform::translation(static_cast<float>(edges.left - 46 * zoom),
                                                                 static_cast<float>(-shift)));
    GridPaintOptions paintOptions;
    paintOptions.headers = options.headers;
    paintOptions.gridlines = options.gridlines;
    paintOptions.conditionalFormats = true;
    paintOptions.edgeLines = edges;
    // The band is given in view rows, hence the same shift that the transform takes away.
    if (band) paintOptions.band = ViewBand{band->getY() + shift, band->getBottom() + shift};
    painter.paint(graphics, sheet, plan.viewport, paintOptions);
}

juce::Image paintRangeImage(const edit::Session& session, const model::Sheet& sheet, RangeImagePlan& plan,
                            const PngExportOptions& options, FontCache& fonts) {
    prepareViewport(plan);
    juce::Image image(juce::Image::RGB, static_cast<int>(plan.geometry.pixelWidth),
                      static_cast<int>(plan.geometry.pixelHeight), true, juce::SoftwareImageType());
    GridPainter painter(fonts);
    // The painter borrows the workbook, so the session must outlive the painting.
    painter.workbook = &session.workbook();
    paintRows(painter, image, image.getBounds(), std::nullopt, sheet, plan, options);
    return image;
}

// A merged area's text is drawn after every cell text: painted in bands, it
// would come between them and could change which texts draw from images.
bool mergedAreaHasText(const model::Sheet& sheet, const RangeImagePlan& plan) {
    // An area that merely overlaps the range counts, even when its first cell, the one looked at,
    // lies outside. The ranges are normalized first because the overlap test needs ordered
    // corners. Any cell that is not blank counts, numbers included.
    for (const auto& stored : plan.viewport.mergedRanges.ranges()) {
        const model::CellRange merged = stored.normalized();
        const bool inRange = merged.row2 >= plan.range.row1 && merged.row1 <= plan.range.row2 &&
                             merged.col2 >= plan.range.col1 && merged.col1 <= plan.range.col2;
        if (inRange && !model::isBlankCell(sheet.findCell(merged.row1, merged.col1))) return true;
    }
    return false;
}

// Paints and encodes in turn, top to bottom, since PngStream takes rows in file order. Bytes may
// have reached the sink before a failure is known, so on a returned message the caller must
// discard what it received.
std::optional<std::string> encodeRangeImage(const edit::Session& session, const model::Sheet& sheet,
                                            RangeImagePlan& plan, const PngExportOptions& options, FontCache& fonts,
                                            int bandRows, const PngStream::Sink& sink) {
    prepareViewport(plan);
    const int width = static_cast<int>(plan.geometry.pixelWidth);
    const int height = static_cast<int>(plan.geometry.pixelHeight);
    const bool banded = bandRows > 0 && bandRows < height && !mergedAreaHasText(sheet, plan);
    // One band as high as the image lets the same loop serve both cases; the painter is then given
    // no band at all.
    if (!banded) bandRows = height;
    PngBandImage band(width, height, bandRows);
    GridPainter painter(fonts);
    painter.workbook = &session.workbook();
    PngStream png(width, height, sink);
    // A height of 1100 in bands of 512 starts at 0, 512 and 1024, and the last band holds 76 rows.
    // More rows than are left would fail the stream.
    for (int top = 0; top < height; top += bandRows) {
        band.moveTo(top);
        const juce::Rectangle<int> rows = band.bandBounds();
        paintRows(painter, band.image(), band.heldBounds(), banded ? std::optional(rows) : std::nullopt, sheet, plan,
                  options);
        // Rows are numbered as in the whole image, also within a band. A failure stays in the
        // stream until finish reports it.
        png.addRows(band.image(), rows.getY(), rows.getHeight());
    }
    return png.finish();
}

PngExportInfo infoOf(const RangeImagePlan& plan) {
    return PngExportInfo{plan.range, plan.scale, static_cast<int>(plan.geometry.pixelWidth),
                         static_cast<int>(plan.geometry.pixelHeight)};
}

// The limit itself is still painted at once: 8000 x 4000 gives 0, 8000 x 4001 gives bands.
int bandRowsFor(const RangeImagePlan& plan) {
    return plan.geometry.pixelWidth * plan.geometry.pixelHeight > static_cast<double>(kBandedAbovePixels) ? kBandRows
                                                                                                           : 0;
}

}  // namespace

std::optional<std::string> encodeRangePng(const edit::Session& session, const model::Sheet& sheet,
                                          const PngExportOptions& options, FontCache& fonts, int bandRows,
                                          const PngStream::Sink& sink) {
    auto plan = planRangeImage(sheet, options, printTextReach(fonts, sheet, {}));
    // The sink has received nothing yet when the plan is refused.
    if (auto* refusal = std::get_if<std::string>(&plan)) return std::move(*refusal);
    return encodeRangeImage(session, sheet, std::get<RangeImagePlan>(plan), options, fonts, bandRows, sink);
}

std::variant<juce::Image, std::string> renderRangeImage(const edit::Session& session, const model::Sheet& sheet,
                                                        const PngExportOptions& options, FontCache& fonts,
                                                        PngExportInfo* info) {
    auto plan = planRangeImage(sheet, options, printTextReach(fonts, sheet, {}));
    if (auto* refusal = std::get_if<std::string>(&plan)) return std::move(*refusal);
    juce::Image image = paintRangeImage(session, sheet, std::get<RangeImagePlan>(plan), options, fonts);
    // Filled in on success; after a refusal the caller's info is unchanged.
    if (info) *info = infoOf(std::get<RangeImagePlan>(plan));
    return image;
}

// Checks in order the sheet, the size, the path and the folder, so a request that fails any of
// these never reaches the file writer. An empty sheet id means the active sheet.
std::variant<PngExportInfo, std::string> exportSheetPng(edit::Session& session, std::string_view sheetId,
                                                        const std::string& path, const PngExportOptions& options) {
    const model::Sheet* sheet = nullptr;
    if (!sheetId.empty()) {
        sheet = session.workbook().sheetById(sheetId);
        if (!sheet) return "No existe la hoja «" + std::string(sheetId) + "».";
    } else {
        sheet = &session.activeSheet();
    }
    // A size refused before any text spills costs no font.
    auto plan = planRangeImage(*sheet, options, {});
    if (auto* refusal = std::get_if<std::string>(&plan)) return std::move(*refusal);
    if (path.empty()) return std::string("Falta la ruta del archivo PNG.");

    const std::filesystem::path target = core::pathFromUtf8(path);
    if (std::optional<std::string> missing = io::missingFolderText(target)) return std::move(*missing);
    // The file is written as the image is encoded.
    std::optional<std::string> refusal;
    const std::optional<std::string> saveFailure =
        io::writeFileSafely(target, [&](const std::function<void(std::string_view)>& sink) {
            // Loaded inside the callback, after the early checks have passed, and kept alive until
            // the last row is painted.
            FontCache fonts = FontCache::loadSystemFamilies();
            // The whole sheet widens to the texts spilling out of what shows.
            if (!options.range) {
                // Replaces the outer plan, so the info returned at the end describes the widened
                // range. The new plan can be refused where the first was not, because spilled text
                // makes the image wider.
                plan = planRangeImage(*sheet, options, printTextReach(fonts, *sheet, {}));
                if (auto* message = std::get_if<std::string>(&plan)) return refusal = std::move(*message);
            }
            RangeImagePlan& painted = std::get<RangeImagePlan>(plan);
            // The message goes two ways: returned, it tells the file writer that the content
            // failed; kept in `refusal`, it reaches the caller in its own words.
            return refusal = encodeRangeImage(session, *sheet, painted, options, fonts, bandRowsFor(painted), sink);
        });
    // Tested before the save failure, so a painting or encoding message wins over what the writer
    // made of it. It also guards the std::get below, as the plan may hold a string by now.
    if (refusal) return std::move(*refusal);
    if (saveFailure) return std::move(*saveFailure);
    return infoOf(std::get<RangeImagePlan>(plan));
}

}  // namespace lumicel::render
