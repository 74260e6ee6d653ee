// "horario-semanal": a week from Monday to Sunday against the hours 07:00
// to 20:00, with a few sample appointments.

#include "templates/template_builders.h"

namespace lumicel::templates {

namespace {

// Day 0 is Monday in column B; hour 7 is row 4.
void setTimetableEntry(SheetBuilder& sheet, int day, int hour, std::string text) {
    // Monday at 9 gives column 2 and row 6, so B6. Callers must keep to days 0 to 6 and hours 7 to
    // 20 to stay inside the grid.
    sheet.setText(cellAddress(day + 2, hour - 3), std::move(text), "centro");
}

}  // namespace

void buildHorarioSemanal(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Horario");
    sheet.titleRow("Horario semanal", "H", {1, 32});
    sheet.subtitleRow("[Nombre] · semana del " + serialDateText(workbook.weekStartSerial()), "H", {2, 0});

    RowSpec header{"Hora"};
    // The names must run from Monday, since setTimetableEntry puts day 0 in column B.
    for (std::string_view day : weekdayNames) header.push_back(CellSpec::ofText(std::string(day)));
    sheet.writeRow(3, header, {"A", "cabecera", 24});
    sheet.setColumnWidths({{"A", 70}});
    for (int column = 2; column <= 8; ++column) sheet.setColumnWidths({{model::columnLetters(column), 110}});

    for (int row = 4; row <= 17; ++row) {
        // Times are fractions of a day: row 4 is 7 / 24 for 07:00 and row 17 is 20 / 24 for 20:00.
        // Dividing by 24.0 avoids integer division, which would give 0.
        sheet.setCell(cellRef("A", row), "n", core::Json((row + 3) / 24.0), core::Json(), "hora");
        sheet.setRowHeight(row, 26);
        for (int column = 2; column <= 8; ++column) {
            sheet.setCellSpec(cellAddress(column, row), CellSpec::blank(), "centro");
        }
    }

    // Entries go in after the loop that blanks the grid; the other way round, the blanks would
    // overwrite them.
    setTimetableEntry(sheet, 0, 9, "Reunión de equipo");
    setTimetableEntry(sheet, 1, 16, "Gimnasio");
    setTimetableEntry(sheet, 2, 10, "Clase de inglés");
    setTimetableEntry(sheet, 3, 12, "Almuerzo con [nombre]");
    setTimetableEntry(sheet, 4, 18, "Cine");
    setTimetableEntry(sheet, 5, 11, "Compra semanal");
    sheet.freeze(3, 1);
}

}  // namespace lumicel::templates
