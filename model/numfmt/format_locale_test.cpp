/*
 * Checks the colour lookups, the hex text and the two locale records against fixed values. The
 * colour tests include near misses and numbers just outside the palette, which must give no
 * colour. The locale lookup is checked by address, so it has to return the shared record and not
 * an equal copy.
 */
#include "model/numfmt/format_locale.h"

#include <gtest/gtest.h>

namespace lumicel::model::numfmt {
namespace {

// Names are not trimmed, so "rojo " with its blank fails, and "Azúl" fails because the accent is
// not folded away.
TEST(FormatLocale, ColorNamesIgnoreAsciiCaseOnly) {
    const struct {
        std::string_view name;
        std::optional<Rgb> rgb;
    } cases[] = {
        {"rojo", 0xFF0000},     {"Rojo", 0xFF0000},     {"ROJO", 0xFF0000},       {"red", 0xFF0000},
        {"fucsia", 0xFF00FF},   {"Magenta", 0xFF00FF},  {"aguamarina", 0x00FFFF}, {"verde", 0x008000},
        {"GREEN", 0x008000},    {"blanco", 0xFFFFFF},   {"rojo ", std::nullopt},  {"", std::nullopt},
        {"Azúl", std::nullopt}, {"gris", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(colorByName(c.name), c.rgb) << c.name;
}

TEST(FormatLocale, PaletteMatchesTheIndexedColours) {
    const struct {
        std::int64_t entry;
        Rgb rgb;
    } rows[] = {{1, 0x000000},  {2, 0xFFFFFF},  {3, 0xFF0000},  {4, 0x00FF00},  {5, 0x0000FF},  {6, 0xFFFF00},
                {7, 0xFF00FF},  {8, 0x00FFFF},  {9, 0x800000},  {10, 0x008000}, {15, 0xC0C0C0}, {16, 0x808080},
                {17, 0x9999FF}, {23, 0x0066CC}, {40, 0xFFCC99}, {48, 0x969696}, {56, 0x333333}};
    for (const auto& row : rows) {
        EXPECT_EQ(paletteColor(row.entry), row.rgb) << row.entry;
        // The raw table has no range check of its own, so it is read only for the valid entries
        // above.
        EXPECT_EQ(paletteColors()[row.entry - 1], row.rgb) << row.entry;
    }
    for (std::int64_t outside : {0LL, 57LL, -1LL, -100000LL}) EXPECT_FALSE(paletteColor(outside)) << outside;
}

TEST(FormatLocale, RgbToHexUsesTheLow24Bits) {
    // Bit 24 is set here and must be dropped, leaving 0xFF0000.
    EXPECT_EQ(rgbToHex(0x1FF0000), "#FF0000");
    EXPECT_EQ(rgbToHex(255), "#0000FF");
    EXPECT_EQ(rgbToHex(0xABCDEF), "#ABCDEF");
}

TEST(FormatLocale, LookupByNameIsExact) {
    EXPECT_EQ(&formatLocaleByName("en-US"), &enUS());
    for (std::string_view other : {"en-us", "", "es-ES", "en-US "}) EXPECT_EQ(&formatLocaleByName(other), &esES());
}

TEST(FormatLocale, LocaleRecords) {
    EXPECT_EQ(esES().decimal, ',');
    EXPECT_EQ(esES().group, '.');
    EXPECT_EQ(enUS().decimal, '.');
    EXPECT_EQ(enUS().group, ',');
    // Weeks start on Sunday, so index 3 is Wednesday.
    EXPECT_EQ(esES().shortDayNames[3], "mié");
    // Sizes count bytes: "é" takes two in UTF-8, so three letters make four bytes.
    EXPECT_EQ(esES().shortDayNames[3].size(), 4u);
    EXPECT_EQ(esES().shortDayNames[6].size(), 4u);
    EXPECT_EQ(esES().monthNames[8], "septiembre");
    EXPECT_EQ(enUS().dayNames[0], "Sunday");
    EXPECT_EQ(esES().trueWord, "VERDADERO");
    EXPECT_EQ(enUS().falseWord, "FALSE");
}

}  // namespace
}  // namespace lumicel::model::numfmt
