/*
 * Turns drawing calls into PDF operators appended to one growing string. The constructor writes a
 * page matrix first, which lets later calls pass pixel coordinates straight through. Painting
 * multiplies its alpha by the top of the opacity stack, stops early when a fill, stroke or image
 * would be invisible, and asks the shared resources for a named state when the result is not
 * opaque. Strokes, gradients and images sit between q and Q so that their settings do not leak.
 * Transforms and clips are written bare and last until the caller's restoreState.
 */
#include "render/pdf/pdf_canvas.h"

#include "render/pdf/pdf_path.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_syntax.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

// A CSS pixel is 1/96 inch and a PDF point 1/72 inch.
constexpr double kPointsPerPixel = 0.75;

void appendRectangle(std::string& out, juce::Rectangle<float> rect) {
    appendPdfPoint(out, rect.getX(), rect.getY());
    out += ' ';
    appendPdfPoint(out, rect.getWidth(), rect.getHeight());
}

bool hasArea(juce::Rectangle<float> rect) { return rect.getWidth() > 0.0f && rect.getHeight() > 0.0f; }

// A pattern is drawn only when every length is finite and not negative and they do not all vanish.
bool isDrawableDash(const std::vector<float>& dash) {
    // Fewer than two lengths means a solid line.
    if (dash.size() < 2) return false;
    double sum = 0.0;
    for (const float length : dash) {
        if (!std::isfinite(length) || length < 0.0f) return false;
        sum += length;
    }
    return sum > 0.0;
}

const char* windingSuffix(const juce::Path& path, const char* nonZero, const char* evenOdd) {
    return path.isUsingNonZeroWinding() ? nonZero : evenOdd;
}

}  // namespace

// The colour's alpha is not written; PDF colour operators take none, so callers set it through a
// transparency state.
std::string colourCommand(std::uint32_t argb, std::string_view op) {
    const juce::Colour colour(argb);
    std::string text;
    appendPdfNumber(text, colour.getFloatRed());
    text += ' ';
    appendPdfNumber(text, colour.getFloatGreen());
    text += ' ';
    appendPdfNumber(text, colour.getFloatBlue());
    text += ' ';
    text += op;
    text += '\n';
    return text;
}

PdfCanvas::PdfCanvas(PdfResources& registry, double pageHeightPx) : resources(&registry), opacityStack{1.0f} {
    // Scales pixels to points and flips the y axis, as PDF counts upwards from the bottom. For a
    // page 1000 px high the offset is 750, so y = 0 lands at 750 points and y = 1000 at 0. The
    // 0.75 here must match kPointsPerPixel.
    content = "0.75 0 0 -0.75 0 ";
    appendPdfNumber(content, pageHeightPx * kPointsPerPixel);
    content += " cm\n";
}

void PdfCanvas::saveState() { content += "q\n"; }

void PdfCanvas::restoreState() { content += "Q\n"; }

void PdfCanvas::addTransform(const juce::AffineTransform& t) {
    // cm takes the matrix column by column, hence mat10 before mat01. It adds to the matrix
    // already in force.
    for (const float entry : {t.mat00, t.mat10, t.mat01, t.mat11, t.mat02, t.mat12}) {
        appendPdfNumber(content, entry);
        content += ' ';
    }
    content += "cm\n";
}

void PdfCanvas::clipToRectangle(juce::Rectangle<float> rect) {
    appendRectangle(content, rect);
    // W marks the path as a clip and n ends it without painting. A clip can only shrink until the
    // state is restored, so callers need saveState before it.
    content += " re W n\n";
}

float PdfCanvas::effectiveAlpha(std::uint32_t argb) const {
    return juce::Colour(argb).getFloatAlpha() * currentOpacity();
}

bool PdfCanvas::beginAlpha(float alpha) {
    // False means that no q was written; a closing Q would then unbalance the stream.
    if (alpha >= kOpaqueAlpha) return false;
    content += "q /" + resources->alphaStateFor(alpha) + " gs\n";
    return true;
}

void PdfCanvas::setFillColour(std::uint32_t argb) { content += colourCommand(argb, "rg"); }

void PdfCanvas::setStrokeColour(std::uint32_t argb) { content += colourCommand(argb, "RG"); }

void PdfCanvas::appendPath(const juce::Path& path) { appendPathOperators(content, path); }

void PdfCanvas::fillRect(juce::Rectangle<float> rect, std::uint32_t argb) {
    const float alpha = effectiveAlpha(argb);
    if (alpha <= kInvisibleAlpha || !hasArea(rect)) return;
    const bool opened = beginAlpha(alpha);
    setFillColour(argb);
    appendRectangle(content, rect);
    content += " re f\n";
    if (opened) content += "Q\n";
}

