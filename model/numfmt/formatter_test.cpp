/*
 * Checks display text and colour through the public formatting calls, then the pieces they rest
 * on: recognising General codes, choosing a section, comparing conditions and caching parsed
 * formats. Most tests are tables or short lists of codes run under the Spanish or English locale.
 * The cache is shared by all callers, so the test that counts its entries clears it first and
 * depends on the order of its own calls.
 */
#include "model/numfmt/formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/numfmt/format_cache.h"

namespace lumicel::model::numfmt {
namespace {

constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kBlue = 0x0000FF;

// The colour defaults to none, so a row that names no colour also asserts that the result has
// none.
struct NumberCase {
    std::string_view code;
    double value;
    std::string_view text;
    std::optional<Rgb> color = std::nullopt;
};

// The Spanish locale reads "," as the decimal mark, "." as grouping, and takes colour names such
// as Rojo and Azul.
TEST(Formatter, NumbersInSpanish) {
    // The sign cases are the easiest to break. A value that rounds to zero shows no minus, as with
    // -0.004 under "#.##0,00". A second section without a condition replaces the sign, so -5 under
    // "[Rojo]0;[Azul]0" reads "5" unless the code writes its own "-". Conditional sections can
    // still get an automatic minus, placed before any literal: "-neg5". A date code given -1 fills
    // with "#####" yet keeps its colour, whereas the overflow of 1e307 under a percent code loses
    // it.
    const NumberCase cases[] = {
        {"", 5, "5"},
        {" General ", 5, "5"},
        {"   ", 5, "   "},
        {"0", -5, "-5"},
        {"0;(0)", -5, "(5)"},
        {"0;(0)", 0, "0"},
        {"0;0;\"cero\"", 0, "cero"},
        {"0;0;\"cero\"", -0.0, "cero"},
        {"General;", -1, ""},
        {"0", -0.001, "0"},
        {"0,0", -0.001, "0,0"},
        {"#.##0,00", 1234.5, "1.234,50"},
        {"#.##0,00", -1234.5, "-1.234,50"},
        {"#.##0,00", -0.004, "0,00"},
        {"0 \"a\" %", 5, "500 a %"},
        {"%", 5, "%"},
        {"@", -5, "-5"},
        {"[Rojo]General", 5, "5", kRed},
        {"[Rojo]General", -5, "-5", kRed},
        {"0 General", 5, " 5"},
        {"[Rojo]0;[Azul]0", -5, "5", kBlue},
        {"[Rojo]0;[Azul]-0", -5, "-5", kBlue},
        {"[>100]\"grande\";0", 150, "grande"},
        {"[>100]\"grande\";0", -50, "-50"},
        {"[<0]\"neg\"0", -5, "-neg5"},
        {"[>=0]0;(0)", -5, "-(5)"},
        {"[>100]0;[>10]0;[>1]\"tres\"0", 5, "tres5"},
        {"[<0]\"a\";[<0]\"b\";\"c\"", 5, "c"},
        {"0,00%", 0.1234, "12,34%"},
        {"dd/mm/aaaa", 45000, "15/03/2023"},
        {"[Azul]dd/mm/aaaa", -1, "#####", kBlue},
        {"\"x\".", 5, "x"},
        {"[Rojo]0%", 1e307, "#\xC2\xA1NUM!"},
        {"0;-0;0;@", 1, "1"},
        {"0;0;0;0;\"quinta\"", -1, "1"},
    };
    // The code and value are streamed into each failure message, since the loop alone would not
    // tell which row failed.
    for (const NumberCase& c : cases) {
        const FormattedValue result = formatNumber(c.value, c.code, esES());
        EXPECT_EQ(result.text, c.text) << c.code << " " << c.value;
        EXPECT_EQ(result.color, c.color) << c.code << " " << c.value;
    }
}

TEST(Formatter, NumbersInEnglish) {
    EXPECT_EQ(formatNumber(1234.5, "#,##0.00", enUS()).text, "1,234.50");
    EXPECT_EQ(formatNumber(1.5, "General", enUS()).text, "1.5");
    // Day 45000 is 15/03/2023, a Wednesday; the half day added here must not move the date.
    EXPECT_EQ(formatNumber(45000.5, "dddd", enUS()).text, "Wednesday");
    EXPECT_EQ(formatNumber(0.5, "[Red]0.0%", enUS()).color, kRed);
}

TEST(Formatter, NonFiniteNumbers) {
    for (double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")}) {
        // "General" takes the shortcut that skips parsing, while the other codes go through a
        // parsed format; both routes must give the same colourless error.
        for (std::string_view code : {"General", "[Rojo]0", "dd/mm", "@"}) {
            const FormattedValue result = formatNumber(x, code, esES());
            EXPECT_EQ(result.text, "#\xC2\xA1NUM!") << code;
            EXPECT_FALSE(result.color) << code;
        }
    }
}

// Rows with one, two or three sections show that a text ignores number sections, and that "@" in
// the second of two sections does not count. With four sections the last one is used even without
// "@", so "hola" can be replaced by "x". In the final row the marks are kept while "0" and "#"
// vanish.
TEST(Formatter, Texts) {
    const struct {
        std::string_view code;
        std::string_view text;
        std::optional<Rgb> color;
    } cases[] = {
        {"@", "hola", std::nullopt},
        {"[Rojo]@", "hola", kRed},
        {"0", "hola", std::nullopt},
        {"0;@", "hola", std::nullopt},
        {"0;0;0", "hola", std::nullopt},
        {"General", "hola", std::nullopt},
        {"0;0;0;\"<\"@\">\"", "<hola>", std::nullopt},
        {"0;0;0;[Azul]\"x\"", "x", kBlue},
        {"@@", "holahola", std::nullopt},
        {"@ %,./0#", "hola %,./", std::nullopt},
    };
    for (const auto& c : cases) {
        const FormattedValue result = formatText("hola", c.code, esES());
        EXPECT_EQ(result.text, c.text) << c.code;
        EXPECT_EQ(result.color, c.color) << c.code;
    }
}

TEST(Formatter, Values) {
    // An empty value gives empty text even under "0"; it is not treated as zero.
    EXPECT_EQ(formatValue(DisplayValue{}, "0", esES()).text, "");
    // Booleans use the locale's words whatever the code says, so "0,00" has no effect.
    EXPECT_EQ(formatValue(true, "0,00", esES()).text, "VERDADERO");
    EXPECT_EQ(formatValue(false, "@", esES()).text, "FALSO");
    EXPECT_EQ(formatValue(false, "", enUS()).text, "FALSE");
    EXPECT_EQ(formatValue(2.5, "0,0", esES()).text, "2,5");
    EXPECT_EQ(formatValue(std::string("t"), "\"<\"@", esES()).text, "<t");
    // Builds a section by hand with a single "@" token, which reaches renderTextSection with a
    // boolean and an empty value; formatValue does not send those there.
    Token textValue;
    textValue.kind = TokenKind::TextValue;
    Section section;
    section.tokens.push_back(textValue);
    EXPECT_EQ(renderTextSection(true, section, esES()), "VERDADERO");
    EXPECT_EQ(renderTextSection(DisplayValue{}, section, esES()), "");
    EXPECT_EQ(renderTextSection(-2.5, section, esES()), "-2,5");
}

TEST(Formatter, GeneralCodes) {
    for (std::string_view code : {"", "General", "gEnErAl", " General\t", "\tgeneral "}) {
        EXPECT_TRUE(isGeneralCode(code)) << code;
    }
    // Blanks around the word are accepted, but a code of blanks alone is a literal, which is why "
    // " shows as three spaces in the number table.
    for (std::string_view code : {"  ", "Generals", "General;0", "Gen eral"}) EXPECT_FALSE(isGeneralCode(code)) << code;
}

TEST(Formatter, SectionChoice) {
    // Gives the index of the chosen section and whether a minus should be added for a negative
    // number.
    const auto choose = [](std::string_view code, double x) { return getParsedFormat(code, esES())->sectionFor(x); };
    using Choice = std::pair<std::size_t, bool>;
    EXPECT_EQ(choose("0", -1), (Choice{0, true}));
    EXPECT_EQ(choose("0", 1), (Choice{0, false}));
    EXPECT_EQ(choose("0;0", 0), (Choice{0, false}));
    // Negative zero compares equal to zero, so it takes the zero section rather than the negative
    // one.
    EXPECT_EQ(choose("0;0;0", -0.0), (Choice{2, false}));
    EXPECT_EQ(choose("0;0;0", std::nan("")), (Choice{0, false}));
    // The flag can be true for a positive number; formatNumber also tests x < 0 before it writes a
    // sign.
    EXPECT_EQ(choose("0;[<5]0", 1), (Choice{1, true}));
    // No condition holds for 0, so the third section serves as the fallback. The next check shows
    // that a fourth section is not used for this.
    EXPECT_EQ(choose("[>5]0;[>2]0;[>1]0", 0), (Choice{2, true}));
    EXPECT_EQ(choose("[>5]0;[>2]0;0;[>1]0", 0), (Choice{2, true}));
    // A threshold of "." compares like NaN: ">=" fails and "<>" holds. If it were read as 0, ">="
    // would accept 1 and choose section 0.
    EXPECT_EQ(choose("[>=.]0;0", 1), (Choice{1, true}));
    EXPECT_EQ(choose("[<>.]0;0", 1), (Choice{0, true}));
}

TEST(Formatter, ConditionComparisons) {
    const Condition less{CompareOp::Less, 1, true};
    EXPECT_TRUE(less.matches(0.5));
    EXPECT_FALSE(less.matches(1));
    EXPECT_TRUE((Condition{CompareOp::LessEqual, 1, true}.matches(1)));
    EXPECT_TRUE((Condition{CompareOp::Equal, 1, true}.matches(1)));
    // NaN differs from every number, so NotEqual is the comparison that holds for it.
    EXPECT_TRUE((Condition{CompareOp::NotEqual, 1, true}.matches(std::nan(""))));
    EXPECT_FALSE((Condition{CompareOp::GreaterEqual, std::nan(""), true}.matches(1)));
    // An operator outside the enumeration must match nothing instead of falling into one of the
    // known comparisons.
    EXPECT_FALSE((Condition{static_cast<CompareOp>(9), 1, true}.matches(1)));
}

TEST(FormatCache, SharesAndBoundsEntries) {
    clearCache();
    EXPECT_EQ(cacheSize(), 0u);
    const auto first = getParsedFormat("0,00", esES());
    // Compares pointers: a second request must return the same parsed object, not an equal copy.
    EXPECT_EQ(getParsedFormat("0,00", esES()), first);
    EXPECT_EQ(cacheSize(), 1u);
    // The locale is part of the key, because the same code can parse differently in another
    // language.
    getParsedFormat("0,00", enUS());
    EXPECT_EQ(cacheSize(), 2u);
    EXPECT_EQ(first->layouts.size(), first->sections.size());
    EXPECT_TRUE(getParsedFormat("General", esES())->general);

    // General codes are answered before the cache is consulted, so formatting with them leaves it
    // empty.
    clearCache();
    formatNumber(1, "General", esES());
    formatText("x", " general ", esES());
    EXPECT_EQ(cacheSize(), 0u);

    // The quoted number makes each code distinct. Starting from the empty cache checked above, the
    // loop fills it to exactly 1024 entries.
    for (int i = 0; i < 1024; ++i) getParsedFormat("0\"" + std::to_string(i) + "\"", esES());
    EXPECT_EQ(cacheSize(), 1024u);
    // This code was stored when i was 0, so it is a hit and evicts nothing, even with the cache
    // full.
    getParsedFormat("0\"0\"", esES());
    EXPECT_EQ(cacheSize(), 1024u);
    // A new code on a full cache discards all the entries before being stored, which leaves one.
    getParsedFormat("0\"new\"", esES());
    EXPECT_EQ(cacheSize(), 1u);
    // A format dropped from the cache stays valid for its holder.
    EXPECT_EQ(first->sections.size(), 1u);
}

}  // namespace
}  // namespace lumicel::model::numfmt
