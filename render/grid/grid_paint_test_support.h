#pragma once

// A one-sheet workbook painted by a GridPainter without headers, so that the
// image's pixel (0, 0) is the top-left corner of A1.

#include "core/json.h"
#include "layout/grid_viewport.h"
#include "model/workbook.h"
#include "render/font/font_cache.h"
#include "render/grid/grid_painter.h"
#include "render/grid/grid_test_support.h"

#include <string>
#include <variant>

namespace lumicel::render::testing {

inline core::Json json(const std::string& text) { return std::get<core::Json>(core::Json::parse(text)); }

struct GridFixture {
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = *workbook.sheets().front();
    FontCache fonts = FontCache::loadSystemFamilies();
    GridPainter painter{fonts};
    GridPaintStats stats;

    GridFixture() { painter.workbook = &workbook; }

    int style(const std::string& text) { return static_cast<int>(sheet.styles.intern(json(text))); }
    void text(int row, int col, std::string value, int style = 0) {
        sheet.setCell(row, col, model::Cell::makeString(std::move(value), style));
    }
    void number(int row, int col, double value, int style = 0) {
        sheet.setCell(row, col, model::Cell::makeNumber(value, style));
    }

    // The cell area from A1, width x height pixels, at the given zoom.
    juce::Image paint(int width, int height, GridPaintOptions options = {}, double zoom = 1) {
        layout::GridViewport viewport;
        viewport.loadSheet(sheet);
        viewport.setZoom(zoom);
        viewport.setViewportSize(width + 46 * zoom, height + 21 * zoom);
        juce::Image image = whiteImage(width, height);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::translation(static_cast<float>(-46 * zoom), static_cast<float>(-21 * zoom)));
        stats = painter.paint(g, sheet, viewport, options);
        return image;
    }
};

}  // namespace lumicel::render::testing
