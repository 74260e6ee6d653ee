/*
 * Pins the built-in style catalogue, the small JSON patches and the list of layers produced for a
 * range. Patches are compared as compact JSON text, so the order of their members counts as well
 * as their values. For the layers, a helper writes each one as a line of ranges and patch, and a
 * table of cases lists the lines expected for each option set. The expected patches use the
 * colours of TableStyleMedium2, so the cases hold for that style only.
 */
#include "model/table_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumicel::model {
namespace {

using core::Json;

// Entry order is part of the contract here: the fallback test below finds TableStyleMedium2 by its
// position.
TEST(TableStyleCatalog, TwelveEntriesLightThenMedium) {
    const struct {
        const char* name;
        const char* label;
        TableStyleKind kind;
        const char* headerFill;
        const char* headerFont;
        const char* bandFill;
        const char* border;
    } expected[] = {
        {"TableStyleLight2", "Azul, Estilo de tabla claro 2", TableStyleKind::Light, "#D9E2F3", "#000000", "#ECF1F9", "#4472C4"},
        {"TableStyleLight3", "Naranja, Estilo de tabla claro 3", TableStyleKind::Light, "#FCE4D6", "#000000", "#FDF2EA", "#ED7D31"},
        {"TableStyleLight4", "Gris, Estilo de tabla claro 4", TableStyleKind::Light, "#EDEDED", "#000000", "#F6F6F6", "#A5A5A5"},
        {"TableStyleLight5", "Oro, Estilo de tabla claro 5", TableStyleKind::Light, "#FFF2CC", "#000000", "#FFF8E5", "#FFC000"},
        {"TableStyleLight6", "Azul claro, Estilo de tabla claro 6", TableStyleKind::Light, "#DDEBF7", "#000000", "#EEF5FB", "#5B9BD5"},
        {"TableStyleLight7", "Verde, Estilo de tabla claro 7", TableStyleKind::Light, "#E2EFDA", "#000000", "#F0F7EC", "#70AD47"},
        {"TableStyleMedium2", "Azul, Estilo de tabla medio 2", TableStyleKind::Medium, "#4472C4", "#FFFFFF", "#D9E2F3", "#4472C4"},
        {"TableStyleMedium3", "Naranja, Estilo de tabla medio 3", TableStyleKind::Medium, "#ED7D31", "#FFFFFF", "#FCE4D6", "#ED7D31"},
        {"TableStyleMedium4", "Gris, Estilo de tabla medio 4", TableStyleKind::Medium, "#A5A5A5", "#FFFFFF", "#EDEDED", "#A5A5A5"},
        {"TableStyleMedium5", "Oro, Estilo de tabla medio 5", TableStyleKind::Medium, "#FFC000", "#FFFFFF", "#FFF2CC", "#FFC000"},
        {"TableStyleMedium6", "Azul claro, Estilo de tabla medio 6", TableStyleKind::Medium, "#5B9BD5", "#FFFFFF", "#DDEBF7", "#5B9BD5"},
        {"TableStyleMedium7", "Verde, Estilo de tabla medio 7", TableStyleKind::Medium, "#70AD47", "#FFFFFF", "#E2EFDA", "#70AD47"},
    };
    const auto& catalog = tableStyleCatalog();
    // Fatal on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(catalog.size(), std::size(expected));
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(catalog[i].name, expected[i].name);
        EXPECT_EQ(catalog[i].label, expected[i].label);
        EXPECT_EQ(catalog[i].kind, expected[i].kind);
        EXPECT_EQ(catalog[i].headerFill, expected[i].headerFill);
        EXPECT_EQ(catalog[i].headerFontColor, expected[i].headerFont);
        EXPECT_EQ(catalog[i].bandFill, expected[i].bandFill);
        EXPECT_EQ(catalog[i].borderColor, expected[i].border);
    }
    // Compares addresses: a second call must return the same object, not an equal copy.
    EXPECT_EQ(&tableStyleCatalog(), &catalog);
}

// An unknown name yields the catalogue's own entry, not a copy. Six light styles come first, so
// index 6 is TableStyleMedium2.
TEST(TableStyleCatalog, LookupFallsBackToMedium2) {
    EXPECT_EQ(findTableStyle("TableStyleLight7").label, "Verde, Estilo de tabla claro 7");
    // Near misses must not match: a different case and a trailing space both fall back, as does
    // the empty name.
    for (const char* unknown : {"TableStyleMedium9", "TableStyleLight1", "", "tablestylemedium2", "TableStyleLight7 "}) {
        EXPECT_EQ(&findTableStyle(unknown), &tableStyleCatalog()[6]) << unknown;
    }
    EXPECT_EQ(tableStyleKindName(TableStyleKind::Light), "light");
    EXPECT_EQ(tableStyleKindName(TableStyleKind::Medium), "medium");
    // The enum has a fixed underlying type, so 7 is a representable value although no enumerator
    // has it; everything but Light reads as "medium".
    EXPECT_EQ(tableStyleKindName(static_cast<TableStyleKind>(7)), "medium");
}

