/*
 * Carries out the drawing calls on two targets. GraphicsSurface hands them to a JUCE context,
 * whose current colour has to be set before each fill or stroke, while PdfSurface passes the
 * colour as ARGB along with the call to its canvas. Text on the PDF side is shaped first, and goes
 * run by run through the fonts only when shaping gives no result. A whole text layout is clipped,
 * turned and restored here for the PDF, so it leaves the canvas state as it found it.
 */
#include "render/drawing_surface.h"

#include "render/font/font_fallback.h"
#include "render/pdf/pdf_canvas.h"
#include "render/text/text_shaping.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace lumicel::render {

namespace {

// The view points into the string's own buffer, so it must not outlive the string or a change to
// it.
std::string_view utf8Of(const juce::String& text) {
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

// One sixteenth of the font height but at least 1: a height of 32 gives 2, and anything below 16
// gives 1. The strike bar uses it too.
float underlineThickness(const juce::Font& font) { return std::max(1.0f, font.getHeight() * 0.0625f); }

// The line's shaped glyphs as the canvas draws them; none when the line
// needs no shaping or cannot be shaped.
std::optional<std::vector<PdfGlyph>> shapedGlyphs(const juce::Font& font, const juce::String& line, float x,
                                                  float baseline) {
    if (!needsShaping(line)) return std::nullopt;
    const std::shared_ptr<const ShapedLine> shaped = shapeLine(font, line);
    if (!shaped) return std::nullopt;
    std::vector<PdfGlyph> run;
    run.reserve(shaped->glyphs.size());
    for (const ShapedGlyph& glyph : shaped->glyphs) {
        // The font is looked up for each glyph because one shaped line can mix several fonts.
        // Glyph positions count from the start of the line, so x and baseline are added to them.
        const juce::Font& glyphFont = shaped->fonts[static_cast<std::size_t>(glyph.font)];
        // The positioned glyph can hold a single character, so it gets the first one, or 0 when
        // there is none. The full text travels beside it, which lets a ligature keep all its
        // letters.
        const juce::juce_wchar c = glyph.text.empty() ? 0 : static_cast<juce::juce_wchar>(glyph.text.front());
        run.push_back({juce::PositionedGlyph(glyphFont, c, glyph.glyphId, x + glyph.x, baseline + glyph.y,
                                             glyph.advance, juce::CharacterFunctions::isWhitespace(c)),
                       glyph.glyphId, glyphFont, glyph.advance, glyph.text});
    }
    return run;
}

// One line in the canvas: shaped, or run by run in each face's own glyphs.
void drawTextLine(PdfCanvas& canvas, const juce::Font& font, const juce::String& line, std::uint32_t argb, float x,
                  float baseline) {
    // This tests the optional, not the vector: a line that was shaped into no glyphs draws nothing
    // and does not fall through to the font runs.
    if (const auto shaped = shapedGlyphs(font, line, x, baseline)) {
        canvas.drawGlyphs(*shaped, argb);
        return;
    }
    forEachFontRun(font, line, x, [&](const juce::String& run, const juce::Font& runFont, float left) {
        canvas.drawText(utf8Of(run), runFont, argb, left, baseline);
    });
}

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
    // The trailing 0 starts the pattern at the first length of the list.
    graphics.drawDashedLine(juce::Line<float>(x1, y1, x2, y2), dash.data(), static_cast<int>(dash.size()), thickness,
                            0);
}

// The render:: prefix is needed, since the plain name would find this member and hide the free
// function.
void GraphicsSurface::drawTextLayout(const TextLayout& layout) { render::drawTextLayout(graphics, layout); }

void GraphicsSurface::drawText(const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                               float baseline) {
    graphics.setColour(colour);
    juce::GlyphArrangement glyphs;
    // Both positions are rounded to whole units, so (10.6, 40.4) becomes (11, 40). This happens
    // before the context applies its transform.
    addLineOfText(glyphs, font, text, static_cast<float>(juce::roundToInt(x)), static_cast<float>(juce::roundToInt(baseline)));
    glyphs.draw(graphics);
}

void GraphicsSurface::drawImage(const juce::Image& image, juce::Rectangle<float> target) {
    // stretchToFit gives up the image's proportions to fill the target, and false draws its own
    // colours rather than using it as a mask for the current brush.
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
    // The gradient stays the context's fill afterwards. The other fills and strokes of this class
    // set their colour first, so it does not carry over into them.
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
    // This return comes before saveState, so each save below still meets its restore.
    if (layout.lines.empty() || clip.getWidth() <= 0 || clip.getHeight() <= 0) return;
    canvas.saveState();
    canvas.clipToRectangle(clip);
    // The rotation follows the clip so that the clip rectangle stays upright. The text and its
    // bars are drawn after it and turn together.
    if (layout.rotation != 0) canvas.addTransform(rotationOf(layout));
    const std::uint32_t argb = layout.colour.getARGB();
    const float thickness = underlineThickness(layout.font);
    for (const auto& line : layout.lines) {
        // An empty line gets no underline or strike bar either.
        if (line.text.isEmpty()) continue;
        drawTextLine(canvas, layout.font, line.text, argb, line.x, line.baseline);
        // The bars hang on the font's metrics: with a descent of 5 the underline's top lies 2
        // below the baseline, and with an ascent of 10 the strike's top lies 3 above it.
        if (layout.underline)
            canvas.fillRect({line.x, line.baseline + 0.4f * layout.font.getDescent(), line.width, thickness}, argb);
        if (layout.strike)
            canvas.fillRect({line.x, line.baseline - 0.3f * layout.font.getAscent(), line.width, thickness}, argb);
    }
    canvas.restoreState();
}

void PdfSurface::drawText(const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                          float baseline) {
    // The position goes through unrounded, unlike on the raster surface, because a PDF page has no
    // pixel grid to meet.
    drawTextLine(canvas, font, text, colour.getARGB(), x, baseline);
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
    // The canvas call used here fills a path, so the rectangle is wrapped in one.
    juce::Path area;
    area.addRectangle(rect);
    canvas.fillPathWithGradient(area, gradient);
}

}  // namespace lumicel::render
