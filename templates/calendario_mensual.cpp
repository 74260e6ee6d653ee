// "calendario-mensual": the month of the date as Monday-first weeks, the
// day itself picked out, and a framed area for notes.

#include "model/model_dates.h"
#include "templates/template_builders.h"

namespace lumicel::templates {

// Lays out one month as a grid of weeks under a weekday header, then places the notes area
// relative to where the grid ended. A single day counter runs across the weeks and advances only
// on cells that receive a number, while the row counter carries on into the lower part.
void buildCalendarioMensual(WorkbookBuilder& workbook) {
    const MonthInfo month = workbook.monthInfo();
    SheetBuilder& sheet = workbook.addSheet("Calendario");
    sheet.titleRow("Calendario — " + std::string(month.monthName) + " de " + std::to_string(month.year), "G",
                   {1, 36});

    RowSpec header;
    for (std::string_view day : weekdayNames) header.push_back(CellSpec::ofText(std::string(day)));
    sheet.writeRow(2, header, {"A", "cabecera", 24});
    for (int column = 1; column <= 7; ++column) sheet.setColumnWidths({{model::columnLetters(column), 100}});

    const double today = workbook.dateSerial();
    int day = 1;
    int row = 3;
    // Six weeks are enough for 31 days after up to six leading blanks, 37 cells in all; shorter
    // months stop sooner.
    for (int week = 0; week < 6 && day <= month.daysInMonth; ++week, ++row) {
        sheet.setRowHeight(row, 58);
        for (int column = 1; column <= 7; ++column) {
            const std::string address = cellAddress(column, row);
            // firstWeekday is a zero-based offset from the first column: with 2, A and B stay
            // blank and day 1 lands in C. The same branch fills the rest of the last week.
            if ((week == 0 && column - 1 < month.firstWeekday) || day > month.daysInMonth) {
                sheet.setCellSpec(address, CellSpec::blank(), "diaFuera");
                continue;
            }
            // Compared with midnight of the day, so the match needs a date serial without a time
            // fraction.
            const bool isToday = model::serialFromDateTime(month.year, month.month, day, 0, 0, 0) == today;
            sheet.setNumber(address, day, isToday ? "diaHoy" : "dia");
            ++day;
        }
    }

    // A five-week month fills rows 3 to 7, so below is 8: the label goes in A9, the notes in
    // A10:G12 and the hint in A14.
    const int below = row;  // the first row under the grid
    sheet.setText(cellRef("A", below + 1), "Notas", "etiqueta");
    sheet.merge(cellRef("A", below + 2) + ":" + cellRef("G", below + 4), "texto");
    const core::Json notesStyle = core::Json::object({
        {"border", core::Json::object({{"top", gridBorderSide()},
                                       {"bottom", gridBorderSide()},
                                       {"left", gridBorderSide()},
                                       {"right", gridBorderSide()}})},
        {"align", core::Json::object({{"h", "left"}, {"v", "top"}, {"wrap", true}})},
    });
    sheet.setCellStyle(cellRef("A", below + 2), StyleRef(notesStyle));
    sheet.setNoteText(cellRef("A", below + 6),
                      "Escribe tus citas bajo el número de cada día (Alt+Intro para varias líneas).");
}

}  // namespace lumicel::templates
