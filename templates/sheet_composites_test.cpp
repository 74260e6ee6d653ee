// Tables, document blocks, conditional formats and list validations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "templates/sheet_builder.h"
#include "templates/kit_test_support.h"

namespace lumicel::templates {
namespace {

using testsupport::keysOf;
using testsupport::thrownText;

using core::Json;
using ::testing::ElementsAre;

// Reads the formula as stored, with its "=" and with the row markers already replaced.
std::string formulaAt(const Json& sheet, std::string_view address) {
    return sheet.get("cells").get(address).get("f").asString();
}

// The fallback -1 is no style id, so a missing cell cannot pass for one with the default style 0.
int styleAt(const Json& sheet, std::string_view address) {
    return sheet.get("cells").get(address).get("s").asInt(-1);
}

// The arguments after the template are the current row, then the first and last body row.
TEST(RowFormulas, MarkersExpandLongestFirst) {
    EXPECT_EQ(expandRowFormula("=B{r}*D{r}", 12, 5, 40), "=B12*D12");
    EXPECT_EQ(expandRowFormula("=SUMA(E{r1}:E{r2})/{r}", 12, 5, 40), "=SUMA(E5:E40)/12");
    // A marker has to match exactly: upper case, an inner space or further digits leave the text
    // untouched, and only the last {r} becomes 7.
    EXPECT_EQ(expandRowFormula("{R}{r }{r10}{r}", 7, 1, 2), "{R}{r }{r10}7");
    // An inserted number is not scanned again.
    EXPECT_EQ(expandRowFormula("{r1}{r1}", 1, 11, 2), "1111");
}

TEST(ColumnTypes, BodyAndTotalPresets) {
    EXPECT_EQ(columnBodyStyle("money0"), "moneda0");
    EXPECT_EQ(columnBodyStyle("nota"), "nota1");
    // An unknown type gives an empty name here, while the totals lookup falls back to "total".
    EXPECT_EQ(columnBodyStyle("foo"), "");
    EXPECT_EQ(columnTotalStyle("pct0"), "totalPct");
    EXPECT_EQ(columnTotalStyle("date"), "total");
    // Type words are matched with their case; "money" in lower case has a totals preset of its
    // own.
    EXPECT_EQ(columnTotalStyle("Money"), "total");
}

TEST(Tables, LaysOutHeaderBodyAndTotals) {
    SheetBuilder sheet("s1", "Hoja");
    const std::vector<ColumnSpec> columns{
        {"Artículo", "text", 200, "", "", {}, {}},
        {"Cantidad", "center", 80, "", "", {}, {}},
        {"Precio", "money", 100, "", "sum", {}, {}},
        {"Importe", "money", 100, "=B{r}*C{r}", "sum", {}, {}},
    };
    // The header is in row 4 and two given rows plus two extra ones fill rows 5 to 8, so the
    // totals land in row 9 and the next free row is 10.
    const TableRange range = sheet.addTable(4, columns, {{"Pan", 2, 1.5}, {"Leche"}}, {"b", 2, "Total", "", 0});
    EXPECT_EQ(range.firstRow, 5);
    EXPECT_EQ(range.lastRow, 8);
    EXPECT_EQ(range.totalRow, 9);
    EXPECT_TRUE(range.hasTotals);
    EXPECT_EQ(range.nextRow, 10);

    const Json json = sheet.toSheetJson();
    // The start column was given as "b", yet the width keys come out in upper case.
    EXPECT_EQ(json.get("colWidths").dump(-1), R"({"B":200,"C":80,"D":100,"E":100})");
    // The row gives three cells for four columns, so the missing fourth takes the column's
    // formula; E8 shows the same for an extra row without data.
    EXPECT_EQ(formulaAt(json, "E5"), "=B5*C5");
    EXPECT_EQ(formulaAt(json, "E8"), "=B8*C8");
    // The word "sum" turns into SUMA over the body rows of the column itself, without the header.
    EXPECT_EQ(formulaAt(json, "D9"), "=SUMA(D5:D8)");
    EXPECT_EQ(formulaAt(json, "E9"), "=SUMA(E5:E8)");
    EXPECT_EQ(json.get("cells").get("B9").get("v").asString(), "Total");
    // Header, then the body styles column by column, then the totals.
    EXPECT_EQ(styleAt(json, "B4"), 1);
    EXPECT_EQ(styleAt(json, "B5"), 2);
    EXPECT_EQ(styleAt(json, "C5"), 3);
    EXPECT_EQ(styleAt(json, "D5"), 4);
    // The label and the totals cell of a column without a total share "total" (5); the money
    // columns use their own totals preset (6).
    EXPECT_EQ(styleAt(json, "B9"), 5);
    EXPECT_EQ(styleAt(json, "C9"), 5);
    EXPECT_EQ(styleAt(json, "D9"), 6);
    EXPECT_EQ(styleAt(json, "C8"), 3);  // empty rows keep the column style
    EXPECT_EQ(json.get("tables").size(), 0u);
    EXPECT_EQ(json.get("autofilters").size(), 0u);
}

TEST(Tables, GivenCellsOverrideOrSuppressTheRowFormula) {
    SheetBuilder sheet("s1", "Hoja");
    const std::vector<ColumnSpec> columns{
        {"A", "int", 0, "", "", {}, {}},
        {"B", "money", 0, "=A{r}*2", "=PROMEDIO(B{r1}:B{r2})+{r}", {}, {}},
    };
    // Row by row for column B: a text replaces the formula, a blank and an empty text both
    // suppress it, a formula cell has its markers expanded, and a raw cell does too. A None cell
    // would have taken the column's formula instead.
    const std::vector<RowSpec> rows{
        {1, "fijo"},
        {2, CellSpec::blank()},
        {3, CellSpec("")},
        {4, CellSpec::formula("=A{r}*3", "titulo")},
        {5, CellSpec::raw("n", Json(9), Json("=A{r}+{r1}"), "titulo"), "ignored"},
    };
    // The negative extra count acts as 0, so the body is rows 2 to 6 and the totals row is 7.
    sheet.addTable(1, columns, rows, {"A", -3, "Media", "B", 30});
    const Json json = sheet.toSheetJson();
    EXPECT_EQ(json.get("cells").get("B2").get("v").asString(), "fijo");
    EXPECT_EQ(json.get("cells").get("B3").dump(-1), json.get("cells").get("B4").dump(-1));
    EXPECT_TRUE(json.get("cells").get("B3").get("f").isNull());
    EXPECT_EQ(formulaAt(json, "B5"), "=A5*3");
    // If the cell's "titulo" were kept here, the column would no longer look uniform.
    EXPECT_EQ(styleAt(json, "B5"), styleAt(json, "B3"));  // a formula's own style gives way to the column's
    // This is row 6 and the body starts in row 2, hence {r} is 6 and {r1} is 2.
    EXPECT_EQ(formulaAt(json, "B6"), "=A6+2");
    // A raw cell that brings a formula loses its value, here the 9.
    EXPECT_TRUE(json.get("cells").get("B6").get("v").isNull());
    // Cells beyond the last column are dropped without an error.
    EXPECT_EQ(json.get("cells").find("C6"), nullptr);
    // The label wins over the column's total; column A's totals cell is an empty "total".
    EXPECT_EQ(json.get("cells").get("B7").get("v").asString(), "Media");
    EXPECT_TRUE(json.get("cells").get("A7").get("v").isNull());
    EXPECT_EQ(json.get("rowHeights").dump(-1), R"({"1":30})");
    // Two headers, five body rows of two cells and two totals cells make 14.
    EXPECT_EQ(json.get("cells").size(), 14u);
}

TEST(Tables, TotalTemplatesUseTheTotalsRowAndUnknownTypesLookLikeText) {
    SheetBuilder sheet("s1", "Hoja");
    const std::vector<ColumnSpec> columns{
        {"A", "", 0, "", "", {}, {}},
        {"F", "foo", 0, "", "=X{r}", {}, {}},
        {"G", "pct", 0, "", "=PROMEDIO(F{r1}:F{r2})", {}, {}},
    };
    // One given row and three extra ones make rows 5 to 8, with the totals in row 9.
    sheet.addTable(4, columns, {{1}}, {"B", 3, "Total", "A", 0});  // label column left of the table
    const Json json = sheet.toSheetJson();
    // In a totals template {r} means the totals row, not a body row.
    EXPECT_EQ(formulaAt(json, "C9"), "=X9");
    // Only the row markers are replaced; the column letter F stays although the formula sits in
    // column D.
    EXPECT_EQ(formulaAt(json, "D9"), "=PROMEDIO(F5:F8)");
    EXPECT_EQ(styleAt(json, "B5"), styleAt(json, "C5"));
    EXPECT_EQ(styleAt(json, "C9"), styleAt(json, "B9"));
    // With the label sent to column A, the table's first column has no text in its totals cell.
    EXPECT_TRUE(json.get("cells").get("B9").get("v").isNull());
}

TEST(Tables, IdStyleZeroLeavesEmptyBodyCellsUnwritten) {
    SheetBuilder sheet("s1", "Hoja");
    // Style id 0 given explicitly differs from None: it asks for the default style, while None
    // would pick the preset of the column type.
    const std::vector<ColumnSpec> columns{{"A", "text", 0, "", "", StyleRef::ofId(0), {}}};
    sheet.addTable(1, columns, {{"x"}, {}}, {});
    const Json json = sheet.toSheetJson();
    EXPECT_EQ(styleAt(json, "A2"), 0);
    // An empty cell in the default style holds nothing worth storing, so the second row, which
    // gives no cells, writes none.
    EXPECT_EQ(json.get("cells").find("A3"), nullptr);
}

TEST(Tables, FailuresAndWhatStaysWritten) {
    const std::vector<ColumnSpec> columns{{"A", "text", 10, "", "sum", {}, {}}, {"B", "text", 0, "", "", "nope", {}}};
    SheetBuilder sheet("s1", "Hoja");
    EXPECT_EQ(thrownText([&] { sheet.addTable(4, columns, {}, {"", 1, "", "", 0}); }), "Columna inválida: ");
    // The message names the first header cell. Start column and row count are both checked before
    // anything is written, so column A's width of 10 is not set either.
    EXPECT_EQ(thrownText([&] { sheet.addTable(4, columns, {}, {"A", 0, "T", "", 0}); }), "Tabla sin filas: A4");
    EXPECT_EQ(thrownText([&] { sheet.addTable(4, columns, {}, {"C", -2, "", "", 0}); }), "Tabla sin filas: C4");
    EXPECT_TRUE(sheet.cellEntries().empty());
    EXPECT_EQ(sheet.toSheetJson().get("colWidths").size(), 0u);

    // The unknown preset belongs to the body of column B and is only met when its first body cell
    // is written; by then A1, B1 and A2 are in place, and nothing is rolled back.
    EXPECT_EQ(thrownText([&] { sheet.addTable(1, columns, {{"x", "y"}}, {}); }), "Preset de estilo desconocido: nope");
    EXPECT_EQ(sheet.cellEntries().size(), 3u);  // both headers and A2

    const std::vector<ColumnSpec> plain{{"A", "text", 0, "", "", {}, {}}};
    SheetBuilder other("s2", "Otra");
    // The label column is read only when the totals row is written, so the header and the body
    // cell stay.
    EXPECT_EQ(thrownText([&] { other.addTable(1, plain, {{"x"}}, {"A", 0, "T", "1", 0}); }), "Columna inválida: 1");
    EXPECT_EQ(other.cellEntries().size(), 2u);
}

TEST(DocumentBlocks, TitleAndSubtitleRows) {
    SheetBuilder sheet("s1", "Hoja");
    sheet.titleRow("Título", "A", {1, 0});
    sheet.subtitleRow("Sub", "F", {2, 32});
    const Json json = sheet.toSheetJson();
    // The title's height is recorded even when it is 0, while the subtitle's 32 sets no row
    // height.
    EXPECT_EQ(json.get("rowHeights").dump(-1), R"({"1":0})");
    // A title that ends in column A covers one cell and adds no merge.
    EXPECT_THAT(json.get("merged").asArray(), ElementsAre(Json("A2:F2")));
    // One title cell plus the six cells of A2:F2, which the subtitle's style fills.
    EXPECT_EQ(json.get("cells").size(), 7u);
}

TEST(DocumentBlocks, ClientBlockPlacesNumberRightOfItsLabel) {
    SheetBuilder sheet("s1", "Hoja");
    // The options are number label, due label, due days, label column and value column. The number
    // goes to F4, next to its label in E, while the other values go to column G.
    sheet.clientBlock({"Factura N.º", "Vence", 30, "E", "G"}, 46086);
    const Json json = sheet.toSheetJson();
    EXPECT_THAT(keysOf(json.get("cells")), ElementsAre("A4", "A5", "A6", "A7", "A8", "E4", "F4", "E5", "G5", "E6",
                                                       "G6", "E7", "G7"));
    EXPECT_EQ(json.get("cells").get("F4").get("v").asString(), "[2026-001]");
    EXPECT_EQ(json.get("cells").get("A8").get("v").asString(), "[Teléfono · cliente@example.com]");
    EXPECT_EQ(json.get("cells").get("G5").get("t").asString(), "d");
    EXPECT_EQ(json.get("cells").get("G5").get("v").asNumber(0), 46086);
    // The due date is a formula on the date cell, so it moves when the user changes the date.
    EXPECT_EQ(formulaAt(json, "G6"), "=G5+30");

    SheetBuilder bad("s2", "Mal");
    // Column "1" joined with row 4 reads "14", which is no address. The five client cells in
    // column A are written earlier and remain.
    EXPECT_EQ(thrownText([&] { bad.clientBlock({"N", "V", 1, "1", "F"}, 1); }), "Dirección inválida: 14");
    EXPECT_EQ(bad.cellEntries().size(), 5u);
}

TEST(DocumentBlocks, TotalsAndSignatures) {
    SheetBuilder sheet("s1", "Hoja");
    // With no label column given, the labels go to the column left of the values, E for F. The
    // block takes rows 18 to 20, so 21 is returned.
    EXPECT_EQ(sheet.totalsBlock(18, "F", "F11:F16", ""), 21);
    sheet.signatureBlock(30, {"B", "E"});
    // Without columns nothing is written; otherwise each column gets two cells, one below the
    // other.
    sheet.signatureBlock(40, {});
    const Json json = sheet.toSheetJson();
    EXPECT_THAT(keysOf(json.get("cells")),
                ElementsAre("E18", "F18", "E19", "F19", "E20", "F20", "B30", "B31", "E30", "E31"));
    EXPECT_EQ(formulaAt(json, "F18"), "=SUMA(F11:F16)");
    EXPECT_EQ(formulaAt(json, "F19"), "=F18*19%");
    EXPECT_EQ(formulaAt(json, "F20"), "=F18+F19");
    EXPECT_EQ(json.get("cells").get("E19").get("v").asString(), "IVA (19 %)");

    // Finding the default label column first reads the value column, so "1" fails as a column.
    // Column A is readable but has nothing to its left, which leaves only the row number as the
    // label's address.
    EXPECT_EQ(thrownText([&] { sheet.totalsBlock(1, "1", "A1", ""); }), "Columna inválida: 1");
    EXPECT_EQ(thrownText([&] { sheet.totalsBlock(1, "A", "A1", ""); }), "Dirección inválida: 1");
}

TEST(Rules, CellIsAndLessThanRulesAreNumberedPerSheet) {
    SheetBuilder sheet("s1", "Hoja");
    sheet.addCellIsRule({"E5:E40", "F5:F40"}, Json("Sí"), RuleTone::Good).addLessThanRule({"G5"}, 0);
    // A tone outside the three named ones gets the fill of Good.
    sheet.addCellIsRule({"A1"}, Json(1), static_cast<RuleTone>(3));
    // The id counts the rules of the sheet and the priority defaults to that number; a priority in
    // the members wins, so this fourth rule is cf4 with priority 10.
    sheet.addConditionalFormat(Json::object({{"priority", 10}, {"type", "dataBar"}}));
    // A value that is no object contributes no members but still takes a number.
    sheet.addConditionalFormat(Json("x"));
    const Json rules = sheet.toSheetJson().get("conditionalFormatting");
    EXPECT_EQ(rules.at(0).dump(-1),
              R"({"id":"cf1","priority":1,"type":"cellIs","operator":"eq","ranges":["E5:E40","F5:F40"],)"
              R"("values":["Sí"],"format":{"fill":"#C6EFCE","fontColor":"#006100"}})");
    EXPECT_EQ(rules.at(1).dump(-1),
              R"({"id":"cf2","priority":2,"type":"cellIs","operator":"lt","ranges":["G5"],"values":[0],)"
              R"("format":{"fontColor":"#C00000","bold":true}})");
    EXPECT_EQ(rules.at(2).get("format").get("fill").asString(), "#C6EFCE");
    EXPECT_EQ(rules.at(3).dump(-1), R"({"id":"cf4","priority":10,"type":"dataBar"})");
    EXPECT_EQ(rules.at(4).dump(-1), R"({"id":"cf5","priority":5})");

    // Numbering starts again at cf1 in another sheet.
    SheetBuilder other("s2", "Otra");
    other.addCellIsRule({"A1"}, Json("No"), RuleTone::Bad);
    const Json otherRule = other.toSheetJson().get("conditionalFormatting").at(0);
    EXPECT_EQ(otherRule.get("id").asString(), "cf1");
    EXPECT_EQ(otherRule.get("format").get("fontColor").asString(), "#9C0006");
}

TEST(Rules, ListValidationsSpellOutTheirItems) {
    SheetBuilder sheet("s1", "Hoja");
    // The error text joins the items with a comma and a space and closes with a full stop.
    sheet.addListValidation({"D5:D14"}, {"Pendiente", "En curso", "Hecha"}, {"Estado", "Elige un estado"});
    sheet.addListValidation({"F5:F16"}, {"Sí"}, {});
    // A title without a message does not switch the input prompt on, and an empty list still gives
    // a rule, with nothing between the colon and the full stop.
    sheet.addListValidation({"A1"}, {}, {"Solo título", ""});
    const Json validations = sheet.toSheetJson().get("dataValidations");
    EXPECT_EQ(validations.at(0).dump(-1),
              R"({"ranges":["D5:D14"],"rule":{"type":"list","list":["Pendiente","En curso","Hecha"],)"
              R"("ignoreBlank":true,"showDropdown":true,"showInput":true,"inputTitle":"Estado",)"
              R"("inputMessage":"Elige un estado","showError":true,"errorStyle":"stop",)"
              R"("errorTitle":"Valor no válido","errorMessage":"Selecciona un valor de la lista: )"
              R"(Pendiente, En curso, Hecha."}})");
    EXPECT_FALSE(validations.at(1).get("rule").get("showInput").asBool(true));
    EXPECT_EQ(validations.at(1).get("rule").get("errorMessage").asString(), "Selecciona un valor de la lista: Sí.");
    EXPECT_FALSE(validations.at(2).get("rule").get("showInput").asBool(true));
    EXPECT_EQ(validations.at(2).get("rule").get("list").size(), 0u);
    EXPECT_EQ(validations.at(2).get("rule").get("errorMessage").asString(), "Selecciona un valor de la lista: .");
}

}  // namespace
}  // namespace lumicel::templates
