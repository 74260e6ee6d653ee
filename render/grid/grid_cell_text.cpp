/*
 * Draws the text of one grid cell, with its icon when there is room, and caches the laid-out text.
 * paintCellText merges the conditional style, picks the string, builds a TextRequest and works out
 * how far it may spill into neighbours. drawCellText then finds or creates a cache entry under a
 * key that leaves out position, and drawTextAt puts that entry at the box's corner. An entry is
 * drawn as glyphs at first and may be copied from an image from its second use on. When painting
 * in bands, draws near the band's bottom are kept so that a later band can repeat them.
 */
#include "render/grid/grid_painter.h"

#include "model/cell_address.h"
#include "render/grid/grid_cell_item.h"
#include "render/font/font_fallback.h"
#include "render/grid/grid_decoration.h"
#include "render/grid/grid_icon_room.h"

#include "model/numfmt/format_locale.h"
#include "model/style_table.h"
#include "render/pixel_rect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumicel::render {

namespace {

constexpr juce::uint32 kGridTextColour = 0xff201f1e;

// Appends the raw bytes, whose fixed width needs no separator between fields. The key is therefore
// binary and only meaningful inside this process.
template <typename T>
void appendBytes(std::string& key, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

// Everything that changes the layout or the pixels, but not the box's position.
std::string textKey(const TextRequest& request) {
    std::string key;
    key.reserve(request.text.size() + request.style.fontFamily.size() + 64);
    key += request.text;
    // The separator keeps text and font family apart; without it "ab" with font "c" would give the
    // same key as "a" with font "bc".
    key += '\x1f';
    key += request.style.fontFamily;
    key += '\x1f';
    appendBytes(key, request.style.fontSize);
    // One bit for each switch, so bold with wrap is 1 + 16 = 17 and no two combinations share a
    // value. A new switch that affects layout needs its own bit here.
    const std::uint32_t flags = (request.style.bold ? 1u : 0u) | (request.style.italic ? 2u : 0u) |
                                (request.style.underline ? 4u : 0u) | (request.style.strike ? 8u : 0u) |
                                (request.style.wrap ? 16u : 0u) | (request.isValue ? 32u : 0u);
    appendBytes(key, flags);
    appendBytes(key, static_cast<std::int32_t>(request.style.hAlign));
    appendBytes(key, static_cast<std::int32_t>(request.style.vAlign));
    appendBytes(key, request.style.indent);
    appendBytes(key, request.style.rotation);
    appendBytes(key, request.box.getWidth());
    appendBytes(key, request.box.getHeight());
    appendBytes(key, request.scale);
    appendBytes(key, request.overflowLeft);
    appendBytes(key, request.overflowRight);
    // Colour has to be in the key because the cached layout and image already carry it.
    appendBytes(key, request.colour.getARGB());
    // The value, not the text, decides how a General number shortens.
    if (request.generalNumber) appendBytes(key, *request.generalNumber);
    return key;
}

void paintIcon(juce::Graphics& g, const CellIcon& icon, juce::Rectangle<float> cell, float zoom) {
    GraphicsSurface surface(g);
    paintCellIcon(surface, icon, cell, zoom);
}

// The clip is set before the rotation is added, so it stays upright while the lines turn. Both
// changes remain on g, so the caller must restore its state or discard it.
void reduceToLayoutClip(juce::Graphics& g, const TextLayout& layout) {
    g.reduceClipRegion(enclosingIntRect(layout.clip));
    if (layout.rotation != 0) g.addTransform(rotationOf(layout));
}

// Needs entry.glyphs to run parallel to layout.lines. Underline and strike are a sixteenth of the
// font height but at least 1 thick: height 32 gives 2, height 12 gives 1.
void drawEntryLines(juce::Graphics& g, const GridPainter::TextCacheEntry& entry) {
    const TextLayout& layout = entry.layout;
    const float thickness = std::max(1.0f, layout.font.getHeight() * 0.0625f);
    g.setColour(layout.colour);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        if (line.text.isEmpty()) continue;
        entry.glyphs[i].draw(g);
        if (layout.underline)
            g.fillRect(juce::Rectangle<float>{line.x, line.baseline + 0.4f * layout.font.getDescent(), line.width,
                                              thickness});
        if (layout.strike)
            g.fillRect(juce::Rectangle<float>{line.x, line.baseline - 0.3f * layout.font.getAscent(), line.width,
                                              thickness});
    }
}

}  // namespace

