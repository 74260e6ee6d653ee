/*
 * Builds one unique name per table column, left to right. Each column takes the display text of
 * its header cell, formatted with the Spanish locale, or a generated name when that text is empty
 * or there is no header row. The set of keys taken so far is carried from column to column, so an
 * earlier column keeps its name and a later duplicate gets a number.
 */
#include "model/numfmt/table_headers.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "model/numfmt/formatter.h"
#include "model/sheet_name.h"

namespace lumicel::model {

namespace {

// NaN counts as false, like zero; so do empty text and a cell without a value.
bool countsAsTrue(const CellValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* number = std::get_if<double>(&value)) return *number != 0 && !std::isnan(*number);
    if (const auto* text = std::get_if<Text>(&value)) return !text->empty();
    return false;
}

numfmt::DisplayValue toDisplayValue(const CellValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* text = std::get_if<Text>(&value)) return text->str();
    return {};
}

std::string_view numberFormatOf(const core::Json& style) {
    const core::Json* code = style.find("numFmt");
    return code != nullptr && code->isString() ? std::string_view(code->asString()) : std::string_view("General");
}

// The cell's kind decides first, then the type of its value. A Boolean cell holding 2.0 therefore
// shows the locale's true word, while a bool in a cell of another kind, such as an error, shows
// plain "true".
std::string headerText(const Sheet& sheet, const Cell& cell, int row, int col) {
    const numfmt::FormatLocale& locale = numfmt::esES();
    switch (cell.kind) {
        case CellKind::Boolean: return std::string(countsAsTrue(cell.value) ? locale.trueWord : locale.falseWord);
        case CellKind::Number:
        case CellKind::Date:
            return numfmt::formatValue(toDisplayValue(cell.value), numberFormatOf(sheet.styleAt(row, col)), locale)
                .text;
        default: break;
    }
    if (const auto* text = std::get_if<Text>(&cell.value)) return text->str();
    if (const auto* number = std::get_if<double>(&cell.value))
        return numfmt::formatNumber(*number, "General", locale).text;
    if (const auto* flag = std::get_if<bool>(&cell.value)) return *flag ? "true" : "false";
    return {};
}

}  // namespace

std::vector<std::string> tableHeaderNames(const Sheet& sheet, const CellRange& range, bool hasHeaderRow) {
    const int headerRow = std::min(range.row1, range.row2);
    const int firstCol = std::min(range.col1, range.col2);
    const int lastCol = std::max(range.col1, range.col2);

    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(lastCol - firstCol + 1));
    std::set<std::string> takenKeys;
    for (int col = firstCol; col <= lastCol; ++col) {
        // Numbered by position in the table, not by sheet column, so a table starting at column 3
        // still begins with Columna1.
        const std::string generated = "Columna" + std::to_string(col - firstCol + 1);
        std::string candidate;
        if (hasHeaderRow) {
            const Cell* cell = sheet.findCell(headerRow, col);
            if (!isBlankCell(cell)) candidate = headerText(sheet, *cell, headerRow, col);
        }
        if (candidate.empty()) candidate = generated;

        std::string name = candidate;
        // The number is added to the original candidate, not to the last attempt, so repeated "A"
        // gives A2, then A3. Generated names pass through here too: after a header "Columna2", a
        // blank second column becomes "Columna22".
        for (int suffix = 2; takenKeys.contains(sheetNameKey(name)); ++suffix)
            name = candidate + std::to_string(suffix);
        takenKeys.insert(sheetNameKey(name));
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace lumicel::model
