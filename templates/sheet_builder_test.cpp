/*
 * Drives a sheet builder through its public calls, serialises the sheet with toSheetJson and
 * compares the result, often as compact text, so member order counts as much as the values.
 * Refused calls are compared by their exact Spanish message, and the sheet is then read again to
 * see what stayed behind. Style ids follow the order of first use within one builder, so the
 * numbers expected in a test depend on the calls above them, and reordering those calls changes
 * the ids. The address helpers come first, run under more than one character locale.
 */
#include "templates/sheet_builder.h"
#include "templates/kit_test_support.h"

#include "io/native_sheet.h"
#include "model/page_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <stdexcept>
#include <string>

namespace lumicel::templates {
namespace {

using testsupport::keysOf;
using testsupport::thrownText;

using core::Json;
using ::testing::ElementsAre;

// Hands back a reference instead of a copy, so the sheet JSON has to live in a variable for as
// long as the result is used.
const Json& cellJson(const Json& sheet, std::string_view address) { return sheet.get("cells").get(address); }

// Switching LC_CTYPE must not change how addresses read.
class AddressLocales : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // With nullptr setlocale only reports the current locale. The name is copied into a string
        // because the next setlocale call may overwrite the buffer it came from.
        saved = std::setlocale(LC_CTYPE, nullptr);
        // A refused setlocale leaves the locale as it was. TearDown still runs after the skip,
        // which works because the old name is already saved at this point.
        if (!std::setlocale(LC_CTYPE, GetParam())) GTEST_SKIP() << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_CTYPE, saved.c_str()); }
    std::string saved;
};

