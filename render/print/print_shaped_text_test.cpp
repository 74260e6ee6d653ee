#include "render/print/print_renderer.h"

#include "render/print/printed_sheet_test_support.h"

#include "core/unicode.h"
#include "edit/session.h"
#include "render/page_pixels_test_support.h"
#include "render/pdf/pdf_test_support.h"
#include "render/png/png_export.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

// Right-to-left, joined and accented texts, and stand-in faces in bold and
// italic, as the PDF tools read and rasterise a printed page, on the page
// image and on the grid's PNG.
namespace lumicel::render {
namespace {

namespace fs = std::filesystem;
using model::Cell;

constexpr int kColumnWidth = 200;
constexpr int kRowHeight = 20;

constexpr const char* kHebrew = "\u05D4\u05DB\u05E0\u05E1\u05D4 \u05D7\u05D5\u05D3\u05E9\u05D9\u05EA";
constexpr const char* kArabic = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
constexpr const char* kJapanese = "\u65E5\u672C\u8A9E";

struct Side {
    int row;
    const char* what;
    bool right;  // the ink sits in the right half of column A
};
const Side kSides[] = {
    {1, "a Hebrew text aligned by its content", true},
    {2, "an Arabic text aligned by its content", true},
    {3, "a Hebrew text aligned left", false},
    {4, "a Latin text aligned by its content", false},
};

// What pdftotext must give back, bidirectional controls aside: the texts as
// typed, or with a letter and its accent as the one character they make.
const char* const kExtracted[] = {kHebrew, kArabic, "Liberation \u00E9"};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1, ink = 0;
    // Mean x of the ink above and below the middle row.
    double upperX = 0, lowerX = 0;
    int width() const { return right - left + 1; }
};

// The ink of one cell: rows and columns from 1, A1's top-left corner at (x, y).
Box inkOf(const Pixels& pixels, double x, double y, int row, int column) {
    const int x0 = static_cast<int>(x) + kColumnWidth * (column - 1) + 2;
    const int y0 = static_cast<int>(y) + kRowHeight * (row - 1) + 2;
    Box box{x0 + kColumnWidth, y0 + kRowHeight, -1, -1, 0};
    std::vector<std::pair<int, int>> dots;
    for (int j = y0; j < y0 + kRowHeight - 4; ++j)
        for (int i = x0; i < x0 + kColumnWidth - 4; ++i)
            if (inkIn(pixels, i, j, 1, 1) == 1) {
                dots.emplace_back(i, j);
                box.left = std::min(box.left, i);
                box.right = std::max(box.right, i);
                box.top = std::min(box.top, j);
                box.bottom = std::max(box.bottom, j);
                ++box.ink;
            }
    const double middle = (box.top + box.bottom) / 2.0;
    int upper = 0, lower = 0;
    for (const auto& [i, j] : dots) {
        if (j < middle) {
            box.upperX += i;
            ++upper;
        } else {
            box.lowerX += i;
            ++lower;
        }
    }
    if (upper > 0) box.upperX /= upper;
    if (lower > 0) box.lowerX /= lower;
    return box;
}

// Without bidirectional controls, and "e" with a combining acute as "é".
std::string extractedForComparison(const std::string& text) {
    std::u32string kept;
    for (const char32_t c : core::utf8ToUtf32(text)) {
        if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
        if (c == 0x0301 && !kept.empty() && kept.back() == U'e')
            kept.back() = U'\u00E9';
        else
            kept.push_back(c);
    }
    return core::utf32ToUtf8(kept);
}

class ShapedTextPrinted : public testing::PrintedSheetTest {
protected:
    void SetUp() override {
        if (!start("shaped")) return;
        for (const char* column : {"1", "2"}) sheet.colWidths[column] = kColumnWidth;
        sheet.setCell(1, 1, Cell::makeString(kHebrew, 0));
        sheet.setCell(2, 1, Cell::makeString(kArabic, 0));
        sheet.setCell(3, 1, Cell::makeString(kHebrew, style(R"({"align": {"h": "left"}})")));
        sheet.setCell(4, 1, Cell::makeString("Liberation e\u0301", 0));
        // An accent typed after its letter, beside the letter with the accent built in.
        const int sans = style(R"({"font": {"name": "Liberation Sans", "size": 12}})");
        const int serif = style(R"({"font": {"name": "Liberation Serif", "size": 12}})");
        sheet.setCell(5, 1, Cell::makeString("e\u0301te\u0301", sans));
        sheet.setCell(5, 2, Cell::makeString("e\u0301te\u0301", serif));
        sheet.setCell(6, 1, Cell::makeString("\u00E9t\u00E9", sans));
        sheet.setCell(6, 2, Cell::makeString("\u00E9t\u00E9", serif));
        // The CJK stand-in face has neither bold nor italic of its own.
        sheet.setCell(7, 1, Cell::makeString(kJapanese, style(R"({"font": {"name": "Calibri", "size": 12}})")));
        sheet.setCell(7, 2, Cell::makeString(kJapanese, style(R"({"font": {"name": "Calibri", "size": 12, "bold": true}})")));
        sheet.setCell(8, 1, Cell::makeString(kJapanese, style(R"({"font": {"name": "Arial", "size": 12}})")));
        sheet.setCell(8, 2, Cell::makeString(kJapanese, style(R"({"font": {"name": "Arial", "size": 12, "italic": true}})")));
        buildModel();
    }

