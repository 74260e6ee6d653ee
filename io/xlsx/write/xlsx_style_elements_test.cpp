/*
 * Pins the exact text and numbers the style element functions give for ordinary, odd and unusable
 * input. Most checks run over tables of input and expected output and print the input on failure.
 * The expected strings also fix the order of elements and attributes.
 */
#include "io/xlsx/write/xlsx_style_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::io::xlsx {
namespace {

core::Json parse(const char* text) { return std::get<0>(core::Json::parse(text)); }

TEST(XlsxStyleElementsTest, ColoursAndNumbers) {
    // The last five are unusable and give opaque black: nothing at all, a lone hash, a word that
    // is not hexadecimal, five digits, and a blank after the hash, which is not trimmed.
    const std::pair<const char*, const char*> colours[] = {
        {"#1f4e79", "FF1F4E79"}, {" #abc ", "FFAABBCC"}, {"80ff0000", "80FF0000"}, {"##123456", "FF123456"},
        {"", "FF000000"},        {"#", "FF000000"},      {"red", "FF000000"},      {"#12345", "FF000000"},
        {"# abc", "FF000000"}};
    for (const auto& [text, argb] : colours) EXPECT_EQ(argbColor(text), argb) << text;

    // 1e15 is the first whole number past the short path of numberText and must still show no
    // decimals. -4e-7 must lose its sign after rounding.
    const std::pair<double, const char*> numbers[] = {
        {11, "11"},        {14.25, "14.25"}, {0.1, "0.1"}, {1.0 / 3, "0.333333"}, {-0.0, "0"},
        {1e15, "1000000000000000"}, {2e-7, "0"}, {-4e-7, "0"}, {-2.5, "-2.5"},
        {std::numeric_limits<double>::infinity(), "0"}, {std::nan(""), "0"}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(numberText(value), text) << value;
}

TEST(XlsxStyleElementsTest, JsonReaders) {
    EXPECT_EQ(jsonNumber(core::Json(" 12pt"), 11), 12);
    EXPECT_EQ(jsonNumber(core::Json("+5"), 11), 5);
    EXPECT_EQ(jsonNumber(core::Json("-.5"), 11), -0.5);
    // These texts have no leading number and give 0; the 11 is kept for null and containers.
    for (const char* zero : {"- 5", "abc", ""}) EXPECT_EQ(jsonNumber(core::Json(zero), 11), 0) << zero;
    EXPECT_EQ(jsonNumber(core::Json(true), 11), 1);
    EXPECT_EQ(jsonNumber(core::Json(), 11), 11);
    // Any text other than "0" or an empty one is true, whatever word it spells.
    EXPECT_TRUE(jsonTruthy(core::Json("false")));
    EXPECT_FALSE(jsonTruthy(core::Json("0")));
    EXPECT_FALSE(jsonTruthy(parse("[]")));
    EXPECT_EQ(jsonText(core::Json(2.5)), "2.5");
    EXPECT_EQ(jsonText(core::Json(false)), "");
}

TEST(XlsxStyleElementsTest, FontsEscapeNamesAndReadSizes) {
    EXPECT_EQ(fontXml(parse(R"({"size":"12","name":"A&B","bold":1,"underline":true})")),
              "<font><b/><u/><sz val=\"12\"/><color rgb=\"FF000000\"/><name val=\"A&amp;B\"/><family val=\"2\"/></font>");
    EXPECT_EQ(fontXml(parse(R"({"size":"big","color":"#00ff00"})")),
              "<font><sz val=\"0\"/><color rgb=\"FF00FF00\"/><name val=\"Aptos\"/><family val=\"2\"/></font>");
}

TEST(XlsxStyleElementsTest, BordersWriteOnlyLineStyles) {
    // A side needs an object with a usable style. "solid" is outside the list and falls back to
    // thin, "none" drops its colour as well, and the bare text "thin" is no object.
    const std::pair<const char*, const char*> sides[] = {
        {R"({"style":"thin"})", "<left style=\"thin\"><color auto=\"1\"/></left>"},
        {R"({"style":"dashDot","color":"#f00"})", "<left style=\"dashDot\"><color rgb=\"FFFF0000\"/></left>"},
        {R"({"style":"solid"})", "<left style=\"thin\"><color auto=\"1\"/></left>"},
        {R"({"style":"none","color":"#f00"})", "<left/>"},
        {R"({"style":""})", "<left/>"},
        {R"({"style":"0"})", "<left/>"},
        {R"("thin")", "<left/>"}};
    for (const auto& [side, xml] : sides) {
        core::Json border(core::Json::Type::Object);
        border.set("left", parse(side));
        EXPECT_EQ(borderXml(border), "<border>" + std::string(xml) + "<right/><top/><bottom/><diagonal/></border>")
            << side;
    }
}

TEST(XlsxStyleElementsTest, AlignmentUsesSchemaNames) {
    // "x" is truthy but holds no number, so its indent is written as 0, whereas the number 0
    // writes no attribute. Unknown names and the angle 270 leave no element at all.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"h":"general","v":"bottom","wrap":false,"indent":0,"rotate":0})", ""},
        {R"({"v":"middle"})", "<alignment vertical=\"center\"/>"},
        {R"({"h":"center","v":"top"})", "<alignment horizontal=\"center\" vertical=\"top\"/>"},
        {R"({"h":"centre","v":"arriba"})", ""},
        {R"({"h":"centerContinuous","wrap":true,"shrink":1})",
         "<alignment horizontal=\"centerContinuous\" wrapText=\"1\" shrinkToFit=\"1\"/>"},
        {R"({"rotate":-45})", "<alignment textRotation=\"135\"/>"},
        {R"({"rotate":255})", "<alignment textRotation=\"255\"/>"},
        {R"({"rotate":270})", ""},
        {R"({"indent":2.7})", "<alignment indent=\"2\"/>"},
        {R"({"indent":"x"})", "<alignment indent=\"0\"/>"}};
    for (const auto& [align, xml] : cases) EXPECT_EQ(alignmentXml(parse(align)), xml) << align;
}

}  // namespace
}  // namespace lumicel::io::xlsx
