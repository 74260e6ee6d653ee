/*
 * Checks fontconfig's family list against JUCE's own full scan, and the file name test against
 * paths at its limits. It needs DejaVu Sans and Liberation Sans installed.
 */
#include "render/font/font_scan.h"

#include <gtest/gtest.h>
#include "render/juce_graphics_lean.h"

namespace lumicel::render {
namespace {

// A limited scan tells JUCE only the folders fontconfig gives: its families
// must be the ones JUCE's own full scan finds, spelt alike.
TEST(FontScan, FontconfigListsTheFamiliesOfJucesFullScan) {
    const FontFamilyFolders folders = fontconfigFamilyFolders();
    std::vector<std::string> fromFontconfig;
    for (const auto& [family, familyFolders] : folders) {
        fromFontconfig.push_back(family);
        EXPECT_FALSE(familyFolders.empty()) << family;
        for (const std::string& folder : familyFolders) EXPECT_EQ(folder.front(), '/') << family;
    }
    std::vector<std::string> fromJuce;
    for (const juce::String& name : juce::Font::findAllTypefaceNames()) fromJuce.push_back(name.toStdString());
    // Compares order as well as names, so the map's sorting must match JUCE's.
    EXPECT_EQ(fromFontconfig, fromJuce);
    // Two empty lists would be equal too; these families prove that something was found.
    ASSERT_TRUE(folders.count("DejaVu Sans"));
    ASSERT_TRUE(folders.count("Liberation Sans"));
}

// "ttf" is shorter than an extension with its dot, ".ttf" is exactly as long, and "/f/ttf/h" has
// the letters only in a folder's name.
TEST(FontScan, KnowsTheFilesJuceOpens) {
    const struct {
        const char* path;
        bool loaded;
    } cases[] = {{"/f/a.ttf", true},  {"/f/A.TTF", true},   {"b.otf", true},     {"c.Pfb", true},
                 {"d.pcf", true},     {"e.ttc", false},     {"f.woff2", false},  {"g.t1", false},
                 {"ttf", false},      {"/f/ttf/h", false},  {".ttf", true}};
    for (const auto& c : cases) EXPECT_EQ(isFontFileJuceLoads(c.path), c.loaded) << c.path;
}

}  // namespace
}  // namespace lumicel::render
