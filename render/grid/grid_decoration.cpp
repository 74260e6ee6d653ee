/*
 * Draws what lies under a cell's text: fill, conditional outline, data bar and icon.
 * paintCellDecoration calls the parts in that order, so later ones cover earlier ones, and nearly
 * everything goes through a DrawingSurface. dataBarRect holds the bar's geometry apart from its
 * drawing, and an empty rectangle from it means no bar.
 */
#include "render/grid/grid_decoration.h"

#include "edit/cf_color.h"
#include "model/numfmt/format_locale.h"
#include "render/text/cell_text_style.h"
#include "render/grid/grid_borders.h"
#include "render/grid/grid_icons.h"
#include "render/pixel_rect.h"
#include "render/juce_named_colours.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

// Alpha is dropped: 0xff638ec6 passes on 0x638ec6.
std::string hexOf(juce::Colour colour) {
    return model::numfmt::rgbToHex((static_cast<std::uint32_t>(colour.getRed()) << 16) |
                                   (static_cast<std::uint32_t>(colour.getGreen()) << 8) | colour.getBlue());
}

void drawCfOutline(DrawingSurface& surface, const BorderLine& line, juce::Rectangle<float> cell) {
    // Widens to whole pixels so that the lines fall on full pixel rows and columns. Right and
    // bottom are exclusive, so a cell from 0 to 64 has its right line at 63.
    const juce::Rectangle<int> edges = enclosingIntRect(cell);
    const int left = edges.getX();
    const int top = edges.getY();
    const int right = edges.getRight();
    const int bottom = edges.getBottom();
    const std::vector<std::int32_t> pattern = borderDashPattern(line.style);
    const auto fill = [&](juce::Rectangle<int> piece) { surface.fillRect(line.colour, piece.toFloat()); };
    forEachDashPiece(true, left, right - left, top, 1, pattern, 1, fill);
    forEachDashPiece(true, left, right - left, bottom - 1, 1, pattern, 1, fill);
    forEachDashPiece(false, top, bottom - top, left, 1, pattern, 1, fill);
    forEachDashPiece(false, top, bottom - top, right - 1, 1, pattern, 1, fill);
}

}  // namespace

void fillRectangle(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> rect) {
    g.setColour(colour);
    g.fillRect(rect);
}

juce::Rectangle<float> dataBarRect(const CellDataBar& bar, juce::Rectangle<float> cell) {
    // Written as a negation so that NaN is rejected along with zero and negative fractions.
    if (!(bar.fraction > 0)) return {};
    const double f = std::min(bar.fraction, 1.0);
    const double avail = std::max(0.0, static_cast<double>(cell.getWidth()) - 2);
    double left = cell.getX() + 1.0;
    double length = 0;
    // With an axis the bar starts in the middle and may fill only half. A cell at x = 0 that is 64
    // wide has 62 available and its axis at 32; a fraction of 0.5 runs from 32 to 47.5, or from
    // 16.5 to 32 when negative. Without an axis it runs from x = 1 for 31, whatever the sign.
    if (bar.axis) {
        const double half = avail * 0.5;
        left += half;
        length = f * half;
        if (bar.negative) left -= length;
    } else {
        length = f * avail;
    }
    // A bar shorter than half a pixel is left out.
    if (length < 0.5) return {};
    return {static_cast<float>(left), cell.getY() + 1, static_cast<float>(length),
            std::max(0.0f, cell.getHeight() - 2)};
}

void drawDataBar(DrawingSurface& surface, const CellDataBar& bar, juce::Rectangle<float> cell) {
    const juce::Rectangle<float> r = dataBarRect(bar, cell);
    if (r.getWidth() <= 0 || r.getHeight() <= 0) return;
    // An unreadable colour falls back to red for negative bars and blue for the others.
    const juce::Colour base = parseHexColour(bar.negative ? bar.negColor : bar.color)
                                  .value_or(juce::Colour(bar.negative ? 0xffff0000 : 0xff638ec6));
    if (bar.gradient) {
        const juce::Colour light = parseHexColour(edit::mixColors(hexOf(base), "#FFFFFF", 0.75))
                                       .value_or(base.interpolatedWith(juce::Colours::white, 0.75f));
        // The strong colour sits where the bar starts, so a negative bar fades to the left.
        const float strongX = bar.negative ? r.getRight() : r.getX();
        const float lightX = bar.negative ? r.getX() : r.getRight();
        surface.fillRectWithGradient(juce::ColourGradient(base, strongX, r.getY(), light, lightX, r.getY(), false), r);
    } else {
        surface.fillRect(base, r);
    }
    // A 1 px outline inside the bar.
    juce::Rectangle<float> inside = r;
    for (const juce::Rectangle<float> edge : {inside.removeFromTop(1), inside.removeFromBottom(1),
                                              inside.removeFromLeft(1), inside.removeFromRight(1)})
        surface.fillRect(base, edge);
}

void paintCellIcon(DrawingSurface& surface, const CellIcon& icon, juce::Rectangle<float> cell, float scale) {
    // Icons leave translucent colours behind them, which would tint what is drawn next.
    surface.saveState();
    drawIcon(surface, iconFamilyFromName(icon.set, icon.count), icon.index, iconBox(cell, scale, icon.vAlign));
    surface.restoreState();
}

void paintCellDecoration(DrawingSurface& surface, const CellDecoration& decoration, juce::Rectangle<float> cell,
                         float scale) {
    if (cell.getWidth() <= 0 || cell.getHeight() <= 0) return;
    if (decoration.fill) surface.fillRect(*decoration.fill, cell);
    // A line of style None must be skipped here, as drawCfOutline does not check for it.
    if (decoration.cfBorder && decoration.cfBorder->style != BorderStyle::None)
        drawCfOutline(surface, *decoration.cfBorder, cell);
    if (decoration.dataBar) drawDataBar(surface, *decoration.dataBar, cell);
    if (decoration.icon) paintCellIcon(surface, *decoration.icon, cell, scale);
}

}  // namespace lumicel::render
