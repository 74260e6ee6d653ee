#pragma once

// Cell and label text laid out in its box: lines, wrapping, alignment,
// rotation, stacked text and "#" fill for values too wide, in fonts from the
// font cache.

#include "render/text/cell_text_style.h"
#include "render/font/font_cache.h"

#include "render/juce_graphics_lean.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumicel::render {

struct TextRequest {
    std::string text;
    TextStyle style;
    juce::Rectangle<float> box;
    // Zoom applied to the font size, the padding and the indent.
    float scale = 1;
    // A number, boolean or error: one line that never spills, which a cell
    // too narrow for it shows as "#" fill.
    bool isValue = false;
    // A number shown in General, which shortens before it gives way to "#".
    std::optional<double> generalNumber;
    float overflowLeft = 0;
    float overflowRight = 0;
    juce::Colour colour;
};

struct TextLine {
    juce::String text;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float baseline = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> clip;
    float rotation = 0;
    float centreX = 0;
    float centreY = 0;
    bool vertical = false;
    bool hashes = false;
    juce::Font font;
    juce::Colour colour;
    bool underline = false;
    bool strike = false;
};

// Lays cell and label text out with fonts from one cache.
class TextRenderer {
public:
    explicit TextRenderer(FontCache& fonts) : fonts(&fonts) {}

    juce::Font requestFont(const TextRequest& request) const;
    TextLayout layoutText(const TextRequest& request) const;

private:
    FontCache* fonts;
};

juce::String toJuceString(const std::u32string& text);
// UTF-8 decoded as core::utf8ToUtf32 decodes it.
juce::String toJuceString(std::string_view utf8);
// Turns the layout's upright lines about its centre.
juce::AffineTransform rotationOf(const TextLayout& layout);
void drawTextLayout(juce::Graphics& g, const TextLayout& layout);
// The request takes the text over.
TextRequest makeTextRequest(CellText text, const TextStyle& style, juce::Colour defaultColour,
                            juce::Rectangle<float> box, float scale);

}  // namespace lumicel::render
