/*
 * Serializes references into key bytes: a sheet marker, two span flags for a range, then each
 * coordinate as one count that merges its value or offset with its absolute flag. The cell and
 * range functions share the sheet and coordinate helpers, which write through the count and text
 * encoders. Everything is appended to the caller's string, so the order of the calls is part of
 * the key.
 */
#include "formula/relative_key.h"

namespace lumicel::formula {

namespace {

void appendSheet(std::string& out, const core::OptionalText& sheet) {
    out.push_back(sheet ? '1' : '0');
    if (sheet) appendKeyText(out, *sheet);
}

// The value (or offset) zig-zagged so that small negative offsets stay small,
// with the absolute flag in the lowest bit.
void appendCoordinate(std::string& out, std::int32_t value, bool absolute, std::int32_t origin) {
    // Widening before the subtraction keeps the offset from overflowing 32 bits.
    const std::int64_t written = absolute ? std::int64_t{value} : std::int64_t{value} - origin;
    // Offsets 0, -1, 1, -2 become 0, 1, 2, 3. Adding 1 before negating keeps the negation in range
    // for any negative value.
    const std::uint64_t zigzag = written < 0 ? (static_cast<std::uint64_t>(-(written + 1)) << 1) | 1U
                                             : static_cast<std::uint64_t>(written) << 1;
    appendKeyCount(out, (zigzag << 1) | (absolute ? 1U : 0U));
}

}  // namespace

void appendKeyCount(std::string& out, std::uint64_t value) {
    // The low seven bits go first: 300 is written as 0xAC, 0x02.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void appendKeyText(std::string& out, std::string_view text) {
    appendKeyCount(out, text.size());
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
