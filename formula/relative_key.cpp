#include "formula/relative_key.h"

namespace lumicel::formula {

namespace {

void appendSheet(std::string& out, const core::OptionalText& sheet) {
    out.push_back(sheet ? '1' : '0');
    if (sheet) appendKeyText(out, *sheet);
}

void appendCoordinate(std::string& out, std::int32_t value, bool absolute, std::int32_t origin) {
    out.push_back(absolute ? '$' : '~');
    appendKeyRaw(out, absolute ? value : value - origin);
}

}  // namespace

void appendKeyText(std::string& out, std::string_view text) {
    appendKeyRaw(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

void appendCellRefKey(std::string& out, const CellRefInfo& cell, std::int32_t row, std::int32_t col) {
    appendSheet(out, cell.sheet);
    appendCoordinate(out, cell.row, cell.rowAbsolute, row);
    appendCoordinate(out, cell.column, cell.columnAbsolute, col);
}

void appendRangeRefKey(std::string& out, const RangeRefInfo& range, std::int32_t row, std::int32_t col) {
    appendSheet(out, range.sheet);
    out.push_back(range.wholeColumns ? 'c' : '-');
    out.push_back(range.wholeRows ? 'r' : '-');
    // Whole columns span every row wherever they stand, whole rows every column.
    appendCoordinate(out, range.firstRow, range.firstRowAbsolute || range.wholeColumns, row);
    appendCoordinate(out, range.firstColumn, range.firstColumnAbsolute || range.wholeRows, col);
    appendCoordinate(out, range.lastRow, range.lastRowAbsolute || range.wholeColumns, row);
    appendCoordinate(out, range.lastColumn, range.lastColumnAbsolute || range.wholeRows, col);
}

}  // namespace lumicel::formula