// A letter test that depends on the locale could take a byte of "é" for a letter, hence the same
// expectations under each locale.
TEST_P(AddressLocales, AddressesReadEitherCaseAndRefuseNonAsciiLetters) {
    EXPECT_EQ(normalizeAddress("b3"), "B3");
    EXPECT_EQ(normalizeAddress(" B3 "), "B3");
    EXPECT_EQ(normalizeAddress("$c$7"), "C7");
    // X is 24, F is 6 and D is 4, so the number is 24*676 + 6*26 + 4 = 16384, the last column
    // accepted.
    EXPECT_EQ(columnNumber("xfd"), 16384);
    EXPECT_EQ(thrownText([] { checkedAddress("é5"); }), "Dirección inválida: é5");
    EXPECT_EQ(thrownText([] { columnNumber("é"); }), "Columna inválida: é");
    SheetBuilder sheet("s1", "Hoja");
    // The address is refused before the label is written, so the sheet stays without cells.
    EXPECT_EQ(thrownText([&] { sheet.setLabelValue("é5", "x", CellSpec(1), {}, {}); }), "Dirección inválida: é5");
    EXPECT_TRUE(sheet.cellEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Locales, AddressLocales, ::testing::Values("C", "C.UTF-8"));

TEST(A1Helpers, ErrorsNameTheTextAsPassed) {
    // XFE would be column 16385, one past the limit.
    EXPECT_EQ(thrownText([] { columnNumber("XFE"); }), "Columna inválida: XFE");
    // Row 0, a column past XFD and the empty text fail alike, each quoted as it was passed.
    for (const char* bad : {"A0", "XFE1", ""}) {
        EXPECT_EQ(thrownText([&] { checkedAddress(bad); }), std::string("Dirección inválida: ") + bad);
    }
    EXPECT_EQ(thrownText([] { rangeOf("A1:"); }), "Rango inválido: A1:");
    EXPECT_EQ(cellText(5, 0), "5");
    // The column number comes first and the row second; 27 is 26 + 1, which spells AA.
    EXPECT_EQ(cellAddress(27, 1), "AA1");
    EXPECT_EQ(cellRef("AB", 7), "AB7");
    EXPECT_EQ(columnRange("E", 11, 16), "E11:E16");
    // The corners may come in either order: C4 is row 4, column 3 and A2 is row 2, column 1, and
    // the range keeps the lower row and column first.
    const model::CellRange range = rangeOf("C4:A2");
    EXPECT_EQ(range, (model::CellRange{2, 1, 4, 3}));
}

// The builder writes sheets itself, without a model sheet: a fresh one must be
// what the native writer writes for an empty sheet, member for member.
TEST(SheetBuilder, FreshSheetWritesWhatTheNativeWriterWritesForAnEmptySheet) {
    model::Sheet empty;
    empty.id = "s1";
    empty.name = "Hoja";
    EXPECT_EQ(SheetBuilder("s1", "Hoja").toSheetJson().dump(-1), io::sheetToJson(empty).dump(-1));
}

TEST(SheetBuilder, StyleIdsFollowFirstUsePerSheet) {
    SheetBuilder sheet("s1", "Hoja");
    // Null, an object without members and values that are no object all mean the default style. Id
    // 0 exists from the start, so the count is already 1 and none of these calls adds to it.
    EXPECT_EQ(sheet.styleId(Json()), 0);
    EXPECT_EQ(sheet.styleId(Json(Json::Type::Object)), 0);
    EXPECT_EQ(sheet.styleId(Json("bold")), 0);
    EXPECT_EQ(sheet.styleId(Json(3)), 0);
    EXPECT_EQ(sheet.styleCount(), 1u);

    EXPECT_EQ(sheet.presetStyleId("cabecera"), 1);
    EXPECT_EQ(sheet.presetStyleId("cabecera"), 1);
    EXPECT_EQ(sheet.presetStyleId("texto"), 2);
    // A style object that completes to a used preset shares its id.
    EXPECT_EQ(sheet.styleId(Json::object({{"border", gridBorder()}})), 2);
    EXPECT_EQ(sheet.styleCount(), 3u);

    SheetBuilder other("s2", "Otra");
    // The same preset was 2 in the first sheet; here it is the first one used and gets 1.
    EXPECT_EQ(other.presetStyleId("texto"), 1);

    // Preset names are matched with their case, and a failed lookup adds no style.
    EXPECT_EQ(thrownText([&] { sheet.presetStyleId("Titulo"); }), "Preset de estilo desconocido: Titulo");
    EXPECT_EQ(sheet.styleCount(), 3u);
    // The style is resolved before the cell is created; in the other order a bad preset would
    // leave an empty A1 behind.
    EXPECT_EQ(thrownText([&] { sheet.setText("A1", "x", "nope"); }), "Preset de estilo desconocido: nope");
    EXPECT_EQ(sheet.findCell("A1"), nullptr);

    // The stored array is indexed by style id, so entry 1 is "cabecera". It holds the completed
    // style, including members such as the diagonal border.
    const Json stored = sheet.toSheetJson().get("styles").at(1);
    EXPECT_EQ(stored.get("numFmt").asString(), "General");
    EXPECT_TRUE(stored.get("font").get("bold").asBool(false));
    EXPECT_EQ(stored.get("font").get("name").asString(), "Aptos");
    EXPECT_EQ(stored.get("align").get("v").asString(), "middle");
    EXPECT_NE(stored.get("border").find("diagonal"), nullptr);
}

TEST(SheetBuilder, RewritingACellReplacesItInPlace) {
    SheetBuilder sheet("s1", "Hoja");
    // "b3" and " B3 " reach the same cell. The rewrite replaces type, value, formula and style but
    // keeps the cell's first place in the order, and "moneda" takes id 2 because "texto" already
    // has 1.
    sheet.setText("b3", "uno", "texto").setNumber("A1", 2).setFormula(" B3 ", "=A1*2", "moneda");
    sheet.setDate("$C$7", 45366);
    const Json json = sheet.toSheetJson();
    EXPECT_THAT(keysOf(json.get("cells")), ElementsAre("B3", "A1", "C7"));
    EXPECT_EQ(cellJson(json, "B3").dump(-1), R"({"t":"n","v":null,"f":"=A1*2","s":2})");
    EXPECT_EQ(cellJson(json, "A1").dump(-1), R"({"t":"n","v":2,"f":null,"s":0})");
    EXPECT_EQ(cellJson(json, "C7").dump(-1), R"({"t":"d","v":45366,"f":null,"s":0})");
    // Styling a single cell needs one that exists, unlike styleRange, which creates what is
    // missing.
    EXPECT_EQ(thrownText([&] { sheet.setCellStyle("Z9", "texto"); }), "La celda no existe: Z9");
}

TEST(SheetBuilder, CellSpecsWriteByKind) {
    SheetBuilder sheet("s1", "Hoja");
    // An empty text or no value without a style writes nothing at all; the same empty text with a
    // style, as in A3, leaves a blank cell carrying that style.
    sheet.setCellSpec("A1", CellSpec(""), {});
    sheet.setCellSpec("A2", CellSpec(), {});
    EXPECT_TRUE(sheet.cellEntries().empty());
    sheet.setCellSpec("A3", CellSpec(""), "texto");
    // A formula's own style wins over the fallback, so A4 gets "moneda" (2); A5 brings none and
    // falls back to "texto" (1).
    sheet.setCellSpec("A4", CellSpec::formula("=1", "moneda"), "texto");
    sheet.setCellSpec("A5", formulaCell("=2"), "texto");
    sheet.setCellSpec("A6", CellSpec::raw("b", Json(true), Json(), {}), {});
    // Raw cells keep the type they name. An empty type with a formula ends as "n", as A7 shows.
    sheet.setCellSpec("A7", CellSpec::raw("", Json(), Json("=3"), {}), {});
    // False is a value and not a blank, so the cell is written even without a style.
    sheet.setCellSpec("A8", CellSpec::ofBool(false), {});
    const Json json = sheet.toSheetJson();
    EXPECT_EQ(cellJson(json, "A3").dump(-1), R"({"t":"s","v":null,"f":null,"s":1})");
    EXPECT_EQ(cellJson(json, "A4").get("s").asInt(-1), 2);
    EXPECT_EQ(cellJson(json, "A5").get("s").asInt(-1), 1);
    EXPECT_EQ(cellJson(json, "A6").dump(-1), R"({"t":"b","v":true,"f":null,"s":0})");
    EXPECT_EQ(cellJson(json, "A7").dump(-1), R"({"t":"n","v":null,"f":"=3","s":0})");
    EXPECT_EQ(cellJson(json, "A8").dump(-1), R"({"t":"b","v":false,"f":null,"s":0})");
}

TEST(SheetBuilder, LabelValueAndRowsPlaceCellsByColumn) {
    SheetBuilder sheet("s1", "Hoja");
    // The value goes into the column right of the label, here F4.
    sheet.setLabelValue("E4", "Total", CellSpec(3), "moneda", "etiqueta");
    sheet.writeRow(2, {"a", "b", "c"}, {"AA", "texto", 25});
    const Json json = sheet.toSheetJson();
    EXPECT_THAT(keysOf(json.get("cells")), ElementsAre("E4", "F4", "AA2", "AB2", "AC2"));
    EXPECT_EQ(json.get("rowHeights").dump(-1), R"({"2":25})");
    EXPECT_EQ(thrownText([&] { sheet.writeRow(3, {"x"}, {"1A", {}, 0}); }), "Columna inválida: 1A");
}

TEST(SheetBuilder, MergeWithNoneKeepsTheCellWhileAPresetFillsTheRange) {
    SheetBuilder sheet("s1", "Hoja");
    sheet.setText("B2", "título", "texto");
    // Merging the same range twice records it once. Without a style no cells are created for C2
    // and D2, and B2 keeps its id 1.
    sheet.merge("B2:D2", {});
    sheet.merge("B2:D2", {});
    Json json = sheet.toSheetJson();
    EXPECT_THAT(json.get("merged").asArray(), ElementsAre(Json("B2:D2")));
    EXPECT_THAT(keysOf(json.get("cells")), ElementsAre("B2"));
    EXPECT_EQ(cellJson(json, "B2").get("s").asInt(-1), 1);

    // A single address is stored as a range of one cell, and its missing top-left cell is created
    // empty with the default style.
    sheet.merge("D4", {});
    // With a preset the whole range is filled row by row, so every cell under the merge carries
    // the style.
    sheet.merge("a6:b7", "titulo");
    json = sheet.toSheetJson();
    EXPECT_THAT(json.get("merged").asArray(), ElementsAre(Json("B2:D2"), Json("D4:D4"), Json("A6:B7")));
    EXPECT_EQ(cellJson(json, "D4").dump(-1), R"({"t":"s","v":null,"f":null,"s":0})");
    EXPECT_THAT(keysOf(json.get("cells")), ElementsAre("B2", "D4", "A6", "B6", "A7", "B7"));
    EXPECT_EQ(cellJson(json, "B7").get("s").asInt(-1), 2);

    // One column alone, or a last column left of the first, adds no merge, so the count stays at
    // 3.
    sheet.mergeRow(9, "A", "A", "titulo");
    sheet.mergeRow(9, "C", "A", "titulo");
    EXPECT_EQ(sheet.toSheetJson().get("merged").size(), 3u);
}

TEST(SheetBuilder, StyleRangeWithNoneCreatesDefaultStyledCells) {
    SheetBuilder sheet("s1", "Hoja");
    sheet.setText("A1", "x", "texto");
    // Here None does reset: A1 drops from "texto" to id 0, whereas a merge without a style would
    // leave it alone.
    sheet.styleRange("A1:B2", {});
    const Json json = sheet.toSheetJson();
    EXPECT_THAT(keysOf(json.get("cells")), ElementsAre("A1", "B1", "A2", "B2"));
    for (const auto& [address, cell] : json.get("cells").asObject()) EXPECT_EQ(cell.get("s").asInt(-1), 0) << address;
}

TEST(SheetBuilder, WholeColumnsAndRowsAreRefusedBeforeAnythingChanges) {
    SheetBuilder sheet("s1", "Hoja");
    for (const char* range : {"B:B", "1:1", "A:XFD", "A1:B", ""}) {
        EXPECT_EQ(thrownText([&] { sheet.merge(range, "titulo"); }), std::string("Rango inválido: ") + range);
        EXPECT_EQ(thrownText([&] { sheet.styleRange(range, "titulo"); }), std::string("Rango inválido: ") + range);
    }
    EXPECT_TRUE(sheet.cellEntries().empty());
    // The range is read before the preset is looked up, so "titulo" was not added to the style
    // table either.
    EXPECT_EQ(sheet.styleCount(), 1u);
    EXPECT_EQ(sheet.toSheetJson().get("merged").size(), 0u);
}

TEST(SheetBuilder, SizesKeepTheirOrders) {
    SheetBuilder sheet("s1", "Hoja");
    sheet.setRowHeight(10, 30).setRowHeight(2, 18);
    // Widths keep the order in which their columns were first set, so F stays in front with its
    // later value 95. The key "a" is stored as written, without turning it into upper case.
    sheet.setColumnWidths({{"F", 90}, {"a", 10}, {"F", 95}});
    // The list starts at column A; its 0 leaves A without an entry and 50 goes to B.
    sheet.setColumnWidthList({0, 50});
    sheet.freeze(4, 1);
    const Json json = sheet.toSheetJson();
    // Row heights are ordered by number, so 2 comes before 10, which a text order would reverse.
    EXPECT_EQ(json.get("rowHeights").dump(-1), R"({"2":18,"10":30})");
    EXPECT_EQ(json.get("colWidths").dump(-1), R"({"F":95,"a":10,"B":50})");
    EXPECT_EQ(json.get("freeze").dump(-1), R"({"rows":4,"cols":1})");
}

// Between its normal margins an A4 portrait page holds some 660 px of
// columns: 600 px print as they are, 700 px are fitted to the page width.
TEST(SheetBuilder, SheetsWiderThanAPortraitPageFitToOnePageWide) {
    const struct {
        const char* what;
        std::function<void(SheetBuilder&)> build;
        bool fitted;
    } cases[] = {
        {"three wide columns", [](SheetBuilder& s) { s.setText("A1", "a").setText("C1", "c"); }, false},
        {"a fourth column", [](SheetBuilder& s) { s.setText("A1", "a").setNumber("D1", 4); }, true},
        {"a merged title over four", [](SheetBuilder& s) { s.setText("A1", "Título").merge("A1:D1", {}); }, true},
        {"a styled blank in the fourth", [](SheetBuilder& s) { s.setText("A1", "a").styleRange("D2:D3", "total"); }, true},
        {"an empty cell in the fourth", [](SheetBuilder& s) { s.setText("A1", "a").cellAt("D2"); }, false},
        {"from the second column on", [](SheetBuilder& s) { s.setText("B1", "b").setText("D1", "d"); }, false},
        {"nothing", [](SheetBuilder&) {}, false},
    };
    for (const auto& c : cases) {
        SheetBuilder sheet("s1", "Hoja");
        // Columns A to C add up to 600 px and D brings 700. The sum runs from the first printing
        // column to the last: B to D is only 200 + 200 + 100 = 500, and an empty default-styled
        // cell in D does not extend it.
        sheet.setColumnWidthList({200, 200, 200, 100});
        c.build(sheet);
        const Json pageSetup = sheet.toSheetJson().get("pageSetup");
        if (!c.fitted) {
            EXPECT_TRUE(pageSetup.isNull()) << c.what << ": " << pageSetup.dump(-1);
            continue;
        }
        // Fitting changes this one member of the default page setup; a sheet that fits writes null
        // instead.
        Json expected = layout::defaultPageSetupJson();
        expected.set("fitToWidth", Json(true));
        EXPECT_EQ(pageSetup.dump(-1), expected.dump(-1)) << c.what;
    }
}

TEST(SheetBuilder, CommentsActiveCellAndTabColour) {
    SheetBuilder sheet("s1", "Hoja");
    // Both addresses are normalised, and the active cell also becomes the only selection.
    sheet.addComment("b2", "Revisar", "Ana").setActiveCell("$c$3").setTabColor("#FF0000");
    const Json json = sheet.toSheetJson();
    EXPECT_EQ(json.get("comments").dump(-1), R"({"B2":{"author":"Ana","text":"Revisar","resolved":false}})");
    EXPECT_EQ(json.get("activeCell").asString(), "C3");
    EXPECT_EQ(json.get("selections").dump(-1), R"(["C3"])");
    EXPECT_EQ(json.get("tabColor").asString(), "#FF0000");
    EXPECT_EQ(thrownText([&] { sheet.setActiveCell("A0"); }), "Dirección inválida: A0");
}

}  // namespace
}  // namespace lumicel::templates

