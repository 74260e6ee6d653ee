/*
 * Compares expanded presets and free texts with the expected strings, using the page helper for
 * the context. The tables cover both cases of the letters, stray ampersands and dates with a time.
 */
#include "layout/header_footer.h"

#include <gtest/gtest.h>

namespace lumicel::layout {
namespace {

// The default serial, 45356, is 5 March 2024.
HeaderFooterContext page(int number, int count, std::string sheet = "Hoja1", double date = 45356) {
    return {number, count, std::move(sheet), date};
}

TEST(HeaderFooter, PresetsExpandForThePage) {
    EXPECT_EQ(headerFooterText(HeaderFooterKind::Page, page(3, 7)), "Página 3");
    EXPECT_EQ(headerFooterText(HeaderFooterKind::Page, page(12, 20)), "Página 12");
    EXPECT_EQ(headerFooterText(HeaderFooterKind::Sheet, page(1, 1)), "Hoja1");
    // Codes inside the sheet name must survive unexpanded.
    EXPECT_EQ(headerFooterText(HeaderFooterKind::Sheet, page(1, 1, "R&D &P")), "R&D &P");
    EXPECT_EQ(headerFooterText(HeaderFooterKind::None, page(1, 1)), "");
    // 9 is not a known preset and gives an empty text.
    EXPECT_EQ(headerFooterText(static_cast<HeaderFooterKind>(9), page(1, 1)), "");
}

TEST(HeaderFooter, CodesInEitherCase) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"&P de &N", "2 de 5"},
        {"&p/&n", "2/5"},
        {"&D", "05/03/2024"},
        {"&d", "05/03/2024"},
        {"&a!", "Hoja1!"},
        {"A && B", "A & B"},
        {"&&P", "&P"},
        {"fin &", "fin &"},
        {"&X &1 &", "&X &1 &"},
        {"&\xC3\xA9", "&\xC3\xA9"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(expandHeaderFooter(c.text, page(2, 5)), c.expected) << c.text;
}

TEST(HeaderFooter, DatesDropTheTimeOfDay) {
    struct Case {
        double serial;
        const char* expected;
    };
    // The time 0.75 stays on its day, but a moment under a millisecond before midnight counts as
    // the next one. Serial 60 is the 29 February 1900 that spreadsheets count though the calendar
    // lacks it.
    const Case cases[] = {
        {45651, "25/12/2024"},
        {45356.75, "05/03/2024"},
        {45356.999999999, "06/03/2024"},
        {60, "29/02/1900"},
        {1, "01/01/1900"},
    };
    for (const Case& c : cases) EXPECT_EQ(expandHeaderFooter("&D", page(1, 1, "x", c.serial)), c.expected) << c.serial;
}

TEST(HeaderFooter, TwoDigitText) {
    EXPECT_EQ(twoDigitText(7), "07");
    EXPECT_EQ(twoDigitText(0), "00");
    EXPECT_EQ(twoDigitText(12), "12");
    // Longer numbers are not cut to two digits.
    EXPECT_EQ(twoDigitText(2024), "2024");
}

}  // namespace
}  // namespace lumicel::layout
