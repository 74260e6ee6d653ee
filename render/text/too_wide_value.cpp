/*
 * Finds a replacement text for a value wider than its cell: a General number is first retried in
 * shorter forms measured in the given font, and if none fits, or for other values, a run of "#" is
 * returned with the flag set.
 */
#include "render/text/too_wide_value.h"

#include "model/numfmt/format_locale.h"
#include "model/numfmt/general_number.h"
#include "render/text/text_measure.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {

FittedValue fitTooWideValue(const TextRequest& request, const juce::Font& font, float available) {
    if (request.generalNumber) {
        const auto fits = [&](std::string_view text) {
            return textWidth(font, juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))) <= available;
        };
        if (auto shorter = model::numfmt::longestFittingGeneral(*request.generalNumber, model::numfmt::esES(), fits))
            return {juce::String::fromUTF8(shorter->data(), static_cast<int>(shorter->size())), false};
    }
    const float hashWidth = textWidth(font, "#");
    // With 25 px available and a 7 px "#", 3 fit; negative room gives 0 and so an empty text.
    const int count = hashWidth > 0 ? static_cast<int>(std::max(0.0f, std::floor(available / hashWidth))) : 0;
    return {juce::String::repeatedString("#", count), true};
}

}  // namespace lumicel::render
