// "plan-ahorro": savings goals with what is missing, the share reached, the
// monthly contribution and the months still needed.

#include "templates/finance_helpers.h"
#include "templates/template_builders.h"

namespace lumicel::templates {

void buildPlanAhorro(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Ahorro");
    const TitleRowOptions title{1, 32};
    sheet.titleRow("Plan de ahorro", "G", title);
    sheet.subtitleRow("Seguimiento de metas · " + workbook.longDateText(), "G", {2, title.height});

    // The total row of % logrado divides the summed columns instead of averaging the shares: 1950
    // of 5100 is 38.2 %. Meses restantes shows a dash when the goal is blank or the contribution
    // is not above 0, which avoids dividing by zero. For the first sample, 1750 missing at 150 a
    // month is 11.67, rounded up to 12.
    const std::vector<ColumnSpec> columns{
        {"Meta", "text", 200, "", "", {}, {}},
        {"Objetivo", "money", 110, "", "sum", {}, {}},
        {"Ahorrado", "money", 110, "", "sum", {}, {}},
        {"Faltante", "money", 110, "=SI(B{r}=\"\";\"\";B{r}-C{r})", "sum", {}, {}},
        {"% logrado", "pct", 100, "=SI.ERROR(C{r}/B{r};0)", "=SI.ERROR(C{r}/B{r};0)", {}, {}},
        {"Aporte mensual", "money", 120, "", "sum", {}, {}},
        {"Meses restantes", "center", 120, "=SI(O(B{r}=\"\";F{r}<=0);\"—\";REDONDEAR.MAS(D{r}/F{r};0))", "", {}, {}},
    };
    // The two {} hold the places of the formula columns Faltante and % logrado, so that the last
    // number falls under Aporte mensual.
    const std::vector<RowSpec> rows{
        {"Fondo de emergencia", 3000, 1250, {}, {}, 150},
        {"Vacaciones", 1200, 400, {}, {}, 100},
        {"Portátil nuevo", 900, 300, {}, {}, 75},
        {"[Nueva meta]", 0, 0, {}, {}, 0},
    };
    const TableRange table = sheet.addTable(4, columns, rows, {"A", 3, "Total", "", 22});
    // The range stops at the last data row, so the total gets no bar.
    sheet.addConditionalFormat(dataBarRule(columnRange("E", table.firstRow, table.lastRow)));
    sheet.setNoteText(cellRef("A", table.nextRow + 1),
                      "Meses restantes = faltante ÷ aporte mensual (redondeado hacia arriba).");
}

}  // namespace lumicel::templates
