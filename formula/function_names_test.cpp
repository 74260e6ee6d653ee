/*
 * Checks the name table, the normalization of names, the lookups in both directions and the
 * recognition of clock times. The lookups are tried with names already in canonical form and with
 * lower-case ones that must miss, while toEnglishFunctionName is given raw spellings because it
 * normalizes first. Counts for the table are fixed, so a new row means updating them.
 */
#include "formula/function_names.h"

#include <gtest/gtest.h>

#include <set>

namespace lumicel::formula {
namespace {

TEST(FunctionNameTable, Shape) {
    const auto table = functionNameTranslations();
    ASSERT_EQ(table.size(), 182u);
    std::set<std::string_view> spanish;
    std::set<std::string_view> english;
    int sameInBoth = 0;
    for (const auto& row : table) {
        EXPECT_TRUE(spanish.insert(row.spanish).second) << row.spanish;
        english.insert(row.english);
        sameInBoth += row.spanish == row.english;
    }
    // Twelve fewer than the rows, because twelve English names have a second Spanish name.
    EXPECT_EQ(english.size(), 170u);
    // Counts rows and not preferred names: the row MOD and MOD is included although RESIDUO is the
    // Spanish name returned for MOD.
    EXPECT_EQ(sameInBoth, 22);
}

TEST(NormalizeFunctionName, TrimsAndUpperCases) {
    struct Case {
        std::string_view name;
        std::string_view canonical;
    };
    // Only outer white space goes; the blank inside "suma si" and the prefix "_xlfn." stay. In the
    // U+200B case the literal is split before "a", since a would otherwise be read as one more
    // hexadecimal digit of the escape.
    const Case cases[] = {
        {"  suma\t", "SUMA"},
        {"contar.si", "CONTAR.SI"},
        {"suma si", "SUMA SI"},
        {"", ""},
        {"   ", ""},
        {"año", "AÑO"},
        {"eslógico", "ESLÓGICO"},
        {"straße", "STRASSE"},
        {"\xEF\xAC\x81", "FI"},                        // U+FB01
        {"\xC2\xA0suma\xC2\xA0", "SUMA"},              // U+00A0 sends the name down the code-point path
        {"\xE3\x80\x80sum\xE3\x80\x80", "SUM"},        // U+3000
        {"\xA0suma", "\xEF\xBF\xBDSUMA"},              // a lone 0xA0 becomes U+FFFD, kept
        {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "A"},      // U+200B is not white space here
        {"_xlfn.concat", "_XLFN.CONCAT"},
        {"\xC2\xB5", "\xCE\x9C"},                      // micro sign
        {"\xC5\x89", "\xCA\xBCN"},                     // n preceded by apostrophe
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeFunctionName(c.name), c.canonical) << c.name;
}

TEST(FunctionNameLookups, ExactBytes) {
    EXPECT_FALSE(englishNameFor("suma"));
    EXPECT_EQ(englishNameFor("SUMA"), "SUM");
    EXPECT_EQ(englishNameFor("VERDADERO"), "TRUE");
    EXPECT_EQ(englishNameFor("CAMBIA"), "SWITCH");
    EXPECT_EQ(spanishNameFor("SUMIF"), "SUMAR.SI");
    // MOD is also a Spanish name in the table, but RESIDUO stands in the earlier row.
    EXPECT_EQ(spanishNameFor("MOD"), "RESIDUO");
    EXPECT_EQ(spanishNameFor("ISNA"), "ESNOD");
    EXPECT_EQ(spanishNameFor("ISLOGICAL"), "ESLÓGICO");
    EXPECT_EQ(spanishNameFor("YEARFRAC"), "FRAC.AÑO");
    EXPECT_FALSE(spanishNameFor("sum"));
    EXPECT_EQ(spanishNameFor("XOR"), "XO");
    EXPECT_FALSE(spanishNameFor("FOO"));
}

TEST(ToEnglishFunctionName, TranslatesOrNormalizes) {
    struct Case {
        std::string_view name;
        std::string_view english;
    };
    const Case cases[] = {
        {" suma ", "SUM"}, {"sum", "SUM"},   {"Sumar.Si", "SUMIF"}, {"frac.año", "YEARFRAC"},
        {"mod", "MOD"},    {"XO", "XOR"},    {"foo", "FOO"},        {"eslogico", "ISLOGICAL"},
        {"MiFuncion", "MIFUNCION"},
    };
    for (const Case& c : cases) EXPECT_EQ(toEnglishFunctionName(c.name), c.english) << c.name;
}

TEST(ClockTimeText, Shapes) {
    struct Case {
        std::string_view text;
        std::size_t start;
        bool clock;
    };
    // The date case starts at 11, just after ten characters of date and a space. In the last two
    // cases the start is equal to the length 4 and then beyond it.
    const Case cases[] = {
        {"9:30", 0, true},      {"09:30:15", 0, true},  {"99:99", 0, true},
        {"123:45", 0, false},   {"9:3", 0, false},      {"9:30:1", 0, false},
        {"9:30:150", 0, false}, {"9:30 ", 0, false},    {"9:30:15x", 0, false},
        {"9:", 0, false},       {"9", 0, false},        {":30", 0, false},
        {"9:30:", 0, false},    {"01/02/2024 10:05", 11, true},
        {"9:30", 4, false},     {"9:30", 9, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isClockTimeText(c.text, c.start), c.clock) << c.text << " from " << c.start;
    }
}

}  // namespace
}  // namespace lumicel::formula
