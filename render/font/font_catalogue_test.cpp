/*
 * Checks the font catalogue and the lookups built on it. The first group of tests covers the free
 * functions: finding a family by trimmed, case-folded name, ordering names, building the fallback
 * chain and writing it as CSS. The second group gives FontCatalog a list of installed families and
 * a default, then checks which one is picked for painting. The two are linked: resolving walks the
 * chain the earlier tests spell out, so a change in chain order also shows up in the painting
 * results.
 */
#include "render/font/font_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumicel::render {
namespace {

using Chain = std::vector<std::string>;

TEST(FontCatalogue, HoldsEveryFamilyOnceInFoldedOrder) {
    const auto& rows = fontCatalogue();
    ASSERT_EQ(rows.size(), 444u);
    EXPECT_EQ(rows[0].name, "Abril Fatface");
    EXPECT_EQ(rows[1].name, "Alegreya");
    EXPECT_EQ(rows[2].name, "Aleo");
    EXPECT_EQ(rows[3].name, "Alex Brush");
    EXPECT_EQ(rows.back().name, "Zilla Slab");
    // Comparing neighbours is enough to prove the whole order. The test asks that a row is not
    // less than the one before it, using the same comparison the catalogue is ordered by, so names
    // that differ in case alone count as equal here.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_FALSE(lessFamilyName(rows[i].name, rows[i - 1].name)) << rows[i].name;
    EXPECT_EQ(allFontFamilyNames().size(), rows.size());
}

TEST(FontCatalogue, RowsCarrySubstitutesAndStyles) {
    const FontFamilyInfo* calibri = findFontFamily("Calibri");
    ASSERT_NE(calibri, nullptr);
    EXPECT_FALSE(calibri->isWebFont);
    EXPECT_EQ(calibri->substitutes, std::vector<std::string_view>{"Carlito"});
    // A style value of 0 goes with the code "bi", as the small-tables test shows, while Oswald's 1
    // gives "b".
    EXPECT_EQ(calibri->styles, 0);

    const FontFamilyInfo* oswald = findFontFamily("Oswald");
    ASSERT_NE(oswald, nullptr);
    EXPECT_TRUE(oswald->isWebFont);
    EXPECT_EQ(oswald->styles, 1);
    EXPECT_EQ(fontStyleCode(oswald->styles), "b");
    EXPECT_EQ(fontFamilyCategory("Consolas"), FontCategory::Mono);
    // A family the catalogue does not know counts as sans. The chains of unknown names further
    // down rest on this.
    EXPECT_EQ(fontFamilyCategory("Nowhere Grotesk"), FontCategory::Sans);
    EXPECT_TRUE(isWebFontFamily("roboto"));
    EXPECT_FALSE(isWebFontFamily("Arial"));
    const FontFamilyInfo* times = findFontFamily("Times New Roman");
    ASSERT_NE(times, nullptr);
    // The order of substitutes matters, not just the set: the fallback chain tries them in this
    // order.
    EXPECT_EQ(times->substitutes, (std::vector<std::string_view>{"Liberation Serif", "Tinos", "DejaVu Serif"}));
    // The flat substitute table and the catalogue rows must agree. Each pair has to name a
    // catalogued family that is not a web font, and its substitute has to appear in that family's
    // own list.
    for (const auto& row : fontSubstitutes()) {
        const FontFamilyInfo* system = findFontFamily(row.family);
        ASSERT_NE(system, nullptr) << row.family;
        EXPECT_FALSE(system->isWebFont) << row.family;
        EXPECT_NE(std::find(system->substitutes.begin(), system->substitutes.end(), row.substitute),
                  system->substitutes.end())
            << row.family;
    }
}

TEST(FontCatalogue, FindsTrimmedCaseFoldedNamesOnly) {
    // The no-break space U+00A0 and the ideographic space U+3000 are trimmed like plain blanks,
    // and the remaining lower-case name still finds the row with its catalogue spelling.
    const FontFamilyInfo* segoe = findFontFamily(" \u00A0segoe ui\u3000");
    ASSERT_NE(segoe, nullptr);
    EXPECT_EQ(segoe->name, "Segoe UI");
    // A prefix of a name is not a match, and a stray byte that is not valid UTF-8 is not dropped
    // to make one.
    EXPECT_EQ(findFontFamily("Segoe"), nullptr);
    EXPECT_EQ(findFontFamily("Arial\xff"), nullptr);
}

TEST(FontCatalogue, TrimsUnicodeSpaceButNotNextLineOrMongolianSeparator) {
    // Thin space, U+FEFF and U+205F go together with the tab, whichever end they are on.
    EXPECT_EQ(trimFamilyName("\t\u2009Arial\uFEFF\u205F"), "Arial");
    // U+0085 and U+180E stay in the name, so a general "is this a space" test that accepts either
    // of them would break this line.
    EXPECT_EQ(trimFamilyName("\u0085Arial\u180E"), "\u0085Arial\u180E");
    EXPECT_EQ(trimFamilyName(" \u2028 "), "");
    // Folding lowers É to é but keeps the accent, and it does not trim: the leading blank
    // survives. Callers that need both have to trim as well.
    EXPECT_EQ(caseFoldFamily(" ÉCOLE Sans"), " école sans");
}

TEST(FontCatalogue, SortsNonAsciiBytesBeforeLetters) {
    // These two bytes are É in UTF-8. They sort before "a", as they would if bytes were compared
    // as signed values: 0xC3 is then -61, below 97.
    EXPECT_TRUE(lessFamilyName("\xc3\x89", "a"));
    EXPECT_TRUE(lessFamilyName("Arial", "arial narrow"));
    // Names equal but for case are neither less nor greater than one another, which a sorted
    // lookup ignoring case relies on.
    EXPECT_FALSE(lessFamilyName("ARIAL", "arial"));
    // The blank takes part in the comparison: 0x20 is below the second "a", 0x61, so "a b" comes
    // first.
    EXPECT_TRUE(lessFamilyName("a b", "aa"));
}

TEST(FontCatalogue, SmallTablesLookUp) {
    EXPECT_EQ(fontCategories().size(), 6u);
    EXPECT_EQ(fontCategoryKey(FontCategory::Mono), "mono");
    EXPECT_EQ(fontCategoryLabel(FontCategory::Symbol), "Símbolos");
    // Values outside 1 to 3 give "bi", negative ones included.
    for (int styles : {0, 4, -1}) EXPECT_EQ(fontStyleCode(styles), "bi");
    EXPECT_EQ(fontStyleCode(2), "i");
    EXPECT_EQ(fontStyleCode(3), "r");
    EXPECT_EQ(themeFontPairs().size(), 34u);
    const ThemeFontPair* office = findThemeFontPair("office-2010");
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->headings, "Cambria");
    EXPECT_EQ(office->body, "Calibri");
    // Theme pair keys are matched exactly, unlike family names, which ignore case.
    EXPECT_EQ(findThemeFontPair("Office-2010"), nullptr);
    for (std::string_view keyword : {"sans-serif", "serif", "monospace", "cursive"})
        EXPECT_TRUE(isGenericFamilyKeyword(keyword));
    // A keyword has to match to the letter. Capitals, padding and other CSS generic names make it
    // an ordinary family name.
    for (std::string_view other : {"Serif", " serif", "fantasy", "system-ui"}) EXPECT_FALSE(isGenericFamilyKeyword(other));
    // A value outside the enumeration gets the sans list instead of reading past a table.
    EXPECT_EQ(genericFallbackFamilies(static_cast<FontCategory>(9)), genericFallbackFamilies(FontCategory::Sans));
}

