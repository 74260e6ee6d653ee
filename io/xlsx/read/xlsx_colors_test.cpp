/*
 * Checks the colour reader with tables of inputs and expected texts. Element cases go through
 * colorOf, which parses one element and reads it against the default theme unless given another.
 * Tints, theme slots and the two number readers are tested by calling their functions directly.
 */
#include "io/xlsx/read/xlsx_colors.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"

namespace lumicel::io::xlsx {
namespace {

std::optional<std::string> colorOf(std::string_view element, const ThemeColors& theme = defaultThemeColors()) {
    const xml::ParseResult parsed = xml::parse(element, xml::ParseOptions{});
    return readColor(*parsed.root, theme);
}

TEST(XlsxColorsTest, TintsFollowTheLightnessSteps) {
    // 44546A at 0.8 shows the arithmetic: lightness 87 becomes 87 * 0.2 + 255 - 51 = 221.4, so
    // 221, the midpoint of D6 and E4. Tints of 2 and -3 act as 1 and -1.
    const std::vector<std::tuple<std::string_view, double, std::string_view>> cases = {
        {"FFFFFF", -0.249977111117893, "#BFBFBF"}, {"4472C4", 0.3999755851924192, "#8EAADC"},
        {"44546A", 0.7999816888943144, "#D6DCE4"}, {"000000", 0.5, "#808080"},
        {"FFFFFF", -0.5, "#808080"},                {"#4472c4", 0, "#4472C4"},
        {"4472C4", 2, "#FFFFFF"},                   {"4472C4", -3, "#000000"},
        {"12345", 0.5, "12345"},
    };
    for (const auto& [color, tint, expected] : cases) EXPECT_EQ(applyTint(color, tint), expected) << color << " " << tint;
}

TEST(XlsxColorsTest, ColourElementsUseTheFirstKindPresent) {
    // The third case has a usable theme next to a bad rgb and still expects no colour, so a
    // fallback between kinds would fail here.
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
        {R"(<c rgb="FF4472C4"/>)", "#4472C4"},
        {R"(<c rgb="004472c4"/>)", "#4472C4"},
        {R"(<c rgb="12345" theme="1"/>)", std::nullopt},
        {R"(<c indexed="64"/>)", "#000000"},
        {R"(<c indexed="65"/>)", "#FFFFFF"},
        {R"(<c indexed="66"/>)", std::nullopt},
        {R"(<c indexed="x"/>)", "#000000"},
        {R"(<c theme="0"/>)", "#FFFFFF"},
        {R"(<c theme="12"/>)", std::nullopt},
        {R"(<c theme="4" tint="0.3999755851924192"/>)", "#8EAADC"},
        {R"(<c theme="4" tint="abc"/>)", "#4472C4"},
        {R"(<c auto="1"/>)", std::nullopt},
    };
    for (const auto& [element, expected] : cases) EXPECT_EQ(colorOf(element), expected) << element;
}

TEST(XlsxColorsTest, ThemeSlotsAreReadByName) {
    // dk1 comes before lt1 here yet lands in slot 1, so slots follow names and not position;
    // accent2 is absent and keeps its default.
    const auto theme = readTheme(
        R"(<a:theme xmlns:a="x"><a:themeElements><a:clrScheme name="t">)"
        R"(<a:dk1><a:sysClr val="windowText" lastClr="111111"/></a:dk1><a:lt1><a:srgbClr val="EEEEEE"/></a:lt1>)"
        R"(<a:accent1><a:srgbClr val="12345"/><a:sysClr lastClr="abcdef"/></a:accent1>)"
        R"(</a:clrScheme></a:themeElements></a:theme>)");
    ASSERT_TRUE(theme);
    EXPECT_EQ((*theme)[0], "#EEEEEE");
    EXPECT_EQ((*theme)[1], "#111111");
    EXPECT_EQ((*theme)[4], "#ABCDEF");
    EXPECT_EQ((*theme)[5], "#ED7C31");
    EXPECT_FALSE(readTheme("<a:theme xmlns:a=\"x\"/>"));
    EXPECT_FALSE(readTheme("<not xml"));
}

TEST(XlsxColorsTest, NumberReadersOfAttributeTexts) {
    EXPECT_EQ(parseIntOrZero(" +12ab"), 12);
    EXPECT_EQ(parseIntOrZero("-5"), -5);
    // Past 2147483647, the largest std::int32_t, so the reader falls back to 0.
    EXPECT_EQ(parseIntOrZero("3000000000"), 0);
    EXPECT_EQ(parseIntOrZero("x"), 0);
    EXPECT_EQ(parseLeadingNumber("12pt"), 12.0);
    EXPECT_FALSE(parseLeadingNumber("1e400"));
    EXPECT_FALSE(parseLeadingNumber("inf"));
}

}  // namespace
}  // namespace lumicel::io::xlsx
