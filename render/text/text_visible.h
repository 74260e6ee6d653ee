#pragma once

// What of a long text can show in a cell's box: a cell shows at most its box
// plus its overflow, so only that much is measured, wrapped and drawn. Texts
// are UTF-8 and worked on as they are, never decoded whole.

#include "render/text/cell_text_style.h"

#include "render/juce_graphics_lean.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace lumicel::render {

// [begin, end) of the bytes of a text, or of its lines.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
    bool operator==(const TextSpan&) const = default;
};

inline std::string_view spanText(std::string_view text, TextSpan span) { return text.substr(span.begin, span.size()); }

// An upper bound of the code points one line can show across `widthPx`: no
// glyph worth drawing advances less than a tenth of the font's height.
std::size_t visibleCodePoints(float widthPx, const juce::Font& font);
// Lines a box of `heightPx` shows, partly shown ones included.
std::size_t visibleLineCount(float heightPx, float lineHeight);
// The first "\r" or "\n" at or after `from`; the text's size when none follows.
std::size_t nextLineBreak(std::string_view text, std::size_t from);
// The bytes of the lines between "\r\n", "\r" and "\n"; an empty text is one empty line.
std::vector<TextSpan> explicitLineSpans(std::string_view text);
// Lines [first, end) of `count` lines stacked from `top` that reach into [clipTop, clipBottom).
TextSpan visibleLines(std::size_t count, float top, float lineHeight, float clipTop, float clipBottom);
// The bytes of at most `limit` code points of a line of the text, kept where its alignment puts them in view.
TextSpan keepInView(std::string_view text, TextSpan line, std::size_t limit, HAlign align);

}  // namespace lumicel::render
