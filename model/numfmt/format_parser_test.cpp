/*
 * Checks the parser from single brackets and numbers up to whole codes. describe turns a section's
 * tokens into one line of text, so that a table row can state the full result for a code.
 * Conditions, colours and fills do not show up in that line and have tests of their own. Many rows
 * hold incomplete input, such as unclosed quotes and brackets, to fix what the parser makes of it.
 */
#include "model/numfmt/format_parser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumicel::model::numfmt {
namespace {

// One word per token: L'text' literal, 0 # ? digits, D decimal point,
// G grouping, dN/mN... date parts ("m2'" for minutes), [hN] elapsed.
std::string describe(const Section& section) {
    std::string out;
    for (const Token& token : section.tokens) {
        if (!out.empty()) out += ' ';
        switch (token.kind) {
            case TokenKind::Literal: out.append("L'").append(token.text).append("'"); break;
            case TokenKind::TextValue: out += '@'; break;
            case TokenKind::Percent: out += '%'; break;
            case TokenKind::DecimalPoint: out += 'D'; break;
            case TokenKind::Grouping: out += 'G'; break;
            case TokenKind::Digit: out += token.ch; break;
            case TokenKind::Slash: out += '/'; break;
            // The braces build a string of two characters, the letter and its sign; parentheses
            // would mean a repeat count and a character.
            case TokenKind::Exponent: out += std::string{token.ch, token.sign}; break;
            case TokenKind::General: out += "General"; break;
            case TokenKind::AmPm:
                out += token.shortForm ? "A/P" : "AM/PM";
                // Marks the case of the marker: "^" for upper and "_" for lower.
                out += token.upper ? "^" : "_";
                break;
            case TokenKind::DatePart:
                out.append(1, token.ch).append(std::to_string(token.count)).append(token.minutes ? "'" : "");
                break;
            case TokenKind::Elapsed:
                out.append(1, '[').append(1, token.ch).append(std::to_string(token.count)).append(1, ']');
                break;
        }
    }
    return out;
}

struct TokenCase {
    std::string_view code;
    // The reference is bound to a constant locale record that lasts for the whole program, so the
    // table can hold it.
    const FormatLocale& locale;
    std::string_view tokens;
};

TEST(FormatParser, TokenizesEveryKindOfCharacter) {
    // Rows are read under the given locale, so the same marks can change roles: "0.0" in Spanish
    // holds a group mark. The literal "\xC3" is split from the "a" because "a" is a hex digit and
    // would join the escape. The "?\?" avoids a trigraph.
    const TokenCase cases[] = {
        {"#.##0,00", esES(), "# G # # 0 D 0 0"},
        {"#,##0.00", enUS(), "# G # # 0 D 0 0"},
        {"0.0", esES(), "0 G 0"},
        {"#.##0..", esES(), "# G # # 0 G G"},
        {"0,00E+00", esES(), "0 D 0 0 E+ 0 0"},
        {"0E0", esES(), "0 L'E' 0"},
        {"E+", esES(), "E+"},
        {"EE+", esES(), "L'EE' L'+'"},
        {"e-", esES(), "e-"},
        {"dd/mm/aaaa", esES(), "d2 / m2 / a4"},
        {"yyyy", esES(), "y4"},
        {"AAAA", esES(), "a4"},
        {"dD", esES(), "d1 d1"},
        {"bb", esES(), "L'bb'"},
        {"XxX", esES(), "L'X' L'x' L'X'"},
        {"hh:mm:ss", esES(), "h2 L':' m2' L':' s2"},
        {"mm:ss", esES(), "m2' L':' s2"},
        {"d m", esES(), "d1 L' ' m1"},
        {"m", esES(), "m1"},
        {"[h] mm", esES(), "[h1] L' ' m2'"},
        {"h mmm", esES(), "h1 L' ' m3"},
        {"h\"x\"m", esES(), "h1 L'x' m1'"},
        {"mm:[ss]", esES(), "m2 L':' [s2]"},
        {"[h]:mm:ss", esES(), "[h1] L':' m2' L':' s2"},
        {"[ss]", esES(), "[s2]"},
        {"[Hs]", esES(), "[h2]"},
        {"AM/PM", esES(), "AM/PM^"},
        {"am/pm", esES(), "AM/PM_"},
        {"a/p", esES(), "A/P_"},
        {"AM/P", esES(), "a1 m1 / L'P'"},
        {"General", esES(), "General"},
        {"GENERAL", esES(), "General"},
        {"Generalx", esES(), "General L'x'"},
        {"Gen", esES(), "L'G' L'e' L'n'"},
        {"\"abc", esES(), "L'abc'"},
        {"\"\"", esES(), "L''"},
        {"\\", esES(), "L''"},
        {"\\d", esES(), "L'd'"},
        {"_)", esES(), "L' '"},
        {"# ?\?/16", esES(), "# L' ' ? ? / L'1' L'6'"},
        {"11", esES(), "L'1' L'1'"},
        {"é€", esES(), "L'é' L'€'"},
        {"\xC3"
         "a",
         esES(), "L'\xC3' a1"},
        {"[$€-C0A] #.##0", esES(), "L'€' L' ' # G # # 0"},
        {"[$-409]", esES(), "L''"},
        {"[DBNum1]0", esES(), "0"},
        {"@ %", esES(), "@ L' ' %"},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(describe(tokenizeSection(c.code, c.locale)), c.tokens) << c.code;
    }
}

TEST(FormatParser, SetsSectionFlags) {
    const Section date = tokenizeSection("dd/mm", esES());
    EXPECT_TRUE(date.isDateTime);
    EXPECT_FALSE(date.isText);
    // Quoted text does not count towards the flags; here only the "@" makes it a text section.
    const Section text = tokenizeSection("\"x\"@", esES());
    EXPECT_TRUE(text.isText);
    EXPECT_FALSE(text.isDateTime);
    EXPECT_TRUE(tokenizeSection("general", esES()).isGeneral);
    EXPECT_TRUE(tokenizeSection("[h]", esES()).isDateTime);
    // The "d" is a literal because of its quotes, so this stays a number section.
    EXPECT_FALSE(tokenizeSection("\"d\"0", esES()).isDateTime);
}

TEST(FormatParser, ReadsTheFirstFillOnly) {
    // Positions count the tokens before the "*": "0,00*x" has four, the decimal mark included. A
    // "*" with nothing behind it sets no fill.
    const struct {
        std::string_view code;
        std::optional<std::string> text;
        std::size_t position;
    } cases[] = {
        {"*-0", "-", 0}, {"0,00*x", "x", 4}, {"*a*b0", "a", 0}, {"*", std::nullopt, 0}, {"0*€", "€", 1},
    };
    for (const auto& c : cases) {
        const Section section = tokenizeSection(c.code, esES());
        // Stops here on a mismatch, because the lines below read the fill's fields.
        ASSERT_EQ(section.fill.has_value(), c.text.has_value()) << c.code;
        if (!c.text) continue;
        EXPECT_EQ(section.fill->text, *c.text) << c.code;
        EXPECT_EQ(section.fill->position, c.position) << c.code;
    }
    // Neither fill character leaves a token behind, not even the ignored second one.
    EXPECT_EQ(describe(tokenizeSection("*a*b0", esES())), "0");
}

TEST(FormatParser, ReadsColourBrackets) {
    // The last colour bracket wins, so blue followed by green is green, and an index outside the
    // palette clears what came before. A missing "]" does not matter. The very long index checks
    // that reading it does not overflow.
    const struct {
        std::string_view code;
        std::optional<Rgb> color;
    } cases[] = {
        {"[Rojo]0", 0xFF0000},        {"[red]0", 0xFF0000},       {"[Color3]0", 0xFF0000},
        {"[Color 5]0", 0x0000FF},     {"[COLOR10]0", 0x008000},   {"[Color57]0", std::nullopt},
        {"[Color0]0", std::nullopt},  {"[Rojo", 0xFF0000},        {"[Rojo][Color99]0", std::nullopt},
        {"[Azul][Verde]0", 0x008000}, {"[Color]0", std::nullopt}, {"[Color99999999999999999999]0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(tokenizeSection(c.code, esES()).color, c.color) << c.code;
}

TEST(FormatParser, ReadsConditionBrackets) {
    // The rows with 1.000 and 1.5 show the grouping rule: three digits after the Spanish group
    // mark make it a thousand, one digit makes the dot a decimal point. With two conditions the
    // second one counts.
    const struct {
        std::string_view code;
        const FormatLocale& locale;
        CompareOp op;
        double value;
    } cases[] = {
        {"[>=100]0", esES(), CompareOp::GreaterEqual, 100},
        {"[<>1.000,5]", esES(), CompareOp::NotEqual, 1000.5},
        {"[<=-2,5]", esES(), CompareOp::LessEqual, -2.5},
        {"[< 7]", esES(), CompareOp::Less, 7},
        {"[>5]", esES(), CompareOp::Greater, 5},
        {"[=0]", esES(), CompareOp::Equal, 0},
        {"[>1.000]", esES(), CompareOp::Greater, 1000},
        {"[>1,5]", esES(), CompareOp::Greater, 1.5},
        {"[>1.5]", esES(), CompareOp::Greater, 1.5},
        {"[>1,000.5]", enUS(), CompareOp::Greater, 1000.5},
        {"[>1,5]", enUS(), CompareOp::Greater, 1.5},
        {"[>1.000.000]", esES(), CompareOp::Greater, 1000000},
        {"[>+.5]", esES(), CompareOp::Greater, 0.5},
        {"[>5.]", esES(), CompareOp::Greater, 5},
        {"[>5][<3]0", esES(), CompareOp::Less, 3},
    };
    for (const auto& c : cases) {
        const Section section = tokenizeSection(c.code, c.locale);
        ASSERT_TRUE(section.condition.present) << c.code;
        EXPECT_EQ(section.condition.op, c.op) << c.code;
        EXPECT_DOUBLE_EQ(section.condition.value, c.value) << c.code;
    }
    // None of these has a number in the accepted form after its operator: exponents, a trailing
    // blank, a sign alone and an empty rest are all refused.
    for (std::string_view none : {"[>=1e3]", "[>=100 ]", "[>=-]0", "[>]", "[<=]", "[>=]", "[> ]", "[>a]"}) {
        EXPECT_FALSE(tokenizeSection(none, esES()).condition.present) << none;
    }
    // A lone point is accepted as number text but holds no digit, so the condition is present and
    // its value is NaN.
    const Section noDigits = tokenizeSection("[>=.]0", esES());
    ASSERT_TRUE(noDigits.condition.present);
    EXPECT_TRUE(std::isnan(noDigits.condition.value));
}

TEST(FormatParser, ReadBracketNumber) {
    EXPECT_TRUE(std::isnan(readBracketNumber("")));
    EXPECT_TRUE(std::isnan(readBracketNumber("-")));
    EXPECT_TRUE(std::isnan(readBracketNumber(".")));
    // Reading stops at the first character that does not fit and ignores the rest.
    EXPECT_EQ(readBracketNumber("12.5x"), 12.5);
    EXPECT_EQ(readBracketNumber(".25"), 0.25);
    EXPECT_EQ(readBracketNumber("-7."), -7);
    EXPECT_EQ(readBracketNumber("+3"), 3);
    // Four hundred nines are beyond the largest double, so the result is infinity with the sign
    // kept.
    EXPECT_EQ(readBracketNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(readBracketNumber("-" + std::string(400, '9')), -std::numeric_limits<double>::infinity());
    // The first digit other than zero is in decimal place 401, below the smallest double, so this
    // is 0 and not infinity.
    EXPECT_EQ(readBracketNumber("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(FormatParser, SplitsAtTopLevelSemicolons) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(splitSections(""), Pieces{""});
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // an argument.
    EXPECT_EQ(splitSections(";"), (Pieces{"", ""}));
    EXPECT_EQ(splitSections("0;"), (Pieces{"0", ""}));
    EXPECT_EQ(splitSections("\"a;b\";c"), (Pieces{"\"a;b\"", "c"}));
    EXPECT_EQ(splitSections("\\;x"), Pieces{"\\;x"});
    EXPECT_EQ(splitSections("[a;b];c"), (Pieces{"[a;b]", "c"}));
    EXPECT_EQ(splitSections("\"x;y"), Pieces{"\"x;y"});
    // The quote inside the bracket opens nothing, so the semicolon after "]" still splits. The
    // second quote is never closed and stays as it is.
    EXPECT_EQ(splitSections("[\"];\"0"), (Pieces{"[\"]", "\"0"}));
    // The number of sections is not limited here or in parseSections.
    EXPECT_EQ(splitSections("a;b;c;d;e;f").size(), 6u);
    EXPECT_EQ(parseSections("a;b;c;d;e;f", esES()).size(), 6u);
}

}  // namespace
}  // namespace lumicel::model::numfmt
