/*
 * Writes the XML of one table part from the table's Json settings and the sheet it lies on.
 * writeTablePart checks the range, settles the name and whether a totals row fits, gets the column
 * names from columnNames and then builds the element from start to end. It also returns the
 * position and name of each header cell, since a column's final name can differ from the cell's
 * text. Table names are claimed from the caller's set, column names from a new set for each table.
 */
#include "io/xlsx/write/xlsx_table_export.h"

#include <cctype>

#include "core/number_text.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {
namespace {

// A value that is not a boolean, such as 1 or "true", counts as missing.
bool flag(const core::Json& table, std::string_view key, bool fallback) {
    const core::Json& value = table.get(key);
    return value.isBool() ? value.asBool(fallback) : fallback;
}

// A missing cell or another kind of value gives an empty text, which sends columnNames on to the
// stored names.
std::string headerCellText(const model::Sheet& sheet, int row, int col) {
    const model::Cell* cell = sheet.findCell(row, col);
    if (!cell) return {};
    if (const model::Text* text = std::get_if<model::Text>(&cell->value)) return text->str();
    if (const double* number = std::get_if<double>(&cell->value)) return core::numberToString(*number);
    if (const bool* value = std::get_if<bool>(&cell->value)) return *value ? "VERDADERO" : "FALSO";
    return {};
}

std::vector<std::string> columnNames(const model::Sheet& sheet, const core::Json& table, const model::CellRange& range,
                                     bool header) {
    const core::Json& cols = table.get("cols");
    UniqueNames used;
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(range.col2 - range.col1 + 1));
    for (int i = 0; i <= range.col2 - range.col1; ++i) {
        // The header cell's text names its column: a name kept from the file may be stale.
        std::string candidate = header ? headerCellText(sheet, range.row1, range.col1 + i) : std::string();
        if (candidate.empty() && cols.isArray() && cols.at(static_cast<std::size_t>(i)).isString()) {
            candidate = cols.at(static_cast<std::size_t>(i)).asString();
        }
        // The last resort counts from one, so an unnamed third column becomes "Columna3".
        if (candidate.empty()) candidate = "Columna" + std::to_string(i + 1);
        names.push_back(used.claimUnique(candidate, ""));
    }
    return names;
}

}  // namespace

std::string tableNameFrom(std::string_view text) {
    std::string name;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are parts of UTF-8 characters and are kept, so accented letters
        // survive. Other signs are dropped: "Ventas 2024!" becomes "Ventas_2024".
        if (byte >= 0x80 || std::isalnum(byte) || c == '_' || c == '.') name += c;
        else if (c == ' ') name += '_';
    }
    // A table name cannot start with a digit or a point, so "2024" becomes "Tabla2024".
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) || name.front() == '.') {
        name = "Tabla" + name;
    }
    // Tested last, on the finished name, because a name that reads as a cell address, such as A1,
    // would be ambiguous in formulas.
    if (model::parseCellAddress(name)) name = "_" + name;
    return name;
}

std::optional<TablePart> writeTablePart(const model::Sheet& sheet, const core::Json& table, int id, UniqueNames& names,
                                        WarningList* warnings) {
    const core::Json& rangeText = table.get("range");
    const std::optional<model::CellRange> range =
        model::parseRange(rangeText.isString() ? rangeText.asString() : std::string());
    if (!range) return std::nullopt;
    const bool header = flag(table, "headerRow", true);
    bool totals = flag(table, "totalRow", false);
    const std::int64_t rows = static_cast<std::int64_t>(range->row2) - range->row1 + 1;
    // At least one row should be left for data. Two rows with header and totals give 2 < 2, so the
    // totals are dropped below. A single totals row without a header gives 1 < 1 and no table,
    // while a single header row is still written.
    const bool fits = (header ? 1 : 0) + (totals ? 1 : 0) < rows;
    if (!fits && !header) return std::nullopt;

    const std::string cleaned = tableNameFrom(table.get("name").isString() ? table.get("name").asString() : "");
    // Claimed after the early returns, so a skipped table uses up no name.
    const std::string name = names.claimUnique(cleaned, "_");
    if (name != cleaned) addWarningOnce(warnings, "La tabla \"" + cleaned + "\" se exporta con el nombre \"" + name + "\"");
    if (!fits && totals) {
        // A header row needs the table's one row; totals would share it.
        totals = false;
        addWarningOnce(warnings,
                       "La fila de totales de la tabla \"" + name + "\" no cabe en su rango: se exporta sin ella");
    }

    TablePart part;
    const std::vector<std::string> columns = columnNames(sheet, table, *range, header);
    const std::string ref = cellFormRange(*range).value_or("");
    const std::string escapedName = xml::escapeAttribute(name);
    std::string& out = part.xml;
    out = std::string(kXmlDeclaration) + "<table xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" id=\"" +
          std::to_string(id) + "\" name=\"" + escapedName + "\" displayName=\"" + escapedName + "\" ref=\"" + ref +
          "\"";
    if (header) {
        if (totals) out += " totalsRowCount=\"1\"";
        // The filter covers header and data but not the totals: a table on A1:C5 with totals
        // filters A1:C4, while its ref keeps all five rows.
        model::CellRange filter = *range;
        if (totals && filter.row1 < filter.row2) --filter.row2;
        out += "><autoFilter ref=\"" + cellFormRange(filter).value_or(ref) + "\"/>";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Takes the plain name; the escaping below is for the XML attribute alone.
            part.headers.push_back({range->row1, range->col1 + static_cast<std::int32_t>(i), columns[i]});
        }
    } else {
        // A header row is the format's default, so its absence has to be stated.
        out += " headerRowCount=\"0\"";
        if (totals) out += " totalsRowCount=\"1\"";
        out += ">";
    }
    out += "<tableColumns count=\"" + std::to_string(columns.size()) + "\">";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        out += "<tableColumn id=\"" + std::to_string(i + 1) + "\" name=\"" + xml::escapeAttribute(guardEscapes(columns[i])) + "\"/>";
    }
    out += "</tableColumns>";
    std::string style = table.get("style").isString() ? table.get("style").asString() : std::string();
    // A name outside the TableStyle family, or an empty one, is replaced by a built-in style.
    if (style.size() < 10 || !style.starts_with("TableStyle")) style = "TableStyleMedium2";
    const auto bit = [](bool value) { return value ? "1" : "0"; };
    out += "<tableStyleInfo name=\"" + xml::escapeAttribute(style) + "\" showFirstColumn=\"" +
           bit(flag(table, "firstCol", false)) + "\" showLastColumn=\"" + bit(flag(table, "lastCol", false)) +
           "\" showRowStripes=\"" + bit(flag(table, "bandedRows", true)) + "\" showColumnStripes=\"0\"/></table>";
    return part;
}

}  // namespace lumicel::io::xlsx
