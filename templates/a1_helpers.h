#pragma once

// A1 texts to numbers and back, as the template kit uses them. Rows and
// columns are 1-based; canonical addresses are upper-case letters followed
// by the row, with no "$" and no blanks.

#include <string>
#include <string_view>

#include "model/cell_address.h"

namespace lumicel::templates {

// Throws std::invalid_argument "Columna inválida: <letters>".
int columnNumber(std::string_view letters);
// Any range the model reads, normalised; throws "Rango inválido: <text>".
model::CellRange rangeOf(std::string_view text);
// One cell or two cells joined by ":"; whole columns and rows throw
// "Rango inválido: <text>" too, since expanding them writes millions of cells.
model::CellRange cellRangeOf(std::string_view text);
// Unchecked: a column outside 1..16384 gives the row alone.
std::string cellText(int row, int column);
// The same job with the column first.
inline std::string cellAddress(int column, int row) { return cellText(row, column); }
// The canonical form, or the empty text for anything that is not a cell.
std::string normalizeAddress(std::string_view text);
// Throws std::invalid_argument "Dirección inválida: <text>".
std::string checkedAddress(std::string_view text);
// Letters and row joined as given, nothing validated.
std::string cellRef(std::string_view letters, int row);
std::string columnRange(std::string_view letters, int firstRow, int lastRow);

}  // namespace lumicel::templates
