/*
 * Table-driven checks of how codes are classified, which settings are read from them and how
 * decimals are added or removed. Many rows are near pairs that differ in one character, so they
 * fix the order of the tests and the exact spelling each one needs. The codes use a decimal comma
 * and a grouping point.
 */
#include "model/numfmt/code_analysis.h"

#include <gtest/gtest.h>

namespace lumicel::model::numfmt {
namespace {

using enum FormatCategory;

TEST(CodeAnalysis, Categories) {
    // "$* 0" is Accounting but "$*0" only Currency, because of the blank after the star.
    // "0,00e+00" is Custom, as the exponent test wants a capital E. "[Red]hh:mm" and "[Azul]hh:mm"
    // count as dates through the letters d and A in their colours, while "[Rojo]hh:mm" has none.
    // The no-break space is a split literal because the hex escape would otherwise swallow the
    // following 0.
    const struct {
        std::string code;
        FormatCategory category;
    } cases[] = {
        {"", General},
        {"General", General},
        {"GENERAL", General},
        {" General", Custom},
        {"@", Text},
        {"#.##0,00 €", Currency},
        {"_-* #.##0,00 €_-", Accounting},
        {"$* 0", Accounting},
        {"$*0", Currency},
        {"$", Currency},
        {"0 \"€\"", Currency},
        {"$ # ?/?", Fraction},
        {"0%E+0", Percent},
        {"dd/mm/aaaa $", Currency},
        {"0,00e+00", Custom},
        {"0,00E-05", Scientific},
        {"/5", Fraction},
        {"?/", Fraction},
        {"AM/PM", Time},
        {"mmmm", Time},
        {"[Rojo]hh:mm", Time},
        {"hh:mm \"d\"", Time},
        {"[h]:mm", Time},
        {"abc", Date},
        {"mmm-aa", Date},
        {"y", Date},
        {"[Red]hh:mm", Date},
        {"[Azul]hh:mm", Date},
        {"0 0", Number},
        {"(0)", Number},
        {"0-0", Number},
        {"0.0", Number},
        {",0", Number},
        {"0\xC2\xA0"
         "0",
         Number},
        {"0;[ROJO]-0", Number},
        {"0:0", Custom},
        {"[Azul]0", Custom},
        {"0,00_-", Custom},
        {"0,0 \"kg\"", Custom},
        {"0", Number},
        {"#", Number},
        {"x", Custom},
    };
    for (const auto& c : cases) EXPECT_EQ(analyzeCode(c.code).category, c.category) << c.code;
}

TEST(CodeAnalysis, Options) {
    // "$" is also the default symbol, so it is expected where the code has none. "" and "@" keep
    // the default 2 decimals. "[ROJO]" leaves the style at Minus, since the style search is
    // case-sensitive, and 40 zeros are counted in full: the limit of 30 applies only to adding.
    const struct {
        std::string code;
        int decimals;
        bool grouping;
        std::string symbol;
        NegativeStyle style;
    } cases[] = {
        {"", 2, false, "$", NegativeStyle::Minus},
        {"@", 2, false, "$", NegativeStyle::Minus},
        {"#.##0,000;[Rojo]-#.##0,000", 3, true, "$", NegativeStyle::MinusRed},
        {"#.##0,00;(#.##0,00)", 2, true, "$", NegativeStyle::Parentheses},
        {"0;[ROJO]-0", 0, false, "$", NegativeStyle::Minus},
        {"0;[Red]0;[Rojo]-0", 0, false, "$", NegativeStyle::MinusRed},
        {"0;[Rojo]0;[Red]-0", 0, false, "$", NegativeStyle::MinusRed},
        {"0;(0);[Rojo]0", 0, false, "$", NegativeStyle::Red},
        {"U$0", 0, false, "$", NegativeStyle::Minus},
        {"£ 0 $", 0, false, "£", NegativeStyle::Minus},
        {"$ 0 €", 0, false, "$", NegativeStyle::Minus},
        {"#.##0,00 €", 2, true, "€", NegativeStyle::Minus},
        {"0,00E-05", 2, false, "$", NegativeStyle::Minus},
        {"0%;[Rojo]-0%", 0, false, "$", NegativeStyle::MinusRed},
        {",0", 1, false, "$", NegativeStyle::Minus},
        {"0,#0", 0, false, "$", NegativeStyle::Minus},
        {"0," + std::string(40, '0'), 40, false, "$", NegativeStyle::Minus},
        {"[$€-C0A] #.##0", 0, true, "€", NegativeStyle::Minus},
        {"[$-409]$0", 0, false, "$", NegativeStyle::Minus},
    };
    for (const auto& c : cases) {
        const CodeAnalysis analysis = analyzeCode(c.code);
        EXPECT_EQ(analysis.decimals, c.decimals) << c.code;
        EXPECT_EQ(analysis.grouping, c.grouping) << c.code;
        EXPECT_EQ(analysis.currencySymbol, c.symbol) << c.code;
        EXPECT_EQ(analysis.negativeStyle, c.style) << c.code;
        EXPECT_EQ(analysis.code, c.code);
    }
    // The style is read before the category is chosen, so even a code classed as a date reports
    // it.
    EXPECT_EQ(analyzeCode("[Red]hh:mm").negativeStyle, NegativeStyle::Red);
}

TEST(CodeAnalysis, AdjustDecimals) {
    // Literals must survive: the comma in "\"a,00\"0" or after a backslash is not taken for the
    // decimal comma. Each section is changed on its own, so "[>100]0,0;0" becomes
    // "[>100]0,00;0,0". Adding stops at 30 decimals and removing at none. The last delta is the
    // smallest int, written as a subtraction because 2147483648 does not fit in an int.
    const struct {
        std::string code;
        int delta;
        std::string result;
    } cases[] = {
        {"0,00", -1, "0,0"},
        {"0,00", -2, "0"},
        {"0,00", 1, "0,000"},
        {"0,00", 0, "0,00"},
        {"#.##0", 1, "#.##0,0"},
        {"0,0%", -1, "0%"},
        {"0,00E+00", 1, "0,000E+00"},
        {"#.##0,00 €", -2, "#.##0 €"},
        {"#.##0,00;[Rojo]-#.##0,00", 1, "#.##0,000;[Rojo]-#.##0,000"},
        {"0;0;0;@", 1, "0,0;0,0;0,0;@"},
        {"0;;0", 1, "0,0;;0,0"},
        {"0@", 1, "0,0@"},
        {"General", 1, "0,00"},
        {"@", 2, "0,000"},
        {"", 1, "0,00"},
        {" general ", -1, "0"},
        {"General", -2, "0"},
        {"0," + std::string(30, '0'), 1, "0," + std::string(30, '0')},
        {"0", 40, "0," + std::string(30, '0')},
        {"0,00", -100, "0"},
        {"\"a,00\"0", 1, "\"a,00\"0,0"},
        {"[>100]0,0;0", 1, "[>100]0,00;0,0"},
        {"0\\,0", 1, "0\\,0,0"},
        {"0,", 1, "0,0,"},
        {"0,x", 1, "0,0,x"},
        {"?0", 1, "?0,0"},
        {"0,??", 1, "0,??0"},
        {"0,?#0", -1, "0,?#"},
        {"0,0", -2147483647 - 1, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(adjustDecimals(c.code, c.delta), c.result) << c.code << " " << c.delta;

    for (std::string_view unchanged : {"dd/mm/aaaa", "hh:mm:ss", "# ?/?", "??", "Generalx", "General 0", "0/0"}) {
        EXPECT_EQ(adjustDecimals(unchanged, 1), unchanged);
        EXPECT_EQ(adjustDecimals(unchanged, -1), unchanged);
    }
}

}  // namespace
}  // namespace lumicel::model::numfmt
