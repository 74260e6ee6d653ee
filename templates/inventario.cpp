// "inventario": a stock list whose value and reorder status follow the
// stock, the minimum and the unit cost, with a count of what to reorder.

#include "templates/template_builders.h"

namespace lumicel::templates {

void buildInventario(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Inventario");
    const TitleRowOptions title{1, 32};
    sheet.titleRow("Inventario", "H", title);
    sheet.subtitleRow("[Almacén o sede] · actualizado el " + workbook.longDateText(), "H", {2, title.height});

    // Value and status depend on the code in A, so a row without a code leaves both blank even if
    // it has stock. The status compares strictly: A-002, with 2 against a minimum of 3, gives
    // Reponer, while stock equal to the minimum gives OK.
    const std::vector<ColumnSpec> columns{
        {"Código", "center", 80, "", "", {}, {}},
        {"Producto", "text", 220, "", "", {}, {}},
        {"Categoría", "text", 120, "", "", {}, {}},
        {"Stock", "int", 80, "", "sum", {}, {}},
        {"Mínimo", "int", 80, "", "", {}, {}},
        {"Costo unitario", "money", 110, "", "", {}, {}},
        {"Valor", "money", 120, "=SI(A{r}=\"\";\"\";D{r}*F{r})", "sum", {}, {}},
        {"Estado", "center", 100, "=SI(A{r}=\"\";\"\";SI(D{r}<E{r};\"Reponer\";\"OK\"))", "", {}, {}},
    };
    const std::vector<RowSpec> rows{
        {"A-001", "Papel A4 (resma)", "Oficina", 24, 10, 4.5},
        {"A-002", "Tóner negro", "Oficina", 2, 3, 58},
        {"B-010", "Teclado inalámbrico", "Tecnología", 6, 4, 22.9},
        {"B-011", "Monitor 24\"", "Tecnología", 1, 2, 139},
        {"C-100", "Café (kg)", "Cafetería", 8, 5, 12.4},
    };
    // Five samples and five spare rows fill 5 to 14, with the total on row 15.
    const TableRange table = sheet.addTable(4, columns, rows, {"A", 5, "TOTAL", "", 22});

    const std::string status = columnRange("H", table.firstRow, table.lastRow);
    // The two rules and the count below match the exact texts the status formula returns, so a
    // changed word must be changed in all of these places.
    sheet.addCellIsRule({status}, core::Json("Reponer"), RuleTone::Bad);
    sheet.addCellIsRule({status}, core::Json("OK"), RuleTone::Good);
    const int countRow = table.nextRow + 1;
    sheet.setText(cellRef("A", countRow), "Artículos por reponer", "etiqueta");
    // Gives 2 with the samples, for A-002 and B-011. Spare rows hold empty text in this column and
    // are not counted.
    sheet.setFormula(cellRef("B", countRow), "=CONTAR.SI(" + status + ";\"Reponer\")", "enteroLibre");
    sheet.freeze(4, 0);
}

}  // namespace lumicel::templates
