/*
 * Writes the content streams that draw Type3 glyphs, as text appended to a string. An outline
 * declares its advance and box, then its path and a fill; a colour glyph declares its advance
 * alone and places a named image. The box and the path are rounded separately, but in a way that
 * keeps the path inside the box.
 */
#include "render/pdf/pdf_glyph_procedure.h"

#include "render/pdf/pdf_path.h"
#include "render/pdf/pdf_syntax.h"

#include <cmath>

namespace lumicel::render {

void appendRoundedOutwards(std::string& out, juce::Rectangle<float> box) {
    appendPdfNumber(out, std::floor(box.getX()));
    out += ' ';
    appendPdfNumber(out, std::floor(box.getY()));
    out += ' ';
    appendPdfNumber(out, std::ceil(box.getRight()));
    out += ' ';
    // The bottom of a JUCE rectangle is its larger y, which in glyph space, with y up, is the top
    // edge.
    appendPdfNumber(out, std::ceil(box.getBottom()));
}

void appendOutlineGlyphProcedure(std::string& out, double advance, const juce::Path& outline) {
    appendPdfNumber(out, advance);
    out += " 0 ";
    // With no path there is nothing to fill, so the stream ends after the box and holds no
    // painting operator.
    if (outline.isEmpty()) {
        out += "0 0 0 0 d1\n";
        return;
    }
    appendRoundedOutwards(out, outline.getBounds());
    out += " d1\n";
    // A glyph unit is a thousandth of the text size, far below a device
    // pixel; whole units stay inside the box rounded outwards above.
    appendPathOperators(out, outline, PathPrecision::wholeUnits);
    // The operator must match the path's winding rule, or the counters of letters could fill in.
    out += outline.isUsingNonZeroWinding() ? "f\n" : "f*\n";
}

std::string outlineGlyphProcedure(double advance, const juce::Path& outline) {
    std::string procedure;
    appendOutlineGlyphProcedure(procedure, advance, outline);
    return procedure;
}

std::string colourGlyphProcedure(double advance, juce::Rectangle<float> imageBox, const std::string& imageName) {
    // An image is painted onto the unit square, so the matrix stretches that square to the box's
    // size and moves it to its corner; q and Q confine the matrix to the image.
    return pdfNumber(advance) + " 0 d0\nq " + pdfNumber(imageBox.getWidth()) + " 0 0 " +
           pdfNumber(imageBox.getHeight()) + " " + pdfPoint(imageBox.getX(), imageBox.getY()) + " cm /" + imageName +
           " Do\nQ\n";
}

}  // namespace lumicel::render
