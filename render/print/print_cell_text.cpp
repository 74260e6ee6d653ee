/*
 * Builds the text request for one printed cell from its print style, conditional format result and
 * stored value. It then measures how far the text may run over free printed columns on either
 * side. The stored cell comes from the sheet, while column positions and widths come from the
 * print model.
 */
#include "render/print/print_cell_text.h"

#include "render/text/cell_text_style.h"

namespace lumicel::render {

namespace {

const layout::PrintCellStyle& styleOf(const layout::PrintCell& cell) {
    // Static, so the returned reference stays valid for a cell without a style.
    static const layout::PrintCellStyle plain;
    return cell.style ? *cell.style : plain;
}

}  // namespace

TextRequest printTextRequest(const PrintTextScope& scope, const layout::PrintCell& cell, juce::Rectangle<float> rect,
                             const std::optional<edit::CfResult>& cf) {
    const TextStyle style = printTextStyle(styleOf(cell), cf, cell.text);
    CellText text;
    text.text = cell.text;
    text.hAlign = style.hAlign;
    static const core::Json noStyle;
    if (const model::Cell* stored = scope.sheet->findCell(cell.row, cell.column))
        markValueKind(text, *stored, cell.styleJson ? *cell.styleJson : noStyle);
    const bool merged = cell.columnSpan > 1 || cell.rowSpan > 1;
    // Must come before the next line, which moves the text away.
    const bool overflows = canOverflow(text, style, merged);
    TextRequest request = makeTextRequest(std::move(text), style, juce::Colour(0xff000000), rect, 1);
    if (!overflows) return request;
    // Columns 1..n of the printed range: a text spills across page edges
    // as far as it would on one page, and each page clips its part.
    const layout::PrintModel& model = *scope.model;
    // Columns count from 1 here but the model's vectors from 0: columnIndex 3 becomes column 4,
    // read at [3]. A blank cell inside a merged area still stops the spill.
    const auto isFree = [&](int column) {
        const std::int32_t sheetColumn = model.columns[static_cast<std::size_t>(column - 1)];
        if (!model::isBlankCell(scope.sheet->findCell(cell.row, sheetColumn))) return false;
        return scope.merged->empty() || !scope.merged->firstContaining(cell.row, sheetColumn);
    };
    const auto widthOf = [&](int column) { return static_cast<float>(model.columnWidths[static_cast<std::size_t>(column - 1)]); };
    const int lastColumn = static_cast<int>(model.columns.size());
    const int column = static_cast<int>(cell.columnIndex) + 1;
    // Left-aligned text grows only right, right-aligned only left, and other alignments both ways.
    if (request.style.hAlign != HAlign::Right) request.overflowRight = overflowExtent(column, 1, lastColumn, isFree, widthOf);
    if (request.style.hAlign != HAlign::Left) request.overflowLeft = overflowExtent(column, -1, lastColumn, isFree, widthOf);
    return request;
}

}  // namespace lumicel::render
