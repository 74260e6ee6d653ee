/*
 * Checks complete rendering from a section code and a value to the displayed text. Tables of cases
 * go through expectAll, which tokenizes with esES, so ',' is the decimal point and '.' the group
 * mark in both codes and results. Separate checks cover the nonZero flag and values that end in
 * the error text.
 */
#include "model/numfmt/number_render.h"

#include <gtest/gtest.h>

#include "model/numfmt/format_parser.h"

namespace lumicel::model::numfmt {
namespace {

struct RenderCase {
    std::string_view code;
    double value;
    std::string_view text;
};

// Uses the overload that builds the layout itself, so layout and section always match.
RenderedNumber render(std::string_view code, double value) {
    return renderNumberSection(tokenizeSection(code, esES()), esES(), value);
}

void expectAll(const std::vector<RenderCase>& cases) {
    for (const RenderCase& c : cases) EXPECT_EQ(render(c.code, c.value).text, c.text) << c.code << " " << c.value;
}

TEST(NumberRender, FixedPoint) {
    // "0,0%%" scales by 100 twice, turning 0.125 into 1250. "#.##0." divides 1234567 by 1000
    // before rounding, hence "1.235". -7 shows as "7" because the sign is not written.
    expectAll({
        {"#.##0,00", 1234.5, "1.234,50"},
        {"#.##0,00", 1e15, "1.000.000.000.000.000,00"},
        {"#.##0,00", 0.005, "0,01"},
        {"#.##0,00", 0.004, "0,00"},
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"#", 0, ""},
        {"#", 0.4, ""},
        {"0,0#", 1, "1,0"},
        {"0,0#", 1.25, "1,25"},
        {"0,0#", 1.234, "1,23"},
        {"?\?\?,???", 1.5, "  1,5  "},
        {"?\?\?,???", 12.25, " 12,25 "},
        {"?\?\?,???", 0, "   ,   "},
        {"#.##0.", 1234567, "1.235"},
        {"0..", 123456789, "123"},
        {"0,", 1234, "1"},
        {".0", 1234, "1.234"},
        {",00", 12.5, ",50"},
        {"0%", 0.125, "13%"},
        {"%0", 0.5, "%50"},
        {"0,0%%", 0.125, "1250,0%%"},
        {"0", -7, "7"},
        {"0,0,0", 1.25, "1,25"},
        {"0/", 5, "5/"},
    });
    EXPECT_TRUE(render("#.##0,00", 0.005).nonZero);
    // 0.004 rounds to "0,00", so the flag is false although the value is not zero.
    EXPECT_FALSE(render("#.##0,00", 0.004).nonZero);
}

TEST(NumberRender, LiteralsSplitPlaceholders) {
    // A split integer is not grouped: "#.#%#" scales 1234 to 123400 and places "1234", "0" and "0"
    // with no mark. In "0,00.0" the dot does not split, but as a trailing separator inside the
    // decimals it writes nothing.
    expectAll({
        {"(000) 000-0000", 5551234567, "(555) 123-4567"},
        {"(000) 000-0000", 123, "(000) 000-0123"},
        {"(000) 000-0000", 12345678901234, "(1234567) 890-1234"},
        {"0,00 00", 1.2345, "1,23 45"},
        {"0,00.0", 1.2345, "1,235"},
        {"#-#-0", 0, "--0"},
        {"#-#-0", 12345, "123-4-5"},
        {"?-?-0", 5, " - -5"},
        {"#-#", 0, "-"},
        {"0\"\"0", 5, "05"},
        {"#.#%#", 1234, "12340%0"},
    });
}

TEST(NumberRender, Scientific) {
    // 999.99 under "##0,0E+0" rounds to 1000.0, four integer digits for a width of three, so it
    // moves on to "1,0E+3".
    expectAll({
        {"0,00E+00", 12345, "1,23E+04"},
        {"0,00E+00", 0, "0,00E+00"},
        {"0,00E+00", 9.999, "1,00E+01"},
        {"0,00E+00", 1e100, "1,00E+100"},
        {"0,00E+00", 1e-310, "1,00E-310"},
        {"##0,0E+0", 12345, "12,3E+3"},
        {"##0,0E+0", 0.00012345, "123,5E-6"},
        {"##0,0E+0", 0.5, "500,0E-3"},
        {"##0,0E+0", 999.99, "1,0E+3"},
        {"00,0E+0", 0.012345, "01,2E-2"},
        {"0.0E+0", 12345, "01E+4"},
        {"0E-00", 12345, "1E04"},
        {"0E-00", 0.012, "1E-02"},
        {"#,##e+#", 0, ",e+0"},
        {"#,##e+#", 1, "1,e+0"},
        {"0,0E+?\?", 12345, "1,2E+04"},
        {"0E+0E+0", 12345, "1E+04"},
        {"0E+0 \"m\"", 5, "5E+0 m"},
        {"0%E+0", 5, "5%E+2"},
    });
}

TEST(NumberRender, Fractions) {
    // A written-out denominator is not reduced: 0.5 in eighths stays "4/8". Without a separate
    // integer placeholder the whole value goes into the numerator, as in "3/2".
    expectAll({
        {"# ?/?", 0, "0"},
        {"# ?/?", 0.5, " 1/2"},
        {"# ?/?", 1.5, "1 1/2"},
        {"# ?/?", 2, "2"},
        {"# ?/?", 2.96, "3"},
        {"# ?/?", 3.14159, "3 1/7"},
        {"# ?/?", 0.999, "1"},
        {"# ?/?", 0.04, "0"},
        {"?/?", 1.5, "3/2"},
        {"?/?", 2, "2/1"},
        {"?/?", 1, "1/1"},
        {"?/?", 0.04, "0"},
        {"# ?\?/??", 3.14159265, "3 14/99"},
        {"# ?/8", 0.5, " 4/8"},
        {"# ?/8", 1.0625, "1 1/8"},
        {"0 ?/?", 0.5, "0 1/2"},
        {"x ?/?", 0, "x0"},
        {"x ?/?", 0.5, "x 1/2"},
        {"#\xC2\xA0?/?", 2, "2"},
        {"# ?/? \"kg\"", 1.5, "1 1/2 kg"},
        {"# ?/?%", 0.015, "1 1/2%"},
        {"# ?\?/100", 0.3, " 30/100"},
    });
    // 0.04 is nearer to 0 than to 1/9, the smallest one-digit fraction, so no nonzero digit is
    // shown.
    EXPECT_FALSE(render("# ?/?", 0.04).nonZero);
    EXPECT_TRUE(render("# ?/?", 0.5).nonZero);
}

TEST(NumberRender, ValuesThatCannotBeShown) {
    // The value is finite, but the percent scaling takes it past the largest double.
    const RenderedNumber overflow = render("0%", 1e307);
    EXPECT_EQ(overflow.text, "#\xC2\xA1NUM!");
    EXPECT_TRUE(overflow.nonZero);
    EXPECT_EQ(render("0", std::numeric_limits<double>::infinity()).text, "#\xC2\xA1NUM!");
}

}  // namespace
}  // namespace lumicel::model::numfmt
