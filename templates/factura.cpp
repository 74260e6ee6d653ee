// "factura": an invoice with client data, an item table with a discount per
// line, VAT totals and closing notes.

#include "templates/template_builders.h"

namespace lumicel::templates {

void buildFactura(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Factura");
    sheet.titleRow("FACTURA", "F", {1, 36});
    sheet.subtitleRow(std::string(kIssuerLine), "F", {2, 0});
    // The 30 days also appear as fixed text in the closing note, so the two must be changed
    // together.
    sheet.clientBlock({"N.º de factura", "Vencimiento", 30, "E", "F"}, workbook.dateSerial());

    // The discount is a fraction, so 0.1 on one licence at 350 leaves 315. An empty discount
    // counts as 0 and charges the full price, while an empty quantity blanks the line.
    const std::vector<ColumnSpec> columns{
        {"Cód.", "center", 70, "", "", {}, {}},
        {"Descripción", "text", 260, "", "", {}, {}},
        {"Cantidad", "int", 80, "", "", {}, {}},
        {"Precio unitario", "money", 110, "", "", {}, {}},
        {"Dto.", "pct0", 70, "", "", {}, {}},
        {"Importe", "money", 120, "=SI(C{r}=\"\";\"\";C{r}*D{r}*(1-E{r}))", "", {}, {}},
    };
    const std::vector<RowSpec> rows{
        {"P-001", "Servicio de consultoría (horas)", 10, 45, 0},
        {"P-002", "Licencia anual de software", 1, 350, 0.1},
        {"P-003", "Soporte técnico mensual", 3, 80, 0},
    };
    const TableRange table = sheet.addTable(10, columns, rows, {"A", 3, "", "", 22});

    // The range takes in the three spare rows, so items added there reach the totals; the samples
    // give 450 + 315 + 240 = 1005. The returned row places the notes.
    const int next = sheet.totalsBlock(table.nextRow + 1, "F", columnRange("F", table.firstRow, table.lastRow), "");
    sheet.setNoteText(cellRef("A", next + 1), "Condiciones: pago a 30 días mediante transferencia a la cuenta [IBAN].");
    sheet.setNoteText(cellRef("A", next + 2), "Gracias por su confianza.");
}

}  // namespace lumicel::templates
