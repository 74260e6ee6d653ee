/*
 * Checks the font cache at three levels: the size, key and style functions alone, caches built
 * from made-up family lists, and caches loaded from the system's fonts. The made-up lists fix what
 * counts as installed, so default choice, sharing and the cap can be checked by name and count.
 * The system tests compare metrics, reported faces, font files and painted pixels, and they need
 * Liberation, DejaVu Sans and Carlito installed.
 */
#include "render/font/font_cache.h"
#include "render/font/font_face_metrics.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace lumicel::render {
namespace {

// Black text on white, for comparing what two fonts actually paint.
juce::Image paint(const juce::Font& font, const juce::String& text) {
    // A software image keeps the pixels in memory for getPixelAt. The fixed size makes any two
    // results comparable pixel by pixel.
    juce::Image image(juce::Image::RGB, 160, 40, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colours::black);
    g.setFont(font);
    g.drawSingleLineText(text, 4, 28);
    return image;
}

// Walks the size of the first image only, so both must have the same dimensions, as paint ensures.
bool samePixels(const juce::Image& a, const juce::Image& b) {
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

// Each comparison adds 0 or 1. Pale antialiased edges fall above the threshold and are not
// counted.
int darkPixels(const juce::Image& image) {
    int dark = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) dark += image.getPixelAt(x, y).getBrightness() < 0.5f;
    return dark;
}

// Covers the fallback to 14.67 for unusable sizes, a positive size that rounds to 0, and 1e308,
// where both the multiplication by 4 and the scaling to hundredths overflow.
TEST(FontCachePixels, PointsBecomePixelsRoundedToHundredths) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double points;
        double pixels;
    } cases[] = {{9, 12}, {11, 14.67}, {11.000000001, 14.67}, {0, 14.67}, {-3, 14.67}, {std::nan(""), 14.67},
                 {inf, 14.67}, {0.001, 0}, {1e308, 1e308 * 1.3333333333333333}};
    for (const auto& c : cases) EXPECT_EQ(fontPixelSize(c.points), c.pixels) << c.points;
}

// The literals are split after \x01 because a hex escape would otherwise swallow the digits that
// follow. Accented capitals stay as they are, since only ASCII is lowered, and 1e300 exercises a
// key with 301 digits before the point.
TEST(FontCacheKey, LowerCasesAsciiAndWritesSixDecimals) {
    EXPECT_EQ(fontKey("Aptos", 12, false, false), "aptos\x01" "12.000000--");
    EXPECT_EQ(fontKey("ÉCOLE Sans", 14.67, true, true), "École sans\x01" "14.670000bi");
    EXPECT_EQ(asciiLower("ÀRIAL"), "Àrial");
    for (const double px : {0.005, 1e300, 123.455})
        EXPECT_EQ(fontKey("A", px, false, true), "a\x01" + std::to_string(px) + "-i");
}

// In the odd list both "SemiBold" and "Light" match a regular request, as neither has Bold or
// Italic as a word, and "Light" wins by length. A list with no slanted face yields nothing for
// italic, rather than an upright style.
TEST(FontCacheStyle, ChoosesPlainNamesThenTheShortestMatch) {
    const juce::StringArray dejaVu{"Book", "Bold", "Oblique", "Bold Oblique"};
    const juce::StringArray odd{"Condensed Bold", "SemiBold", "Light", "Bold Condensed Italic", "Light Italic"};
    const struct {
        const juce::StringArray* styles;
        bool bold, italic;
        std::optional<juce::String> chosen;
    } cases[] = {
        {&dejaVu, false, false, "Book"},          {&dejaVu, true, false, "Bold"},
        {&dejaVu, false, true, "Oblique"},        {&dejaVu, true, true, "Bold Oblique"},
        {&odd, true, false, "Condensed Bold"},    {&odd, false, false, "Light"},
        {&odd, true, true, "Bold Condensed Italic"}, {&odd, false, true, "Light Italic"},
        {&dejaVu, false, false, "Book"},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseTypefaceStyle(*c.styles, c.bold, c.italic), c.chosen);
    EXPECT_EQ(chooseTypefaceStyle({"Regular", "Bold"}, false, true), std::nullopt);
    EXPECT_EQ(chooseTypefaceStyle({}, false, false), std::nullopt);
}

