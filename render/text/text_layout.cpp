/*
 * Turns a text request into positioned lines and paints them. layoutText copies the box and
 * colours into a TextLayout, picks the font, derives line height, baseline offset and padded
 * edges, then hands the layout to a stacked, rotated or horizontal routine. These measure with
 * layout.font, so it has to be set before they run, and they append lines and set the bounds.
 * drawTextLayout later needs nothing but the finished layout. Long texts are cut to roughly what
 * the box can show before they are measured, while positions still count the lines left out above.
 */
#include "render/text/text_layout.h"

#include "core/unicode.h"
#include "render/font/font_fallback.h"
#include "render/pixel_rect.h"
#include "render/text/text_measure.h"
#include "render/text/text_visible.h"
#include "render/text/too_wide_value.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {

namespace {

// This rotation value selects stacked text and is no angle, so layoutText tests for it before it
// treats a rotation as degrees.
constexpr float verticalText = 255;

float widthOf(const juce::Font& font, const juce::String& text) { return text.isEmpty() ? 0.0f : textWidth(font, text); }

// Spans both rectangles by their edges, so one without width still counts with its position. An
// empty first line therefore keeps its place in the bounds.
juce::Rectangle<float> unionOf(juce::Rectangle<float> a, juce::Rectangle<float> b) {
    const float left = std::min(a.getX(), b.getX());
    const float top = std::min(a.getY(), b.getY());
    return {left, top, std::max(a.getRight(), b.getRight()) - left, std::max(a.getBottom(), b.getBottom()) - top};
}

// Where a text's extent goes between the padded edges.
struct Placement {
    float left, right, top, bottom;
    HAlign hAlign;
    VAlign vAlign;