namespace lumicel::templates {
namespace {

TEST(SheetBuilder, StyledRowsPickAStylePerPosition) {
    SheetBuilder sheet("s1", "Hoja");
    // With column styles switched on the row's "texto" is not consulted or even added to the style
    // table, which is why "moneda" gets id 1 and "pct" 2.
    RowStyleOptions byColumn{"B", "texto", {"moneda", {}}, true, {}};
    sheet.writeRowStyled(1, {1, 2, 3}, byColumn);
    // The function receives the position within the row, counted from 0, not the column number.
    RowStyleOptions byFunction{"A", "texto", {}, false, [](int i) { return i == 0 ? StyleRef("pct") : StyleRef(); }};
    sheet.writeRowStyled(2, {1, 2}, byFunction);
    sheet.writeRowStyled(3, {1}, {"A", "centro", {}, false, {}});
    const core::Json cells = sheet.toSheetJson().get("cells");
    EXPECT_EQ(cells.get("B1").get("s").asInt(-1), 1);  // moneda
    EXPECT_EQ(cells.get("C1").get("s").asInt(-1), 0);  // a None column style means the default
    EXPECT_EQ(cells.get("D1").get("s").asInt(-1), 0);  // past the list as well
    EXPECT_EQ(cells.get("A2").get("s").asInt(-1), 2);  // pct
    EXPECT_EQ(cells.get("B2").get("s").asInt(-1), 0);
    EXPECT_EQ(cells.get("A3").get("s").asInt(-1), 3);  // centro, the row's style
    EXPECT_EQ(sheet.toSheetJson().get("rowHeights").size(), 0u);
}

}  // namespace
}  // namespace lumicel::templates
