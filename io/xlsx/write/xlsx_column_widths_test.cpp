// Column widths between the model's pixels and the digit units of a part,
// whose stored width includes the 5 pixels of cell padding.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/xlsx/common/xlsx_helpers.h"
#include "model/axis_metrics.h"
#include "io/xlsx/write/xlsx_style_elements.h"
#include "io/xlsx/write/xlsx_worksheet_writer.h"

namespace lumicel::io::xlsx {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(XlsxColumnWidthsTest, PixelsAndStoredWidthsMapBothWays) {
    struct Case {
        double width;
        int pixels;
    };
    // 9.140625 is what spreadsheets store for the 64-pixel default column.
    const Case cases[] = {{9.140625, 64}, {14.28515625, 100}, {21.42578125, 150}, {4.28515625, 30},
                          {1, 7},         {0.140625, 1},      {255.7109375, 1790}};
    for (const auto& [width, pixels] : cases) {
        EXPECT_EQ(model::storedWidthToPixels(width), pixels) << width;
        EXPECT_EQ(model::pixelsToStoredWidth(pixels), width) << pixels;
    }
}

TEST(XlsxColumnWidthsTest, WidthsOfOtherWritersTruncateToWholePixels) {
    const std::pair<double, int> cases[] = {
        {13, 91}, {20, 140}, {8.43, 59}, {12.97, 91}, {9.14, 64}, {0.07, 0}, {0, 0}, {-3, 0},
        {std::nan(""), 0}, {kInfinity, 0}, {1e300, std::numeric_limits<int>::max()}};
    for (const auto& [width, pixels] : cases) EXPECT_EQ(model::storedWidthToPixels(width), pixels) << width;
}

TEST(XlsxColumnWidthsTest, PixelsWithoutAWidthWriteZero) {
    for (double pixels : {0.0, -5.0, -kInfinity, kInfinity, std::nan("")})
        EXPECT_EQ(model::pixelsToStoredWidth(pixels), 0) << pixels;
    EXPECT_EQ(model::pixelsToStoredWidth(64.6), 2362.0 / 256);
    EXPECT_GT(model::pixelsToStoredWidth(std::numeric_limits<double>::max()), 1e306);
}

// What the writer puts in the part, read back by the reader, is the width it started from.
TEST(XlsxColumnWidthsTest, WrittenWidthTextReadsBackAsTheSamePixels) {
    for (int pixels = 0; pixels <= 4000; ++pixels) {
        const std::string text = numberText(model::pixelsToStoredWidth(pixels));
        const std::optional<double> width = parseNumberAttribute(text);
        ASSERT_TRUE(width) << text;
        EXPECT_EQ(model::storedWidthToPixels(*width), pixels) << text;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