// Returns the entry it drew, so the same text can be repeated later through drawTextAt without
// another lookup.
GridPainter::TextDraw GridPainter::drawCellText(const TextRequest& request, juce::Graphics& g) {
    std::string key = textKey(request);
    auto found = textCache.find(key);
    if (found == textCache.end()) {
        // A full cache is emptied as a whole, and the image byte count restarts with it. Entries
        // that a TextDraw still holds stay alive through their shared pointer.
        if (textCache.size() >= kMaxTextEntries) {
            textCache.clear();
            textImageBytes = 0;
        }
        // Laying out at the origin is what lets cells in different places share one entry;
        // drawTextAt adds the position back.
        TextRequest atOrigin = request;
        atOrigin.box.setPosition(0, 0);
        auto entry = std::make_shared<TextCacheEntry>();
        entry->layout = textRenderer.layoutText(atOrigin);
        for (const TextLine& line : entry->layout.lines) {
            // An empty line still gets an empty arrangement, because glyphs and lines are matched
            // by index. Glyph origins are rounded to whole pixels, so a line at 3.4 starts at 3.
            juce::GlyphArrangement glyphs;
            if (line.text.isNotEmpty())
                addLineOfText(glyphs, entry->layout.font, line.text, static_cast<float>(juce::roundToInt(line.x)),
                              static_cast<float>(juce::roundToInt(line.baseline)));
            entry->glyphs.push_back(std::move(glyphs));
        }
        found = textCache.emplace(std::move(key), std::move(entry)).first;
    }
    TextCacheEntry& entry = *found->second;
    const TextLayout& layout = entry.layout;
    // The TextDraw returned here has no entry, which tells paintCellText that there is nothing to
    // repeat in a later band.
    if (layout.lines.empty() || layout.clip.getWidth() <= 0 || layout.clip.getHeight() <= 0) return {};
    // The first use only counts; the second tries to build the image, so text shown once never
    // pays for one. imageTried stops further attempts, even when the first gave no image.
    if (!entry.imageTried && ++entry.uses > 1) makeTextImage(entry);

    const float x = request.box.getX();
    const float y = request.box.getY();
    // The image is copied pixel for pixel, so it serves only whole positions. A box at x = 10.5 is
    // drawn from its glyphs instead.
    const TextDraw draw{found->second, x == std::round(x) && y == std::round(y) && entry.image.isValid()};
    drawTextAt(draw, x, y, g);
    return draw;
}

void GridPainter::drawTextAt(const TextDraw& draw, float x, float y, juce::Graphics& g) {
    const TextCacheEntry& entry = *draw.entry;
    if (draw.image) {
        g.drawImageAt(entry.image, static_cast<int>(x) + entry.imageX, static_cast<int>(y) + entry.imageY);
        return;
    }
    g.saveState();
    g.addTransform(juce::AffineTransform::translation(x, y));
    reduceToLayoutClip(g, entry.layout);
    drawEntryLines(g, entry);
    g.restoreState();
}

// Every early return leaves entry.image invalid, and the text then goes on being drawn from its
// glyphs.
void GridPainter::makeTextImage(TextCacheEntry& entry) {
    entry.imageTried = true;
    const TextLayout& layout = entry.layout;
    // Leaves a margin for ink outside the measured bounds: half the font height rounded up, at
    // least 3, so height 15 gives 8. The area is then cut to the clip, since nothing outside it
    // would show.
    const float pad = std::max(3.0f, std::ceil(layout.font.getHeight() * 0.5f));
    const juce::Rectangle<float> grown = layout.bounds.expanded(pad);
    const float left = std::max(layout.clip.getX(), grown.getX());
    const float right = std::min(layout.clip.getRight(), grown.getRight());
    const float top = std::max(layout.clip.getY(), grown.getY());
    const float bottom = std::min(layout.clip.getBottom(), grown.getBottom());
    if (right - left < 0 || bottom - top < 0) return;
    const juce::Rectangle<int> r = enclosingIntRect(left, top, right - left, bottom - top);
    if (r.getWidth() <= 0 || r.getHeight() <= 0) return;
    // Widened before multiplying so that a large area cannot overflow int. Each ARGB pixel takes 4
    // bytes, so 100 by 20 pixels cost 8000 of the budget.
    const std::int64_t pixels = std::int64_t{r.getWidth()} * r.getHeight();
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    if (pixels > kMaxTextImagePixels || textImageBytes + bytes > kMaxTextImageBytes) return;

    // Starts out transparent, so the cell's background shows between the glyphs when the image is
    // copied.
    entry.image = juce::Image(juce::Image::ARGB, r.getWidth(), r.getHeight(), true, juce::SoftwareImageType());
    entry.imageX = r.getX();
    entry.imageY = r.getY();
    textImageBytes += bytes;
    juce::Graphics g(entry.image);
    // Moves the area's corner to pixel 0,0: with r at x = 4, layout x = 10 lands in column 6.
    // imageX and imageY undo this shift when drawing.
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-r.getX()), static_cast<float>(-r.getY())));
    reduceToLayoutClip(g, layout);
    drawEntryLines(g, entry);
}

