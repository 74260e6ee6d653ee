#include "io/text/csv_row_writer.h"

#include <algorithm>

#include "core/unicode.h"
#include "io/text/csv_fields.h"
#include "io/text/import_sheet.h"
#include "io/text/import_values.h"

namespace lumicel::io {
namespace {

constexpr std::string_view kLongFieldWarning = "Algunos campos tenían más de 32.767 caracteres y se han recortado";

// The field cut to what a cell can hold, when it is longer.
std::optional<std::string> cutToCellText(const std::string& field) {
    if (field.size() <= kMaxCellTextUnits) return std::nullopt;
    const std::u32string codePoints = core::utf8ToUtf32(field);
    if (core::utf16Length(codePoints) <= kMaxCellTextUnits) return std::nullopt;
    return core::utf32ToUtf8(truncateToUtf16Units(codePoints, kMaxCellTextUnits));
}

}  // namespace

std::string groupedCount(int64_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

void CsvRowWriter::addWarning(const std::string& text) {
    if (warned.insert(text).second) warnings->push_back(text);
}

void CsvRowWriter::writeRow(const std::vector<std::string>& fields, int row, bool isHeader) {
    if (stopped) return;
    if (cellCount >= limits->maxCellsPerSheet || row > limits->maxRowsPerSheet) {
        stopped = true;
        addWarning("El archivo supera el límite de la hoja: se han importado las primeras " +
                   groupedCount(std::max(row - 1, 0)) + " filas");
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
        const std::optional<std::string> cut = cutToCellText(fields[index]);
        if (cut) addWarning(std::string(kLongFieldWarning));
        const std::string& field = cut ? *cut : fields[index];
        std::optional<model::Cell> cell = isHeader ? headerCell(field) : csvFieldValue(field, delimiter, &sheet->styles);
        if (!cell) continue;
        sheet->setCell(row, column, std::move(*cell));
        ++cellCount;
        const int width = columnWidthForText(trimBlanks(field));
        if (columnWidths.size() < index + 1) columnWidths.resize(index + 1, 0);
        columnWidths[index] = std::max(columnWidths[index], width);
    }
}

}  // namespace lumicel::io