    // With left 12, right 208 and w 50 this gives 158 for right, 85 for centre and 12 for left. An
    // extent wider than the space runs past the left edge when right-aligned and past both when
    // centred.
    float x(float w) const {
        if (hAlign == HAlign::Right) return right - w;
        if (hAlign == HAlign::Centre) return (left + right - w) * 0.5f;
        return left;
    }
    float y(float h) const {
        if (vAlign == VAlign::Bottom) return bottom - h;
        if (vAlign == VAlign::Middle) return (top + bottom - h) * 0.5f;
        return top;
    }
};

juce::String toJuce(std::string_view text, TextSpan span) { return toJuceString(spanText(text, span)); }

// Stacked text: one character a line, the text's line breaks left out. The
// characters step by the em, in boxes a line high: the first and the last
// sit where a one-line text would, and a row fits as many as it has ems.
void layoutVertical(TextLayout& layout, std::string_view text, const Placement& place, float lineHeight, float em,
                    float baselineOffset, juce::Rectangle<float> box) {
    layout.vertical = true;
    const std::vector<TextSpan> lines = explicitLineSpans(text);
    std::vector<std::size_t> lengths;
    lengths.reserve(lines.size());
    // Characters are counted before any is decoded, since the vertical position depends on the
    // full count.
    std::size_t count = 0;
    for (const TextSpan& line : lines) count += lengths.emplace_back(core::utf8Length(spanText(text, line)));
    // The last character takes a full line height and those before it one em: three characters at
    // em 14.67 and line height 18.34 give 47.68. A count of zero is handled apart because count -
    // 1 would wrap round.
    const float total = count > 0 ? static_cast<float>(count - 1) * em + lineHeight : 0;
    const float y = place.y(total);
    // Only the characters reaching into the box are decoded, measured and kept.
    const TextSpan shown = visibleLines(count, y, em, box.getY(), box.getBottom());
    std::vector<juce::String> characters;
    // Here first is the index of the line's first character within the whole text. For lines "iW"
    // and "m" with shown = [1, 3), the first line yields "W" and the second, with first = 2,
    // yields "m". The loop condition keeps shown.end - first from wrapping below zero, and the
    // step still runs after continue.
    for (std::size_t i = 0, first = 0; i < lines.size() && first < shown.end; first += lengths[i++]) {
        if (first + lengths[i] <= shown.begin) continue;
        const std::string_view line = spanText(text, lines[i]);
        const std::size_t from = core::utf8OffsetOf(line, shown.begin > first ? shown.begin - first : 0);
        const std::size_t to = core::utf8OffsetOf(line, std::min(lengths[i], shown.end - first));
        for (const char32_t c : core::utf8ToUtf32(line.substr(from, to - from)))
            characters.push_back(toJuceString(std::u32string(1, c)));
    }
    std::vector<float> widths;
    float maxWidth = 0;
    for (const juce::String& c : characters) maxWidth = std::max(maxWidth, widths.emplace_back(textWidth(layout.font, c)));
    // The column is as wide as the widest shown character, and narrower ones are centred in it
    // further down.
    const float x = place.x(maxWidth);
    layout.bounds = {x, y, maxWidth, total};
    for (std::size_t k = 0; k < characters.size(); ++k) {
        // The index in the whole text sets the position, so characters skipped above the box still
        // take up their em.
        const float top = y + static_cast<float>(shown.begin + k) * em;
        const float w = widths[k];
        layout.lines.push_back({characters[k], x + (maxWidth - w) * 0.5f, top, w, lineHeight, top + baselineOffset});
    }
}

void layoutRotated(TextLayout& layout, const juce::String& text, const Placement& place, float rotation,
                   float lineHeight, float baselineOffset) {
    // The pair has to be replaced first, or "\r\n" would become two spaces.
    const juce::String line = text.replace("\r\n", " ").replace("\n", " ").replace("\r", " ");
    const float w = widthOf(layout.font, line);
    const double radians = rotation * juce::MathConstants<double>::pi / 180;
    // The absolute values keep the extent positive for angles of either sign. At 90 degrees c is
    // about 0 and n is 1, so the box is one line height wide and w high.
    const auto c = static_cast<float>(std::abs(std::cos(radians)));
    const auto n = static_cast<float>(std::abs(std::sin(radians)));
    const float boxWidth = w * c + lineHeight * n;
    const float boxHeight = w * n + lineHeight * c;
    const float x = place.x(boxWidth);
    const float y = place.y(boxHeight);
    layout.rotation = rotation;
    layout.centreX = x + boxWidth * 0.5f;
    layout.centreY = y + boxHeight * 0.5f;
    // The line is stored upright around the centre of its rotated box. rotationOf turns it at
    // drawing time, so x, top and baseline are coordinates before the rotation, while bounds
    // describe the turned text.
    const float top = layout.centreY - lineHeight * 0.5f;
    layout.lines.push_back({line, layout.centreX - w * 0.5f, top, w, lineHeight, top + baselineOffset});
    layout.bounds = {x, y, boxWidth, boxHeight};
}

// The lines of a text that can show, and where the first of them sits among all its lines.
struct ShownLines {
    std::vector<juce::String> lines;
    std::size_t first = 0;
    std::size_t total = 0;
    // A wrapped text cut to what its box shows starts at the top.
    bool fromTop = false;
};

// Wraps no more text than the box could show, so a very long text costs little. With 3 visible
// lines and 20 visible code points a line, the limit is 3 * 21 = 63 code points.
ShownLines wrappedLines(std::string_view text, const juce::Font& font, float avail, float boxHeight,
                        float lineHeight) {
    const std::size_t maxLines = visibleLineCount(boxHeight, lineHeight);
    const std::size_t limit = maxLines * (visibleCodePoints(avail, font) + 1);
    const std::size_t cut = core::utf8OffsetOf(text, limit);
    ShownLines shown;
    if (cut == text.size()) {
        shown.lines = wrapText(toJuceString(text), font, avail);
    } else {
        shown.lines = wrapText(toJuce(text, {0, cut}), font, avail);
        // A cut text has no known full line count, so total becomes the number of lines kept and
        // fromTop makes the caller ignore the requested vertical alignment.
        if (shown.lines.size() > maxLines) shown.lines.resize(maxLines);
        shown.fromTop = true;
    }
    shown.total = shown.lines.size();
    return shown;
}

// Converts just the lines whose height reaches into the box. The result keeps the full line count
// and the index of the first converted line, from which the caller recomputes the same top.
ShownLines explicitLines(std::string_view text, const TextRequest& request, const juce::Font& font,
                         const Placement& place, float lineHeight) {
    const std::vector<TextSpan> spans = explicitLineSpans(text);
    const auto& box = request.box;
    const float top = place.y(static_cast<float>(spans.size()) * lineHeight);
    const TextSpan window = visibleLines(spans.size(), top, lineHeight, box.getY(), box.getBottom());
    // Neighbouring space counts as visible width, negative overflow as none: a box 200 wide with
    // overflows 20 and 30 gives 250.
    const float across = box.getWidth() + std::max(0.0f, request.overflowLeft) + std::max(0.0f, request.overflowRight);
    const std::size_t limit = visibleCodePoints(across, font);
    ShownLines shown;
    shown.first = window.begin;
    shown.total = spans.size();
    for (std::size_t i = window.begin; i < window.end; ++i)
        shown.lines.push_back(toJuce(text, keepInView(text, spans[i], limit, request.style.hAlign)));
    return shown;
}

// Takes place by value because a cut wrapped text changes its vertical alignment here.
void layoutHorizontal(TextLayout& layout, const TextRequest& request, std::string_view text, Placement place,
                      float lineHeight, float baselineOffset) {
    const float avail = std::max(0.0f, place.right - place.left);
    const bool wrapping = request.style.wrap && !request.isValue;
    ShownLines shown = wrapping ? wrappedLines(text, layout.font, avail, request.box.getHeight(), lineHeight)
                                : explicitLines(text, request, layout.font, place, lineHeight);
    std::vector<juce::String>& lines = shown.lines;
    if (shown.fromTop) place.vAlign = VAlign::Top;

    // A single-line value can still have no entry in lines when it lies outside the box, so both
    // counts are checked before lines[0] is read. The replacement is built from the request, not
    // from the possibly shortened line.
    if (request.isValue && shown.total == 1 && lines.size() == 1 && widthOf(layout.font, lines[0]) > avail) {
        FittedValue fitted = fitTooWideValue(request, layout.font, avail);
        lines[0] = std::move(fitted.text);
        layout.hashes = fitted.hashes;
    }

    const float y = place.y(static_cast<float>(shown.total) * lineHeight);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Trailing whitespace of a wrapped line is left out of its width, so it doesn't shift
        // right-aligned or centred text. Without wrapping it counts.
        const float w = widthOf(layout.font, wrapping ? lines[i].trimEnd() : lines[i]);
        const float top = y + static_cast<float>(shown.first + i) * lineHeight;
        const TextLine line{lines[i], place.x(w), top, w, lineHeight, top + baselineOffset};
        const juce::Rectangle<float> box{line.x, line.y, line.width, line.height};
        // The first line sets the bounds even if it is empty; later empty lines don't extend them.
        if (i == 0)
            layout.bounds = box;
        else if (line.width > 0 && line.height > 0)
            layout.bounds = unionOf(layout.bounds, box);
        layout.lines.push_back(line);
    }

