/*
 * Checks the chooser's folding, search, rows and sections, and then the recent list and its JSON.
 * The installed test is replaced by fixed answers, or left empty, so the results do not depend on
 * the fonts of the machine. Family names and their order do come from the real catalogue, so a
 * change there can alter what these tests see.
 */
#include "render/font/font_chooser.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

// Two fixed answers to the installed test. The cases below point to them, and a null pointer
// stands for a chooser without any test.
const InstalledTest kNothingInstalled = [](std::string_view) { return false; };
const InstalledTest kAllInstalled = [](std::string_view) { return true; };
// The endings that rows carry, apart from the name and category before them. They must match the
// chooser's wording to the letter.
const std::string kMissing = " \u00B7 no instalada, se pinta con la de reserva";
const std::string kWebMissing = " \u00B7 fuente web: no instalada, se pinta con la de reserva";

// Copies the names out of the rows so that a search result can be compared with plain strings.
std::vector<std::string> names(const std::vector<const FontFamilyInfo*>& rows) {
    std::vector<std::string> out;
    for (const FontFamilyInfo* row : rows) out.emplace_back(row->name);
    return out;
}

TEST(FontChooser, FoldingDropsMarksAccentsAndCase) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"  Garam\u00F3nd ", "garamond"},
        {"O\u0301pera", "opera"},          // a combining acute
        {"\u0104\u0161\u0106", "asc"},     // Latin Extended-A with decompositions
        {"\u0141\u00F3d\u017A", "\u0142odz"},  // Ł has none: it only goes lower case
        {"\u0152uvre", "\u0153uvre"},
        {"\u00DF", "\u00DF"},
        {"", ""},
    };
    // An accent is dropped whether it is part of the letter or follows it, while œ and ß are
    // letters of their own and stay.
    for (const auto& c : cases) EXPECT_EQ(foldFamilyForSearch(c.text), c.folded) << c.text;
}

TEST(FontChooser, SearchPutsPrefixMatchesFirst) {
    // The query has an accent and a capital that the catalogue's name lacks, so a match proves
    // both sides are folded.
    const std::vector<std::string> garamond = names(searchFontFamilies("Garam\u00F3nd"));
    ASSERT_GE(garamond.size(), 3u);
    EXPECT_EQ(garamond[0], "Garamond");
    // These two hold the query without starting with it. They must come after Garamond and keep
    // catalogue order between themselves, which comparing the iterators checks.
    const auto cormorant = std::find(garamond.begin(), garamond.end(), "Cormorant Garamond");
    const auto eb = std::find(garamond.begin(), garamond.end(), "EB Garamond");
    ASSERT_NE(cormorant, garamond.end());
    ASSERT_NE(eb, garamond.end());
    EXPECT_LT(cormorant, eb);
    // A query of blanks counts as no query at all.
    EXPECT_EQ(searchFontFamilies(" ").size(), fontCatalogue().size());
    EXPECT_TRUE(searchFontFamilies("zzqx").empty());
}

TEST(FontChooser, RowsCarryBadgeDetailAndTheNotInstalledNote) {
    // A null badge marks the web font rows, where only the presence of a badge and the end of the
    // detail are checked. An empty badge is a real expectation: sans families and unknown ones
    // have none.
    const struct {
        const char* family;
        const InstalledTest* test;
        const char* badge;
        std::string detail;
        bool ownFace;
    } cases[] = {
        {"Aptos Narrow", &kNothingInstalled, "", "Aptos Narrow \u2014 Sans serif" + kMissing, true},
        {"Aptos Narrow", &kAllInstalled, "", "Aptos Narrow \u2014 Sans serif", true},
        {"Wingdings", &kAllInstalled, "S\u00EDmbolos", "Wingdings \u2014 S\u00EDmbolos", false},
        {"Mi Fuente", &kNothingInstalled, "", "Mi Fuente" + kMissing, true},
        {"Mi Fuente", nullptr, "", "Mi Fuente", true},
        {"Lobster", nullptr, nullptr, "", true},
        {"Lobster", &kNothingInstalled, nullptr, "", true},
        {"Calibri", nullptr, "", "Calibri \u2014 Sans serif", true},
    };
    for (const auto& c : cases) {
        // The null pointer turns into an empty function here, which is how a caller says it cannot
        // tell what is installed. Lobster then still gets the note, while Mi Fuente and Calibri do
        // not.
        const FontChooserEntry entry = makeFontChooserEntry(c.family, "texto", c.test ? *c.test : InstalledTest());
        EXPECT_EQ(entry.family, c.family);
        EXPECT_EQ(entry.text, "texto");
        EXPECT_TRUE(entry.selectable);
        EXPECT_EQ(entry.previewInOwnFace, c.ownFace) << c.family;
        if (c.badge) {
            EXPECT_EQ(entry.badge, c.badge) << c.family;
            EXPECT_EQ(entry.detail, c.detail) << c.family;
        } else {
            EXPECT_FALSE(entry.badge.empty()) << c.family;
            // Only the ending is compared, so the case does not depend on the category label in
            // the middle.
            EXPECT_TRUE(entry.detail.ends_with(kWebMissing)) << entry.detail;
        }
    }
}

