// "nomina": a simple payroll whose pay, deductions and net pay follow two
// parameter cells, the deduction rate and the days of the period.

#include "templates/template_builders.h"

namespace lumicel::templates {

void buildNomina(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Nómina");
    sheet.titleRow("Nómina sencilla", "G", {1, 32});
    sheet.subtitleRow("[Empresa] · periodo: [mes de año]", "G", {2, 0});
    // setLabelValue writes the value one column to the right of its label, so the rate lands in B3
    // and the days in E3. The column formulas name those two cells, so moving a label breaks them.
    sheet.setLabelValue("A3", "Deducciones (%)", CellSpec(0.08), "parametroPct", "etiqueta");
    sheet.setLabelValue("D3", "Días del periodo", CellSpec(30), "parametro", "etiqueta");

    // Each formula tests the base salary in C, because a blank salary makes E an empty text that F
    // and G could not calculate with. The $ signs keep the parameter cells fixed while {r} changes
    // by row. A salary of 2400 with 28 of 30 days earns 2240, loses 179.20 at 8 % and leaves
    // 2060.80.
    const std::vector<ColumnSpec> columns{
        {"Empleado", "text", 200, "", "", {}, {}},
        {"Cargo", "text", 140, "", "", {}, {}},
        {"Salario base", "money", 110, "", "sum", {}, {}},
        {"Días trabajados", "int", 112, "", "", {}, {}},
        {"Devengado", "money", 110, "=SI(C{r}=\"\";\"\";C{r}*D{r}/$E$3)", "sum", {}, {}},
        {"Deducciones", "money", 110, "=SI(C{r}=\"\";\"\";E{r}*$B$3)", "sum", {}, {}},
        {"Neto a pagar", "money", 120, "=SI(C{r}=\"\";\"\";E{r}-F{r})", "sum", {}, {}},
    };
    const std::vector<RowSpec> rows{
        {"Lucía Ferrer Olmos", "Analista", 1800, 30},
        {"Andrés Vidal Prieto", "Desarrollador", 2400, 28},
        {"Marta Campos Ibáñez", "Diseñadora", 2000, 30},
        {"[Empleado]", "[Cargo]", 0, 0},
    };
    const TableRange table = sheet.addTable(5, columns, rows, {"A", 4, "TOTAL", "", 22});
    sheet.setNoteText(cellRef("A", table.nextRow + 1),
                      "Las celdas amarillas son parámetros: cambia el % de deducciones y los días del periodo.");
}

}  // namespace lumicel::templates
