// "cuenta-cobro": a collection account stating who owes whom how much, with
// a table of concepts, the payment details and a signature line.

#include "templates/template_builders.h"

namespace lumicel::templates {

void buildCuentaCobro(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Cuenta de cobro");
    sheet.titleRow("CUENTA DE COBRO", "D", {1, 36});
    sheet.subtitleRow("N.º [001] · [Ciudad], " + workbook.longDateText(), "D", {2, 0});
    sheet.setText("A4", "[NOMBRE DE LA EMPRESA O PERSONA QUE PAGA]", "grande");
    sheet.setText("A5", "[NIF / CIF]");
    sheet.setText("A7", "DEBE A:", "etiqueta");
    sheet.setText("A8", "[Nombre de quien cobra]", "grande");
    sheet.setText("A9", "[NIF] · [Dirección] · [Teléfono] · [correo]");
    sheet.setText("A11", "La suma de:", "etiqueta");

    const std::vector<ColumnSpec> columns{
        {"Concepto", "text", 330, "", "", {}, {}},
        {"Cantidad", "int", 90, "", "", {}, {}},
        {"Valor unitario", "money", 110, "", "", {}, {}},
        {"Valor total", "money", 120, "=SI(B{r}=\"\";\"\";B{r}*C{r})", "sum", {}, {}},
    };
    const std::vector<RowSpec> rows{
        {"Servicios profesionales de [descripción] prestados en [periodo]", 1, 1200},
        {"[Otro concepto]", 1, 0},
    };
    // Two samples and two spare rows fill 14 to 17 under the header on row 13, and the total goes
    // on row 18.
    const TableRange table = sheet.addTable(13, columns, rows, {"A", 2, "TOTAL", "", 22});

    // The amount stands above the table but is written after it, since the total's row is known
    // only once addTable returns. It is a live reference, =D18 here, so it follows edits to the
    // concepts; the samples show 1 × 1200 plus 1 × 0, or 1200.
    sheet.setFormula("B11", "=" + cellRef("D", table.totalRow), "monedaGrande");
    sheet.mergeRow(11, "B", "D", "monedaGrande");
    // Placed from the table's end, so adding concepts shifts these lines and the signature down,
    // while rows 1 to 11 stay fixed.
    sheet.setText(cellRef("A", table.nextRow + 1), "Forma de pago: [transferencia a la cuenta IBAN …]");
    sheet.setText(cellRef("A", table.nextRow + 2), "Fecha de pago: [dd/mm/aaaa]");
    sheet.signatureBlock(table.nextRow + 5, {"A"});
}

}  // namespace lumicel::templates
