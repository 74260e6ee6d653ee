#pragma once

// A fixture for the PDF tests that lay text out in fonts: JUCE's GUI side
// started, the test fonts by name, and glyphs built as the layout places them.

#include "render/pdf/pdf_glyph.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace lumicel::render::test {

// Fonts need JUCE's GUI side initialised, as the render step has it.
class FontFixture : public ::testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI juce;

    static juce::Font font(const char* family, float points) {
        return juce::Font(family, 10.0f, juce::Font::plain).withPointHeight(points);
    }
    static juce::Font dejaVu(float points = 16.0f) { return font("DejaVu Sans", points); }
    static juce::Font liberation(float points = 16.0f) { return font("Liberation Sans", points); }

    // A glyph as the layout would place it; the typeface loads glyphs by character.
    static PdfGlyph glyph(const juce::Font& font, juce::juce_wchar character, float x, float baseline, float width) {
        const bool whitespace = character == ' ';
        return {juce::PositionedGlyph(font, character, static_cast<int>(character), x, baseline, width, whitespace),
                static_cast<int>(character), font, (x + width) - x, {}};
    }
};

}  // namespace lumicel::render::test
