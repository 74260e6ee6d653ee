// "lista-compra": a week's shopping list with amounts, a total, a count of
// what is still to buy and a bought/not-bought drop-down.

#include "templates/template_builders.h"

namespace lumicel::templates {

void buildListaCompra(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Compra");
    sheet.titleRow("Lista de la compra", "F", {1, 32});
    sheet.subtitleRow("Semana del " + serialDateText(workbook.weekStartSerial()), "F", {2, 32});

    const std::vector<ColumnSpec> columns{
        {"Artículo", "text", 200, "", "", {}, {}},
        {"Cantidad", "center", 80, "", "", {}, {}},
        {"Unidad", "center", 80, "", "", {}, {}},
        {"Precio est.", "money", 100, "", "", {}, {}},
        {"Importe", "money", 100, "=SI(B{r}=\"\";\"\";B{r}*D{r})", "sum", {}, {}},
        {"Comprado", "center", 90, "", "", {}, {}},
    };
    // The {} in fifth place is a spec of kind None, which lets the column's formula fill Importe;
    // CellSpec::blank() there would keep it out.
    const std::vector<RowSpec> rows{
        {"Leche", 6, "l", 0.95, {}, "Sí"},      {"Pan", 2, "ud", 1.2, {}, "No"},
        {"Huevos", 12, "ud", 0.25, {}, "No"},   {"Manzanas", 1.5, "kg", 2.1, {}, "No"},
        {"Arroz", 1, "kg", 1.45, {}, "Sí"},     {"Detergente", 1, "ud", 6.9, {}, "No"},
    };
    // Six samples and six spare rows fill 5 to 16, so the total is on row 17 and the pending count
    // on row 19.
    const TableRange table = sheet.addTable(4, columns, rows, {"A", 6, "TOTAL", "", 22});

    const std::string bought = columnRange("F", table.firstRow, table.lastRow);
    // The rule looks for this "Sí" and the count for this "No", so the spellings must stay the
    // same.
    sheet.addListValidation({bought}, {"Sí", "No"}, {});
    sheet.addCellIsRule({bought}, core::Json("Sí"), RuleTone::Good);
    // Spare rows have an empty Comprado cell, so they do not count as pending until someone picks
    // No; the samples give 4.
    sheet.setLabelValue(cellRef("A", table.nextRow + 1), "Pendientes de comprar",
                        formulaCell("=CONTAR.SI(" + bought + ";\"No\")"), "enteroLibre", "etiqueta");
}

}  // namespace lumicel::templates