// "dejavu sans" beats "Noto Sans" although it is installed second, because the preference list
// sets the order. Carlito is not on that list, so JUCE's placeholder name comes back.
TEST(FontCacheDefault, PrefersTheListOrderAndKeepsTheInstalledSpelling) {
    const struct {
        std::vector<std::string> installed;
        std::string expected;
    } cases[] = {
        {{"Arial", "DejaVu Sans"}, "Arial"},
        {{"Arial", "Segoe UI"}, "Segoe UI"},
        {{"Noto Sans", "dejavu sans"}, "dejavu sans"},
        {{"Carlito"}, "<Sans-Serif>"},
        {{}, "<Sans-Serif>"},
    };
    for (const auto& c : cases) EXPECT_EQ(FontCache(c.installed, "").defaultUiFamily(), c.expected);
    FontCache given({"Arial"}, "Chosen");
    // Arial is installed but is not in the fallback chain of an unknown name, so the given default
    // is returned, even though it is not installed itself.
    EXPECT_EQ(given.resolveFamily("Nowhere"), "Chosen");
}

// The first three requests differ in case or by a billionth of a point, yet all reach the same
// family at 14.67 pixels. Bold and 12 points, which is 16 pixels, then add one entry each.
TEST(FontCacheFonts, SharesOneFontPerResolvedFamilySizeAndStyle) {
    FontCache cache({"Calibri", "Carlito"}, "");
    cache.getFont("Calibri", false, false, 11);
    cache.getFont("calibri", false, false, 11.000000001);
    cache.getFont({"CALIBRI", 11, false, false});
    EXPECT_EQ(cache.cachedFontCount(), 1u);
    cache.getFont("Calibri", true, false, 11);
    cache.getFont("Calibri", false, false, 12);
    EXPECT_EQ(cache.cachedFontCount(), 3u);
    cache.clearFonts();
    EXPECT_EQ(cache.cachedFontCount(), 0u);
    // Resolution still works after clearing, since the new catalog is built from the same
    // installed families.
    EXPECT_EQ(cache.resolveFamily("calibri"), "Calibri");
}

TEST(FontCacheFonts, EmptiesItselfPastItsCap) {
    FontCache cache({}, "");
    // Steps of 0.01 point are about 0.0133 pixel, more than the 0.01 rounding step, so all 4096
    // sizes get keys of their own.
    for (int i = 0; i < 4096; ++i) cache.getFont("", false, false, 1 + i * 0.01);
    EXPECT_EQ(cache.cachedFontCount(), 4096u);
    // 100 points is 133.33 pixels, a new key: the full map is emptied first and then holds just
    // this font.
    cache.getFont("", false, false, 100);
    EXPECT_EQ(cache.cachedFontCount(), 1u);
}

TEST(FontCacheFonts, InstalledFacesAreBuiltFromTheirEm) {
    FontCache cache = FontCache::loadSystemFamilies();
    ASSERT_TRUE(cache.isInstalled("Liberation Sans"));
    const juce::Font font = cache.getFont("Liberation Sans", false, false, 11);
    EXPECT_EQ(font.getTypefaceName(), "Liberation Sans");
    // 1854 and 434 are the face's ascender and descender in units of a 2048-unit em, giving a
    // height of about 16.39.
    EXPECT_NEAR(font.getHeight(), 14.67 * (1854 + 434) / 2048.0, 0.01);

    juce::GlyphArrangement ms;
    ms.addLineOfText(font, "MMMMMMMMMM", 0, 0);
    juce::Path ink;
    ms.createPath(ink);
    // Had 14.67 been taken as JUCE's height instead of the em, the ink would be narrower by the
    // same ratio, about 107.
    EXPECT_NEAR(ink.getBounds().getWidth(), 119.8, 0.1);
}

