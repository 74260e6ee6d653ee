#pragma once

// What of a long text can show in a cell's box: a cell shows at most its box
// plus its overflow, so only that much is measured, wrapped and drawn.

#include "render/cell_text_style.h"

#include "render/juce_graphics_lean.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lumicel::render {

struct CodePointSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
    bool operator==(const CodePointSpan&) const = default;
};

// An upper bound of the code points one line can show across `widthPx`: no
// glyph worth drawing advances less than a tenth of the font's height.
std::size_t visibleCodePoints(float widthPx, const juce::Font& font);
// Lines a box of `heightPx` shows, partly shown ones included.
std::size_t visibleLineCount(float heightPx, float lineHeight);
// The lines between "\r\n", "\r" and "\n"; an empty text is one empty line.
std::vector<CodePointSpan> explicitLineSpans(const std::u32string& text);
// Lines [first, end) of `count` lines stacked from `top` that reach into [clipTop, clipBottom).
CodePointSpan visibleLines(std::size_t count, float top, float lineHeight, float clipTop, float clipBottom);
// At most `limit` code points of a line, kept where its alignment puts them in view.
CodePointSpan keepInView(CodePointSpan line, std::size_t limit, HAlign align);

}  // namespace lumicel::render
