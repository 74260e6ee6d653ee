/*
 * Checks the indexes styles are registered under and the text of the styles part. Each test starts
 * with a fresh registry, in which the constructor has already taken font, border and xf 0 and
 * fills 0 and 1, so expected indexes count on from there. Within a test the calls share that
 * registry, so their order decides ids and list sizes.
 */
#include "io/xlsx/write/xlsx_style_registry.h"

#include <gtest/gtest.h>

#include "model/style_table.h"

namespace lumicel::io::xlsx {
namespace {

core::Json parse(const char* text) { return std::get<0>(core::Json::parse(text)); }

TEST(XlsxStyleRegistryTest, DefaultStylesPartByteForByte) {
    StyleRegistry registry;
    EXPECT_EQ(styleIndex(registry, model::defaultStyle(), false), 0u);
    // A null style is completed to the default and finds xf 0 again; the count of one cell format
    // below depends on it.
    EXPECT_EQ(styleIndex(registry, core::Json(), false), 0u);
    // The whole text is compared, so a change to the default style or to the order of sections has
    // to be carried over here.
    EXPECT_EQ(writeStyles(registry),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<fonts count=\"1\"><font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Aptos\"/>"
              "<family val=\"2\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
              "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
              "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "<dxfs count=\"0\"></dxfs></styleSheet>");
}

TEST(XlsxStyleRegistryTest, DateFlagFormatsAndSharing) {
    StyleRegistry registry;
    const core::Json general = parse(R"({"numFmt":"GENERAL"})");
    // The date flag alone makes the difference: this call swaps General for the date format and
    // adds an xf, while the same style without the flag stays at 0.
    const std::size_t date = styleIndex(registry, general, true);
    EXPECT_NE(date, 0u);
    EXPECT_EQ(styleIndex(registry, general, false), 0u);
    ASSERT_EQ(registry.numFmts.size(), 1u);
    EXPECT_EQ(registry.numFmts[0].id, 164);
    EXPECT_EQ(registry.numFmts[0].code, "dd/mm/yyyy");

    // Built-in codes take their id; custom ones count on from 164 and repeat.
    const std::size_t twoDecimals = styleIndex(registry, parse(R"({"numFmt":"0,00"})"), false);
    EXPECT_NE(registry.cellXfs[twoDecimals].find("numFmtId=\"2\""), std::string::npos);
    styleIndex(registry, parse(R"({"numFmt":"0,000 \"kg\""})"), false);
    styleIndex(registry, parse(R"({"numFmt":"0,000 \"kg\""})"), false);
    // The date and the kg format. "0,00" matched a built-in code, and the second kg call found the
    // entry of the first.
    ASSERT_EQ(registry.numFmts.size(), 2u);
    EXPECT_EQ(registry.numFmts[1].id, 165);

    // Equal styles share an xf whatever sheet or id they come from.
    const core::Json bold = parse(R"({"font":{"bold":true},"fill":{"type":"solid","color":"#ff0000"}})");
    const std::size_t first = styleIndex(registry, bold, false);
    // Neither the case of the colour nor the type "x" matters, since a type other than "none" or
    // empty gives a solid fill.
    EXPECT_EQ(styleIndex(registry, parse(R"({"font":{"bold":true},"fill":{"type":"x","color":"#FF0000"}})"), false),
              first);
    // The two fixed fills and one shared red.
    EXPECT_EQ(registry.fills.size(), 3u);
    EXPECT_EQ(registry.cellXfs[first],
              "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\"/>");
}

TEST(XlsxStyleRegistryTest, FillsWithoutColourOrTypeAreNone) {
    StyleRegistry registry;
    // A missing colour, the type "none" and an empty type are each enough for fill 0.
    for (const char* fill : {R"({"type":"solid"})", R"({"type":"none","color":"#FF0000"})", R"({"type":""})"}) {
        EXPECT_EQ(registry.addFill(parse(fill)), 0u) << fill;
    }
    EXPECT_EQ(registry.addFill(parse(R"({"type":"pattern","color":"#00FF00"})")), 2u);
}

TEST(XlsxStyleRegistryTest, AlignmentOnlyStyleAppliesAlignmentAlone) {
    StyleRegistry registry;
    const std::size_t index = styleIndex(registry, parse(R"({"align":{"v":"middle"}})"), false);
    EXPECT_EQ(registry.cellXfs[index], "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                                       "applyAlignment=\"1\"><alignment vertical=\"center\"/></xf>");
    // Naming the default alignments writes no alignment element, so the key equals that of the
    // first xf.
    EXPECT_EQ(styleIndex(registry, parse(R"({"align":{"h":"general","v":"bottom"}})"), false), 0u);
}

}  // namespace
}  // namespace lumicel::io::xlsx
