/*
 * Checks how style Json turns into a PrintCellStyle: fonts, colours, fills, borders and alignment.
 * Most tests go through read(), which parses a style literal and pairs it with a display result,
 * while the detailed border cases call readBorderSide directly. The table tests stream the Json
 * literal into each expectation, so a failure names its row.
 */
#include "layout/print_cell_style.h"

#include <gtest/gtest.h>

#include "layout/test_json.h"

namespace lumicel::layout {
namespace {

using testing::json;

// The default display brings no colour and no alignment of its own, so the result shows what the
// style alone gives.
PrintCellStyle read(std::string_view style, formula::CellDisplay display = {}) {
    return readPrintCellStyle(json(style), display);
}

TEST(PrintCellStyle, EmptyStyleIsTheDefaultLook) {
    // The defaulted operator== compares the whole struct, so a field that strays from its default
    // fails here. A null style has to read like an empty object.
    EXPECT_EQ(read("{}"), PrintCellStyle{});
    EXPECT_EQ(read("null"), PrintCellStyle{});
    // Pins the number itself: the comparisons above would still hold if the struct and the reader
    // moved to another code together.
    EXPECT_EQ(PrintCellStyle{}.verticalAlign, 2);
}

TEST(PrintCellStyle, FontNameAndSize) {
    struct Case {
        const char* font;
        std::optional<std::string> name;
        std::optional<double> size;
    };
    // Exact "Aptos" and 11 are the defaults and stay absent, while "aptos" and 11.5 are kept.
    // Ar'ial;" loses its quotes and semicolon and becomes Arial, and the string "14" is no number,
    // so no size results.
    const Case cases[] = {
        {R"({"name": "Aptos", "size": 11})", std::nullopt, std::nullopt},
        {R"({"name": "aptos", "size": 11.5})", "aptos", 11.5},
        {R"({"name": "Ar'ial;\"", "size": "14"})", "Arial", std::nullopt},
        {R"({"name": "", "size": 0})", std::nullopt, std::nullopt},
        {R"({"name": ["A", 1], "size": 9})", "[A,1]", 9},
        {R"({"name": 12})", "12", std::nullopt},
    };
    for (const Case& c : cases) {
        const PrintCellStyle style = read(std::string(R"({"font": )") + c.font + "}");
        EXPECT_EQ(style.fontName, c.name) << c.font;
        EXPECT_EQ(style.fontSize, c.size) << c.font;
    }
}

TEST(PrintCellStyle, FlagsAreTruthyValues) {
    // The empty object for strike counts as on, since truthiness looks at the type and not at the
    // content.
    const PrintCellStyle on = read(R"({"font": {"bold": 1, "italic": "yes", "underline": true, "strike": {}}})");
    EXPECT_TRUE(on.bold && on.italic && on.underline && on.strike);
    const PrintCellStyle off = read(R"({"font": {"bold": 0, "italic": "", "underline": false, "strike": null}})");
    EXPECT_FALSE(off.bold || off.italic || off.underline || off.strike);
}

TEST(PrintCellStyle, FontColourYieldsToTheNumberFormatColour) {
    EXPECT_EQ(read(R"({"font": {"color": "#000000"}})").fontColor, std::nullopt);
    // Same black as above, but only the six-digit spelling is dropped as the default.
    EXPECT_EQ(read(R"({"font": {"color": "#000"}})").fontColor, "#000");
    // Colour text is passed on unchecked, so a word comes through as it stands.
    EXPECT_EQ(read(R"({"font": {"color": "verde"}})").fontColor, "verde");
    formula::CellDisplay red;
    red.color = 0xFF0000;
    EXPECT_EQ(read(R"({"font": {"color": "#00FF00"}})", red).fontColor, "#FF0000");
    // Blue has zero high bytes, so this catches both lost leading zeros and swapped channels.
    red.color = 0x0000FF;
    EXPECT_EQ(read("{}", red).fontColor, "#0000FF");
}

TEST(PrintCellStyle, OnlySolidFillsWithAColourFill) {
    EXPECT_EQ(read(R"({"fill": {"type": "solid", "color": "#FFEE00"}})").fillColor, "#FFEE00");
    EXPECT_EQ(read(R"({"fill": {"type": "pattern", "color": "#FFEE00"}})").fillColor, std::nullopt);
    // A solid fill without a usable colour is no fill, rather than a fill in some default colour.
    EXPECT_EQ(read(R"({"fill": {"type": "solid"}})").fillColor, std::nullopt);
    EXPECT_EQ(read(R"({"fill": {"type": "solid", "color": ""}})").fillColor, std::nullopt);
}

TEST(PrintCellStyle, BorderSides) {
    const core::Json border = json(R"({
        "top": {"style": "thin"},
        "right": {"style": "double", "color": "#C00000"},
        "bottom": {"style": ""},
        "left": "thin"
    })");
    // With no colour stored, the side keeps BorderSide's own "#000".
    EXPECT_EQ(readBorderSide(border, "top"), (BorderSide{1, LinePattern::Solid, "#000"}));
    EXPECT_EQ(readBorderSide(border, "right"), (BorderSide{3, LinePattern::Double, "#C00000"}));
    EXPECT_EQ(readBorderSide(border, "bottom"), std::nullopt);
    EXPECT_EQ(readBorderSide(border, "left"), std::nullopt);
    // A style of 5 is truthy, so the side exists, but it names no line and comes out as width 1,
    // solid.
    EXPECT_EQ(readBorderSide(json(R"({"top": {"style": 5}})"), "top"), (BorderSide{1, LinePattern::Solid, "#000"}));
    EXPECT_EQ(readBorderSide(json(R"({"top": {"style": "mediumDashDotDot"}})"), "top"), (BorderSide{2, LinePattern::Dotted, "#000"}));
    // Line names are case-sensitive: the capitalised word gets the same width 1 solid line as an
    // unknown style.
    EXPECT_EQ(readBorderSide(json(R"({"top": {"style": "Medium"}})"), "top"), (BorderSide{1, LinePattern::Solid, "#000"}));

    const PrintCellStyle style = read(R"({"border": {"left": {"style": "dashed", "color": "#123456"}}})");
    EXPECT_EQ(style.borderLeft, (BorderSide{1, LinePattern::Dashed, "#123456"}));
    // Each side is read on its own, so one stored side leaves the other three absent.
    EXPECT_FALSE(style.borderTop || style.borderRight || style.borderBottom);
}

TEST(PrintCellStyle, Alignment) {
    formula::CellDisplay number;
    number.align = "right";
    struct Case {
        const char* align;
        formula::CellDisplay display;
        std::int32_t horizontal;
        std::int32_t vertical;
        // A text in general alignment: the renderer aligns it by its direction.
        bool byContent;
    };
    // "general" with a number takes the display's right alignment, 2. "justify" is explicit, so
    // the same number goes to 0 and byContent is false. The last row has a v that is no string and
    // an empty display alignment, which gives bottom, left and byContent true.
    const Case cases[] = {
        {R"({"h": "general"})", number, 2, 2, false},
        {R"({"h": "general"})", {}, 0, 2, true},
        {R"({"h": "center", "v": "center"})", {}, 1, 1, false},
        {R"({"h": "justify", "v": "middle"})", number, 0, 1, false},
        {R"({"h": "right", "v": "top"})", {}, 2, 0, false},
        {R"({"h": "left"})", {}, 0, 2, false},
        {R"({"v": "TOP"})", number, 2, 2, false},
        {R"({"v": 0})", formula::CellDisplay{"", std::nullopt, ""}, 0, 2, true},
    };
    for (const Case& c : cases) {
        const PrintCellStyle style = read(std::string(R"({"align": )") + c.align + "}", c.display);
        EXPECT_EQ(style.horizontalAlign, c.horizontal) << c.align;
        EXPECT_EQ(style.verticalAlign, c.vertical) << c.align;
        EXPECT_EQ(style.alignedByContent, c.byContent) << c.align;
    }
    EXPECT_TRUE(read(R"({"align": {"wrap": 1}})").wrap);
    EXPECT_FALSE(read(R"({"align": {"wrap": 0}})").wrap);
    // Indent and rotation print as the grid shows them.
    const PrintCellStyle turned = read(R"({"align": {"h": "left", "indent": 2, "rotate": 90}})");
    EXPECT_EQ(turned.indent, 2);
    EXPECT_EQ(turned.rotation, 90);
}

}  // namespace
}  // namespace lumicel::layout