    // Wrapped texts and values keep the clip at the box. Others widen it on the sides their
    // alignment lets them grow into: centred in a box at x 10, 200 wide, with overflows 20 and 30,
    // the clip starts at -10 and is 250 wide.
    if (!request.style.wrap && !request.isValue) {
        const bool spillsLeft = request.style.hAlign != HAlign::Left && request.overflowLeft > 0;
        const bool spillsRight = request.style.hAlign != HAlign::Right && request.overflowRight > 0;
        const float l = spillsLeft ? request.overflowLeft : 0;
        const float r = spillsRight ? request.overflowRight : 0;
        const auto& box = request.box;
        layout.clip = {box.getX() - l, box.getY(), l + box.getWidth() + r, box.getHeight()};
    }
}

}  // namespace

// The end pointer bounds the text, so no terminator is relied on. The cast needs juce_wchar and
// char32_t to be the same size.
juce::String toJuceString(const std::u32string& text) {
    const auto* start = reinterpret_cast<const juce::juce_wchar*>(text.data());
    return juce::String(juce::CharPointer_UTF32(start), juce::CharPointer_UTF32(start + text.size()));
}

juce::String toJuceString(std::string_view utf8) { return toJuceString(core::utf8ToUtf32(utf8)); }

juce::Font TextRenderer::requestFont(const TextRequest& request) const {
    // A scale that is zero, negative or not finite counts as 1. layoutText applies the same rule
    // to its own sizes, and the two must agree or line height and padding would no longer match
    // the font.
    const bool scaled = std::isfinite(request.scale) && request.scale > 0;
    return fonts->getFont(request.style.fontFamily, request.style.bold, request.style.italic,
                          scaled ? request.style.fontSize * request.scale : request.style.fontSize);
}

