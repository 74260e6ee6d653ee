/*
 * Prints small sheets with charts to real PDF files and asks external tools which images ended up
 * in them. The fixture builds one small table for each test, the test adds its charts to the
 * workbook, and print() lays out, renders and checks the file before its path goes to the image
 * helpers. Charts have to be added before print(), which takes their cell areas from the workbook
 * at that moment.
 */
#include "render/print/print_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "render/chart/chart_drawing_types.h"
#include "render/chart/chart_frames.h"
#include "render/pdf/pdf_test_support.h"

// Charts on printed pages as the PDF tools of tools/deps.sh read them.
namespace lumicel::render {
namespace {

namespace fs = std::filesystem;
using model::Cell;

class ChartsInPdf : public ::testing::Test {
protected:
    void SetUp() override {
        test::requireTools({"qpdf", "pdfimages"});
        // A fatal failure inside a helper only leaves that helper, so SetUp has to stop by itself.
        if (HasFatalFailure()) return;
        // The process id keeps test processes that run side by side out of each other's directory.
        base = fs::temp_directory_path() / ("lumicel-charts-" + std::to_string(::getpid()));
        fs::create_directories(base);
        model::Sheet& sheet = book.sheetAt(0);
        sheet.setCell(1, 2, Cell::makeString("Ventas", 0));
        sheet.setCell(1, 3, Cell::makeString("Coste", 0));
        const char* months[] = {"Ene", "Feb", "Mar", "Abr"};
        // Columns 2 and 3 get 10, 15, 20, 25 and 4, 6, 8, 10. With the header in row 1 the table
        // is A1:C5, and A1 itself stays empty.
        for (int r = 0; r < 4; ++r) {
            sheet.setCell(r + 2, 1, Cell::makeString(months[r], 0));
            sheet.setCell(r + 2, 2, Cell::makeNumber(10 + 5 * r, 0));
            sheet.setCell(r + 2, 3, Cell::makeNumber(4 + 2 * r, 0));
        }
    }
    void TearDown() override { fs::remove_all(base); }

    void addChart(const char* type, double x, double y, double w, double h) {
        book.charts.push(core::Json::object(
            {{"sheetId", book.sheetAt(0).id},
             {"type", type},
             {"range", "A1:C5"},
             {"pos", core::Json::object({{"x", x}, {"y", y}, {"w", w}, {"h", h}})}}));
    }

    // Prints the sheet with its charts' cells and returns the PDF's path.
    fs::path print() {
        const model::Sheet& sheet = book.sheetAt(0);
        model = layout::buildPrintModel(sheet, nullptr, core::Json::object({}), {chartCellAreas(book, sheet), {}});
        PrintRenderer renderer(fonts, model, sheet, &book, nullptr, {false, true, true, 45000});
        const fs::path path = base / "charts.pdf";
        EXPECT_EQ(renderer.writePdf(path, {"Libro", "Lumicel", "", "es-ES", ""}), std::nullopt);
        // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
        EXPECT_NE(test::runTool("qpdf --check '" + path.string() + "'").find("No syntax or stream encoding errors"),
                  std::string::npos);
        return path;
    }

    // "width height" of every image pdfimages lists, in order.
    static std::vector<std::string> imageSizes(const fs::path& pdf) {
        std::vector<std::string> sizes;
        for (const std::string& row : test::pdfImageRows(pdf)) {
            // Extraction splits at white space, so the first three columns are enough and the rest
            // of the row is ignored.
            std::istringstream fields(row);
            std::string page, width, height;
            fields >> page >> width >> height;
            sizes.push_back(width + " " + height);
        }
        return sizes;
    }

    bool imageHolds(const fs::path& pdf, int index, juce::Colour colour) const {
        return test::pdfImageHolds(pdf, base, index, colour);
    }

    FontCache fonts = FontCache::loadSystemFamilies();
    model::Workbook book = model::Workbook::createDefault("Libro");
    layout::PrintModel model;
    fs::path base;
};

TEST_F(ChartsInPdf, EachChartIsOneImageOfThreeTimesItsFrame) {
    addChart("column", 0, 0, 240, 150);
    addChart("doughnut", 260, 0, 200, 150);
    addChart("scatter", 0, 160, 300, 200);
    const fs::path pdf = print();
    EXPECT_EQ(imageSizes(pdf), (std::vector<std::string>{"720 450", "600 450", "900 600"}));
    // Image indexes follow the order in which the charts were added: 0 is the column chart, whose
    // two series give the two colours looked for.
    EXPECT_TRUE(imageHolds(pdf, 0, seriesColour(0)));
    EXPECT_TRUE(imageHolds(pdf, 0, juce::Colour(0xffed7d31)));
    EXPECT_TRUE(imageHolds(pdf, 1, seriesColour(3)));  // the fourth slice
}

TEST_F(ChartsInPdf, AChartBelowTheCellsPrints) {
    // The cells end at row 5 (100 px); the chart starts at y 420.
    addChart("line", 0, 420, 480, 300);
    EXPECT_EQ(imageSizes(print()), (std::vector<std::string>{"1440 900"}));
}

TEST_F(ChartsInPdf, AChartAcrossTwoPagesIsStoredOnce) {
    // The body of an A4 page with normal margins is about 980 px high.
    addChart("pie", 0, 800, 300, 400);
    // The chart runs from y 800 to 1200 and so crosses the end of the first page at about 980.
    const std::vector<std::string> rows = test::pdfImageRows(print());
    ASSERT_EQ(rows.size(), 2u);
    // "1 900 1200" is exactly ten characters: the page, then 3 x 300 and 3 x 400. What follows is
    // compared apart, since the page numbers differ.
    EXPECT_EQ(rows[0].substr(0, 10), "1 900 1200");
    EXPECT_EQ(rows[1].substr(0, 10), "2 900 1200");
    EXPECT_EQ(rows[0].substr(10), rows[1].substr(10));  // the same object
}

TEST_F(ChartsInPdf, ChartsOutsideAValidPrintAreaDoNotPrint) {
    // The area ends with row 5 at 100 px, so a chart that starts at y 420 lies wholly outside it.
    book.sheetAt(0).pageSetup = core::Json::object({{"printArea", "A1:C5"}});
    addChart("area", 0, 420, 480, 300);
    EXPECT_TRUE(imageSizes(print()).empty());
}

}  // namespace
}  // namespace lumicel::render
