/*
 * Pins the exact code strings that buildCode returns for categories, symbols, decimals and
 * negative styles, and the ids and choice lists that go with them. Expected codes use Spanish
 * marks, a comma for decimals and a dot for groups. The currency test sends built codes on through
 * formatNumber and analyzeCode, so builder, formatter and analysis must change together. Unknown
 * ids and enum values outside the range must fall back to a default and not fail.
 */
#include "model/numfmt/format_chooser.h"

#include <gtest/gtest.h>

#include "model/numfmt/code_analysis.h"
#include "model/numfmt/formatter.h"

namespace lumicel::model::numfmt {
namespace {

// Fills the fields that the tables vary and leaves customCode at its default, so a test that needs
// a custom code sets it afterwards.
CodeOptions options(int decimals, std::string symbol = "", NegativeStyle style = NegativeStyle::Minus,
                    bool grouping = false) {
    CodeOptions result;
    result.decimals = decimals;
    result.grouping = grouping;
    result.currencySymbol = std::move(symbol);
    result.negativeStyle = style;
    return result;
}

// Currency and Accounting group by thousands even when the grouping option is off, while Number
// needs the option. Only a symbol that is exactly "€" goes behind the number: "€x" goes in front
// like "$". Decimals are held to 0 through 30, so -5 gives "0" and both 31 and 1000 give thirty
// zeros. Accounting keeps a single section even when asked for the Red style.
TEST(FormatChooser, BuildsNumberAndCurrencyCodes) {
    const struct {
        FormatCategory category;
        CodeOptions options;
        std::string code;
    } cases[] = {
        {FormatCategory::Number, options(2), "0,00"},
        {FormatCategory::Number, options(2, "", NegativeStyle::Minus, true), "#.##0,00"},
        {FormatCategory::Number, options(2, "", NegativeStyle::Red), "0,00;[Rojo]0,00"},
        {FormatCategory::Number, options(2, "", NegativeStyle::MinusRed), "0,00;[Rojo]-0,00"},
        {FormatCategory::Number, options(2, "", NegativeStyle::Parentheses), "0,00;(0,00)"},
        {FormatCategory::Currency, options(2, "$"), "$ #.##0,00"},
        {FormatCategory::Currency, options(2, "€"), "#.##0,00 €"},
        {FormatCategory::Currency, options(2, ""), "#.##0,00"},
        {FormatCategory::Currency, options(2, "€x"), "€x #.##0,00"},
        {FormatCategory::Currency, options(2, "£"), "£ #.##0,00"},
        {FormatCategory::Currency, options(2, "€", NegativeStyle::Parentheses), "#.##0,00 €;(#.##0,00 €)"},
        {FormatCategory::Currency, options(0, "$"), "$ #.##0"},
        {FormatCategory::Accounting, options(2, "$"), "_-$ * #.##0,00_-"},
        {FormatCategory::Accounting, options(2, "€"), "_-* #.##0,00 €_-"},
        {FormatCategory::Accounting, options(2, ""), "_-* #.##0,00_-"},
        {FormatCategory::Accounting, options(0, "$", NegativeStyle::Red, true), "_-$ * #.##0_-"},
        {FormatCategory::Number, options(-5), "0"},
        {FormatCategory::Number, options(31), "0," + std::string(30, '0')},
        {FormatCategory::Number, options(1000), "0," + std::string(30, '0')},
        {FormatCategory::Percent, options(0), "0%"},
        {FormatCategory::Scientific, options(0), "0E+00"},
        {FormatCategory::Scientific, options(3), "0,000E+00"},
        {FormatCategory::General, options(3), "General"},
        {FormatCategory::Text, options(3), "@"},
        {FormatCategory::Date, options(0), "dd/mm/aaaa"},
        {FormatCategory::Time, options(0), "hh:mm:ss"},
        {FormatCategory::Fraction, options(0), "# ?/?"},
        {FormatCategory::Custom, options(0), "General"},
        {static_cast<FormatCategory>(11), options(2), "General"},
    };
    for (const auto& c : cases) {
        // Several rows share a category, so the failure message adds the symbol to help find the
        // row.
        EXPECT_EQ(buildCode(c.category, c.options), c.code)
            << categoryId(c.category) << " " << c.options.currencySymbol;
    }
    // A custom code takes the place of the built one for Time and Custom, but Text keeps "@"
    // whatever customCode holds.
    CodeOptions custom = options(0);
    custom.customCode = "mm:ss";
    EXPECT_EQ(buildCode(FormatCategory::Time, custom), "mm:ss");
    EXPECT_EQ(buildCode(FormatCategory::Custom, custom), "mm:ss");
    EXPECT_EQ(buildCode(FormatCategory::Text, custom), "@");
}

// An unquoted "US$" would read its "S" as a seconds field.
TEST(FormatChooser, LettersOfACurrencySymbolStayLiteral) {
    const std::string currency = buildCode(FormatCategory::Currency, options(2, "US$"));
    EXPECT_EQ(currency, "[$US$] #.##0,00");
    EXPECT_EQ(formatNumber(1234.5, currency, esES()).text, "US$ 1.234,50");
    // The code has one section, so the minus is put before the whole text, symbol included.
    EXPECT_EQ(formatNumber(-1234.5, currency, esES()).text, "-US$ 1.234,50");
    const std::string accounting = buildCode(FormatCategory::Accounting, options(2, "US$"));
    EXPECT_EQ(accounting, "_-[$US$] * #.##0,00_-");
    // Each "_-" comes out as one space, which gives the blanks at both ends. The "* " fill adds
    // nothing to the text: the single space after the symbol is the literal one before the "*".
    EXPECT_EQ(formatNumber(1234.5, accounting, esES()).text, " US$ 1.234,50 ");
    // The parser cuts a "[$...]" symbol at its first "-", which would leave only "a", so this
    // symbol has to be kept literal some other way. In "kr." the dot is at stake, as a bare one is
    // the Spanish group mark.
    EXPECT_EQ(formatNumber(7, buildCode(FormatCategory::Currency, options(0, "a-b")), esES()).text, "a-b 7");
    EXPECT_EQ(formatNumber(7, buildCode(FormatCategory::Currency, options(0, "kr.")), esES()).text, "kr. 7");

    // Analysis must undo the build: the symbol comes back without its bracket, along with the
    // decimals and the grouping.
    const CodeAnalysis analysis = analyzeCode(currency);
    EXPECT_EQ(analysis.category, FormatCategory::Currency);
    EXPECT_EQ(analysis.currencySymbol, "US$");
    EXPECT_EQ(analysis.decimals, 2);
    EXPECT_TRUE(analysis.grouping);
    const CodeAnalysis accountingAnalysis = analyzeCode(accounting);
    EXPECT_EQ(accountingAnalysis.category, FormatCategory::Accounting);
    EXPECT_EQ(accountingAnalysis.currencySymbol, "US$");
}

TEST(FormatChooser, BuildsByIdentifier) {
    EXPECT_EQ(buildCode("numero", options(1)), "0,0");
    // Identifiers match byte for byte. A capital letter or a trailing space makes the id unknown,
    // and that yields General.
    for (std::string_view id : {"Numero", "numero ", ""}) EXPECT_EQ(buildCode(id, options(1)), "General") << id;
}

TEST(FormatChooser, NegativeStyles) {
    EXPECT_EQ(applyNegativeStyle("", NegativeStyle::Parentheses), ";()");
    // The whole code is repeated behind the new separator without a look at the sections it
    // already has, so two sections become four.
    EXPECT_EQ(applyNegativeStyle("0;0", NegativeStyle::Red), "0;0;[Rojo]0;0");
    // Values outside the enum, on either side, leave the code as it was.
    EXPECT_EQ(applyNegativeStyle("0", static_cast<NegativeStyle>(4)), "0");
    EXPECT_EQ(applyNegativeStyle("0", static_cast<NegativeStyle>(-1)), "0");
    // Each style must survive the trip to its id and back, which also proves that no two styles
    // share an id.
    for (NegativeStyle style :
         {NegativeStyle::Minus, NegativeStyle::Red, NegativeStyle::MinusRed, NegativeStyle::Parentheses}) {
        EXPECT_EQ(parseNegativeStyle(negativeStyleId(style)), style);
    }
    EXPECT_EQ(negativeStyleId(NegativeStyle::MinusRed), "menos-rojo");
    EXPECT_FALSE(parseNegativeStyle("Rojo"));
}

TEST(FormatChooser, Vocabulary) {
    ASSERT_EQ(formatCategories().size(), 11u);
    // The same round trip for categories: a duplicate id would make one of them parse as the
    // other.
    for (FormatCategory category : formatCategories()) EXPECT_EQ(parseFormatCategory(categoryId(category)), category);
    EXPECT_EQ(categoryLabel(FormatCategory::Fraction), "Fracción");
    EXPECT_EQ(categoryId(FormatCategory::Scientific), "cientifica");
    EXPECT_EQ(categoryId(static_cast<FormatCategory>(-1)), "general");
    EXPECT_EQ(categoryLabel(static_cast<FormatCategory>(11)), "General");
    EXPECT_FALSE(parseFormatCategory("Fecha"));
    EXPECT_EQ(dateCodeChoices().size(), 9u);
    // Checks by index fix the order of the list as well as its content.
    EXPECT_EQ(dateCodeChoices()[7], "dddd, d \"de\" mmmm \"de\" aaaa");
    EXPECT_EQ(timeCodeChoices().size(), 7u);
    EXPECT_EQ(currencySymbols().size(), 6u);
    EXPECT_EQ(currencySymbols()[5], "");
    EXPECT_EQ(fractionChoices().size(), 9u);
    EXPECT_EQ(fractionChoices()[6].code, "# ?\?/16");
    EXPECT_EQ(formatPresets().size(), 11u);
    EXPECT_EQ(builtinFormats().size(), 28u);
    EXPECT_EQ(presetCode("accounting"), "_-$ * #.##0,00_-");
    EXPECT_FALSE(presetCode("General"));
    EXPECT_FALSE(presetCode(""));
}

TEST(FormatChooser, CodeChoices) {
    const std::vector<std::string> base{
        "General",  "#.##0,00", "$ #.##0,00", "_-$ * #.##0,00_-", "dd/mm/aaaa", "dddd, d \"de\" mmmm \"de\" aaaa",
        "hh:mm:ss", "0,00%",    "# ?/?",      "0,00E+00",         "@"};
    // A current code that the list already holds must not be added twice.
    EXPECT_EQ(codeChoices(""), base);
    EXPECT_EQ(codeChoices("General"), base);
    EXPECT_EQ(codeChoices("0,00%"), base);
    std::vector<std::string> extended = base;
    // An unknown current code goes at the end, so the standard entries keep their positions.
    extended.push_back("0,000");
    EXPECT_EQ(codeChoices("0,000"), extended);
    // The comparison minds case: "general" differs from "General" and becomes a twelfth entry.
    EXPECT_EQ(codeChoices("general").back(), "general");
    EXPECT_EQ(codeChoices("general").size(), 12u);
}

}  // namespace
}  // namespace lumicel::model::numfmt
