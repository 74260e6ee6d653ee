#include "render/text/text_visible.h"

#include "core/byte_words.h"
#include "core/unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumicel::render {

namespace {

// Past this a count is treated as "everything"; keeps the float to size conversions defined.
constexpr double kManyCodePoints = 1e12;

std::size_t countOf(double value) {
    if (!(value > 0)) return 0;
    return static_cast<std::size_t>(std::min(std::ceil(value), kManyCodePoints));
}

constexpr bool hasLineBreak(std::uint64_t word) {
    return (core::equalByteFlags(word, '\n') | core::equalByteFlags(word, '\r')) != 0;
}

}  // namespace

std::size_t visibleCodePoints(float widthPx, const juce::Font& font) {
    const double narrowest = std::max(0.1 * font.getHeight(), 0.01);
    return countOf(widthPx / narrowest) + 16;
}

std::size_t visibleLineCount(float heightPx, float lineHeight) {
    if (!(lineHeight > 0)) return 1;
    return countOf(heightPx / lineHeight) + 1;
}

// CR and LF bytes are never part of a longer UTF-8 sequence, so the bytes are
// searched as they are, eight at a time.
std::size_t nextLineBreak(std::string_view text, std::size_t from) {
    std::size_t pos = std::min(from, text.size());
    for (; text.size() - pos >= 8; pos += 8)
        if (hasLineBreak(core::loadWord(text.data() + pos))) break;
    for (; pos < text.size(); ++pos)
        if (text[pos] == '\r' || text[pos] == '\n') return pos;
    return text.size();
}

std::vector<TextSpan> explicitLineSpans(std::string_view text) {
    std::vector<TextSpan> lines;
    std::size_t begin = 0;
    for (std::size_t at = nextLineBreak(text, 0); at < text.size(); at = nextLineBreak(text, begin)) {
        lines.push_back({begin, at});
        begin = at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
    }
    lines.push_back({begin, text.size()});
    return lines;
}

TextSpan visibleLines(std::size_t count, float top, float lineHeight, float clipTop, float clipBottom) {
    if (!(lineHeight > 0) || count == 0) return {0, count};
    const double first = std::floor((clipTop - top) / lineHeight);
    const double last = std::ceil((clipBottom - top) / lineHeight);
    const auto clamp = [count](double v) {
        return v <= 0 ? std::size_t{0} : v >= static_cast<double>(count) ? count : static_cast<std::size_t>(v);
    };
    const std::size_t begin = clamp(first);
    return {begin, std::max(begin, clamp(last))};
}

TextSpan keepInView(std::string_view text, TextSpan line, std::size_t limit, HAlign align) {
    const std::string_view bytes = spanText(text, line);
    // From the left only the shown code points are stepped over, however long the line.
    if (align == HAlign::Left) return {line.begin, line.begin + core::utf8OffsetOf(bytes, limit)};
    const std::size_t length = core::utf8Length(bytes);
    if (length <= limit) return line;
    const std::size_t skipped = align == HAlign::Right ? length - limit : (length - limit) / 2;
    const std::size_t begin = core::utf8OffsetOf(bytes, skipped);
    return {line.begin + begin, line.begin + begin + core::utf8OffsetOf(bytes.substr(begin), limit)};
}

}  // namespace lumicel::render
