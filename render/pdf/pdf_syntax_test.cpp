/*
 * Checks the exact text of PDF numbers and hexadecimal text strings, with the extremes where
 * rounding, clamping or encoding could produce something a PDF cannot hold.
 */
#include "render/pdf/pdf_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::render {
namespace {

TEST(PdfNumber, WritesFixedPointWithoutTrailingZeros) {
    // -0.00004 rounds to "-0.0000", whose trimmed form "-0" must lose its sign. The double nearest
    // 0.00005 lies just above it and so rounds up. Values like 1e58 are clamped before the
    // conversion to an integer, which could not hold them.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.75, "0.75"},
        {2, "2"},
        {12.345678, "12.3457"},
        {-2.5, "-2.5"},
        {-0.00004, "0"},
        {-0.0, "0"},
        {595.2755905511812, "595.2756"},
        {0.00005, "0.0001"},
        {100, "100"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
        {1e300, "1000000000"},
        {-1e300, "-1000000000"},
        {1e58, "1000000000"},
        {-999999999.99994, "-999999999.9999"},
        {std::numeric_limits<double>::denorm_min(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(pdfNumber(c.value), c.text) << c.value;
}

TEST(PdfNumber, NeverHoldsAnExponentOrExceedsSixteenCharacters) {
    // Starts among the subnormal numbers and grows until the product overflows to infinity, which
    // ends the loop.
    for (double magnitude = 1e-320; std::isfinite(magnitude); magnitude *= 7.3) {
        for (const double value : {magnitude, -magnitude}) {
            const std::string text = pdfNumber(value);
            EXPECT_LE(text.size(), 16u) << value;
            EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
        }
    }
}

TEST(PdfTextString, IsUtf16BigEndianWithByteOrderMark) {
    EXPECT_EQ(pdfTextString("A\xC3\xB1o"), "<FEFF004100F1006F>");
    EXPECT_EQ(pdfTextString(""), "<FEFF>");
    // U+1F600 lies beyond 16 bits and becomes the surrogate pair D83D DE00.
    EXPECT_EQ(pdfTextString("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");
    // Bytes that are not UTF-8 become U+FFFD; delimiters and NUL are plain digits.
    EXPECT_EQ(pdfTextString("\xFF"), "<FEFFFFFD>");
    // The explicit length keeps the final NUL in the string.
    EXPECT_EQ(pdfTextString(std::string("()\\\n\0", 5)), "<FEFF00280029005C000A0000>");
}

}  // namespace
}  // namespace lumicel::render