TEST(FontChooser, AnEmptyQueryListsThemeRecentAndTheWholeCatalogue) {
    // Mi Fuente is not in the catalogue, yet a recent family is listed all the same.
    const auto sections = buildFontChooserList("", {"Calibri", "Mi Fuente"}, kAllInstalled);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].title, "Fuentes del tema");
    ASSERT_EQ(sections[0].entries.size(), 2u);
    EXPECT_EQ(sections[0].entries[0].text, "Aptos Display (T\u00EDtulos)");
    EXPECT_EQ(sections[0].entries[1].text, "Aptos Narrow (Cuerpo)");
    EXPECT_EQ(sections[1].title, "Usadas recientemente");
    ASSERT_EQ(sections[1].entries.size(), 2u);
    EXPECT_EQ(sections[1].entries[1].family, "Mi Fuente");
    EXPECT_EQ(sections[2].title, "Todas las fuentes");
    // The whole catalogue appears in the last section; families already shown above are not taken
    // out of it.
    EXPECT_EQ(sections[2].entries.size(), fontCatalogue().size());
    EXPECT_EQ(fontCatalogue().size(), 444u);
}

TEST(FontChooser, ThemeAndRecentFilterIgnoresCaseButNotAccents) {
    const auto accented = buildFontChooserList("GARAM\u00D3ND", {"Garamond"}, kAllInstalled);
    // The accented query fails against the theme and recent names, whose filter keeps accents, and
    // those empty sections are left out. The catalogue search drops the accent and still finds
    // Garamond, so a single section remains.
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented[0].title, "Todas las fuentes");
    EXPECT_EQ(accented[0].entries[0].family, "Garamond");

    const auto plain = buildFontChooserList(" garamond ", {"Garamond", "Arial"}, kAllInstalled);
    // The padding is trimmed and Arial is filtered out of the recent list. No theme family
    // matches, which leaves the recent and catalogue sections.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].title, "Usadas recientemente");
    ASSERT_EQ(plain[0].entries.size(), 1u);

    const auto narrow = buildFontChooserList("narrow", {}, kAllInstalled);
    EXPECT_EQ(narrow[0].title, "Fuentes del tema");
    EXPECT_EQ(narrow[0].entries.size(), 1u);

    // The query matches the recent name but nothing in the catalogue, so the placeholder appears
    // even though there is a real row above it.
    const auto none = buildFontChooserList("aptos zzz", {"aptos zzz propia"}, kAllInstalled);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0].title, "Usadas recientemente");
    ASSERT_EQ(none[1].entries.size(), 1u);
    const FontChooserEntry& placeholder = none[1].entries[0];
    EXPECT_EQ(placeholder.text, "Sin coincidencias (Intro aplica el nombre tal cual)");
    // The placeholder has text only. An empty family together with the selectable flag is what
    // tells it from a real row.
    EXPECT_TRUE(placeholder.family.empty() && placeholder.badge.empty() && placeholder.detail.empty());
    EXPECT_FALSE(placeholder.selectable || placeholder.previewInOwnFace);
}

TEST(FontChooser, RecentFontsKeepSixDistinctNamesMostRecentFirst) {
    std::vector<std::string> list = {"Calibri", "Arial"};
    // Calibri is already in front, so the padded lower-case name leaves the list as it was: no
    // second entry and no new spelling.
    addRecentFont(list, "  calibri ");
    EXPECT_EQ(list, (std::vector<std::string>{"Calibri", "Arial"}));
    addRecentFont(list, "arial");
    EXPECT_EQ(list, (std::vector<std::string>{"Arial", "Calibri"}));
    // A blank name is ignored, and the next one loses its trailing blank before it is stored.
    addRecentFont(list, "   ");
    addRecentFont(list, "Mi Fuente ");
    EXPECT_EQ(list.front(), "Mi Fuente");
    // The list holds Mi Fuente, Arial and Calibri at this point. Four more make seven, so Calibri,
    // the oldest, falls off the end.
    for (const char* family : {"Georgia", "Verdana", "Tahoma", "Garamond"}) addRecentFont(list, family);
    EXPECT_EQ(list, (std::vector<std::string>{"Garamond", "Tahoma", "Verdana", "Georgia", "Mi Fuente", "Arial"}));
}

TEST(FontChooser, RecentFontsReadAndWriteJson) {
    // In turn: more names than the limit, items that are not usable names, an object instead of an
    // array, and broken text. Padding inside a kept name is left as read.
    const struct {
        const char* json;
        std::vector<std::string> list;
    } cases[] = {
        {R"(["a","b","c","d","e","f","g","h"])", {"a", "b", "c", "d", "e", "f"}},
        {R"([" Arial ", 3, "", "  ", null, "Calibri"])", {" Arial ", "Calibri"}},
        {R"({"a": "b"})", {}},
        {"[\"roto\"", {}},
    };
    for (const auto& c : cases) {
        // The list starts with an old name, to show that reading replaces the content even when
        // the text is of no use.
        std::vector<std::string> list = {"previa"};
        parseRecentFonts(list, c.json);
        EXPECT_EQ(list, c.list) << c.json;
    }
    EXPECT_EQ(recentFontsToJson({"Arial", "Comic \"Sans\""}), R"(["Arial","Comic \"Sans\""])");
    EXPECT_EQ(recentFontsToJson({}), "[]");
}

}  // namespace
}  // namespace lumicel::render