// Spells out whole chains: the requested name in catalogue spelling, its substitutes, the families
// of its category and a generic keyword. A name already in the chain is not repeated, so Calibri
// is followed by Carlito, Aptos and Segoe UI and does not come back. "Times" ends with Times New
// Roman just before the keyword, after the substitutes the two share. A blank request stands for
// the default family, and a code page word such as "CE" keeps the typed name first and goes on
// with the chain of the name without it.
TEST(FontCatalogue, FallbackChains) {
    const Chain sans{"Aptos", "Carlito", "Calibri", "Segoe UI", "sans-serif"};
    const struct {
        const char* requested;
        Chain chain;
    } cases[] = {
        {"Calibri", {"Calibri", "Carlito", "Aptos", "Segoe UI", "sans-serif"}},
        {"Consolas",
         {"Consolas", "Inconsolata", "Courier New", "Liberation Mono", "Cousine", "DejaVu Sans Mono", "monospace"}},
        {"Times New Roman",
         {"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif", "Cambria", "Caladea", "Georgia", "Gelasio",
          "serif"}},
        {"times",
         {"Times", "Liberation Serif", "Tinos", "DejaVu Serif", "Cambria", "Caladea", "Georgia", "Gelasio",
          "Times New Roman", "serif"}},
        {"Georgia",
         {"Georgia", "Gelasio", "Cambria", "Caladea", "Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif",
          "serif"}},
        {"Courier",
         {"Courier", "Liberation Mono", "Cousine", "DejaVu Sans Mono", "Consolas", "Inconsolata", "Courier New",
          "monospace"}},
        {"Dancing Script", {"Dancing Script", "Segoe Script", "Brush Script MT", "cursive"}},
        {"Aptos", sans},
        {"", sans},
        {" \t ", sans},
        {"sans-serif", {"sans-serif", "Aptos", "Calibri", "Segoe UI"}},
        {" My Font ", {"My Font", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {"Verdana", {"Verdana", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {"arial", {"Arial", "Liberation Sans", "Arimo", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {"Arial CE", {"Arial CE", "Arial", "Liberation Sans", "Arimo", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {"Times New Roman cyr",
         {"Times New Roman cyr", "Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif", "Cambria", "Caladea",
          "Georgia", "Gelasio", "serif"}},
        {"Courier New Baltic",
         {"Courier New Baltic", "Courier New", "Liberation Mono", "Cousine", "DejaVu Sans Mono", "Consolas",
          "Inconsolata", "monospace"}},
        {"Arial Greek", {"Arial Greek", "Arial", "Liberation Sans", "Arimo", "Aptos", "Calibri", "Segoe UI",
                         "sans-serif"}},
        {"Tahoma Tur", {"Tahoma Tur", "Tahoma", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        // Only a whole word at the end is a code page, and only once.
        {"Arial Cyr CE", {"Arial Cyr CE", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {"Arialce", {"Arialce", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {" CE", {"CE", "Aptos", "Calibri", "Segoe UI", "sans-serif"}},
    };
    // The default family is Aptos for all the cases; the requested text is printed on failure,
    // since the cases share one line.
    for (const auto& c : cases) EXPECT_EQ(fontFallbackChain(c.requested, "Aptos"), c.chain) << c.requested;
}

TEST(FontCatalogue, WritesChainsAsCss) {
    // The chain is joined with commas, and only names that are not plain CSS identifiers get
    // quotes, here the one with a blank.
    EXPECT_EQ(cssFontFamilyList("Calibri", "Aptos"), "Calibri, Carlito, Aptos, \"Segoe UI\", sans-serif");
    EXPECT_EQ(quoteCssFamily("Open Sans"), "\"Open Sans\"");
    EXPECT_EQ(quoteCssFamily("Exo 2"), "\"Exo 2\"");
    EXPECT_EQ(quoteCssFamily("Carlito"), "Carlito");
    // The generic keyword has to stay bare: in quotes CSS would take it for the name of a family.
    EXPECT_EQ(quoteCssFamily("sans-serif"), "sans-serif");
    // An identifier cannot start with a digit, so this name is quoted although it has no blank.
    EXPECT_EQ(quoteCssFamily("3D"), "\"3D\"");
    // Inner quotes are dropped, not escaped, so the name cannot end the string early.
    EXPECT_EQ(quoteCssFamily("Say \"hi\""), "\"Say hi\"");
    EXPECT_EQ(quoteCssFamily(""), "\"\"");
}

TEST(FontCatalog, ResolvesThroughTheChainIgnoringCase) {
    // The installed list is spelled in capitals and even holds a generic keyword, to show that
    // neither reaches the result: "arial" gives the catalogue's "Arial", and "sans-serif" goes on
    // to the default.
    FontCatalog catalog({"ARIAL", "Carlito", "sans-serif"}, "Fallback");
    EXPECT_EQ(catalog.resolveForPainting("arial"), "Arial");
    // Calibri is not installed, so the next name of its chain, Carlito, is taken.
    EXPECT_EQ(catalog.resolveForPainting("Calibri"), "Carlito");
    EXPECT_EQ(catalog.resolveForPainting("sans-serif"), "Fallback");
    EXPECT_EQ(catalog.resolveForPainting("Wingdings"), "Fallback");
    EXPECT_EQ(catalog.resolveForPainting("Arial CE"), "Arial");
    EXPECT_EQ(catalog.resolveForPainting("Courier New"), "Fallback");
    EXPECT_TRUE(catalog.isInstalled("arial"));
    // This lookup ignores case but does not trim, while resolving a name does trim it.
    EXPECT_FALSE(catalog.isInstalled(" arial"));
}

TEST(FontCatalog, FallsBackAlongTheSansList) {
    FontCatalog catalog({"Segoe UI", "Georgia", "Courier New"}, "Fallback");
    EXPECT_EQ(catalog.resolveForPainting("Calibri"), "Segoe UI");
    // Georgia is installed, yet the bare keyword "serif" is resolved along the sans list, which
    // reaches Segoe UI.
    EXPECT_EQ(catalog.resolveForPainting("serif"), "Segoe UI");
    EXPECT_EQ(catalog.resolveForPainting("Wingdings"), "Segoe UI");
    // Consolas and Inconsolata are not installed, so Courier New, third in the chain, wins over
    // the sans families.
    EXPECT_EQ(catalog.resolveForPainting("Consolas"), "Courier New");
    EXPECT_EQ(catalog.resolveForPainting(""), "Segoe UI");
}

// What a Linux system ships: each family prints in a face of its metrics,
// or at least of its kind, before the sans default.
TEST(FontCatalog, ResolvesToTheFacesLinuxShips) {
    // Georgia shows the walk: Georgia, Gelasio and Cambria are not in this list, Caladea is.
    // Verdana finds nothing in its chain and gets the default passed last.
    FontCatalog shipped({"Liberation Sans", "Liberation Serif", "Liberation Mono", "Carlito", "Caladea", "DejaVu Sans",
                         "DejaVu Serif", "DejaVu Sans Mono"},
                        "Liberation Sans");
    // With DejaVu alone, serif and monospaced requests still find a face of their kind through the
    // substitutes, and the sans ones end at the default.
    FontCatalog dejaVuOnly({"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}, "DejaVu Sans");
    const struct {
        const char* requested;
        const char* shipped;
        const char* dejaVuOnly;
    } cases[] = {
        {"Times New Roman", "Liberation Serif", "DejaVu Serif"},
        {"Times", "Liberation Serif", "DejaVu Serif"},
        {"Georgia", "Caladea", "DejaVu Serif"},
        {"Garamond", "Caladea", "DejaVu Serif"},
        {"Cambria", "Caladea", "DejaVu Serif"},
        {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
        {"Courier", "Liberation Mono", "DejaVu Sans Mono"},
        {"Consolas", "Liberation Mono", "DejaVu Sans Mono"},
        {"Arial", "Liberation Sans", "DejaVu Sans"},
        {"Helvetica", "Liberation Sans", "DejaVu Sans"},
        {"Calibri", "Carlito", "DejaVu Sans"},
        {"Aptos", "Carlito", "DejaVu Sans"},
        {"", "Carlito", "DejaVu Sans"},
        {"My Font", "Liberation Sans", "DejaVu Sans"},
        {"Verdana", "Liberation Sans", "DejaVu Sans"},
        {"Tahoma", "Liberation Sans", "DejaVu Sans"},
        {"Segoe UI", "Liberation Sans", "DejaVu Sans"},
        {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
        {"Arial CE", "Liberation Sans", "DejaVu Sans"},
        {"Times New Roman CE", "Liberation Serif", "DejaVu Serif"},
        {"Courier New Cyr", "Liberation Mono", "DejaVu Sans Mono"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shipped.resolveForPainting(c.requested), c.shipped) << c.requested;
        EXPECT_EQ(dejaVuOnly.resolveForPainting(c.requested), c.dejaVuOnly) << c.requested;
    }
}

TEST(FontCatalog, NothingInstalledGivesTheDefaultFamily) {
    // The default is handed back as it was given, whether or not it names an installed family.
    FontCatalog catalog({}, "<Sans-Serif>");
    for (const char* requested : {"Calibri", "", "serif", "Anything"})
        EXPECT_EQ(catalog.resolveForPainting(requested), "<Sans-Serif>");
}

// The memo is keyed by the text as requested, before trimming, so the padded and the plain name
// get separate strings of equal value. The addresses are compared to prove it. The last line also
// needs the first reference to stay valid after another entry is added, so the memo must not move
// its strings.
TEST(FontCatalog, MemoKeepsOneEntryPerRequestedText) {
    FontCatalog catalog({"Calibri"}, "Fallback");
    const std::string& plain = catalog.resolveForPainting("Calibri");
    const std::string& padded = catalog.resolveForPainting(" Calibri ");
    EXPECT_EQ(plain, "Calibri");
    EXPECT_EQ(padded, "Calibri");
    EXPECT_NE(&plain, &padded);
    EXPECT_EQ(&catalog.resolveForPainting("Calibri"), &plain);
}

}  // namespace
}  // namespace lumicel::render