void GridPainter::paintCellText(juce::Graphics& g, const PaneContext& context, const CellItem& item,
                                GridPaintStats& stats) {
    const model::Cell& cell = *item.cell;
    if (model::isBlankCell(&cell)) return;
    const model::Sheet& sheet = *context.sheet;
    const GridPaintOptions& options = *context.options;

    // Declared out here because style may point to it until the end of the method.
    core::Json mergedStyle;
    const core::Json* style = item.style;
    if (item.cf && !item.cf->isEmpty()) {
        const core::Json overlay = edit::cfStyleOverlay(*item.cf);
        if (overlay.isObject() && overlay.size() > 0) {
            mergedStyle = model::mergeStyle(*style, overlay);
            style = &mergedStyle;
        }
    }

    CellText text;
    // A formula shown as itself counts as text, so it aligns and spills as text does, even if its
    // result is a number.
    if (options.showFormulas && cell.formula) {
        text.text = *cell.formula;
        text.isText = true;
    } else if (displayText) {
        text = displayText(cell, *style, item.row, item.column);
    } else {
        text = cellDisplayText(cell, *style, model::numfmt::esES());
    }
    const float zoom = static_cast<float>(context.zoom);
    // A cell with no visible text can still show its icon, which then needs no room made for it.
    if (text.text.empty()) {
        if (item.icon) paintIcon(g, *item.icon, item.rect, zoom);
        return;
    }
    // Records the full string, before layout may shorten it or replace it with hashes.
    if (options.paintedTexts) options.paintedTexts->push_back(text.text);

    const TextStyle textStyle = readTextStyle(*style, text);
    TextRequest request = makeTextRequest(text, textStyle, juce::Colour(kGridTextColour), item.rect, zoom);
    if (item.icon && makeRoomForIcon(textRenderer, request, zoom)) paintIcon(g, *item.icon, item.rect, zoom);
    if (canOverflow(text, textStyle, item.merged)) {
        const int row = item.row;
        // Text may spill only over cells that are blank and outside every merged range. A formula
        // whose result is empty still stops it.
        const auto isFree = [&](int c) {
            if (!model::isBlankCell(sheet.findCell(row, c))) return false;
            return !context.viewport->mergedRanges.firstContaining(row, c).has_value();
        };
        const auto widthOf = [&](int c) {
            return static_cast<float>(context.viewport->columns.size(c) * context.zoom);
        };
        // Left-aligned text spills only to the right, right-aligned only to the left, and other
        // alignments both ways. The extents must be set before drawing, as they are part of the
        // cache key.
        if (request.style.hAlign != HAlign::Right) request.overflowRight = overflowExtent(item.column, 1, model::kMaxColumns, isFree, widthOf);
        if (request.style.hAlign != HAlign::Left) request.overflowLeft = overflowExtent(item.column, -1, model::kMaxColumns, isFree, widthOf);
    }
    if (!options.band) {
        drawCellText(request, g);
        ++stats.textsDrawn;
        return;
    }
    const model::CellKey key{item.row, item.column};
    TextDraw draw;
    // Text already drawn for an earlier band is repeated from its kept draw and not counted again.
    // The kept image flag also makes both bands use the same method, glyphs or image, so the two
    // parts match. An empty entry means there was nothing to draw.
    if (const auto earlier = earlierBandTexts.find(key); earlier != earlierBandTexts.end()) {
        draw = earlier->second;
        if (draw.entry) drawTextAt(draw, request.box.getX(), request.box.getY(), g);
    } else {
        draw = drawCellText(request, g);
        ++stats.textsDrawn;
    }
    // Keeps only cells whose bottom lies within bandReach of the band's end. With a reach of 10
    // and a band ending at 500, a cell ending at 495 is kept and one ending at 480 is not.
    if (item.rect.getBottom() > options.band->bottom - bandReach(context.zoom)) bandTexts.emplace(key, std::move(draw));
}

}  // namespace lumicel::render
