#pragma once

// The surface printed pages and cell decorations are drawn on, in a JUCE
// graphics form and a PDF form, so the same drawing code makes images and PDF
// pages.

#include "render/text/text_layout.h"

#include "render/juce_graphics_lean.h"

#include <vector>

namespace lumicel::render {

class PdfCanvas;

// What a printed page is drawn on, so the same page code makes PDF pages and
// raster images. Coordinates are CSS px with y down in the current transform.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    virtual void saveState() = 0;
    virtual void restoreState() = 0;
    virtual void addTransform(const juce::AffineTransform& transform) = 0;
    virtual void clipToRectangle(juce::Rectangle<float> rect) = 0;
    virtual void fillRect(juce::Colour colour, juce::Rectangle<float> rect) = 0;
    // An empty dash list strokes a solid line.
    virtual void drawLine(juce::Colour colour, const std::vector<float>& dash, float x1, float y1, float x2, float y2,
                          float thickness) = 0;
    virtual void drawTextLayout(const TextLayout& layout) = 0;
    virtual void drawText(const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                          float baseline) = 0;
    // The whole image stretched into the target.
    virtual void drawImage(const juce::Image& image, juce::Rectangle<float> target) = 0;
    // Image pixels per px for content rasterised onto this surface.
    virtual double rasterScale() const = 0;
    virtual void fillPath(juce::Colour colour, const juce::Path& path) = 0;
    // Butt ends and mitred corners, or round ones.
    virtual void strokePath(juce::Colour colour, const juce::Path& path, float thickness, bool rounded) = 0;
    virtual void fillRectWithGradient(const juce::ColourGradient& gradient, juce::Rectangle<float> rect) = 0;
};

// Draws on a JUCE graphics context; it owns nothing.
class GraphicsSurface final : public DrawingSurface {
public:
    explicit GraphicsSurface(juce::Graphics& graphics) : graphics(graphics) {}

    void saveState() override;
    void restoreState() override;
    void addTransform(const juce::AffineTransform& transform) override;
    void clipToRectangle(juce::Rectangle<float> rect) override;
    void fillRect(juce::Colour colour, juce::Rectangle<float> rect) override;
    void drawLine(juce::Colour colour, const std::vector<float>& dash, float x1, float y1, float x2, float y2,
                  float thickness) override;
    void drawTextLayout(const TextLayout& layout) override;
    void drawText(const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                  float baseline) override;
    void drawImage(const juce::Image& image, juce::Rectangle<float> target) override;
    double rasterScale() const override;
    void fillPath(juce::Colour colour, const juce::Path& path) override;
    void strokePath(juce::Colour colour, const juce::Path& path, float thickness, bool rounded) override;
    void fillRectWithGradient(const juce::ColourGradient& gradient, juce::Rectangle<float> rect) override;

private:
    juce::Graphics& graphics;
};

// Forwards to the canvas of one PDF page, which the document owns.
class PdfSurface final : public DrawingSurface {
public:
    explicit PdfSurface(PdfCanvas& canvas) : canvas(canvas) {}

    void saveState() override;
    void restoreState() override;
    void addTransform(const juce::AffineTransform& transform) override;
    void clipToRectangle(juce::Rectangle<float> rect) override;
    void fillRect(juce::Colour colour, juce::Rectangle<float> rect) override;
    void drawLine(juce::Colour colour, const std::vector<float>& dash, float x1, float y1, float x2, float y2,
                  float thickness) override;
    void drawTextLayout(const TextLayout& layout) override;
    void drawText(const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                  float baseline) override;
    void drawImage(const juce::Image& image, juce::Rectangle<float> target) override;
    double rasterScale() const override { return 3.0; }
    void fillPath(juce::Colour colour, const juce::Path& path) override;
    void strokePath(juce::Colour colour, const juce::Path& path, float thickness, bool rounded) override;
    void fillRectWithGradient(const juce::ColourGradient& gradient, juce::Rectangle<float> rect) override;

private:
    PdfCanvas& canvas;
};

}  // namespace lumicel::render
