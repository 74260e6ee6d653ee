/*
 * Checks the three steps that bring table parts into a workbook: reading the XML into a table
 * object, laying its style over the cells, and giving ids and names. Tables come from XML text
 * through tableOf, or are pushed by hand onto sheets where only the naming matters. Whole objects
 * are compared as compact JSON text, so the order of members counts as well as their values. The
 * style test passes one budget and one warning list through successive calls, so its later
 * expectations depend on the earlier calls.
 */
#include "io/xlsx/read/xlsx_table_import.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;

// The text must be one well-formed element, as its root goes straight to readTablePart. ASSERT
// macros need a void function, hence EXPECT here.
Json tableOf(std::string_view text) {
    const xml::ParseResult parsed = xml::parse(text, xml::ParseOptions{});
    EXPECT_NE(parsed.root, nullptr) << text;
    return readTablePart(*parsed.root);
}

TEST(XlsxTableImportTest, TablePartsIntoTableObjects) {
    // The displayName wins over name, and the range comes from the table's own ref in upper case,
    // not from the autoFilter's A1:C3. The file's id 3 is not kept: the id stays empty until
    // assignTableNames gives one. A column without a name still holds its place as "".
    EXPECT_EQ(tableOf(R"(<table id="3" name="Tabla1" displayName="Ventas" ref="a1:c4" totalsRowCount="1">)"
                      R"(<autoFilter ref="A1:C3"/><tableColumns count="2"><tableColumn id="1" name="Mes"/><tableColumn id="2"/>)"
                      R"(</tableColumns><tableStyleInfo name="TableStyleLight3" showRowStripes="0"/></table>)")
                  .dump(-1),
              R"({"id":"","name":"Ventas","range":"A1:C4","style":"TableStyleLight3","headerRow":true,)"
              R"("bandedRows":false,"totalRow":true,"firstCol":false,"lastCol":false,"cols":["Mes",""]})");
    struct Case {
        std::string attributes;
        std::string inside;
        std::string_view key;
        std::string_view value;
    };
    // Each case adds to the same A1:B3 table and looks at one member. An empty displayName falls
    // back to name, and a header count of 2 still means just true. Style names are matched with
    // their case, so "tablestylelight3" ends as TableStyleMedium2. "True" does not count as a set
    // flag, while a missing showRowStripes means banded. In the last case _x005F_ is an escaped
    // underscore, so the rest stays the literal text _x0041_ and is not decoded again.
    const std::vector<Case> cases = {
        {R"(name="Tabla1" displayName="")", "", "name", R"("Tabla1")"},
        {R"(headerRowCount="0")", "", "headerRow", "false"},
        {R"(headerRowCount="2")", "", "headerRow", "true"},
        {R"(totalsRowCount="0")", "", "totalRow", "false"},
        {R"(totalsRowCount="")", "", "totalRow", "false"},
        {"", R"(<tableStyleInfo name="TableStyleDark1"/>)", "style", R"("TableStyleMedium2")"},
        {"", R"(<tableStyleInfo name="tablestylelight3"/>)", "style", R"("TableStyleMedium2")"},
        {"", R"(<tableStyleInfo name="TableStyleMedium2" showRowStripes="True"/>)", "bandedRows", "false"},
        {"", R"(<tableStyleInfo name="TableStyleMedium2"/>)", "bandedRows", "true"},
        {"", "", "bandedRows", "true"},
        {"", "", "cols", "[]"},
        // Column names carry the escapes of cell texts.
        {"", R"(<tableColumns><tableColumn name="Room/_x000a_area"/><tableColumn name="_x005F_x0041_"/></tableColumns>)",
         "cols", R"(["Room/\narea","_x0041_"])"},
    };
    for (const Case& c : cases) {
        const Json table = tableOf("<table ref=\"A1:B3\" " + c.attributes + ">" + c.inside + "</table>");
        EXPECT_EQ(table.get(c.key).dump(-1), c.value) << c.attributes << c.inside;
    }
    // One unreadable end is enough for Null; no object is built from the good half.
    EXPECT_EQ(tableOf(R"(<table ref="A1:nada"/>)").type(), Json::Type::Null);
}

