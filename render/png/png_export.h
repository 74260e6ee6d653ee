#pragma once

// A sheet, or a range of it, painted as a grid into a PNG image: render into
// a juce::Image, encode it, and write the file. Every refusal is a Spanish
// message returned instead of the result, before any image is allocated.

#include "edit/session.h"
#include "layout/grid_viewport.h"
#include "layout/print_spill.h"
#include "model/cell_address.h"
#include "model/sheet.h"
#include "render/font/font_cache.h"
#include "render/grid/grid_borders.h"
#include "render/png/png_encode.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace lumicel::render {

struct PngExportOptions {
    // Absent: the part of the sheet that shows (layout::shownExtent).
    std::optional<model::CellRange> range;
    double scale = 1;
    bool headers = false;
    // Overrides the sheet's own gridline setting when present.
    std::optional<bool> gridlines;
};

struct PngExportInfo {
    model::CellRange range;
    double scale = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Pixel sizes stay doubles until they are known to be within the limits.
struct RangeImageGeometry {
    double contentWidth = 0;
    double contentHeight = 0;
    double headerWidth = 0;
    double headerHeight = 0;
    // Room past the cells for the outer part of their edge lines; none on
    // the sides the headers take.
    EdgeLines edgeLines;
    double pixelWidth = 0;
    double pixelHeight = 0;
};

inline constexpr std::int64_t kMaxImagePositions = 10'000'000;
// Larger images are exported a band of this many rows at a time.
inline constexpr std::int64_t kBandedAbovePixels = 32'000'000;
inline constexpr int kBandRows = 512;

// Without a range, what the sheet shows, widened by the texts that spill out of it.
model::CellRange effectiveImageRange(const model::Sheet& sheet, const std::optional<model::CellRange>& range,
                                     const layout::TextReachFunction& reach = {});
// Finite and non-zero scales clamped to 0.1..4; anything else is 1.
double imageScale(double scale);
RangeImageGeometry rangeImageGeometry(layout::GridViewport& viewport, const model::CellRange& range, bool headers,
                                      double scale, EdgeLines edgeLines = {});
// The message for a range without visible extent or an image past the size limits.
std::optional<std::string> imageSizeRefusal(const model::CellRange& range, const RangeImageGeometry& geometry);
std::pair<double, double> rangeImageSize(const model::Sheet& sheet, const model::CellRange& range, bool headers,
                                         double scale);

std::variant<juce::Image, std::string> renderRangeImage(const edit::Session& session, const model::Sheet& sheet,
                                                        const PngExportOptions& options, FontCache& fonts,
                                                        PngExportInfo* info);
// The range's image as PNG bytes handed to `sink` as they are encoded,
// painted `bandRows` rows at a time so that it is never held whole (all at
// once when 0, or when a merged area shows a text); the pixels are the same.
std::optional<std::string> encodeRangePng(const edit::Session& session, const model::Sheet& sheet,
                                          const PngExportOptions& options, FontCache& fonts, int bandRows,
                                          const PngStream::Sink& sink);
std::variant<PngExportInfo, std::string> exportSheetPng(edit::Session& session, std::string_view sheetId,
                                                        const std::string& path, const PngExportOptions& options);

}  // namespace lumicel::render
