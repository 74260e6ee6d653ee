/*
 * Tests chart drawing from the small helpers up to whole charts painted on a canvas. The helpers
 * are checked with tables of inputs and expected values. DrawChartTest then draws from a small
 * workbook and looks at status, message, hit regions and pixels, while the degenerate data test
 * skips the workbook and gives extreme numbers straight to drawChartBody. The last test compares
 * drawn text with the layout of the cell text renderer.
 */
#include "render/chart/chart_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/workbook.h"
#include "render/chart/chart_test_canvas.h"
#include "render/juce_named_colours.h"

namespace lumicel::render {
namespace {

using model::Cell;

// A change of case or a trailing space is enough to miss a match, so "Bar" and "bar " count as
// column charts.
TEST(ParseChartType, ExactTextsOnlyAndColumnOtherwise) {
    const std::pair<const char*, ChartType> cases[] = {
        {"bar", ChartType::Bar},         {"line", ChartType::Line},       {"pie", ChartType::Pie},
        {"doughnut", ChartType::Doughnut}, {"area", ChartType::Area},       {"scatter", ChartType::Scatter},
        {"column", ChartType::Column},   {"Bar", ChartType::Column},      {"bar ", ChartType::Column},
        {"", ChartType::Column},
    };
    for (const auto& [text, type] : cases) EXPECT_EQ(parseChartType(text), type) << text;
}

TEST(ChartFrameSize, TruncatedAndNeverBelowTheMinimum) {
    struct Case {
        core::Json pos;
        double width, height;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two fallbacks meet here. A missing or mistyped size becomes the default 480 by 300, while a
    // number that is too small, not finite or too large becomes the minimum 120 by 80. The last
    // two rows sit on the limit: 2147483648 is the first magnitude refused, and 2147483647.5 still
    // passes and is truncated to 2147483647.
    const Case cases[] = {
        {core::Json::object({{"w", 50}, {"h", 30}}), 120, 80},
        {core::Json::object({{"w", 300.9}, {"h", 200.5}}), 300, 200},
        {core::Json(), 480, 300},
        {core::Json::object({{"w", "600"}, {"h", true}}), 480, 300},
        {core::Json::object({{"w", -500}, {"h", nan}}), 120, 80},
        {core::Json::object({{"w", 2147483648.0}, {"h", -2147483648.0}}), 120, 80},
        {core::Json::object({{"w", 2147483647.0}, {"h", 2147483647.5}}), 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        const juce::Rectangle<double> frame = chartFrameSize(core::Json::object({{"pos", c.pos}}));
        EXPECT_EQ(frame.getX(), 0);
        EXPECT_EQ(frame.getY(), 0);
        EXPECT_EQ(frame.getWidth(), c.width) << c.pos.dump(-1);
        EXPECT_EQ(frame.getHeight(), c.height) << c.pos.dump(-1);
    }
}

TEST(ChartClipExtent, WholePixelsWithinTheBound) {
    // A finite 1e7 is held at the bound of 1000000, but infinity gives an empty clip, just as NaN
    // does.
    const std::pair<double, int> cases[] = {{120, 120}, {120.2, 121}, {0, 0}, {-5, 0}, {1e7, 1000000},
                                            {std::numeric_limits<double>::infinity(), 0},
                                            {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto [size, extent] : cases) EXPECT_EQ(chartClipExtent(size), extent) << size;
}

TEST(HasDrawableData, EachKindAsksForWhatItDraws) {
    const ChartData none;
    ChartData negative;
    // One negative value and one absent one: enough for a column or a scatter point, but no slice
    // for a pie.
    negative.series = {{"S", {{-2, true}, kAbsentValue}}};
    ChartData xOnly;
    // The first series has numbers and the second has none. A line or a pie can use the first
    // series, while a scatter chart finds no complete pair of x and y.
    xOnly.series = {{"X", {{1, true}, {2, true}}}, {"Y", {kAbsentValue, kAbsentValue}}};
    struct Case {
        const ChartData* data;
        ChartType type;
        bool drawable;
    };
    const Case cases[] = {
        {&none, ChartType::Column, false},    {&negative, ChartType::Column, true},
        {&negative, ChartType::Pie, false},   {&negative, ChartType::Doughnut, false},
        {&negative, ChartType::Scatter, true}, {&xOnly, ChartType::Scatter, false},
        {&xOnly, ChartType::Line, true},      {&xOnly, ChartType::Pie, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasDrawableData(*c.data, c.type), c.drawable) << static_cast<int>(c.type);
    }
}

// The canvas is 480 by 300, the default frame size, so a chart without "pos" fills it exactly.
// Cells are set by row, then column: B1 holds the series name, A2 and A3 the categories, B2 and B3
// the values 10 and 20, and A5 a lone text for the case without numbers.
class DrawChartTest : public ::testing::Test, protected ChartCanvas {
protected:
    DrawChartTest() : ChartCanvas(480, 300) {
        sheet().setCell(1, 2, Cell::makeString("Ventas", 0));
        sheet().setCell(2, 1, Cell::makeString("Ene", 0));
        sheet().setCell(3, 1, Cell::makeString("Feb", 0));
        sheet().setCell(2, 2, Cell::makeNumber(10, 0));
        sheet().setCell(3, 2, Cell::makeNumber(20, 0));
        sheet().setCell(5, 1, Cell::makeString("solo texto", 0));
    }

    model::Sheet& sheet() { return book.sheetAt(0); }

    ChartRenderResult draw(core::Json chart, bool hitRegions = true) {
        // No formula engine is passed; the fixture's cells hold plain texts and numbers.
        return painter.drawChart(graphics, book, nullptr, chart, hitRegions);
    }

    // Every pixel is white or a blend of white and the message colour, and
    // the ink is centred on x 240 just above y 150.
    void expectCentredMessage() const {
        const juce::Colour text(kChartSecondaryText);
        int top = image.getHeight();
        int bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                const juce::Colour found(pixel(x, y));
                if (found.getARGB() == kCanvasWhite) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // Red gives the share of text colour in the pixel, and green and blue must give
                // the same share within 0.05. The text colour has red 96, so a pixel with red 175
                // has (255 - 175) / (255 - 96), about 0.5. A pixel in another colour would yield
                // differing shares and fail.
                const double a = (255.0 - found.getRed()) / (255.0 - text.getRed());
                EXPECT_NEAR((255.0 - found.getGreen()) / (255.0 - text.getGreen()), a, 0.05) << x << "," << y;
                EXPECT_NEAR((255.0 - found.getBlue()) / (255.0 - text.getBlue()), a, 0.05) << x << "," << y;
            }
        }
        // The baseline is at y 150, half the height, so 15 pixels are left above it for 12 px
        // letters and accents.
        EXPECT_GE(top, 135);
        EXPECT_LE(bottom, 153);  // descenders only below the baseline
        const auto [first, last] = inkColumns(0, image.getHeight());
        // Half the sum of the first and last inked columns is the middle of the text; 3 pixels of
        // slack allow for the side bearings of the letters.
        EXPECT_NEAR((first + last) / 2.0, 240, 3);
    }

    model::Workbook book = model::Workbook::createDefault("Libro");
};

TEST_F(DrawChartTest, ARangeOnAMissingSheetShowsItsText) {
    // The type is a valid one, yet it plays no part: collecting the data fails before drawChart
    // reads it.
    const ChartRenderResult result = draw(core::Json::object({{"range", "Otra!A1:B3"}, {"type", "pie"}}));
    EXPECT_EQ(result.status, ChartRenderStatus::InvalidRange);
    EXPECT_EQ(result.message, "Rango no v\xC3\xA1lido: Otra!A1:B3");
    EXPECT_TRUE(result.regions.empty());
    expectCentredMessage();
}

TEST_F(DrawChartTest, NoRangeOrAnUnknownSheetIdIsInvalid) {
    // Without a range the message ends after the colon and space, as there is no text to quote.
    EXPECT_EQ(draw(core::Json::object({})).message, "Rango no v\xC3\xA1lido: ");
    // The range itself is well formed; the unknown sheet id alone makes it invalid.
    const ChartRenderResult unknown = draw(core::Json::object({{"range", "A1:B3"}, {"sheetId", "nada"}}));
    EXPECT_EQ(unknown.status, ChartRenderStatus::InvalidRange);
    EXPECT_EQ(unknown.message, "Rango no v\xC3\xA1lido: A1:B3");
}

TEST_F(DrawChartTest, TextsOnlyHaveNoData) {
    // A5 holds a text and A6 nothing, so the range is valid but has no number to plot. That
    // separates NoData from InvalidRange.
    const ChartRenderResult result = draw(core::Json::object({{"range", "A5:A6"}, {"type", "line"}}));
    EXPECT_EQ(result.status, ChartRenderStatus::NoData);
    EXPECT_EQ(result.message, "Sin datos");
    expectCentredMessage();
}

TEST_F(DrawChartTest, EveryTypeDrawsFromTheRangeWithItsRegions) {
    // The number beside each type is its expected count of hit regions for the two values 10 and
    // 20; the area chart gives three.
    const std::pair<const char*, std::size_t> cases[] = {
        {"column", 2}, {"bar", 2}, {"line", 2}, {"pie", 2}, {"doughnut", 2}, {"area", 3}, {"scatter", 2}};
    for (const auto& [type, regions] : cases) {
        const ChartRenderResult result =
            draw(core::Json::object({{"range", "A1:B3"}, {"type", type}, {"sheetId", sheet().id}}));
        EXPECT_EQ(result.status, ChartRenderStatus::Drawn) << type;
        EXPECT_TRUE(result.message.empty());
        EXPECT_EQ(result.regions.size(), regions) << type;
        // Turning hit regions off must leave the list empty for each type. This call also omits
        // "sheetId", and the range still resolves.
        EXPECT_EQ(draw(core::Json::object({{"range", "A1:B3"}, {"type", type}}), false).regions.size(), 0u);
    }
    // A type that is not a text is a column chart: one region per bar.
    EXPECT_EQ(draw(core::Json::object({{"range", "A1:B3"}, {"type", 3}})).regions[0].label, "Ventas \xC2\xB7 Ene: 10");
}

TEST_F(DrawChartTest, NothingIsDrawnOutsideTheFrame) {
    // The title is long for a frame 120 pixels wide, so it puts the clip to the test on a canvas
    // that is much larger than the frame.
    const core::Json chart = core::Json::object(
        {{"range", "A1:B3"}, {"title", "Un t\xC3\xADtulo bastante largo para el marco"}, {"pos", core::Json::object({{"w", 120}, {"h", 80}})}});
    EXPECT_EQ(draw(chart).status, ChartRenderStatus::Drawn);
    // Column 119 is the last one inside the frame, so ink reaches the edge and stops there.
    EXPECT_EQ(inkColumns(0, image.getHeight()).second, 119);
    // From row 80 down there must be no ink, which inkColumns reports as -1.
    EXPECT_EQ(inkColumns(80, image.getHeight()).second, -1);
}

TEST(DrawChartBody, DegenerateDataDrawsEveryKindWithoutFailing) {
    const auto column = [](std::initializer_list<double> values) { return ChartSeries{"S", presentValues(values)}; };
    std::vector<ChartData> cases(5);
    // The five cases are all zeros, a single value, the smallest positive double, values near the
    // largest double, and a large block. In the fourth, 1.7e308 minus -1.7e308 overflows to
    // infinity, which a naive axis span would run into. The third has a range so small that
    // dividing by it can overflow.
    cases[0].series = {column({0, 0, 0}), column({0, 0, 0})};
    cases[1].series = {column({42})};
    cases[2].series = {column({0, 5e-324}), column({5e-324, 0})};
    cases[3].series = {column({1.7e308, -1.7e308}), column({-1.7e308, 1.7e308})};
    for (int s = 0; s < 100; ++s) {
        ChartSeries& series = cases[4].series.emplace_back();
        // Values run from 0 to 22 and shift with the series, giving 100 series of 1000 points that
        // differ from one another.
        for (int r = 0; r < 1000; ++r) series.values.push_back({static_cast<double>((r * 7 + s) % 23), true});
    }
    for (ChartData& data : cases) {
        // One category per value of the first series, so the labels match the data in length.
        for (std::size_t i = 0; i < data.series.front().values.size(); ++i) data.categories.push_back("C");
    }
    ChartCanvas canvas(240, 150);
    // Walks the numeric values of ChartType, 0 for Column to 6 for Scatter; a new type needs a
    // higher limit here.
    for (int type = 0; type <= 6; ++type) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const ChartSpec request{static_cast<ChartType>(type), 240, 150, "T"};
            const ChartRenderResult result = drawChartBody(canvas.painter, canvas.graphics, cases[c], request, false);
            // Only a pie of zeros has nothing to draw.
            const bool pie = request.type == ChartType::Pie || request.type == ChartType::Doughnut;
            EXPECT_EQ(result.status, pie && c == 0 ? ChartRenderStatus::NoData : ChartRenderStatus::Drawn)
                << type << " " << c;
            // Hit regions were switched off in the call, so none may appear whichever kind was
            // drawn.
            EXPECT_TRUE(result.regions.empty());
        }
    }
}

TEST(LayoutAndDrawText, DrawsWhatTheCellTextRendererLaysOut) {
    ChartCanvas canvas(200, 60);
    TextRequest request;
    request.text = "Total";
    request.style.fontFamily = "Aptos";
    request.box = {0, 0, 200, 60};
    request.colour = juce::Colours::black;
    const TextLayout layout = layoutAndDrawText(canvas.fonts, canvas.graphics, request);
    const TextLayout expected = TextRenderer(canvas.fonts).layoutText(request);
    // An assertion, not an expectation, so that a mismatch in line count ends the test before the
    // lines are indexed.
    ASSERT_EQ(layout.lines.size(), expected.lines.size());
    EXPECT_EQ(layout.lines[0].text, expected.lines[0].text);
    EXPECT_EQ(layout.lines[0].x, expected.lines[0].x);
    EXPECT_EQ(layout.lines[0].baseline, expected.lines[0].baseline);
    // Equal layouts do not prove that anything was painted; a blank canvas would give -1 here.
    EXPECT_GE(canvas.inkColumns(0, 60).second, 0);
}

}  // namespace
}  // namespace lumicel::render
