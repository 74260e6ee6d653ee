#pragma once

// A plain text request for the text layout tests, so that each test sets only
// what it checks.

#include "render/text/text_layout.h"
#include "render/juce_named_colours.h"

#include <string>
#include <utility>

namespace lumicel::render::testing {

// Black Liberation Sans text in a box, everything else at its default.
inline TextRequest plainTextRequest(std::string text, juce::Rectangle<float> box) {
    TextRequest r;
    r.text = std::move(text);
    r.style.fontFamily = "Liberation Sans";
    r.box = box;
    r.colour = juce::Colours::black;
    return r;
}

}  // namespace lumicel::render::testing
