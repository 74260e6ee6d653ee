// Tables: a header row, typed columns, body rows with row formulas and an
// optional totals row, styled from the column types.

#include <array>
#include <stdexcept>

#include "templates/sheet_builder.h"

namespace lumicel::templates {

namespace {

// Ties a column type to the preset names of its body cells and of its totals cell. Both names must
// exist in makeStylePresets, because they are looked up there by exact text.
struct ColumnTypeStyles {
    std::string_view type;
    std::string_view body;
    std::string_view total;
};

// Types without a number format of their own in the totals row share the plain "total" preset, and
// pct0 shares totalPct with pct. The array size must equal the number of rows: a larger one would
// add rows with an empty type, which a lookup of "" would then match.
constexpr std::array<ColumnTypeStyles, 11> kColumnTypes{{
    {"text", "texto", "total"},
    {"general", "texto", "total"},
    {"center", "centro", "total"},
    {"money", "moneda", "totalMoneda"},
    {"money0", "moneda0", "totalMoneda0"},
    {"int", "entero", "totalEntero"},
    {"num", "numero", "totalNumero"},
    {"nota", "nota1", "total"},
    {"pct", "pct", "totalPct"},
    {"pct0", "pct0", "totalPct"},
    {"date", "fecha", "total"},
}};

// Matches the exact text and returns null for an empty or unknown type. The pointer leads into a
// constant table, so it never dangles.
const ColumnTypeStyles* findColumnType(std::string_view type) {
    for (const auto& row : kColumnTypes) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

void replaceMarker(std::string& text, std::string_view marker, int row) {
    const std::string number = std::to_string(row);
    // The search resumes after the inserted digits, so text already written is not scanned again
    // and the loop ends once the markers run out.
    for (std::size_t pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos)) {
        text.replace(pos, marker.size(), number);
        pos += number.size();
    }
}

// The CellSpec a body cell is written from: the column formula fills a None,
// formulas get their rows, and whatever holds nothing becomes a plain Blank.
CellSpec bodyCellSpec(CellSpec spec, const ColumnSpec& column, int row, int firstRow, int lastRow) {
    using Kind = CellSpec::Kind;
    // This has to come before the expansion below, so that a formula taken from the column gets
    // its row numbers too. Only a None takes it; a cell given any other kind keeps what it holds.
    if (spec.kind == Kind::None && !column.formula.empty()) spec = formulaCell(column.formula);
    if (spec.kind == Kind::Formula) {
        spec = formulaCell(expandRowFormula(spec.text, row, firstRow, lastRow));
    } else if (spec.kind == Kind::Raw && spec.rawFormula.isString()) {
        spec = formulaCell(expandRowFormula(spec.rawFormula.asString(), row, firstRow, lastRow));
    }
    // Tested last, so an empty text ends up as a Blank as well. The cell is still written, which
    // lets addTable give it the column's body style.
    if (spec.isEmpty()) spec = CellSpec::blank();
    return spec;
}

// An explicit body style wins over the type. An empty type counts as "text", and a type outside
// the table falls back to "texto" instead of failing.
StyleRef bodyStyleOf(const ColumnSpec& column) {
    if (!column.bodyStyle.isNone()) return column.bodyStyle;
    std::string_view preset = columnBodyStyle(column.type.empty() ? std::string_view("text") : column.type);
    return StyleRef::ofPreset(std::string(preset.empty() ? "texto" : preset));
}

}  // namespace

// The closing brace is part of each marker, so "{r}" cannot match inside "{r1}" or "{r2}". With r
// 5, r1 2 and r2 9, "=C{r}/SUMA(C{r1}:C{r2})" becomes "=C5/SUMA(C2:C9)".
std::string expandRowFormula(std::string_view formulaTemplate, int r, int r1, int r2) {
    std::string text(formulaTemplate);
    replaceMarker(text, "{r1}", r1);
    replaceMarker(text, "{r2}", r2);
    replaceMarker(text, "{r}", r);
    return text;
}

// An unknown type gives an empty view, leaving the fallback to the caller, whereas
// columnTotalStyle supplies "total" itself.
std::string_view columnBodyStyle(std::string_view type) {
    const ColumnTypeStyles* found = findColumnType(type);
    return found ? found->body : std::string_view();
}

std::string_view columnTotalStyle(std::string_view type) {
    const ColumnTypeStyles* found = findColumnType(type);
    return found ? found->total : std::string_view("total");
}

// Writes the header, then the body, then the optional totals row, and returns where each part
// landed so that a caller can place what follows. With the header in row 4, three given rows and
// two extra ones, the body is rows 5 to 9, the totals row is 10 and nextRow is 11; without totals
// nextRow is 10.
TableRange SheetBuilder::addTable(int headerRow, const std::vector<ColumnSpec>& columns,
                                  const std::vector<RowSpec>& rows, const TableOptions& options) {
    const int firstColumn = columnNumber(options.startColumn);
    // A negative extraRows counts as zero. The empty check follows before anything is written, so
    // a rejected table leaves the sheet as it was.
    const int bodyRows = static_cast<int>(rows.size()) + std::max(options.extraRows, 0);
    // A table without body rows would total over its own header.
    if (bodyRows == 0) throw std::invalid_argument("Tabla sin filas: " + cellText(headerRow, firstColumn));

    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& column = columns[i];
        const int sheetColumn = firstColumn + static_cast<int>(i);
        setCellSpec(cellText(headerRow, sheetColumn), CellSpec::ofText(column.header),
                    column.headerStyle.isNone() ? StyleRef("cabecera") : column.headerStyle);
        // A width of 0 means the column sets none, and the sheet's current width stays;
        // headerHeight below follows the same rule.
        if (column.width != 0) colWidths.set(model::columnLetters(sheetColumn), core::Json(column.width));
    }
    if (options.headerHeight != 0) setRowHeight(headerRow, options.headerHeight);

