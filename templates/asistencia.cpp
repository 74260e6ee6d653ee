// "asistencia": attendance marks P/A/J for ten weekly sessions, with the
// sessions attended and the attendance share per participant.

#include "templates/template_builders.h"

namespace lumicel::templates {

// Builds the attendance sheet: titles and key first, then the table, whose returned row range
// places the mark list and the colour rules. The session columns start without a title, and their
// dates are written into row 5 afterwards, where the percentage formula counts them.
void buildAsistencia(WorkbookBuilder& workbook) {
    constexpr int kSessions = 10;
    SheetBuilder& sheet = workbook.addSheet("Asistencia");
    sheet.titleRow("Lista de asistencia", "N", {1, 32});
    sheet.subtitleRow("[Curso o actividad] · [Docente o responsable]", "N", {2, 0});
    sheet.setNoteText("A3", "P = presente · A = ausente · J = justificado");

    std::vector<ColumnSpec> columns{{"N.º", "center", 46, "", "", {}, {}}, {"Participante", "text", 220, "", "", {}, {}}};
    for (int i = 0; i < kSessions; ++i) columns.push_back({"", "center", 50, "", "", {}, "cabeceraFecha"});
    // Counts "P" alone, so a justified absence does not add to attendance: P, A, J, P gives 2, and
    // over ten dated sessions 20 %.
    columns.push_back({"Asistencias", "int", 90, "=CONTAR.SI(C{r}:L{r};\"P\")", "", {}, {}});
    columns.push_back({"%", "pct0", 70, "=SI.ERROR(M{r}/CONTARA($C$5:$L$5);0)", "", {}, {}});
    const std::vector<RowSpec> rows{
        {1, "Arias, Daniela", "P", "P", "P", "A"},
        {2, "Bravo, Julián", "P", "A", "J", "P"},
        {3, "Castro, Noelia", "P", "P", "P", "P"},
        {4, "Domínguez, Rubén", "A", "P", "P", "P"},
        {5, "[Participante]"},
    };
    const TableRange table = sheet.addTable(5, columns, rows, {"A", 7, "", "", 22});

    const double first = workbook.dateSerial();
    // Sessions run from column 3 (C) to 12 (L), a week apart, the last 63 days after the first;
    // the C:L in the formulas and in the marks range depends on kSessions being 10.
    for (int i = 0; i < kSessions; ++i) {
        sheet.setCell(cellAddress(3 + i, 5), "d", core::Json(first + i * 7.0), core::Json(), "cabeceraFecha");
    }
    const std::string marks = cellRef("C", table.firstRow) + ":" + cellRef("L", table.lastRow);
    sheet.addListValidation({marks}, {"P", "A", "J"}, {});
    sheet.addCellIsRule({marks}, core::Json("A"), RuleTone::Bad);
    sheet.addCellIsRule({marks}, core::Json("J"), RuleTone::Neutral);
    sheet.addCellIsRule({marks}, core::Json("P"), RuleTone::Good);
    sheet.freeze(5, 2);
}

}  // namespace lumicel::templates