    // The printed page rasterised from the PDF, the page image and the grid's PNG, with A1's corner on each.
    struct Road {
        const char* name;
        Pixels pixels;
        double x, y;
    };
    std::vector<Road> roads() {
        const fs::path pdf = base.string() + ".pdf";
        EXPECT_EQ(renderer().writePdf(pdf, {"Libro", "Lumicel", "", "es-ES", ""}), std::nullopt);
        test::runTool("pdftoppm -r 96 -singlefile '" + pdf.string() + "' '" + base.string() + "'");
        const auto [left, top] = renderer().marginOffsetPx();
        std::vector<Road> result;
        result.push_back({"pdf", readPpm(base.string() + ".ppm"), left, top});
        result.push_back({"page image", pixelsOf(renderer().renderPageImage(0, 1)), left, top});
        PngExportInfo info;
        std::variant<juce::Image, std::string> grid = renderRangeImage(session, sheet, {}, fonts, &info);
        EXPECT_TRUE(std::holds_alternative<juce::Image>(grid));
        if (auto* image = std::get_if<juce::Image>(&grid)) result.push_back({"grid png", pixelsOf(*image), 0, 0});
        return result;
    }
};

TEST_F(ShapedTextPrinted, TheTextLayerGivesTheTextsAsTyped) {
    ASSERT_EQ(renderer().writePdf(base.string() + ".pdf", {"Libro", "Lumicel", "", "es-ES", ""}), std::nullopt);
    for (const char* options : {"", "-layout "}) {
        const std::string text =
            extractedForComparison(test::runTool("pdftotext " + std::string(options) + "'" + base.string() + ".pdf' -"));
        for (const char* typed : kExtracted) EXPECT_NE(text.find(typed), std::string::npos) << typed << "\n" << text;
    }
}

TEST_F(ShapedTextPrinted, RightToLeftTextsAlignRightUnlessTheCellSaysOtherwise) {
    for (const Road& road : roads())
        for (const Side& side : kSides) {
            const Box box = inkOf(road.pixels, road.x, road.y, side.row, 1);
            ASSERT_GT(box.ink, 20) << side.what << " on the " << road.name;
            const int middle = static_cast<int>(road.x) + kColumnWidth / 2;
            EXPECT_EQ(box.left > middle, side.right) << side.what << " on the " << road.name << ": " << box.left;
        }
}

TEST_F(ShapedTextPrinted, ACombiningAccentSitsOverItsLetter) {
    for (const Road& road : roads())
        for (const int column : {1, 2}) {
            const Box typed = inkOf(road.pixels, road.x, road.y, 5, column);
            const Box built = inkOf(road.pixels, road.x, road.y, 6, column);
            ASSERT_GT(built.ink, 20) << road.name << " column " << column;
            EXPECT_NEAR(typed.width(), built.width(), 1) << road.name << " column " << column;
            EXPECT_NEAR(typed.top + kRowHeight, built.top, 1) << road.name << " column " << column;
        }
}

TEST_F(ShapedTextPrinted, StandInFacesKeepTheCellsWeightAndSlant) {
    for (const Road& road : roads()) {
        const Box regular = inkOf(road.pixels, road.x, road.y, 7, 1);
        const Box bold = inkOf(road.pixels, road.x, road.y, 7, 2);
        ASSERT_GT(regular.ink, 20) << road.name;
        EXPECT_GT(bold.ink, regular.ink * 1.15) << road.name;

        const Box upright = inkOf(road.pixels, road.x, road.y, 8, 1);
        const Box italic = inkOf(road.pixels, road.x, road.y, 8, 2);
        ASSERT_GT(upright.ink, 20) << road.name;
        // A slanted text's top half stands right of its bottom half.
        EXPECT_GT((italic.upperX - italic.lowerX) - (upright.upperX - upright.lowerX), 1.0) << road.name;
    }
}

}  // namespace
}  // namespace lumicel::render
