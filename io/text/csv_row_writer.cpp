/*
 * Writes typed fields to the sheet row by row, keeping the cell count and column widths, and
 * reports each distinct warning text once. A row is refused whole when a row or cell cap is
 * already reached, and `stopped` then turns later calls into no-ops. Fields beyond the column cap
 * are dropped while the rest of their row stays. The stored cells are moved out of the span.
 */
#include "io/text/csv_row_writer.h"

#include <algorithm>

#include "core/grouped_count.h"
#include "io/text/csv_fields.h"

namespace lumicel::io {
namespace {

const std::string& longFieldWarning() {
    static const std::string text = "Algunos campos tenían más de " +
                                    core::groupThousands(static_cast<std::int64_t>(kMaxCellTextUnits)) +
                                    " caracteres y se han recortado";
    return text;
}

}  // namespace

// `warned` remembers the texts already reported, so a message raised by thousands of rows reaches
// the list once, at its first occurrence.
void CsvRowWriter::addWarning(const std::string& text) {
    if (warned.insert(text).second) warnings->push_back(text);
}

void CsvRowWriter::writeRow(std::span<TypedField> fields, int row) {
    if (stopped) return;
    // Tested between rows only, so a row begun below the cell cap is not broken off by it.
    if (cellCount >= limits->maxCellsPerSheet || row > limits->maxRowsPerSheet) {
        stopped = true;
        addWarning("El archivo supera el límite de la hoja: se han importado las primeras " +
                   core::groupThousands(std::max(row - 1, 0)) + " filas");
        return;
    }
    lastRow = row;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const int column = static_cast<int>(index) + 1;
        if (column > limits->maxColumnsPerSheet) {
            addWarning("El archivo tiene más de " + std::to_string(limits->maxColumnsPerSheet) +
                       " columnas: las sobrantes se han descartado");
            return;
        }
        TypedField& field = fields[index];
        if (field.cutToCell) addWarning(longFieldWarning());
        if (!field.cell) continue;
        // The style index belongs to this sheet's styles, so it is set here and not when the field
        // is typed.
        if (!field.percentFormat.empty()) field.cell->style = percentStyle(sheet->styles, field.percentFormat);
        sheet->setCell(row, column, std::move(*field.cell));
        ++cellCount;
        if (columnWidths.size() < index + 1) columnWidths.resize(index + 1, 0);
        columnWidths[index] = std::max(columnWidths[index], field.width);
    }
}

}  // namespace lumicel::io
