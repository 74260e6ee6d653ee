#pragma once

// One PDF page drawn as its content stream, in the terms of the other drawing
// surfaces (CSS pixels, y down, ARGB colours); the fonts, images and
// transparency it uses are named through the document's resources.

#include "render/pdf/pdf_glyph.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::render {

class PdfResources;

// An effective alpha at or below this draws nothing; at or above the opaque
// one no transparency state is needed.
inline constexpr float kInvisibleAlpha = 0.0005f;
inline constexpr float kOpaqueAlpha = 0.9995f;

// Red, green and blue of an ARGB colour, then the operator: "0 0 0 rg\n".
std::string colourCommand(std::uint32_t argb, std::string_view op);

// Lays one line of UTF-8 text out in the font, starting at x on the baseline;
// invalid UTF-8 is repaired first.
std::vector<PdfGlyph> arrangeGlyphs(std::string_view text, const juce::Font& font, float x, float y);

// The content stream of one page. Callers draw in CSS pixels with y downwards;
// colours are 32-bit ARGB. Invisible or degenerate drawing appends nothing.
class PdfCanvas {
public:
    PdfCanvas(PdfResources& registry, double pageHeightPx);

    void saveState();
    void restoreState();
    void addTransform(const juce::AffineTransform& transform);
    void clipToRectangle(juce::Rectangle<float> rect);
    void fillRect(juce::Rectangle<float> rect, std::uint32_t argb);
    void drawLine(std::uint32_t argb, const std::vector<float>& dash, float x1, float y1, float x2, float y2,
                  float thickness);
    void drawText(std::string_view utf8, const juce::Font& font, std::uint32_t argb, float x, float baselineY);
    void drawImage(const juce::Image& image, juce::Rectangle<float> dest, const std::vector<std::uint8_t>* encodedBytes,
                   float opacity);

    void strokePath(const juce::Path& path, std::uint32_t argb, const std::vector<float>& dash, bool roundCaps,
                    float lineWidth);
    void strokeRect(juce::Rectangle<float> rect, std::uint32_t argb, float lineWidth);
    void fillPath(const juce::Path& path, std::uint32_t argb);
    void clipToPath(const juce::Path& path);
    void fillPathWithGradient(const juce::Path& path, const juce::ColourGradient& gradient);
    void pushOpacity(float opacity);
    void popOpacity();

    void drawGlyphs(const std::vector<PdfGlyph>& run, std::uint32_t argb);

    float effectiveAlpha(std::uint32_t argb) const;
    // Opens "q" with a transparency state when the alpha is not opaque; the caller then closes it.
    bool beginAlpha(float alpha);
    void setFillColour(std::uint32_t argb);
    void setStrokeColour(std::uint32_t argb);
    void appendPath(const juce::Path& path);

    const std::string& contentText() const { return content; }
    float currentOpacity() const { return opacityStack.back(); }

private:
    class TextRun;

    PdfResources* resources;
    std::string content;
    std::vector<float> opacityStack;
    // drawText's layout arrays, kept so that each line reuses their storage.
    juce::Array<int> layoutGlyphs;
    juce::Array<float> layoutOffsets;
};

}  // namespace lumicel::render