    TableRange range;
    range.firstRow = headerRow + 1;
    range.lastRow = headerRow + bodyRows;
    for (int j = 0; j < bodyRows; ++j) {
        const int row = range.firstRow + j;
        // Rows past the given ones are the extra rows. They have no specs, so each of their cells
        // starts as a None and takes the column formula or becomes blank.
        const RowSpec* given = j < static_cast<int>(rows.size()) ? &rows[j] : nullptr;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // A row shorter than the column list is filled up with None cells, and values beyond
            // the last column are ignored.
            CellSpec spec = given && i < given->size() ? (*given)[i] : CellSpec();
            spec = bodyCellSpec(std::move(spec), columns[i], row, range.firstRow, range.lastRow);
            setCellSpec(cellText(row, firstColumn + static_cast<int>(i)), spec, bodyStyleOf(columns[i]));
        }
    }
    range.nextRow = range.lastRow + 1;
    // The label decides whether there is a totals row at all: without one, the columns' total
    // settings have no effect.
    if (options.totalLabel.empty()) return range;

    const int totalRow = range.lastRow + 1;
    const int labelColumn = options.labelColumn.empty() ? firstColumn : columnNumber(options.labelColumn);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& column = columns[i];
        const int sheetColumn = firstColumn + static_cast<int>(i);
        const std::string address = cellText(totalRow, sheetColumn);
        const StyleRef totalPreset = StyleRef::ofPreset(std::string(columnTotalStyle(column.type)));
        // The label is tested first, so it replaces any total set on its column. Without a
        // labelColumn it goes in the first column of the table.
        if (sheetColumn == labelColumn) {
            setText(address, options.totalLabel, "total");
        } else if (column.total == "sum") {
            const std::string letters = model::columnLetters(sheetColumn);
            setFormula(address, "=SUMA(" + columnRange(letters, range.firstRow, range.lastRow) + ")", totalPreset);
        } else if (!column.total.empty()) {
            // In a custom total "{r}" stands for the totals row itself, while "{r1}" and "{r2}"
            // still bound the body. With totals in row 10, "=D{r}-C{r}" becomes "=D10-C10".
            setFormula(address, expandRowFormula(column.total, totalRow, range.firstRow, range.lastRow), totalPreset);
        } else {
            // Columns without a total still get a styled blank, so the fill and border run
            // unbroken across the row.
            setCellSpec(address, CellSpec::blank(), "total");
        }
    }
    range.totalRow = totalRow;
    range.hasTotals = true;
    range.nextRow = totalRow + 1;
    return range;
}

}  // namespace lumicel::templates
