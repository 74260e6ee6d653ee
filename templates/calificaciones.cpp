// "calificaciones": a grade book whose averages and pass states follow one
// pass-mark cell, with a summary of the group.

#include "templates/template_builders.h"

namespace lumicel::templates {

// Builds the grade book around the pass mark in B3, which both the state formula and the red-font
// rule read, so changing that cell updates them together. The table's returned row range then
// addresses the colour rules and the group summary, which count the state words produced by the
// table's own formulas.
void buildCalificaciones(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Calificaciones");
    sheet.titleRow("Registro de calificaciones", "H", {1, 32});
    sheet.subtitleRow("[Asignatura] · [Grupo] · [Periodo]", "H", {2, 0});
    sheet.setLabelValue("A3", "Nota mínima para aprobar", CellSpec(3), "parametroNota", "etiqueta");
    sheet.setLabelValue("D3", "Escala", CellSpec("0 – 5"), "parametro", "etiqueta");

    const std::vector<ColumnSpec> columns{
        {"N.º", "center", 46, "", "", {}, {}},
        {"Alumno", "text", 220, "", "", {}, {}},
        {"Nota 1", "nota", 80, "", "", {}, {}},
        {"Nota 2", "nota", 80, "", "", {}, {}},
        {"Nota 3", "nota", 80, "", "", {}, {}},
        {"Promedio", "nota", 90, "=SI(CONTAR(C{r}:E{r})=0;\"\";PROMEDIO(C{r}:E{r}))", "", {}, {}},
        {"Estado", "center", 110, "=SI(F{r}=\"\";\"\";SI(F{r}>=$B$3;\"Aprobado\";\"Reprobado\"))", "", {}, {}},
        {"Observaciones", "text", 200, "", "", {}, {}},
    };
    const std::vector<RowSpec> rows{
        {1, "Aguirre, Irene", 4.2, 3.8, 4.5},
        {2, "Benítez, Hugo", 2.5, 3.1, 2.8},
        {3, "Cortés, Alba", 3.9, 4.4, 4.1},
        {4, "Delgado, Mario", 3, 2.7, 3.4},
        {5, "[Alumno]"},
    };
    const TableRange table = sheet.addTable(5, columns, rows, {"A", 5, "", "", 22});

    const std::string states = columnRange("G", table.firstRow, table.lastRow);
    // These words must match the state formula's results exactly, as must those in the counts
    // below.
    sheet.addCellIsRule({states}, core::Json("Aprobado"), RuleTone::Good);
    sheet.addCellIsRule({states}, core::Json("Reprobado"), RuleTone::Bad);
    // Assembled by hand because it needs a "less than" test against a formula. It covers C to F,
    // the three grades and their average; the absolute $B$3 keeps every cell compared with the
    // same mark.
    core::Json belowPassMark = core::Json::object({{"type", "cellIs"}, {"operator", "lt"}});
    core::Json ranges(core::Json::Type::Array);
    ranges.push(core::Json(cellRef("C", table.firstRow) + ":" + cellRef("F", table.lastRow)));
    core::Json values(core::Json::Type::Array);
    values.push(core::Json("=$B$3"));
    belowPassMark.set("ranges", std::move(ranges));
    belowPassMark.set("values", std::move(values));
    belowPassMark.set("format", core::Json::object({{"fontColor", "#C00000"}}));
    sheet.addConditionalFormat(belowPassMark);

    const StyleRef oneDecimal = StyleRef::ofId(sheet.styleId(core::Json::object({{"numFmt", "0,0"}})));
    const std::string averages = columnRange("F", table.firstRow, table.lastRow);
    sheet.setLabelValue(cellRef("A", table.nextRow + 1), "Promedio del grupo",
                        CellSpec::formula("=SI.ERROR(PROMEDIO(" + averages + ");\"\")", {}), oneDecimal, "etiqueta");
    sheet.setLabelValue(cellRef("A", table.nextRow + 2), "Aprobados",
                        CellSpec::formula("=CONTAR.SI(" + states + ";\"Aprobado\")", {}), "enteroLibre", "etiqueta");
    sheet.setLabelValue(cellRef("A", table.nextRow + 3), "Reprobados",
                        CellSpec::formula("=CONTAR.SI(" + states + ";\"Reprobado\")", {}), "enteroLibre", "etiqueta");
    sheet.freeze(5, 2);
}

}  // namespace lumicel::templates