void PdfCanvas::strokePath(const juce::Path& path, std::uint32_t argb, const std::vector<float>& dash,
                           bool roundCaps, float lineWidth) {
    const float alpha = effectiveAlpha(argb);
    // Written as a negated comparison so that a NaN width is rejected too.
    if (alpha <= kInvisibleAlpha || path.isEmpty() || !(lineWidth > 0.0f)) return;
    // Opened even for opaque strokes, because width, caps and dash would otherwise carry over to
    // later strokes.
    content += "q\n";
    if (alpha < kOpaqueAlpha) content += "/" + resources->alphaStateFor(alpha) + " gs\n";
    appendPdfNumber(content, lineWidth);
    content += roundCaps ? " w 1 J 0 j\n" : " w 0 J 0 j\n";
    if (isDrawableDash(dash)) {
        content += '[';
        for (const float length : dash) {
            appendPdfNumber(content, length);
            content += ' ';
        }
        content += "] 0 d\n";
    }
    setStrokeColour(argb);
    appendPath(path);
    content += "S\nQ\n";
}

void PdfCanvas::drawLine(std::uint32_t argb, const std::vector<float>& dash, float x1, float y1, float x2, float y2,
                         float thickness) {
    juce::Path line;
    line.startNewSubPath(x1, y1);
    line.lineTo(x2, y2);
    strokePath(line, argb, dash, false, thickness);
}

void PdfCanvas::strokeRect(juce::Rectangle<float> rect, std::uint32_t argb, float lineWidth) {
    if (!hasArea(rect)) return;
    juce::Path outline;
    outline.addRectangle(rect.getX(), rect.getY(), rect.getWidth(), rect.getHeight());
    strokePath(outline, argb, {}, false, lineWidth);
}

void PdfCanvas::fillPath(const juce::Path& path, std::uint32_t argb) {
    const float alpha = effectiveAlpha(argb);
    if (alpha <= kInvisibleAlpha || path.isEmpty()) return;
    const bool opened = beginAlpha(alpha);
    setFillColour(argb);
    appendPath(path);
    // The operator follows the path's winding rule, so holes in an even-odd path stay open.
    content += windingSuffix(path, "f\n", "f*\n");
    if (opened) content += "Q\n";
}

void PdfCanvas::clipToPath(const juce::Path& path) {
    appendPath(path);
    content += windingSuffix(path, "W n\n", "W* n\n");
}

void PdfCanvas::fillPathWithGradient(const juce::Path& path, const juce::ColourGradient& gradient) {
    if (path.isEmpty() || gradient.getNumColours() == 0) return;
    const std::string name = resources->shadingFor(gradient);
    content += "q\n";
    // Just the pushed opacity is applied here; there is no single colour whose alpha could be
    // multiplied in.
    if (currentOpacity() < kOpaqueAlpha) content += "/" + resources->alphaStateFor(currentOpacity()) + " gs\n";
    appendPath(path);
    // sh paints the whole current clip, so the path is made the clip first, and the closing Q
    // removes it again.
    content += windingSuffix(path, "W n\n", "W* n\n");
    content += "/" + name + " sh\nQ\n";
}

void PdfCanvas::drawImage(const juce::Image& image, juce::Rectangle<float> dest,
                          const std::vector<std::uint8_t>* encodedBytes, float opacity) {
    if (!image.isValid() || !hasArea(dest)) return;
    // NaN is replaced before the clamp, since std::clamp would let it through.
    const float alpha = std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f) * currentOpacity();
    if (alpha <= kInvisibleAlpha) return;
    const std::string name = resources->imageFor(image, encodedBytes);
    content += "q\n";
    if (alpha < kOpaqueAlpha) content += "/" + resources->alphaStateFor(alpha) + " gs\n";
    appendPdfNumber(content, dest.getWidth());
    content += " 0 0 ";
    // PDF images fill a unit square with their top at 1, so a negative height turns them upright
    // under the flipped page matrix. With y = 10 and height 20 the bottom maps to 30 and the top
    // to 30 - 20 = 10.
    appendPdfNumber(content, -dest.getHeight());
    content += ' ';
    appendPdfPoint(content, dest.getX(), dest.getY() + dest.getHeight());
    content += " cm /" + name + " Do\nQ\n";
}

// Nested opacities multiply: 0.5 inside 0.5 gives 0.25. A value above 1 leaves the current one as
// it is. An entry is pushed in each case, so that every push can be matched by one popOpacity;
// saveState and restoreState do not touch this stack.
void PdfCanvas::pushOpacity(float opacity) {
    const float current = currentOpacity();
    float next = current;
    if (!(opacity >= 0.0f)) next = 0.0f;  // negative or not a number
    else if (opacity <= 1.0f) next = current * opacity;
    opacityStack.push_back(next);
}

void PdfCanvas::popOpacity() {
    // The initial 1.0 stays, because currentOpacity reads the last entry and needs one to be
    // there.
    if (opacityStack.size() > 1) opacityStack.pop_back();
}

}  // namespace lumicel::render
