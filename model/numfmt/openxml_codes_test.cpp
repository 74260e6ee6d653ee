/*
 * Checks the conversions in both directions, the condition numbers, the built-in table and the
 * date test, mainly through tables of input and expected output. Failure messages carry the input,
 * so a broken row can be found without counting. The round-trip test goes further and formats real
 * values with both forms of each built-in code, which ties the conversion to the formatter.
 */
#include "model/numfmt/openxml_codes.h"

#include <gtest/gtest.h>

#include "model/numfmt/formatter.h"

namespace lumicel::model::numfmt {
namespace {

using Conversion = std::pair<std::string_view, std::string_view>;

// Many rows fix what must stay unchanged: unknown colours, quoted or escaped letters, malformed
// conditions and unclosed brackets. In "[>=1.000][Verde]0;[Azul]0" the condition loses its
// grouping dot while both colours are renamed.
TEST(OpenXmlCodes, TowardsOpenXml) {
    const Conversion cases[] = {
        {"dd/mm/aaaa", "dd/mm/yyyy"},
        {"#.##0,00 €", "#,##0.00 €"},
        {"[Rojo]-#.##0,00", "[Red]-#,##0.00"},
        {"[>=1.000][Verde]0;[Azul]0", "[>=1000][Green]0;[Blue]0"},
        {"hh:mm:ss,0", "hh:mm:ss.0"},
        {"dd.mm.aa", "dd.mm.yy"},
        {"[Fucsia]0", "[Magenta]0"},
        {"[Aguamarina]0", "[Cyan]0"},
        {"[ROJO]0", "[Red]0"},
        {"[Gris]0", "[Gris]0"},
        {"[Red]0", "[Red]0"},
        {"aaaa\"a\"", "yyyy\"a\""},
        {"\\a", "\\a"},
        {"Genera", "Genery"},
        {"aaa/pm", "yya/pm"},
        {"am/p", "ym/p"},
        {"AM/PMaa", "AM/PMyy"},
        {"General", "General"},
        {"GENERAL", "General"},
        {"general", "General"},
        {" General ", " General "},
        {"[Rojo]general", "[Red]general"},
        {"", "General"},
        {"[=<1.000]0", "[=<1.000]0"},
        {"[==1.000]0", "[==1.000]0"},
        {"[ >1.000]0", "[ >1.000]0"},
        {"[>=1.000 ]0", "[>=1.000 ]0"},
        {"[>=1e3]0", "[>=1e3]0"},
        {"[>=]0", "[>=]0"},
        {"[>=+]0", "[>=+]0"},
        {"[>= 1.000]0", "[>= 1000]0"},
        {"[<>-1.000,5]0", "[<>-1000.5]0"},
        {"dd[x.0", "dd[x.0"},
        {"0;[h", "0;[h"},
        {"[$€-C0A] #.##0,00", "[$€-C0A] #,##0.00"},
        {"[h]:mm:ss,00", "[h]:mm:ss.00"},
        {"0,00_);(0,00)", "0.00_);(0.00)"},
    };
    for (const auto& [stored, openXml] : cases) EXPECT_EQ(toOpenXmlCode(stored), openXml) << stored;
}

// Colours are not translated this way, so [Red] stays. "mmss.0" mixes time letters with a digit
// placeholder, so its dot counts as a decimal mark and becomes a comma.
TEST(OpenXmlCodes, FromOpenXml) {
    const Conversion cases[] = {
        {"m/d/yyyy", "m/d/aaaa"},     {"#,##0.00", "#.##0,00"},
        {"DD/MM/YYYY", "DD/MM/aaaa"}, {"[Red]0.00", "[Red]0,00"},
        {"mmss.0", "mmss,0"},         {"[<1,000.5]0", "[<1000,5]0"},
        {"[>=1.5]0", "[>=1,5]0"},     {"#,##0 ;(#,##0)", "#.##0 ;(#.##0)"},
        {"[Rojo]0", "[Rojo]0"},       {"0.00E+00", "0,00E+00"},
        {"\"y\"yy", "\"y\"aa"},
    };
    for (const auto& [openXml, stored] : cases) EXPECT_EQ(fromOpenXmlCode(openXml), stored) << openXml;
}

// Dots are dropped either because a decimal comma is present or because the digits group by
// threes. "1.2345.678" meets neither condition and stays whole.
TEST(OpenXmlCodes, ConditionNumbers) {
    const Conversion cases[] = {
        {"1.000,5", "1000.5"}, {"1,5,5", "1.5.5"},           {"1.000", "1000"},        {"1234.567", "1234567"},
        {"1.5", "1.5"},        {"1.2345.678", "1.2345.678"}, {"1.000.00", "1.000.00"}, {"1..000", "1..000"},
        {".500", ".500"},      {"-.500", "-.500"},           {"-1.000", "-1000"},      {"12", "12"},
    };
    for (const auto& [input, output] : cases) EXPECT_EQ(convertConditionNumber(input, '.', ',', '.'), output) << input;
    // The opposite direction takes the marks in swapped roles: the comma groups and the dot
    // becomes the decimal comma.
    EXPECT_EQ(convertConditionNumber("1,000.5", ',', '.', ','), "1000,5");
    // Brackets that never close come back as they are, even when they hold a colour name.
    EXPECT_EQ(convertBracket("[", true), "[");
    EXPECT_EQ(convertBracket("[rojo", true), "[rojo");
}

TEST(OpenXmlCodes, BuiltinIds) {
    EXPECT_EQ(builtinFormatTable().size(), 28u);
    EXPECT_EQ(builtinFormatId("#,##0.00"), 4);
    EXPECT_EQ(builtinFormatId("General"), 0);
    EXPECT_EQ(builtinFormatId("#,##0 ;[Red](#,##0)"), 38);
    // A trailing space is enough to miss, because spaces are part of a code, as in ids 37 and 38.
    EXPECT_FALSE(builtinFormatId("#,##0.00 "));
    EXPECT_FALSE(builtinFormatId("GENERAL"));
    EXPECT_EQ(builtinFormatCode(47), "mmss.0");
    EXPECT_EQ(builtinFormatCode(13), "# ?\?/??");
    // Ids 36 and 50 appear here and in the next check: they are date ids without a code.
    for (int id : {5, 8, 23, 36, 41, 44, 50, -1, 1000}) EXPECT_FALSE(builtinFormatCode(id)) << id;
    // Covers the ends of both ranges; the following line takes their outer neighbours, and 14,
    // which is a date known by its code instead.
    for (int id : {27, 30, 36, 50, 58}) EXPECT_TRUE(isBuiltinDateId(id)) << id;
    for (int id : {26, 37, 49, 59, 14}) EXPECT_FALSE(isBuiltinDateId(id)) << id;
}

// Every built-in code survives the trip to the stored syntax and back, and
// shows in Spanish what it shows in English, marks swapped.
TEST(OpenXmlCodes, BuiltinCodesRoundTrip) {
    for (const BuiltinFormat& row : builtinFormatTable()) {
        const std::string stored = fromOpenXmlCode(row.code);
        EXPECT_EQ(toOpenXmlCode(stored), row.code) << row.id;
        if (row.id >= 15 && row.id <= 17) continue;  // month names differ
        for (double value : {1234.5678, -0.5, 45000.25, 0.0}) {
            std::string spanish = formatNumber(value, stored, esES()).text;
            // Swaps both marks in one pass, so a dot turned into a comma is not turned back.
            // "1.234,57" becomes "1,234.57", which the English side must match.
            for (char& c : spanish) c = c == '.' ? ',' : c == ',' ? '.' : c;
            EXPECT_EQ(spanish, formatNumber(value, row.code, enUS()).text) << row.code << " " << value;
        }
    }
}

TEST(OpenXmlCodes, DateTimeTest) {
    // Includes codes with an unclosed quote or bracket, whose letters still count, and date codes
    // that end in a text section.
    for (std::string_view code :
         {"m/d/yyyy", "[h]:mm:ss", "[h]", "h:mm AM/PM", "0 AM/PM", "A/P", "[$-409]d", "[d", "\"x\"d", "\"d",
          "yyyy\\-mm\\-dd;@", "[$-409]d-mmm-yy;@", "[h]:mm;@", "h:mm AM/PM;@", "d;dd;ddd;@", "yyyy;\"@\""}) {
        EXPECT_TRUE(isDateTimeCodeOpenXml(code)) << code;
    }
    // Shows what cancels a date: a digit placeholder in another section, as in "0;dd", or a text
    // section with no separator before it, as in "dd@" and "@;dd".
    for (std::string_view code : {"General", "general", "0", "#,##0", "[Red]0", "@", "\"d\"", "dd;0", "0;dd", "mmss.0",
                                  "[hx]", "", "\\d", "x", "0.00;@", "dd@", "@;dd", "General;@", "0;dd;@", "@ AM/PM"}) {
        EXPECT_FALSE(isDateTimeCodeOpenXml(code)) << code;
    }
}

}  // namespace
}  // namespace lumicel::model::numfmt
