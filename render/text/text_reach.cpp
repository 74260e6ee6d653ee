#include "render/text/text_reach.h"

#include <algorithm>

#include "render/text/cell_text_style.h"
#include "render/text/text_layout.h"
#include "render/text/text_measure.h"
#include "render/text/text_visible.h"

namespace lumicel::render {

namespace {

// As the text layout places a line in its cell: the margin in from the edge
// it is aligned to, past the indent, or centred.
layout::TextReach placeLine(HAlign align, double width, double textWidthPx, double indentPx) {
    constexpr double kPadding = kCellTextMargin;
    switch (align) {
        case HAlign::Right:
            return {width - kPadding - indentPx - textWidthPx, width - kPadding - indentPx};
        case HAlign::Centre:
            return {(width - textWidthPx) / 2, (width + textWidthPx) / 2};
        case HAlign::Left:
            break;
    }
    return {kPadding + indentPx, kPadding + indentPx + textWidthPx};
}

}  // namespace

layout::TextReachFunction printTextReach(FontCache& fonts, const model::Sheet& sheet, layout::CellTextFunction text) {
    return [&fonts, &sheet, text = std::move(text)](std::int32_t row, std::int32_t column, double widthPx,
                                                     double farthestPx) -> std::optional<layout::TextReach> {
        // Only texts spill: a number or a date never costs a display text or a style.
        const model::Cell* stored = sheet.findCell(row, column);
        if (!stored || !std::holds_alternative<model::Text>(stored->value)) return std::nullopt;
        formula::CellDisplay display = layout::printedDisplay(sheet, text, row, column);
        const core::Json& styleJson = sheet.styleAt(row, column);
        const TextStyle style = printTextStyle(layout::readPrintCellStyle(styleJson, display), std::nullopt, display.text);
        CellText cell;
        cell.text = std::move(display.text);
        cell.hAlign = style.hAlign;
        markValueKind(cell, *stored, styleJson);
        if (!canOverflow(cell, style, false)) return std::nullopt;
        const juce::Font font = fonts.getFont(style.fontFamily, style.bold, style.italic, style.fontSize);
        // A line is measured only as far as its cell and the neighbours can
        // show it: a few thousand code points of a text of a million.
        const std::size_t shown = visibleCodePoints(static_cast<float>(widthPx + farthestPx), font) + 1;
        float widest = 0;
        for (const TextSpan& line : explicitLineSpans(cell.text)) {
            const TextSpan measured = keepInView(cell.text, line, shown, HAlign::Left);
            widest = std::max(widest, textWidth(font, toJuceString(spanText(cell.text, measured))));
        }
        return placeLine(style.hAlign, widthPx, widest, 9.0 * style.indent);
    };
}

}  // namespace lumicel::render
