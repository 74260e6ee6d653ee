#pragma once

// What a number, boolean or error shows in a cell too narrow for it.

#include "render/text/text_layout.h"

namespace lumicel::render {

struct FittedValue {
    juce::String text;
    bool hashes = false;
};

// A General number its longest form that fits `available`; anything else,
// and a General number of which nothing fits, as many "#" as fit.
FittedValue fitTooWideValue(const TextRequest& request, const juce::Font& font, float available);

}  // namespace lumicel::render