TEST(TableStylePatches, Shapes) {
    EXPECT_EQ(noFill().dump(-1), R"({"type":"none","color":null})");
    EXPECT_EQ(solidFill("#ABCDEF").dump(-1), R"({"type":"solid","color":"#ABCDEF"})");
    EXPECT_EQ(thinBorderSide("#000000").dump(-1), R"({"style":"thin","color":"#000000"})");
    // Sides are reset with an explicit null, because a member left out of a patch would leave the
    // cell's old border in place.
    EXPECT_EQ(tableStyleClearPatch().dump(-1),
              R"({"fill":{"type":"none","color":null},"font":{"bold":false,"color":"#000000"},)"
              R"("border":{"top":null,"bottom":null,"left":null,"right":null}})");
}

// Each layer written as "ranges => patch" with ranges as row1,col1:row2,col2.
std::vector<std::string> describe(const std::vector<TableStyleRegion>& layers) {
    // For example, a band layer over rows 2 and 4 of a three-column table begins "2,1:2,3 4,1:4,3
    // => ". Range order is kept, so the cases pin it too.
    std::vector<std::string> lines;
    for (const TableStyleRegion& layer : layers) {
        std::string line;
        for (const CellRange& r : layer.ranges) {
            // The line is empty only before the first range, so spaces fall between ranges and
            // never lead.
            if (!line.empty()) line += ' ';
            line += std::to_string(r.row1) + "," + std::to_string(r.col1) + ":" + std::to_string(r.row2) + "," +
                    std::to_string(r.col2);
        }
        lines.push_back(line + " => " + layer.style.dump(-1));
    }
    return lines;
}

// The header patch sets only the bottom side; the outer sides come from separate edge layers.
const std::string kHeader =
    R"({"fill":{"type":"solid","color":"#4472C4"},"font":{"bold":true,"color":"#FFFFFF"},)"
    R"("border":{"bottom":{"style":"thin","color":"#4472C4"}}})";
const std::string kBand = R"({"fill":{"type":"solid","color":"#D9E2F3"}})";
// The clearing layer resets the fill alone, unlike tableStyleClearPatch, which also resets font
// and borders.
const std::string kClear = R"({"fill":{"type":"none","color":null}})";
const std::string kTotal = R"({"font":{"bold":true},"fill":{"type":"none","color":null},)"
                           R"("border":{"top":{"style":"double","color":"#4472C4"}}})";
// One edge layer's patch names a single side, so merging it leaves the other three as earlier
// layers set them.
std::string edge(const char* side) {
    return std::string(R"({"border":{")") + side + R"(":{"style":"thin","color":"#4472C4"}}})";
}

// Layers come in the order header, bands, clearing, total, then the top, bottom, left and right
// edges. A layer with no rows to cover is left out of the list. Banding starts at the first data
// row: with a header the bands of a five-row range fall on rows 2 and 4, without one on rows 1, 3
// and 5.
TEST(TableStyleRegions, LayersForEachOptionSet) {
    const TableStyle& style = findTableStyle("TableStyleMedium2");
    const CellRange a1c5{1, 1, 5, 3};
    const std::string top = "1,1:1,3 => " + edge("top");
    const std::string bottom = "5,1:5,3 => " + edge("bottom");
    const std::string left = "1,1:5,1 => " + edge("left");
    const std::string right = "1,3:5,3 => " + edge("right");
    // With bands off, the clearing layer lists the rows between the would-be bands first, then
    // those band rows, hence 2, 4, 1, 3, 5. The one-row and two-row cases leave no data rows
    // between header and total, so neither a band nor a clearing layer appears even though
    // clearing is requested.
    const struct {
        const char* what;
        CellRange range;
        TableStyleOptions options;
        bool clearing;
        std::vector<std::string> layers;
    } cases[] = {
        {"default options", a1c5, {}, false,
         {"1,1:1,3 => " + kHeader, "2,1:2,3 4,1:4,3 => " + kBand, top, bottom, left, right}},
        {"reversed corners", {5, 3, 1, 1}, {}, false,
         {"1,1:1,3 => " + kHeader, "2,1:2,3 4,1:4,3 => " + kBand, top, bottom, left, right}},
        {"total row", a1c5, {true, true, true}, false,
         {"1,1:1,3 => " + kHeader, "2,1:2,3 4,1:4,3 => " + kBand, "5,1:5,3 => " + kTotal, top, bottom, left,
          right}},
        {"no header, clearing", a1c5, {false, true, false}, true,
         {"1,1:1,3 3,1:3,3 5,1:5,3 => " + kBand, "2,1:2,3 4,1:4,3 => " + kClear, top, bottom, left, right}},
        {"no header, no bands, clearing", a1c5, {false, false, false}, true,
         {"2,1:2,3 4,1:4,3 1,1:1,3 3,1:3,3 5,1:5,3 => " + kClear, top, bottom, left, right}},
        {"one row with header and total", {1, 1, 1, 3}, {true, true, true}, true,
         {"1,1:1,3 => " + kHeader, "1,1:1,3 => " + kTotal, top, "1,1:1,3 => " + edge("bottom"),
          "1,1:1,1 => " + edge("left"), "1,3:1,3 => " + edge("right")}},
        {"two rows with header and total", {1, 1, 2, 3}, {true, true, true}, true,
         {"1,1:1,3 => " + kHeader, "2,1:2,3 => " + kTotal, top, "2,1:2,3 => " + edge("bottom"),
          "1,1:2,1 => " + edge("left"), "1,3:2,3 => " + edge("right")}},
    };
    for (const auto& c : cases) {
        // Whole lists are compared, so an extra, missing or reordered layer fails the case.
        EXPECT_EQ(describe(tableStyleRegions(c.range, style, c.options, c.clearing)), c.layers) << c.what;
    }
}

}  // namespace
}  // namespace lumicel::model
