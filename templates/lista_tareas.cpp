// "lista-tareas": tasks with owner, priority, status, due date and days
// remaining, a progress line, drop-downs and colour marks.

#include "templates/template_builders.h"

namespace lumicel::templates {

// Row 3 sums up the table below it, so the table is added first and its real row range is then
// built into the counting formulas, rules and drop-downs.
void buildListaTareas(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Tareas");
    sheet.titleRow("Lista de tareas", "G", {1, 32});
    sheet.subtitleRow("Proyecto: [Nombre] · responsable: [Nombre]", "G", {2, 32});

    // Días restantes tests the status before the date, so a finished task shows a dash even when
    // its due date has passed, and a task without a date stays blank. An open task due two days
    // from now shows 2.
    const std::vector<ColumnSpec> columns{
        {"Tarea", "text", 280, "", "", {}, {}},
        {"Responsable", "text", 130, "", "", {}, {}},
        {"Prioridad", "center", 90, "", "", {}, {}},
        {"Estado", "center", 100, "", "", {}, {}},
        {"Vence", "date", 95, "", "", {}, {}},
        {"Días restantes", "center", 110, "=SI(D{r}=\"Hecha\";\"—\";SI(E{r}=\"\";\"\";E{r}-HOY()))", "", {}, {}},
        {"Notas", "text", 200, "", "", {}, {}},
    };
    const double today = workbook.dateSerial();
    const std::vector<RowSpec> rows{
        {"Definir el alcance del proyecto", "Elena", "Alta", "Hecha", today - 3, {}, "Aprobado por el cliente"},
        {"Preparar el presupuesto", "Tomás", "Alta", "En curso", today + 2},
        {"Reunión de seguimiento con el cliente", "Nuria", "Media", "Pendiente", today + 5},
        {"Redactar el informe final", "Elena", "Baja", "Pendiente", today + 14},
        {"[Nueva tarea]", "", "", "Pendiente"},
    };
    const TableRange table = sheet.addTable(5, columns, rows, {"A", 5, "", "", 22});
    // The first four sample rows give Vence as plain serial numbers, so their cells are retyped as
    // dates. The placeholder row has no date and stays out of the loop; another dated sample needs
    // a larger bound.
    for (int row = table.firstRow; row <= table.firstRow + 3; ++row) {
        if (SheetCell* cell = sheet.findCell(cellRef("E", row))) cell->type = "d";
    }

    const std::string statuses = columnRange("D", table.firstRow, table.lastRow);
    const std::string priorities = columnRange("C", table.firstRow, table.lastRow);
    sheet.setLabelValue("A3", "Completadas", CellSpec::formula("=CONTAR.SI(" + statuses + ";\"Hecha\")", {}),
                        "enteroLibre", "etiqueta");
    sheet.setText("C3", "de", "centro");
    // setCellStyle throws when the cell does not exist, so the text is written first. The new
    // style replaces the preset whole instead of adding to it.
    sheet.setCellStyle("C3", StyleRef(core::Json::object({{"align", core::Json::object({{"h", "center"}})}})));
    sheet.setFormula("D3", "=CONTARA(" + columnRange("A", table.firstRow, table.lastRow) + ")", "enteroLibre");
    // With no tasks left D3 is 0, and SI.ERROR turns the failed division into 0. The samples give
    // 1 completed out of 5, or 20 %.
    sheet.setLabelValue("E3", "Avance", CellSpec::formula("=SI.ERROR(B3/D3;0)", {}), "pctLibre", "etiquetaDer");

    sheet.addListValidation({priorities}, {"Alta", "Media", "Baja"}, {});
    // The spelling "Hecha" is shared by this list, the Días restantes formula, the count in B3 and
    // the green rule, so change them together.
    sheet.addListValidation({statuses}, {"Pendiente", "En curso", "Hecha"}, {});
    sheet.addCellIsRule({statuses}, core::Json("Hecha"), RuleTone::Good);
    sheet.addCellIsRule({statuses}, core::Json("En curso"), RuleTone::Neutral);
    sheet.addCellIsRule({priorities}, core::Json("Alta"), RuleTone::Bad);
    sheet.addLessThanRule({columnRange("F", table.firstRow, table.lastRow)}, 0);
    sheet.freeze(5, 0);
}

}  // namespace lumicel::templates
