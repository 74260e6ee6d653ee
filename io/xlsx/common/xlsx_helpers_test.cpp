/*
 * Pins down the edge cases of the parsing helpers, largely as tables of input and expected result
 * whose failures print the input. The lenient integer reader is set against the strict number
 * reader, and the operand cases compare dumped JSON, so that a String, a Number and a Bool cannot
 * be confused.
 */
#include "io/xlsx/common/xlsx_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumicel::io::xlsx {
namespace {

TEST(XlsxHelpersTest, IntegerAttributesTakeTheLeadingNumberTruncatedAndSaturated) {
    // "+3" gives 0 because this parser does not strip the sign, unlike parseNumberAttribute, which
    // reads "+7" as 7.
    const std::vector<std::pair<std::string_view, int>> cases = {
        {"12abc", 12}, {"5.9", 5}, {"-2.7", -2}, {"+3", 0}, {"", 0}, {" 7 ", 7}, {"abc", 0},
        {"1e12", std::numeric_limits<int>::max()}, {"-1e12", std::numeric_limits<int>::min()}, {"nan", 0}, {"inf", 0}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseIntAttribute(text), expected) << text;
}

TEST(XlsxHelpersTest, NumberAttributesMustBeReadWhole) {
    EXPECT_EQ(parseNumberAttribute("+7"), 7.0);
    EXPECT_EQ(parseNumberAttribute(" 1.5\t"), 1.5);
    EXPECT_FALSE(parseNumberAttribute("7px"));
    EXPECT_FALSE(parseNumberAttribute("+"));
    EXPECT_FALSE(parseNumberAttribute(""));
}

TEST(XlsxHelpersTest, BooleansAreOnlyOneAndTrue) {
    EXPECT_TRUE(parseBoolAttribute(std::string_view("1")));
    EXPECT_TRUE(parseBoolAttribute(std::string_view("true")));
    // " 1" is refused because flags are compared without trimming.
    for (std::string_view text : {"TRUE", "yes", " 1", "on", ""}) EXPECT_FALSE(parseBoolAttribute(text)) << text;
    EXPECT_FALSE(parseBoolAttribute(std::nullopt));
}

TEST(XlsxHelpersTest, EscapesDecodeOnceAndDropControlCodes) {
    // "_X0041_" and "_x41_" stay as written, for the upper-case X and the missing digits; a lone
    // surrogate leaves nothing.
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"a_x000D__x000A_b", "a\r\nb"},
        {"_x0001_x", "x"},
        {"caf_x00E9_", "caf\xC3\xA9"},
        {"_X0041_", "_X0041_"},
        {"_x41_", "_x41_"},
        {"_x005F_x0041_", "_x0041_"},
        {"_xD800_", ""},
        {"_x20AC_", "\xE2\x82\xAC"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(decodeEscapes(text), expected) << text;
}

TEST(XlsxHelpersTest, AddWarningOnceKeepsOneOfEachText) {
    std::vector<std::string> plain;
    addWarningOnce(&plain, "x");
    addWarningOnce(&plain, "x");
    addWarningOnce(nullptr, "x");
    EXPECT_EQ(plain.size(), 1u);
}

TEST(XlsxHelpersTest, RuleOperandsFromNativeFormulaText) {
    EXPECT_EQ(unquoteStringLiteral(R"("")"), "");
    EXPECT_EQ(unquoteStringLiteral(R"( "a""b" )"), "a\"b");
    // In the second text the last quote closes the literal, which leaves the one before it without
    // a twin.
    for (std::string_view refused : {R"("a"b")", R"("a"")", "\"", "abc"}) EXPECT_FALSE(unquoteStringLiteral(refused)) << refused;

    // "= -,5e1 " loses its sign and blanks, then reads as -0.5 times 10. The quoted "=A1" keeps
    // its quotes behind a new "=".
    const std::vector<std::pair<std::string_view, std::string_view>> operands = {
        {"1,5", "1.5"},        {"= -,5e1 ", "-5"},   {R"("abc")", R"("abc")"}, {R"("=A1")", R"("=\"=A1\"")"},
        {"verdadero", "true"}, {"False", "false"}, {"A1*2", R"("=A1*2")"}, {"1.5", R"("=1.5")"}};
    for (const auto& [text, json] : operands) EXPECT_EQ(valueFromFormulaText(text).dump(-1), json) << text;

    EXPECT_EQ(rangesFromSqref(" a1:b2 \t\nc3  ").dump(-1), R"(["A1:B2","C3"])");
    EXPECT_EQ(rangesFromSqref("  ").size(), 0u);
}

}  // namespace
}  // namespace lumicel::io::xlsx
