/*
 * Checks through the engine that a date or time formula typed into a cell gives that cell a
 * matching number format and display text. Each case sets the formula, compares the style and the
 * text, then resets the cell.
 */
#include <gtest/gtest.h>

#include <string>

#include "formula/engine.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

struct DisplayCase {
    std::string formula;
    std::string format;
    std::string display;
};

TEST(DateDisplayTest, DateAndTimeFormulasShowAsDatesAndTimesUnderEveryName) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    Engine engine(book);
    model::Sheet& sheet = *book.sheets().front();
    // TIME is an English name, accepted among the Spanish ones with the same semicolon separators.
    const std::vector<DisplayCase> cases{
        {"=NSHORA(12;0;0)", "hh:mm", "12:00"},
        {"=TIME(18;30;0)", "hh:mm", "18:30"},
        {"=HORANUMERO(\"06:15\")", "hh:mm", "06:15"},
        {"=FECHANUMERO(\"15/03/2024\")", "dd/mm/aaaa", "15/03/2024"},
        {"=FECHA(2024;3;15)", "dd/mm/aaaa", "15/03/2024"},
        {"=FIN.MES(FECHA(2024;2;1);0)", "dd/mm/aaaa", "29/02/2024"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.formula);
        engine.setCellInputAt(sheet, "A1", c.formula);
        EXPECT_EQ(sheet.styleAt(1, 1).get("numFmt").asString(), c.format);
        EXPECT_EQ(engine.displayTextAt(sheet, "A1").text, c.display);
        // A1 is reset after every case so that one formula's leftovers do not reach the next.
        engine.clearCellAt(sheet, "A1");
        sheet.patchCell(1, 1, model::CellPatch{std::nullopt, std::nullopt, std::nullopt, 0});
    }
}

}  // namespace
}  // namespace lumicel::formula
