/*
 * Turns a run of whole rows into placed cells without storing them in a sheet. readRowChunk runs a
 * SheetDataScanner over a ChunkCellSink, which fills ChunkRows and raises declined_ at what it
 * cannot settle alone. After a false result the chunk may be partly filled.
 */
#include "io/xlsx/read/scan/xlsx_row_chunks.h"

#include "io/xlsx/read/scan/xlsx_sheet_data_scanner.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {

void ChunkCellSink::startRow(const char* number, const char* height, const char* hidden) {
    column_ = 0;
    // A row's number without one written depends on the rows before the chunk.
    if (number == nullptr) {
        declined_ = true;
        return;
    }
    const RowStart start = readRowStart(number, height, hidden, 0);
    if (start.row == 0) declined_ = true;
    row_ = start.row;
    rows_.rows.push_back(start);
    if (start.height && !declined_) setRowHeight(rows_.heights, start);
}

std::optional<std::string> ChunkCellSink::readCell(const CellMarkup& cell) {
    // Formulas may share their text with cells before the chunk; a cell without a place is warned of.
    if (declined_ || cell.hasFormula || (cell.hasReference && !cell.address)) {
        declined_ = true;
        return std::nullopt;
    }
    // A cell without a reference follows the one before: after C5 the next is column 4, D5. A
    // reference overrides this count and may name another row too.
    ++column_;
    int row = row_;
    if (cell.address) {
        row = cell.address->row;
        column_ = cell.address->col;
    }
    if (row == 0 || column_ > model::kMaxColumns) {
        declined_ = true;
        return std::nullopt;
    }
    auto& [key, placed] = rows_.cells.cells.emplace_back(model::CellKey{row, column_}, model::Cell{});
    CellSource& source = rows_.cells.sources.emplace_back();
    source.formatIndex = cell.formatIndex;
    if (const auto index = sharedStringIndex(cell, context_)) source.sharedString = *index;
    else placed = readCellValue(cell, context_, warnings_);
    // declined_ is false on reaching this line, so the assignment cannot clear an earlier refusal.
    declined_ = warnings_.size() != 0;
    return std::nullopt;
}

bool readRowChunk(std::string_view rows, const markup::Namespaces& namespaces, const WorksheetContext& context,
                  ChunkRows& chunk) {
    ChunkCellSink sink(context, chunk);
    SheetDataScanner scanner(sink, namespaces);
    const bool whole = scanner.scanWholeRows(rows);
    chunk.nodes = scanner.nodes();
    return whole && !sink.declined();
}

}  // namespace lumicel::io::xlsx
