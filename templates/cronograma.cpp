// "cronograma": project activities beside a twelve-week Gantt grid shaded
// for the weeks each sample activity covers.

#include <array>

#include "templates/template_builders.h"

namespace lumicel::templates {

namespace {

// The title's width, the week headers and the shading derive from these two: 6 + 12 - 1 = 17 makes
// Q the last column. The first column is also written as a literal F in the style range of the
// spare rows.
constexpr int kWeeks = 12;
constexpr int kFirstWeekColumn = 6;  // F

struct Activity {
    const char* name;
    const char* person;
    int firstDay;  // offsets from the grid's Monday; negative: no dates
    int lastDay;
};

constexpr std::array<Activity, 6> kActivities{{
    {"Planificación y requisitos", "Laura", 0, 11},
    {"Diseño", "Pablo", 7, 25},
    {"Desarrollo", "Sergio", 21, 55},
    {"Pruebas", "Equipo", 49, 69},
    {"Despliegue y cierre", "Sergio", 70, 76},
    {"[Actividad]", "", -1, -1},
}};

// Both ends count, hence the + 1: day 7 to day 25 is 19 days. An empty end date gives empty text
// instead of a number.
std::string durationFormula(int row) {
    const std::string r = std::to_string(row);
    return "=SI(D" + r + "=\"\";\"\";D" + r + "-C" + r + "+1)";
}

// True when the activity overlaps days 7 * week to 7 * week + 6. Diseño, days 7 to 25, covers
// weeks 1 to 3, headed S2 to S4: week 3 spans 21 to 27 and 25 >= 21, while week 4 starts at 28. A
// negative firstDay covers no week.
bool coversWeek(const Activity& activity, int week) {
    return activity.firstDay >= 0 && activity.firstDay <= 7 * week + 6 && activity.lastDay >= 7 * week;
}

}  // namespace

void buildCronograma(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Cronograma");
    const double monday = workbook.weekStartSerial();
    const std::string lastColumn = model::columnLetters(kFirstWeekColumn + kWeeks - 1);
    sheet.titleRow("Cronograma de proyecto", lastColumn, {1, 32});
    sheet.subtitleRow("Proyecto: [Nombre] · semana de inicio: " + serialDateText(monday), lastColumn, {2, 32});

    RowSpec header{"Actividad", "Responsable", "Inicio", "Fin", "Días"};
    for (int week = 0; week < kWeeks; ++week) header.push_back(CellSpec::ofText("S" + std::to_string(week + 1)));
    sheet.writeRow(3, header, {"A", "cabecera", 22});
    // Carries the header look across A to E on the second header row, beside the week dates.
    sheet.writeRow(4, RowSpec(5, CellSpec("")), {"A", "cabecera", 20});
    for (int week = 0; week < kWeeks; ++week) {
        // Week 0 shows the starting Monday and each later column adds seven days, so S12 begins on
        // day 77.
        sheet.setCell(cellAddress(kFirstWeekColumn + week, 4), "d", core::Json(monday + 7 * week), core::Json(),
                      "cabeceraFecha");
        sheet.setColumnWidths({{model::columnLetters(kFirstWeekColumn + week), 44}});
    }
    sheet.setColumnWidths({{"A", 210}, {"B", 110}, {"C", 90}, {"D", 90}, {"E", 56}});

    int row = 5;
    for (const Activity& activity : kActivities) {
        const std::string r = std::to_string(row);
        sheet.setText("A" + r, activity.name, "texto");
        sheet.setText("B" + r, activity.person, "texto");
        if (activity.firstDay >= 0) {
            sheet.setDate("C" + r, monday + activity.firstDay, "fecha");
            sheet.setDate("D" + r, monday + activity.lastDay, "fecha");
        } else {
            sheet.setCellSpec("C" + r, CellSpec::blank(), "fecha");
            sheet.setCellSpec("D" + r, CellSpec::blank(), "fecha");
        }
        sheet.setFormula("E" + r, durationFormula(row), "entero");
        // The shading is a fixed style chosen from the sample dates; editing Inicio or Fin on the
        // sheet recalculates Días but leaves the shading as it was.
        for (int week = 0; week < kWeeks; ++week) {
            sheet.setCellSpec(cellAddress(kFirstWeekColumn + week, row), CellSpec::blank(),
                              coversWeek(activity, week) ? "gantt" : "texto");
        }
        ++row;
    }
    // The row counter carries on from the activities, here at 11, so rows 11 to 13 are spare. Nine
    // activities would use up the spare rows, and an eleventh would land on row 15, where the note
    // goes.
    for (; row <= 13; ++row) {
        const std::string r = std::to_string(row);
        sheet.styleRange("A" + r + ":B" + r, "texto");
        sheet.styleRange("C" + r + ":D" + r, "fecha");
        sheet.setFormula("E" + r, durationFormula(row), "entero");
        sheet.styleRange("F" + r + ":" + lastColumn + r, "texto");
    }

    sheet.setNoteText("A15", "Sombrea con «Color de relleno» las semanas de cada actividad; las fechas de la fila 4 "
                             "son los lunes de cada semana.");
    sheet.freeze(4, 1);
}

}  // namespace lumicel::templates
