/*
 * Works out which part of a long text can show, as half-open ranges of code point or line indexes.
 * Box sizes give upper limits, line breaks give the spans, and clip and alignment then narrow
 * them, without any text being copied.
 */
#include "render/text_visible.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {

namespace {

// Past this a count is treated as "everything"; keeps the float to size conversions defined.
constexpr double kManyCodePoints = 1e12;

std::size_t countOf(double value) {
    // Written as a negation so that NaN also gives 0.
    if (!(value > 0)) return 0;
    return static_cast<std::size_t>(std::min(std::ceil(value), kManyCodePoints));
}

}  // namespace

std::size_t visibleCodePoints(float widthPx, const juce::Font& font) {
    // The 0.01 floor avoids dividing by zero for a font of no height.
    const double narrowest = std::max(0.1 * font.getHeight(), 0.01);
    return countOf(widthPx / narrowest) + 16;
}

std::size_t visibleLineCount(float heightPx, float lineHeight) {
    if (!(lineHeight > 0)) return 1;
    return countOf(heightPx / lineHeight) + 1;
}

std::vector<CodePointSpan> explicitLineSpans(const std::u32string& text) {
    std::vector<CodePointSpan> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\r' && text[i] != U'\n') continue;
        lines.push_back({begin, i});
        // Steps over the LF of a CR LF pair, so "a\r\nb" gives {0, 1} and {3, 4} with no empty
        // line between.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        begin = i + 1;
    }
    lines.push_back({begin, text.size()});
    return lines;
}

CodePointSpan visibleLines(std::size_t count, float top, float lineHeight, float clipTop, float clipBottom) {
    if (!(lineHeight > 0) || count == 0) return {0, count};
    // With top -18000, line height 20 and clip 0 to 20, this gives 900 and 901, so one line is
    // kept.
    const double first = std::floor((clipTop - top) / lineHeight);
    const double last = std::ceil((clipBottom - top) / lineHeight);
    const auto clamp = [count](double v) {
        return v <= 0 ? std::size_t{0} : v >= static_cast<double>(count) ? count : static_cast<std::size_t>(v);
    };
    const std::size_t begin = clamp(first);
    // The end never precedes begin, or size() would wrap around.
    return {begin, std::max(begin, clamp(last))};
}

CodePointSpan keepInView(CodePointSpan line, std::size_t limit, HAlign align) {
    if (line.size() <= limit) return line;
    if (align == HAlign::Left) return {line.begin, line.begin + limit};
    if (align == HAlign::Right) return {line.end - limit, line.end};
    const std::size_t begin = line.begin + (line.size() - limit) / 2;
    return {begin, begin + limit};
}

}  // namespace lumicel::render