TEST(FontCacheFonts, LowerCaseRequestPaintsTheInstalledFace) {
    FontCache cache = FontCache::loadSystemFamilies();
    for (const bool bold : {false, true}) {
        const auto exact = paint(cache.getFont("Liberation Sans", bold, false, 11), "Hello");
        const auto lower = paint(cache.getFont("liberation sans", bold, false, 11), "Hello");
        EXPECT_TRUE(samePixels(exact, lower)) << bold;
        // Two blank images would also be equal, so this makes sure that text was really painted.
        EXPECT_GT(darkPixels(lower), 100);
    }
    // This style has not been requested before, so here the lower-case name goes through building
    // rather than finding a cached font.
    EXPECT_EQ(cache.getFont("liberation sans", true, true, 11).getTypefaceStyle(), "Bold Italic");
}

// The italic names are tried as "Italic" and then "Oblique", and this family offers the second.
// The pixel comparison shows that the slant reaches the painted text, not just the style name.
TEST(FontCacheFonts, DejaVuItalicIsItsObliqueFace) {
    FontCache cache = FontCache::loadSystemFamilies();
    const juce::Font upright = cache.getFont("DejaVu Sans", false, false, 11);
    const juce::Font italic = cache.getFont("DejaVu Sans", false, true, 11);
    EXPECT_EQ(italic.getTypefaceStyle(), "Oblique");
    EXPECT_EQ(cache.getFont("DejaVu Sans", true, true, 11).getTypefaceStyle(), "Bold Oblique");
    EXPECT_FALSE(samePixels(paint(upright, "Hello"), paint(italic, "Hello")));
}

TEST(FontCacheFonts, MissingFamiliesTakeTheirInstalledStandIn) {
    FontCache cache = FontCache::loadSystemFamilies();
    // Holds only where neither Segoe UI nor Arial is installed, since both are preferred to
    // Liberation Sans; the rows below rely on that.
    EXPECT_EQ(cache.defaultUiFamily(), "Liberation Sans");
    const struct {
        const char* requested;
        const char* face;
        const char* file;
    } cases[] = {
        {"Calibri", "Carlito", "Carlito-Regular.ttf"},
        {"Aptos", "Carlito", "Carlito-Regular.ttf"},
        {"Times New Roman", "Liberation Serif", "LiberationSerif-Regular.ttf"},
        {"Courier New", "Liberation Mono", "LiberationMono-Regular.ttf"},
        // Nothing of its kind is installed: the default UI face.
        {"Brush Script MT", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"Verdana", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"Segoe UI", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"MS Sans Serif", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"Arial CE", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"Times New Roman CE", "Liberation Serif", "LiberationSerif-Regular.ttf"},
    };
    for (const auto& c : cases) {
        const juce::Font font = cache.getFont(c.requested, false, false, 11);
        EXPECT_EQ(font.getTypefaceName(), c.face) << c.requested;
        const juce::Typeface::Ptr typeface = font.getTypefacePtr();
        // Stops the test before a null typeface is dereferenced below.
        ASSERT_NE(typeface, nullptr) << c.requested;
        // Looks up the file by the names the typeface reports, so the check reaches the font on
        // disk and not just the name JUCE was given.
        const auto file = installedFaceFile(typeface->getName().toStdString(), typeface->getStyle().toStdString());
        ASSERT_TRUE(file.has_value()) << c.requested;
        EXPECT_EQ(std::filesystem::path(*file).filename(), c.file) << c.requested;
    }
}

TEST(FontCacheFonts, PlaceholderFamilyUsesTheRealFacesEm) {
    FontCache cache({}, "");
    const juce::Font font = cache.getFont("Anything", false, false, 11);
    EXPECT_EQ(font.getTypefaceName(), "<Sans-Serif>");
    EXPECT_LT(font.getHeight(), 14.67f * 1.2f);
    EXPECT_GT(font.getHeight(), 14.67f);
}

}  // namespace
}  // namespace lumicel::render
