/*
 * Decides whether a glyph shows colour by drawing it and looking at the pixels. A character that
 * could be a colour glyph is drawn small in black; if a visible pixel is not grey, it is drawn
 * again at four times the resolution and that image is returned. A null image tells the caller
 * there is no colour bitmap.
 */
#include "render/pdf/pdf_glyph_image.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

constexpr int kLargestSide = 1024;
// The trial drawing has a sixteenth of the final image's pixels, as both sides are a quarter as
// long.
constexpr float kTestPixelsPerHeight = 32.0f;
constexpr float kImagePixelsPerHeight = 128.0f;
constexpr int kVisibleAlpha = 64;
constexpr int kColourSpread = 32;

// The negated comparison also catches NaN, which fails every comparison. The limit is applied
// while the value is still a float, because converting one too large for an int is undefined.
int imageSide(float length, float scale) {
    const float pixels = std::ceil(length * scale);
    if (!(pixels >= 1.0f)) return 1;
    return static_cast<int>(std::min(pixels, static_cast<float>(kLargestSide)));
}

bool mayBeColourGlyph(juce::juce_wchar character) { return character >= 0x2000 || character == 0xA9 || character == 0xAE; }

}  // namespace

juce::Image renderGlyphImage(const PdfGlyph& glyph, double height, juce::Rectangle<float> area, float pixelsPerHeight) {
    // The height is a divisor and must be above zero.
    const float scale = pixelsPerHeight / static_cast<float>(height);
    juce::Image image(juce::Image::ARGB, imageSide(area.getWidth(), scale), imageSide(area.getHeight(), scale), true,
                      juce::SoftwareImageType());
    juce::Graphics graphics(image);
    // Outlines take on this black, so any hue in the result comes from the glyph itself.
    graphics.setColour(juce::Colour(0xFF000000));
    juce::PositionedGlyph atOrigin = glyph.glyph;
    // Cancels the position in the laid-out run, putting the origin at (0, 0), which `area` is
    // measured from.
    atOrigin.moveBy(-glyph.glyph.getLeft(), -glyph.glyph.getBaselineY());
    // The shift comes before the scaling, so the area's corner lands on pixel (0, 0). A side cut
    // to the limit crops the drawing; it does not shrink it.
    atOrigin.draw(graphics, juce::AffineTransform::translation(-area.getX(), -area.getY()).scaled(scale));
    return image;
}

bool hasColouredPixel(const juce::Image& image) {
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const juce::Colour pixel = pixels.getPixelColour(x, y);
            if (pixel.getAlpha() < kVisibleAlpha) continue;
            // The spread between the strongest and weakest channel is zero for a grey of any
            // brightness, so shades of antialiased black do not count.
            const auto [low, high] = std::minmax({pixel.getRed(), pixel.getGreen(), pixel.getBlue()});
            if (high - low > kColourSpread) return true;
        }
    return false;
}

juce::Image colourGlyphImage(const PdfGlyph& glyph, double height, juce::Rectangle<float> area) {
    if (glyph.glyph.isWhitespace() || !mayBeColourGlyph(glyph.glyph.getCharacter())) return {};
    if (!hasColouredPixel(renderGlyphImage(glyph, height, area, kTestPixelsPerHeight))) return {};
    return renderGlyphImage(glyph, height, area, kImagePixelsPerHeight);
}

}  // namespace lumicel::render
