#include "render/drawing_surface.h"

#include "render/font_fallback.h"
#include "render/pdf/pdf_canvas.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace lumicel::render {

namespace {

std::string_view utf8Of(const juce::String& text) {
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

float underlineThickness(const juce::Font& font) { return std::max(1.0f, font.getHeight() * 0.0625f); }

}  // namespace

void GraphicsSurface::saveState() { graphics.saveState(); }

void GraphicsSurface::restoreState() { graphics.restoreState(); }

void GraphicsSurface::addTransform(const juce::AffineTransform& transform) { graphics.addTransform(transform); }

void GraphicsSurface::clipToRectangle(juce::Rectangle<float> rect) {
    // A path keeps the fractional edges that reduceClipRegion(Rectangle<int>) would round.
    juce::Path path;
    path.addRectangle(rect);
    graphics.reduceClipRegion(path, juce::AffineTransform());
}

void GraphicsSurface::fillRect(juce::Colour colour, juce::Rectangle<float> rect) {
    graphics.setColour(colour);
    graphics.fillRect(rect);
}

void GraphicsSurface::drawLine(juce::Colour colour, const std::vector<float>& dash, float x1, float y1, float x2,
                               float y2, float thickness) {
    graphics.setColour(colour);
    if (dash.empty()) {
        graphics.drawLine(x1, y1, x2, y2, thickness);
        return;
    }
    graphics.drawDashedLine(juce::Line<float>(x1, y1, x2, y2), dash.data(), static_cast<int>(dash.size()), thickness,
                            0);
}

void GraphicsSurface::drawTextLayout(const TextLayout& layout) { render::drawTextLayout(graphics, layout); }

void GraphicsSurface::drawText(const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                               float baseline) {
    graphics.setColour(colour);
    juce::GlyphArrangement glyphs;
    addLineOfText(glyphs, font, text, static_cast<float>(juce::roundToInt(x)), static_cast<float>(juce::roundToInt(baseline)));
    glyphs.draw(graphics);
}

void GraphicsSurface::drawImage(const juce::Image& image, juce::Rectangle<float> target) {
    graphics.drawImage(image, target, juce::RectanglePlacement::stretchToFit, false);
}

double GraphicsSurface::rasterScale() const {
    // JUCE reports the square of the linear scale here.
    const double factor = graphics.getInternalContext().getPhysicalPixelScaleFactor();
    return std::max(1.0, std::sqrt(std::abs(factor)));
}

void GraphicsSurface::fillPath(juce::Colour colour, const juce::Path& path) {
    graphics.setColour(colour);
    graphics.fillPath(path);
}

void GraphicsSurface::strokePath(juce::Colour colour, const juce::Path& path, float thickness, bool rounded) {
    graphics.setColour(colour);
    graphics.strokePath(path, rounded ? juce::PathStrokeType(thickness, juce::PathStrokeType::curved,
                                                             juce::PathStrokeType::rounded)
                                      : juce::PathStrokeType(thickness, juce::PathStrokeType::mitered,
                                                             juce::PathStrokeType::butt));
}

void GraphicsSurface::fillRectWithGradient(const juce::ColourGradient& gradient, juce::Rectangle<float> rect) {
    graphics.setGradientFill(gradient);
    graphics.fillRect(rect);
}

void PdfSurface::saveState() { canvas.saveState(); }

void PdfSurface::restoreState() { canvas.restoreState(); }

void PdfSurface::addTransform(const juce::AffineTransform& transform) { canvas.addTransform(transform); }

void PdfSurface::clipToRectangle(juce::Rectangle<float> rect) { canvas.clipToRectangle(rect); }

void PdfSurface::fillRect(juce::Colour colour, juce::Rectangle<float> rect) { canvas.fillRect(rect, colour.getARGB()); }

void PdfSurface::drawLine(juce::Colour colour, const std::vector<float>& dash, float x1, float y1, float x2, float y2,
                          float thickness) {
    canvas.drawLine(colour.getARGB(), dash, x1, y1, x2, y2, thickness);
}

void PdfSurface::drawTextLayout(const TextLayout& layout) {
    const auto& clip = layout.clip;
    if (layout.lines.empty() || clip.getWidth() <= 0 || clip.getHeight() <= 0) return;
    canvas.saveState();
    canvas.clipToRectangle(clip);
    if (layout.rotation != 0) canvas.addTransform(rotationOf(layout));
    const std::uint32_t argb = layout.colour.getARGB();
    const float thickness = underlineThickness(layout.font);
    for (const auto& line : layout.lines) {
        if (line.text.isEmpty()) continue;
        forEachFontRun(layout.font, line.text, line.x, [&](const juce::String& run, const juce::Font& font, float x) {
            canvas.drawText(utf8Of(run), font, argb, x, line.baseline);
        });
        if (layout.underline)
            canvas.fillRect({line.x, line.baseline + 0.4f * layout.font.getDescent(), line.width, thickness}, argb);
        if (layout.strike)
            canvas.fillRect({line.x, line.baseline - 0.3f * layout.font.getAscent(), line.width, thickness}, argb);
    }
    canvas.restoreState();
}

void PdfSurface::drawText(const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                          float baseline) {
    forEachFontRun(font, text, x, [&](const juce::String& run, const juce::Font& runFont, float left) {
        canvas.drawText(utf8Of(run), runFont, colour.getARGB(), left, baseline);
    });
}

void PdfSurface::drawImage(const juce::Image& image, juce::Rectangle<float> target) {
    // No source bytes: the pixels themselves are stored.
    canvas.drawImage(image, target, nullptr, 1.0f);
}

void PdfSurface::fillPath(juce::Colour colour, const juce::Path& path) { canvas.fillPath(path, colour.getARGB()); }

void PdfSurface::strokePath(juce::Colour colour, const juce::Path& path, float thickness, bool rounded) {
    canvas.strokePath(path, colour.getARGB(), {}, rounded, thickness);
}

void PdfSurface::fillRectWithGradient(const juce::ColourGradient& gradient, juce::Rectangle<float> rect) {
    juce::Path area;
    area.addRectangle(rect);
    canvas.fillPathWithGradient(area, gradient);
}

}  // namespace lumicel::render
