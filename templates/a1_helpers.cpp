/*
 * Converts between A1 texts and the model's numbers for the template builders. The parsing is left
 * to the model, whose empty or error results become exceptions here, except in normalizeAddress,
 * which returns an empty text.
 */
#include "templates/a1_helpers.h"

#include <stdexcept>
#include <variant>

namespace lumicel::templates {

int columnNumber(std::string_view letters) {
    // The model reads either ASCII case, so no upper-casing (which would
    // depend on the process locale) is needed.
    auto column = model::columnFromLetters(letters);
    if (const auto* number = std::get_if<std::int32_t>(&column)) return *number;
    throw std::invalid_argument("Columna inválida: " + std::string(letters));
}

model::CellRange rangeOf(std::string_view text) {
    if (auto range = model::parseRange(text)) return *range;
    throw std::invalid_argument("Rango inválido: " + std::string(text));
}

model::CellRange cellRangeOf(std::string_view text) {
    auto colon = text.find(':');
    // Without a colon the count is npos, so the whole text is parsed and the one cell serves as
    // both corners.
    std::optional<model::CellAddress> first = model::parseCellAddress(text.substr(0, colon));
    std::optional<model::CellAddress> last =
        colon == std::string_view::npos ? first : model::parseCellAddress(text.substr(colon + 1));
    if (!first || !last) throw std::invalid_argument("Rango inválido: " + std::string(text));
    return model::CellRange{first->row, first->col, last->row, last->col}.normalized();
}

std::string cellText(int row, int column) { return model::columnLetters(column) + std::to_string(row); }

std::string normalizeAddress(std::string_view text) {
    auto address = model::parseCellAddress(text);
    return address ? cellText(address->row, address->col) : std::string();
}

std::string checkedAddress(std::string_view text) {
    std::string address = normalizeAddress(text);
    // Empty can only mean a failed parse, since cellText ends in the row's digits even when there
    // are no letters.
    if (address.empty()) throw std::invalid_argument("Dirección inválida: " + std::string(text));
    return address;
}

std::string cellRef(std::string_view letters, int row) { return std::string(letters) + std::to_string(row); }

// Takes the letters as given: "G", 6 and 10 give "G6:G10".
std::string columnRange(std::string_view letters, int firstRow, int lastRow) {
    return cellRef(letters, firstRow) + ":" + cellRef(letters, lastRow);
}

}  // namespace lumicel::templates
