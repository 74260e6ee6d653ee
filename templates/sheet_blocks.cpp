// Document blocks: title and subtitle rows, client data, VAT totals and
// signature lines, laid out in one call each.

#include "templates/sheet_builder.h"

namespace lumicel::templates {

// The text goes in before the merge, which keeps the content of an existing top-left cell and
// gives the preset to the cells it has to create across the row.
SheetBuilder& SheetBuilder::titleRow(std::string text, std::string_view lastColumn, const TitleRowOptions& options) {
    setText(cellRef("A", options.row), std::move(text), "titulo");
    mergeRow(options.row, "A", lastColumn, "titulo");
    return setRowHeight(options.row, static_cast<double>(options.height));
}

// Works like titleRow but leaves the row height as it is.
SheetBuilder& SheetBuilder::subtitleRow(std::string text, std::string_view lastColumn,
                                        const TitleRowOptions& options) {
    setText(cellRef("A", options.row), std::move(text), "subtitulo");
    return mergeRow(options.row, "A", lastColumn, "subtitulo");
}

// Uses fixed rows: 4 to 8 in column A and 4 to 7 in the label and value columns, so a sheet must
// keep those cells free for it.
void SheetBuilder::clientBlock(const ClientBlockOptions& options, double date) {
    setText("A4", "Datos del cliente", "etiqueta");
    setText("A5", "[Nombre o razón social]");
    setText("A6", "[NIF / CIF]");
    setText("A7", "[Dirección · Ciudad]");
    setText("A8", "[Teléfono · cliente@example.com]");

    const std::string& label = options.labelColumn;
    const std::string& value = options.valueColumn;
    // setLabelValue puts the number directly right of the label, while the rows below address
    // valueColumn by name. The two columns must therefore be neighbours for the values to line up.
    setLabelValue(cellRef(label, 4), options.numberLabel, CellSpec("[2026-001]"), "centro", "etiquetaDer");
    setText(cellRef(label, 5), "Fecha", "etiquetaDer");
    setDate(cellRef(value, 5), date, "fecha");
    setText(cellRef(label, 6), options.dueLabel, "etiquetaDer");
    // The due date stays a formula so that it follows an edited date. With value column F and 30
    // days it reads =F5+30.
    setFormula(cellRef(value, 6), "=" + value + "5+" + std::to_string(options.dueDays), "fecha");
    setText(cellRef(label, 7), "Forma de pago", "etiquetaDer");
    setText(cellRef(value, 7), "Transferencia", "centro");
}

// Writes three rows and returns the row after them, where the caller can continue. For row 20 and
// column F, F20 holds the sum, F21 is F20*19% and F22 adds both: 1000 becomes 190 of tax and 1190
// in total.
int SheetBuilder::totalsBlock(int row, std::string_view valueColumn, std::string_view sumRange,
                              std::string_view labelColumn) {
    // Without a label column the labels go one column left of the values, so the value column must
    // then be B or later.
    std::string label = labelColumn.empty() ? model::columnLetters(columnNumber(valueColumn) - 1)
                                            : std::string(labelColumn);
    std::string value(valueColumn);
    setText(cellRef(label, row), "Subtotal", "etiquetaDer");
    setFormula(cellRef(value, row), "=SUMA(" + std::string(sumRange) + ")", "monedaLibre");
    setText(cellRef(label, row + 1), "IVA (19 %)", "etiquetaDer");
    setFormula(cellRef(value, row + 1), "=" + cellRef(value, row) + "*19%", "monedaLibre");
    setText(cellRef(label, row + 2), "TOTAL", "total");
    setFormula(cellRef(value, row + 2), "=" + cellRef(value, row) + "+" + cellRef(value, row + 1), "totalMoneda");
    return row + 3;
}

// Takes two rows for each column, the signature line and the role below it.
void SheetBuilder::signatureBlock(int row, const std::vector<std::string>& columns) {
    for (const std::string& column : columns) {
        setText(cellRef(column, row), "[Nombre y firma]", "firma");
        setText(cellRef(column, row + 1), "[Cargo · NIF]", "nota");
    }
}

}  // namespace lumicel::templates
