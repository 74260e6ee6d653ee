/*
 * Pins down the preset table, the makers behind it, the number-format names, and the cell and
 * style value types that table code is written with. Several presets are compared as complete
 * dumped text, so a changed colour, value or member order fails here. The remaining tests cover
 * lookup of unknown names, what counts as an empty cell and the independence of copies.
 */
#include "templates/style_presets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "templates/cell_content.h"
#include "templates/kit_test_support.h"

namespace lumicel::templates {
namespace {

using testsupport::keysOf;
using testsupport::thrownText;

using core::Json;

TEST(StylePresets, TableHoldsThirtyNineNamedPresetsInOrder) {
    const auto& presets = stylePresets();
    ASSERT_EQ(presets.size(), 39u);
    EXPECT_EQ(presets.front().first, "titulo");
    EXPECT_EQ(presets[2].first, "cabecera");
    EXPECT_EQ(presets.back().first, "firma");
    // Compares addresses, not contents: a second call must return the same table and not a rebuilt
    // one.
    EXPECT_EQ(&stylePresets(), &presets);
}

// The dumped text includes member order, so moving a set call inside a maker breaks these
// expectations even when the values stay equal.
TEST(StylePresets, PresetsKeepTheirMemberOrderAndValues) {
    EXPECT_EQ(stylePreset("titulo").dump(-1),
              R"({"font":{"bold":true,"size":16,"color":"#FFFFFF"},"fill":{"type":"solid","color":"#107C41"},)"
              R"("align":{"h":"left","v":"middle","indent":1}})");
    // Spells out every grid side, which ties the grid colour to a literal. The "diaHoy" check
    // below splices in gridBorder instead and would follow a colour change.
    EXPECT_EQ(stylePreset("fecha").dump(-1),
              R"({"numFmt":"dd/mm/aaaa","border":{"top":{"style":"thin","color":"#D9D9D9"},)"
              R"("bottom":{"style":"thin","color":"#D9D9D9"},"left":{"style":"thin","color":"#D9D9D9"},)"
              R"("right":{"style":"thin","color":"#D9D9D9"}},"align":{"h":"center"}})");
    EXPECT_EQ(stylePreset("totalMoneda").dump(-1),
              R"({"numFmt":"$ #.##0,00","font":{"bold":true},"fill":{"type":"solid","color":"#F2F2F2"},)"
              R"("border":{"top":{"style":"thin","color":"#BFBFBF"},"bottom":{"style":"double","color":"#BFBFBF"},)"
              R"("left":{"style":"thin","color":"#D9D9D9"},"right":{"style":"thin","color":"#D9D9D9"}}})");
    EXPECT_EQ(stylePreset("parametroNota").dump(-1),
              R"({"numFmt":"0,0","fill":{"type":"solid","color":"#FFF2CC"},"border":{"top":{"style":"thin",)"
              R"("color":"#BFBFBF"},"bottom":{"style":"thin","color":"#BFBFBF"},"left":{"style":"thin",)"
              R"("color":"#BFBFBF"},"right":{"style":"thin","color":"#BFBFBF"}},"align":{"h":"center"}})");
    EXPECT_EQ(stylePreset("diaHoy").dump(-1),
              R"({"font":{"size":10,"bold":true,"color":"#107C41"},"fill":{"type":"solid","color":"#E2EFDA"},)"
              R"("border":)" + gridBorder().dump(-1) + R"(,"align":{"h":"left","v":"top"}})");
    EXPECT_EQ(stylePreset("firma").dump(-1),
              R"({"border":{"top":{"style":"thin","color":"#000000"}},"align":{"h":"center"}})");
    // Checks only which members exist and their order: numFmt leads because formatStyle writes it
    // before the extra members.
    EXPECT_EQ(keysOf(stylePreset("hora")), (std::vector<std::string>{"numFmt", "font", "fill", "border", "align"}));
}

// A wrong capital, a trailing space and an empty name must all miss. The finders answer with null
// or false, and stylePreset alone throws, quoting the name as it was given.
TEST(StylePresets, LookupIsExactAndUnknownNamesThrowOnlyFromStylePreset) {
    EXPECT_EQ(stylePreset("titulo").get("align").get("indent").asNumber(0), 1);
    EXPECT_EQ(findStylePreset("Titulo"), nullptr);
    EXPECT_EQ(findStylePreset("titulo "), nullptr);
    EXPECT_FALSE(hasStylePreset(""));
    EXPECT_TRUE(hasStylePreset("diaFuera"));
    EXPECT_EQ(thrownText([] { stylePreset("Titulo"); }), "Preset de estilo desconocido: Titulo");
}

TEST(StylePresets, NumberFormatNamesMapToSpanishCodes) {
    EXPECT_EQ(numberFormatPreset("dateShort"), "dd/mm");
    EXPECT_EQ(numberFormatPreset("money"), "$ #.##0,00");
    EXPECT_EQ(numberFormatPreset("nota"), "0,0");
    // Unknown names, including one that differs only in its capital, give an empty code instead of
    // an exception.
    EXPECT_EQ(numberFormatPreset("money1"), "");
    EXPECT_EQ(numberFormatPreset("Money"), "");
}

// An empty code means "no number format" to parameterStyle and totalStyle, which omit the member,
// while formatStyle writes it as an empty string.
TEST(StylePresets, MakersLeaveEmptyCodesOutExceptFormatStyle) {
    EXPECT_EQ(formatStyle("", Json(Json::Type::Object)).dump(-1), R"({"numFmt":""})");
    EXPECT_EQ(parameterStyle(Json::object({{"h", "center"}}), "").find("numFmt"), nullptr);
    EXPECT_EQ(totalStyle(Json::object({{"bold", true}}), "").find("numFmt"), nullptr);
    EXPECT_EQ(gridBorderSide(), thinBorderSide("#D9D9D9"));
}

TEST(CellSpecs, ConvertingConstructorsAndEmptiness) {
    CellSpec seven(7);
    EXPECT_EQ(seven.kind, CellSpec::Kind::Number);
    EXPECT_EQ(seven.number, 7.0);
    EXPECT_EQ(CellSpec(0.1).number, 0.1);
    EXPECT_EQ(CellSpec("Arroz").kind, CellSpec::Kind::Text);
    EXPECT_TRUE(CellSpec("Arroz").style.isNone());

    EXPECT_TRUE(CellSpec().isEmpty());
    // A style does not make a cell count as filled; only its content matters.
    EXPECT_TRUE(CellSpec::blank("titulo").isEmpty());
    EXPECT_TRUE(CellSpec("").isEmpty());
    // Zero is a value, not an absence. bodyCellSpec depends on this: a 0 in a table row stays a
    // number, while an empty text turns into a Blank.
    EXPECT_FALSE(CellSpec(0).isEmpty());
    EXPECT_FALSE(formulaCell("=1").isEmpty());
}

// Changing the copy's JSON value must leave the first spec as it was, so one spec can be copied
// and adapted for other cells.
TEST(CellSpecs, RawCopiesAreIndependent) {
    CellSpec first = CellSpec::raw("n", Json(1), Json(), {});
    CellSpec copy = first;
    copy.rawValue = Json(2);
    EXPECT_EQ(first.rawValue.asNumber(0), 1);
}

// A reference made from a name leaves the other fields at rest, with id 0 and a null style, so
// kind tells which field to read.
TEST(CellSpecs, StyleRefKinds) {
    StyleRef preset("titulo");
    EXPECT_EQ(preset.kind, StyleRef::Kind::Preset);
    EXPECT_EQ(preset.id, 0);
    EXPECT_EQ(preset.preset, "titulo");
    EXPECT_TRUE(preset.style.isNull());
    EXPECT_EQ(StyleRef().kind, StyleRef::Kind::None);
    EXPECT_EQ(StyleRef(Json::object({{"numFmt", "0"}})).kind, StyleRef::Kind::Json);
}

}  // namespace
}  // namespace lumicel::templates
