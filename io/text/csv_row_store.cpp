/*
 * Moves typed fields into the sheet one row at a time, counting cells and tracking the widest text
 * of each column. The caps on rows and cells are tested before a row starts, and once either is
 * reached `stopped` makes later calls return at once. Cells are moved out of the caller's span, so
 * a set of fields serves one call only.
 */
#include "io/text/csv_row_store.h"

#include <algorithm>

#include "core/grouped_count.h"
#include "io/text/csv_fields.h"

namespace lumicel::io {
namespace {

// Built at the first call and kept, since a file may ask for it at many cut fields.
const std::string& longFieldWarning() {
    static const std::string text = "Algunos campos tenían más de " +
                                    core::groupThousands(static_cast<std::int64_t>(kMaxCellTextUnits)) +
                                    " caracteres y se han recortado";
    return text;
}

}  // namespace

void CsvRowStore::writeRow(std::span<TypedField> fields, int row) {
    if (stopped) return;
    if (cellCount >= limits->maxCellsPerSheet || row > limits->maxRowsPerSheet) {
        stopped = true;
        // Row `row` itself is not stored, hence row - 1: refusing row 1001 reports 1000 rows.
        warnings.add("El archivo supera el límite de la hoja: se han importado las primeras " +
                         core::groupThousands(std::max(row - 1, 0)) + " filas",
                     WarningKind::Loss);
        return;
    }
    // Set before the fields are looked at, so a row without cells counts too.
    lastRow = row;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const int column = static_cast<int>(index) + 1;
        if (column > limits->maxColumnsPerSheet) {
            warnings.add("El archivo tiene más de " + std::to_string(limits->maxColumnsPerSheet) +
                             " columnas: las sobrantes se han descartado",
                         WarningKind::Loss);
            return;
        }
        TypedField& field = fields[index];
        if (field.cutToCell) warnings.add(longFieldWarning(), WarningKind::Loss);
        if (!field.cell) continue;
        if (!field.percentFormat.empty()) field.cell->style = percentStyle(sheet->styles, field.percentFormat);
        sheet->setCell(row, column, std::move(*field.cell));
        ++cellCount;
        // A first cell in column 3 makes three entries, the two before it 0.
        if (columnWidths.size() < index + 1) columnWidths.resize(index + 1, 0);
        columnWidths[index] = std::max(columnWidths[index], field.width);
    }
}

}  // namespace lumicel::io