TEST(XlsxTableImportTest, NamesAreMadeValidAndUniqueAcrossTheWorkbook) {
    // Names clash regardless of case but keep their spelling, so "datos" becomes "datos_2". A
    // suffix already in use is passed over: the second T finds T_2 taken and becomes T_3. A name
    // with a space is replaced by Tabla1, and the real Tabla1 after it then has to become
    // Tabla1_2.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"Datos", "datos", "Datos"}, {"Datos", "datos_2", "Datos_3"}},
        {{"T_2", "T", "T"}, {"T_2", "T", "T_3"}},
        {{"Ventas 2024", "Tabla1"}, {"Tabla1", "Tabla1_2"}},
        {{"", "Ñandú"}, {"Tabla1", "Ñandú"}},
    };
    for (const auto& [names, expected] : cases) {
        model::Workbook workbook("Libro");
        for (int s = 0; s < 2; ++s) {
            auto sheet = std::make_unique<model::Sheet>("s" + std::to_string(s + 1), "Hoja" + std::to_string(s + 1));
            workbook.adoptSheet(std::move(sheet));
        }
        // The first table on the first sheet, the rest on the second: the naming spans the workbook.
        const auto place = [](std::size_t i) { return std::make_pair(i == 0 ? 0 : 1, i == 0 ? 0 : i - 1); };
        for (std::size_t i = 0; i < names.size(); ++i)
            workbook.ownedSheets[place(i).first]->tables.push(Json::object({{"id", Json("")}, {"name", Json(names[i])}}));
        assignTableNames(workbook);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Json& table = workbook.ownedSheets[place(i).first]->tables.at(place(i).second);
            EXPECT_EQ(table.get("name").asString(), expected[i]) << names[i];
            // Ids run on from one sheet to the next: t1 is on the first sheet, t2 and t3 on the
            // second.
            EXPECT_EQ(table.get("id").asString(), "t" + std::to_string(i + 1));
        }
    }
}

TEST(XlsxTableImportTest, StyleLaidOverCellsKeepsValuesAndStopsAtTheBudget) {
    model::Sheet sheet("s1", "Hoja1");
    Json bold = model::defaultStyle();
    bold.makeObject();
    Json font = bold.get("font");
    font.set("bold", Json(true));
    bold.set("font", std::move(font));
    // A cell holds the index of a style interned in its own sheet, so the bold style must be
    // interned before the cell is made.
    model::Cell number = model::Cell::makeNumber(7, static_cast<std::int32_t>(sheet.styles.intern(bold)));
    number.formula = "=3+4";
    sheet.setCell(2, 1, number);
    const Json table = tableOf(R"(<table ref="A1:B3"/>)");
    // A1:B3 is 2 columns by 3 rows, 6 positions, so the budget is just enough: it ends at 0
    // without a warning.
    TableStyleBudget budget{6};
    WarningList warnings;
    applyTableStyle(sheet, table, budget, warnings);
    EXPECT_EQ(budget.positionsLeft, 0);
    const model::Cell* kept = sheet.findCell(2, 1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value, model::CellValue(7.0));
    EXPECT_EQ(kept->formula, "=3+4");
    // The bold font survives while the fill changes, which shows the table style is merged with
    // the cell's own style instead of replacing it.
    EXPECT_TRUE(sheet.styleAt(2, 1).get("font").get("bold").asBool(false));
    EXPECT_NE(sheet.styleAt(2, 1).get("fill").dump(-1), model::defaultStyle().get("fill").dump(-1));
    // Row comes first, so this is B3, the far corner. It had no cell before; an Empty one is made
    // to carry the style.
    ASSERT_NE(sheet.findCell(3, 2), nullptr);
    EXPECT_EQ(sheet.findCell(3, 2)->kind, model::CellKind::Empty);
    EXPECT_NE(sheet.findCell(1, 1)->style, 0);
    EXPECT_TRUE(warnings.texts().empty());

    // Nothing left: the next table keeps no formatting, whatever its size.
    model::Sheet other("s2", "Hoja2");
    applyTableStyle(other, tableOf(R"(<table ref="A1:XFD1048576"/>)"), budget, warnings);
    applyTableStyle(other, tableOf(R"(<table ref="D4"/>)"), budget, warnings);
    // Refused tables must not leave empty cells behind, and the warning is listed once over both
    // calls.
    EXPECT_EQ(other.cells.size(), 0u);
    EXPECT_EQ(warnings.texts(),
              std::vector<std::string>{"El formato de una tabla demasiado grande no se aplica a sus celdas"});
}

}  // namespace
}  // namespace lumicel::io::xlsx
