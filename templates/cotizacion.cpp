// "cotizacion": a quotation with a validity date, an item table, VAT
// totals, commercial conditions and a signature line.

#include "templates/template_builders.h"

namespace lumicel::templates {

void buildCotizacion(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Cotización");
    sheet.titleRow("COTIZACIÓN", "F", {1, 36});
    sheet.subtitleRow(std::string(kIssuerLine), "F", {2, 0});
    // The 15 days are repeated as fixed text in the conditions below, so change both together.
    sheet.clientBlock({"N.º de cotización", "Válida hasta", 15, "E", "F"}, workbook.dateSerial());

    // An empty quantity leaves the line total as empty text, so the spare rows show nothing. The
    // samples give 1800, 2 × 350 = 700 and 6 × 120 = 720, which is 3220 before VAT.
    const std::vector<ColumnSpec> columns{
        {"Ítem", "center", 60, "", "", {}, {}},
        {"Descripción", "text", 280, "", "", {}, {}},
        {"Cantidad", "int", 80, "", "", {}, {}},
        {"Valor unitario", "money", 110, "", "", {}, {}},
        {"Valor total", "money", 120, "=SI(C{r}=\"\";\"\";C{r}*D{r})", "", {}, {}},
    };
    const std::vector<RowSpec> rows{
        {1, "Diseño e implementación de [producto o servicio]", 1, 1800},
        {2, "Capacitación del equipo (jornada)", 2, 350},
        {3, "Soporte y mantenimiento mensual", 6, 120},
    };
    const TableRange table = sheet.addTable(10, columns, rows, {"A", 3, "", "", 22});
    // The item table ends at column E, so F, which the title also spans, gets its width here.
    sheet.setColumnWidths({{"F", 110}});

    // The conditions and the signature are placed from the returned row, so they move down when
    // the table gets more rows.
    const int r = sheet.totalsBlock(table.nextRow + 1, "E", columnRange("E", table.firstRow, table.lastRow), "");
    sheet.setText(cellRef("A", r + 1), "Condiciones comerciales", "etiqueta");
    sheet.setText(cellRef("A", r + 2), "Forma de pago: [50 % anticipo, 50 % contra entrega]");
    sheet.setText(cellRef("A", r + 3), "Tiempo de entrega: [15 días hábiles tras la aprobación]");
    sheet.setText(cellRef("A", r + 4), "Validez de la oferta: 15 días a partir de la fecha");
    sheet.signatureBlock(r + 7, {"A"});
}

}  // namespace lumicel::templates
