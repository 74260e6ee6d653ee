/*
 * Checks the colour parsing, style reading, display text and overflow rules on values built in
 * memory, without drawing anything. Most tests run a table of cases through one function and print
 * the input or the text on failure, so a new rule usually needs just a new row. The expected
 * strings follow the Spanish locale, with a decimal comma and VERDADERO or FALSO.
 */
#include "render/text/cell_text_style.h"

#include "model/numfmt/format_locale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumicel::render {
namespace {

// std::get throws when the parse gave an error instead of a value, so a mistyped literal fails the
// test at once.
core::Json json(const char* text) { return std::get<core::Json>(core::Json::parse(text)); }

TEST(CellTextStyle, ParsesHexColours) {
    const struct {
        const char* text;
        // Empty where the text must be refused: no "#", a wrong length or a character that is no
        // hex digit.
        std::optional<std::uint32_t> argb;
    } cases[] = {{"#abc", 0xffaabbccu}, {"#1F2e3D", 0xff1f2e3du}, {"#000000", 0xff000000u}, {"red", std::nullopt},
                 {"#abcd", std::nullopt}, {"abcdef", std::nullopt}, {"#12345g", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        const auto colour = parseHexColour(c.text);
        // Has to be an ASSERT: past it, a parsed colour is known to have an expected value to
        // dereference.
        ASSERT_EQ(colour.has_value(), c.argb.has_value()) << c.text;
        if (colour) {
            EXPECT_EQ(colour->getARGB(), *c.argb) << c.text;
        }
    }
}

TEST(CellTextStyle, ReadsFontAndAlignmentMembers) {
    // Aligned right, unlike the TextStyle default of left, so a right result below proves that the
    // alignment came from the text and not from the default.
    const CellText number{"1", std::nullopt, HAlign::Right, true, false, false, 1.0};
    const TextStyle style = readTextStyle(
        json(R"({"font":{"name":"Arial","size":14,"bold":true,"italic":1,"color":"#abc"},
                 "align":{"v":"center","wrap":true,"indent":2.5,"rotate":135}})"),
        number);
    EXPECT_EQ(style.fontFamily, "Arial");
    EXPECT_EQ(style.fontSize, 14);
    EXPECT_TRUE(style.bold);
    // The 1 in the style is a number, not a boolean, so it is ignored.
    EXPECT_FALSE(style.italic);
    EXPECT_EQ(style.colour->getARGB(), 0xffaabbccu);
    EXPECT_EQ(style.hAlign, HAlign::Right);
    EXPECT_EQ(style.vAlign, VAlign::Middle);
    EXPECT_TRUE(style.wrap);
    // An indent of 2.5 rounds up to 3, and a stored rotation of 135 reads as 45 degrees the other
    // way.
    EXPECT_EQ(style.indent, 3);
    EXPECT_EQ(style.rotation, -45);

    // Members of the wrong type or out of range: an indent of 300 is held at 250 and -2 at 0,
    // while "general" keeps the alignment of the text. The last two rows give a string for "align"
    // and an array for the whole style, and both must read as if nothing were set.
    const struct {
        const char* style;
        VAlign v;
        int indent;
        bool hasColour;
        HAlign h;
    } cases[] = {
        {R"({"align":{"v":""}})", VAlign::Bottom, 0, false, HAlign::Right},
        {R"({"align":{"v":"top","indent":300,"h":"center"}})", VAlign::Top, 250, false, HAlign::Centre},
        {R"({"align":{"v":"middle","indent":-2,"h":"general"}})", VAlign::Middle, 0, false, HAlign::Right},
        {R"({"font":{"color":"#000000","size":-3},"align":{"v":1}})", VAlign::Bottom, 0, false, HAlign::Right},
        {R"({"font":{"color":"red"},"align":"left"})", VAlign::Bottom, 0, false, HAlign::Right},
        {R"([1,2])", VAlign::Bottom, 0, false, HAlign::Right},
    };
    for (const auto& c : cases) {
        const TextStyle read = readTextStyle(json(c.style), number);
        EXPECT_EQ(read.vAlign, c.v) << c.style;
        EXPECT_EQ(read.indent, c.indent) << c.style;
        EXPECT_EQ(read.colour.has_value(), c.hasColour) << c.style;
        EXPECT_EQ(read.hAlign, c.h) << c.style;
        // Holds for every row, the one with size -3 included, as no row gives a usable size.
        EXPECT_EQ(read.fontSize, 11) << c.style;
    }
}

TEST(CellTextStyle, DisplayTextByKind) {
    const auto& es = model::numfmt::esES();
    const core::Json none;
    // The kind and the stored value are set apart on purpose in some rows: a boolean cell holding
    // "x" shows VERDADERO and is flagged as text too, and one holding 0.0 shows FALSO. The date
    // without a format shows its serial number 45000 but has no general value, and " general "
    // with spaces still counts as General.
    const struct {
        model::Cell cell;
        const char* style;
        const char* text;
        HAlign h;
        bool isNumber, isText, isLogicalOrError;
        std::optional<double> general;
    } cases[] = {
        {model::Cell::makeNumber(1234.5, 0), "{}", "1234,5", HAlign::Right, true, false, false, 1234.5},
        {model::Cell::makeNumber(2, 0), R"({"numFmt":" general "})", "2", HAlign::Right, true, false, false, 2.0},
        {model::Cell::makeNumber(0.5, 0), R"({"numFmt":"0%"})", "50%", HAlign::Right, true, false, false, std::nullopt},
        {model::Cell{model::CellKind::Date, 0, 45000.0, std::nullopt}, "{}", "45000", HAlign::Right, true, false, false,
         std::nullopt},
        {model::Cell::makeBoolean(true, 0), "{}", "VERDADERO", HAlign::Centre, false, false, true, std::nullopt},
        {model::Cell{model::CellKind::Boolean, 0, std::string("x"), std::nullopt}, "{}", "VERDADERO", HAlign::Centre,
         false, true, true, std::nullopt},
        {model::Cell{model::CellKind::Boolean, 0, 0.0, std::nullopt}, "{}", "FALSO", HAlign::Centre, false, false, true,
         std::nullopt},
        {model::Cell::makeError("#DIV/0!", 0), "{}", "#DIV/0!", HAlign::Centre, false, true, true, std::nullopt},
        {model::Cell::makeString("hola", 0), R"({"align":{"h":"right"}})", "hola", HAlign::Right, false, true, false,
         std::nullopt},
        {model::Cell::makeEmpty(0), "{}", "", HAlign::Left, false, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const CellText text = cellDisplayText(c.cell, json(c.style), es);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.hAlign, c.h) << c.text;
        EXPECT_EQ(text.isNumber, c.isNumber) << c.text;
        EXPECT_EQ(text.isText, c.isText) << c.text;
        EXPECT_EQ(text.isLogicalOrError, c.isLogicalOrError) << c.text;
        EXPECT_EQ(text.generalNumber, c.general) << c.text;
    }
    // The second section of the format applies to negative numbers and brings both the minus sign
    // and the colour.
    const CellText red = cellDisplayText(model::Cell::makeNumber(-2, 0), json(R"({"numFmt":"0;[Red]-0"})"), es);
    EXPECT_EQ(red.text, "-2");
    ASSERT_TRUE(red.formatColour);
    EXPECT_EQ(red.formatColour->getARGB(), 0xffff0000u);
    // Without a cell or locale the raw value gives "true", not VERDADERO.
    EXPECT_EQ(cellValueText(true), "true");
    EXPECT_EQ(cellValueText(2.5), "2,5");
    EXPECT_EQ(cellValueText({}), "");
}

TEST(CellTextStyle, OnlyPlainTextsOverflow) {
    const CellText text{"abc", std::nullopt, HAlign::Left, false, true, false, std::nullopt};
    // An error is stored as its text, but never spills.
    const CellText error{"#N/A", std::nullopt, HAlign::Centre, false, true, true, std::nullopt};
    // Would pass every style check, so only its missing isText flag keeps it in its cell.
    const CellText number{"1", std::nullopt, HAlign::Right, true, false, false, 1.0};
    // The defaults, no wrap and no rotation, are what lets a text spill; each style after it
    // changes one of them.
    TextStyle plain;
    TextStyle wrapped;
    wrapped.wrap = true;
    TextStyle rotated;
    rotated.rotation = 45;
    EXPECT_TRUE(canOverflow(text, plain, false));
    EXPECT_FALSE(canOverflow(text, plain, true));
    EXPECT_FALSE(canOverflow(text, wrapped, false));
    EXPECT_FALSE(canOverflow(text, rotated, false));
    EXPECT_FALSE(canOverflow(number, plain, false));
    EXPECT_FALSE(canOverflow(error, plain, false));
    EXPECT_FALSE(canOverflow({"", std::nullopt, HAlign::Left, false, true, false, std::nullopt}, plain, false));
}

TEST(CellTextStyle, OverflowStopsAtOccupiedEdgesAndFortyColumns) {
    // Each column is as wide as its number, so the sum shows which columns were taken: 3 + 4 means
    // columns 3 and 4.
    const auto width = [](int column) { return static_cast<float>(column); };
    const auto freeUpTo = [](int last) { return [last](int column) { return column <= last; }; };
    const auto always = [](int) { return true; };
    EXPECT_EQ(overflowExtent(2, 1, 16384, freeUpTo(4), width), 3 + 4);
    // Going left ends at column 1, though every column counts as free.
    EXPECT_EQ(overflowExtent(3, -1, 16384, always, width), 2 + 1);
    // The last column is 6, so only that one is added.
    EXPECT_EQ(overflowExtent(5, 1, 6, always, width), 6);
    EXPECT_EQ(overflowExtent(5, 0, 16384, always, width), 0);
    float forty = 0;
    // Columns 11 to 50 are the forty after column 10. Their sum, 1220, is a whole number that a
    // float holds exactly, so EXPECT_EQ is enough.
    for (int c = 11; c <= 50; ++c) forty += static_cast<float>(c);
    // A direction of 7 must still move one column at a time; steps of 7 would give another sum.
    EXPECT_EQ(overflowExtent(10, 7, 16384, always, width), forty);
}

}  // namespace
}  // namespace lumicel::render