TextLayout TextRenderer::layoutText(const TextRequest& request) const {
    TextLayout layout;
    layout.clip = request.box;
    layout.colour = request.colour;
    layout.underline = request.style.underline;
    layout.strike = request.style.strike;
    // The early return leaves no lines and empty bounds, but the clip and colours are already set.
    if (request.text.empty() || request.box.getWidth() <= 0 || request.box.getHeight() <= 0) return layout;

    const float s = std::isfinite(request.scale) && request.scale > 0 ? request.scale : 1.0f;
    layout.font = requestFont(request);
    const auto lineHeight = static_cast<float>(fontPixelSize(request.style.fontSize * s) * 1.25);
    // Centres the font's height within the line, then goes down by the ascent to the baseline.
    const float baselineOffset = layout.font.getAscent() + (lineHeight - layout.font.getHeight()) * 0.5f;

    const auto& box = request.box;
    const float margin = kCellTextMargin * s;
    Placement place{box.getX() + margin, box.getRight() - margin, box.getY(), box.getBottom(), request.style.hAlign,
                    request.style.vAlign};
    // Two indent levels at scale 1 move the text by 18. Centred text ignores the indent.
    const float indent = static_cast<float>(request.style.indent) * 9 * s;
    if (request.style.hAlign == HAlign::Left) place.left += indent;
    if (request.style.hAlign == HAlign::Right) place.right -= indent;

    const std::string_view text = request.text;
    if (request.style.rotation == verticalText)
        layoutVertical(layout, text, place, lineHeight, static_cast<float>(fontPixelSize(request.style.fontSize * s)),
                       baselineOffset, box);
    else if (request.style.rotation != 0)
        layoutRotated(layout, toJuceString(text), place, static_cast<float>(request.style.rotation), lineHeight,
                      baselineOffset);
    else
        layoutHorizontal(layout, request, text, place, lineHeight, baselineOffset);
    return layout;
}

juce::AffineTransform rotationOf(const TextLayout& layout) {
    // Layout angles turn counterclockwise and JUCE's turn clockwise on a y-down surface, hence the
    // minus sign.
    return juce::AffineTransform::rotation(layout.rotation * -3.1415927f / 180, layout.centreX, layout.centreY);
}

void drawTextLayout(juce::Graphics& g, const TextLayout& layout) {
    const auto& clip = layout.clip;
    if (layout.lines.empty() || clip.getWidth() <= 0 || clip.getHeight() <= 0) return;

    juce::Graphics::ScopedSaveState saved(g);
    // The clip is set before the transform so that it stays an upright box and doesn't turn with
    // the text.
    g.reduceClipRegion(enclosingIntRect(clip));
    if (layout.rotation != 0) g.addTransform(rotationOf(layout));

    g.setFont(layout.font);
    g.setColour(layout.colour);
    // One sixteenth of the font height but at least 1, so underlines of small text don't fade: a
    // height of 32 gives 2.
    const float thickness = std::max(1.0f, layout.font.getHeight() * 0.0625f);
    for (const auto& line : layout.lines) {
        if (line.text.isEmpty()) continue;
        juce::GlyphArrangement glyphs;
        addLineOfText(glyphs, layout.font, line.text, static_cast<float>(juce::roundToInt(line.x)),
                      static_cast<float>(juce::roundToInt(line.baseline)));
        glyphs.draw(g);
        if (layout.underline)
            g.fillRect(line.x, line.baseline + 0.4f * layout.font.getDescent(), line.width, thickness);
        if (layout.strike) g.fillRect(line.x, line.baseline - 0.3f * layout.font.getAscent(), line.width, thickness);
    }
}

// Overflows stay at 0 for the caller to fill in. The alignment comes from style alone; the one in
// text isn't consulted here.
TextRequest makeTextRequest(CellText text, const TextStyle& style, juce::Colour defaultColour,
                            juce::Rectangle<float> box, float scale) {
    TextRequest request;
    request.text = std::move(text.text);
    request.style = style;
    request.box = box;
    request.scale = scale;
    request.isValue = text.isNumber || text.isLogicalOrError;
    request.generalNumber = text.generalNumber;
    // The number format's colour wins over the style's, and the default is used if neither is set.
    request.colour = text.formatColour.value_or(style.colour.value_or(defaultColour));
    return request;
}

}  // namespace lumicel::render
