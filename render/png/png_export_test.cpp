/*
 * Exercises the grid image export from the range, scale and size rules up to finished files read
 * back pixel by pixel. A fixture holds a session with one default workbook; tests edit its active
 * sheet directly, then render to an image, ask for the refusal text, or export to a scratch file
 * and decode it. Expected positions follow from default cells of 64 x 20 pixels and headers of 46
 * x 21. One test compares images painted in bands with the whole painting, and the last checks
 * messages and what is left on disk.
 */
#include "render/png/png_export.h"

#include "core/paths.h"
#include "io/test_files.h"
#include "model/cell_range.h"
#include "render/grid/grid_test_support.h"
#include "render/png/png_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <limits>

namespace lumicel::render {
namespace {

using io::testsupport::readBytes;
using io::testsupport::ScratchDir;

// The gridline colour expected on cells without a fill.
constexpr std::uint32_t kGrid = 0xffe1e1e1;
constexpr std::uint32_t kWhite = 0xffffffff;

// Malformed fixture text makes std::get throw, so a typing mistake in a style fails the test
// instead of yielding an empty style.
core::Json json(const std::string& text) { return std::get<core::Json>(core::Json::parse(text)); }

// Shared state for the tests. `sheet` is a reference into `session`, so the session has to be
// declared first, and each edit through it shows in the next export.
class PngExportTest : public ::testing::Test {
protected:
    edit::Session session{model::Workbook::createDefault("Libro"), ""};
    model::Sheet& sheet = session.activeSheet();
    FontCache fonts = FontCache::loadSystemFamilies();

    // Turns a JSON style into the number that cells carry.
    int style(const std::string& text) { return static_cast<int>(sheet.styles.intern(json(text))); }
    void text(int row, int col, std::string value, int style = 0) {
        sheet.setCell(row, col, model::Cell::makeString(std::move(value), style));
    }

    std::variant<juce::Image, std::string> render(PngExportOptions options, PngExportInfo* info = nullptr) {
        return renderRangeImage(session, sheet, options, fonts, info);
    }
    // Returns a fixed text when an image was made, so a missing refusal shows up as a readable
    // mismatch.
    std::string refusal(PngExportOptions options) {
        auto result = render(options);
        return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "(an image)";
    }
    // Takes the whole path through exportSheetPng and the disk. The scratch folder lives until the
    // end of this method, so the file is decoded before it goes.
    testing::DecodedPng exported(PngExportOptions options = {}) {
        const ScratchDir dir;
        const auto file = dir.path("grid.png");
        auto result = exportSheetPng(session, "", file.string(), options);
        if (auto* message = std::get_if<std::string>(&result)) ADD_FAILURE() << *message;
        return testing::decodePngFile(file);
    }
};

// Counts ink. Brightness in JUCE is the largest channel, so gridlines (225 / 255, about 0.88) and
// pure blue or green (1.0) stay above 0.6 and are left out, while dark text counts.
int dark(const testing::DecodedPng& png, juce::Rectangle<int> area) {
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (juce::Colour(png.at(x, y)).getBrightness() < 0.6f) ++count;
    return count;
}

TEST_F(PngExportTest, EffectiveRanges) {
    using R = model::CellRange;
    // A sheet with nothing in it still gives one cell, A1.
    EXPECT_EQ(effectiveImageRange(sheet, std::nullopt), (R{1, 1, 1, 1}));
    EXPECT_EQ(effectiveImageRange(sheet, R{1, 1, 1048576, 1}), (R{1, 1, 1, 1}));
    EXPECT_EQ(effectiveImageRange(sheet, R{3, 1, 5, 16384}), (R{3, 1, 5, 1}));
    text(10, 4, "x");
    text(2, 2, "y");
    // The shown part starts at the first used cell, B2, not at A1.
    EXPECT_EQ(effectiveImageRange(sheet, std::nullopt), (R{2, 2, 10, 4}));
    // Column A is empty, but the end comes from the whole sheet's extent, so the range runs to row
    // 10.
    EXPECT_EQ(effectiveImageRange(sheet, R{1, 1, 1048576, 1}), (R{1, 1, 10, 1}));
    EXPECT_EQ(effectiveImageRange(sheet, R{3, 1, 5, 16384}), (R{3, 1, 5, 4}));
    // The range starts below the last used row and keeps its first row instead of turning upside
    // down.
    EXPECT_EQ(effectiveImageRange(sheet, R{20, 1, 1048576, 1}), (R{20, 1, 20, 1}));
    // Corners given in reverse are put in order.
    EXPECT_EQ(effectiveImageRange(sheet, R{5, 3, 2, 1}), (R{2, 1, 5, 3}));
}

TEST_F(PngExportTest, ScaleRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Infinities of either sign count as no scale and give 1, whereas -3 is finite and is raised
    // to 0.1.
    const std::pair<double, double> cases[] = {{0, 1}, {nan, 1}, {inf, 1}, {-inf, 1}, {0.05, 0.1},
                                               {10, 4}, {-3, 0.1}, {2.5, 2.5}};
    for (const auto& [given, used] : cases) EXPECT_EQ(imageScale(given), used) << given;
}

TEST_F(PngExportTest, SizesOfAnEmptySheet) {
    EXPECT_EQ(rangeImageSize(sheet, {1, 1, 1, 1}, false, 1), (std::pair<double, double>{64, 20}));
    // 46 + 64 = 110 and 21 + 20 = 41.
    EXPECT_EQ(rangeImageSize(sheet, {1, 1, 1, 1}, true, 1), (std::pair<double, double>{110, 41}));
    // 23 + 32 = 55 exactly; 10.5 + 10 = 20.5 rounds up to 21.
    EXPECT_EQ(rangeImageSize(sheet, {1, 1, 1, 1}, true, 0.5), (std::pair<double, double>{55, 21}));
    PngExportInfo info;
    PngExportOptions options;
    options.headers = true;
    const auto image = render(options, &info);
    ASSERT_TRUE(std::holds_alternative<juce::Image>(image));
    EXPECT_EQ(std::get<juce::Image>(image).getWidth(), 110);
    EXPECT_EQ(info.width, 110);
    EXPECT_EQ(info.height, 41);
    EXPECT_EQ(info.range, (model::CellRange{1, 1, 1, 1}));
    EXPECT_EQ(std::get<juce::Image>(image).getFormat(), juce::Image::RGB);
}

TEST_F(PngExportTest, ImagesGrowByWhatTheirEdgeLinesReachOut) {
    // B2 boxed in thick lines (3 px: 2 before the edge, 1 after), C2 in a thin top line (1 px before).
    const auto side = [](const char* style) { return core::Json::object({{"style", core::Json(style)}}); };
    const auto thick = side("thick");
    const int box = static_cast<int>(sheet.styles.intern(core::Json::object(
        {{"border", core::Json::object({{"top", thick}, {"right", thick}, {"bottom", thick}, {"left", thick}})}})));
    const int top = static_cast<int>(
        sheet.styles.intern(core::Json::object({{"border", core::Json::object({{"top", side("thin")}})}})));
    // The cells have no content, so the growth can come from their borders alone.
    sheet.setCell(2, 2, model::Cell::makeEmpty(box));
    sheet.setCell(2, 3, model::Cell::makeEmpty(top));
    struct Case {
        model::CellRange range;
        bool headers;
        double scale;
        std::pair<double, double> size;
    };
    // B2 alone grows by 2 + 1 on both axes. For C2 alone the thick line of B2, outside the range,
    // adds nothing on the left. For B2:C2 the left adds 2 and the right nothing, while top and
    // bottom add 3. At scale 2 the lines double with the cells: 6 instead of 3.
    const Case cases[] = {
        {{2, 2, 2, 2}, false, 1, {64 + 3, 20 + 3}},
        {{2, 3, 2, 3}, false, 1, {64, 20 + 1}},
        {{2, 2, 2, 3}, false, 1, {128 + 2, 20 + 3}},
        // The headings take the top and left sides.
        {{2, 2, 2, 2}, true, 1, {110 + 1, 41 + 1}},
        {{2, 2, 2, 2}, false, 2, {128 + 6, 40 + 6}},
        // Inside the range the lines need no room.
        {{1, 1, 3, 4}, false, 1, {256, 60}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rangeImageSize(sheet, c.range, c.headers, c.scale), c.size)
            << model::describeRange(c.range) << " " << c.headers << " " << c.scale;
}

TEST_F(PngExportTest, SizeLimits) {
    const model::CellRange a1{1, 1, 1, 1};
    // Content and pixel sizes are set alike, so the limits can be tried without a sheet of that
    // size.
    const auto geometry = [](double w, double h) {
        RangeImageGeometry g;
        g.contentWidth = w;
        g.contentHeight = h;
        g.pixelWidth = w;
        g.pixelHeight = h;
        return g;
    };
    // 10000 x 10000 is exactly the 100,000,000 pixels allowed; one more row goes over.
    EXPECT_FALSE(imageSizeRefusal(a1, geometry(10000, 10000)));
    // A side of exactly 32768 is allowed, with 98,304,000 pixels in all.
    EXPECT_FALSE(imageSizeRefusal(a1, geometry(32768, 3000)));
    EXPECT_EQ(imageSizeRefusal(a1, geometry(10000, 10001)),
              "La imagen de 10000 x 10001 píxeles es demasiado grande; reduzca el rango o la escala.");
    // Few pixels, but the side is one past its limit.
    EXPECT_EQ(imageSizeRefusal(a1, geometry(32769, 1)),
              "La imagen de 32769 x 1 píxeles es demasiado grande; reduzca el rango o la escala.");
    // 4294967360 is 2^32 + 64: cut to 32 bits it would pass as a width of 64, so this shows that
    // the check is made on the double.
    EXPECT_EQ(imageSizeRefusal(a1, geometry(4294967360.0, 20)),
              "La imagen de 4294967360 x 20 píxeles es demasiado grande; reduzca el rango o la escala.");
    EXPECT_TRUE(imageSizeRefusal(a1, geometry(std::numeric_limits<double>::infinity(), 20)));
    // The content is wider than 0, but less than one pixel.
    EXPECT_EQ(imageSizeRefusal(a1, geometry(0.4, 20)), "El rango A1 no tiene filas o columnas visibles.");
}

TEST_F(PngExportTest, RefusalsComeBeforeAnyImage) {
    // Both columns of the range are hidden while its rows show; one empty axis is enough for a
    // refusal.
    sheet.hiddenCols = {1, 2};
    PngExportOptions hidden;
    hidden.range = model::CellRange{1, 1, 3, 2};
    EXPECT_EQ(refusal(hidden), "El rango A1:B3 no tiene filas o columnas visibles.");
    sheet.hiddenCols.clear();

    // Sizes are keyed by the number of the column or row, written as text and counted from 1.
    sheet.colWidths["1"] = 10000;
    sheet.rowHeights["1"] = 10001;
    EXPECT_EQ(refusal({}), "La imagen de 10000 x 10001 píxeles es demasiado grande; reduzca el rango o la escala.");
    // The size loader caps a stored width at a million pixels.
    sheet.colWidths["1"] = 4294967360.0;
    sheet.rowHeights.clear();
    // 1000000 x 20 is well within the pixel total; the side limit refuses it.
    EXPECT_EQ(refusal({}), "La imagen de 1000000 x 20 píxeles es demasiado grande; reduzca el rango o la escala.");
}

TEST_F(PngExportTest, TooManyPositionsAreRefused) {
    // Cells this small keep the image within its limits: 16384 columns take about 33 pixels and
    // 1048576 rows about 2097. What is left to refuse is the number of cells.
    sheet.defaultColWidth = 0.002;
    sheet.defaultRowHeight = 0.002;
    text(1, 1, "a");
    text(1048576, 16384, "z");
    EXPECT_EQ(refusal({}),
              "El rango A:XFD tiene demasiadas celdas para una imagen (17179869184); reduzca el rango.");
    // Hidden rows do not count.
    PngExportOptions some;
    // 20000 x 1000 = 20,000,000 positions, twice the limit.
    some.range = model::CellRange{1, 1, 20000, 1000};
    EXPECT_EQ(refusal(some), "El rango A1:ALL20000 tiene demasiadas celdas para una imagen (20000000); reduzca el rango.");
    for (int row = 1; row <= 5000; ++row) sheet.hiddenRows.insert(row);
    // 15000 visible rows x 1000 columns; the message gives the count of what shows, not of the
    // range.
    EXPECT_EQ(refusal(some), "El rango A1:ALL20000 tiene demasiadas celdas para una imagen (15000000); reduzca el rango.");
    // 20000 x 500 is exactly 10,000,000, which is allowed. The 500 columns add up to a single
    // pixel, just enough for an image.
    some.range = model::CellRange{1, 1, 20000, 500};
    EXPECT_TRUE(std::holds_alternative<juce::Image>(render(some)));
}

TEST_F(PngExportTest, PixelsOfCellsBordersAndTexts) {
    text(1, 1, "Hola");
    // B1 is filled and C1 to F1 get one bottom line style each, so a single row holds all the
    // cases.
    sheet.setCell(1, 2, model::Cell::makeEmpty(style(R"({"fill": {"type": "solid", "color": "#00FF00"}})")));
    const char* bottoms[] = {"thin", "medium", "thick", "double"};
    for (int i = 0; i < 4; ++i)
        sheet.setCell(1, 3 + i,
                      model::Cell::makeEmpty(style(std::string(R"({"border": {"bottom": {"style": ")") + bottoms[i] +
                                                   R"(", "color": "#0000FF"}}})")));
    // A3 may spill over the free B3 but is stopped by the text in C3.
    text(3, 1, "Un texto largo que se derrama");
    text(3, 3, "x");
    // Too long for a 64 px column, so D3 shows hashes.
    sheet.setCell(3, 4, model::Cell::makeNumber(123456789012.0, 0));
    sheet.merged.push_back("A5:B6");
    text(5, 1, "");

    PngExportOptions options;
    options.range = model::CellRange{1, 1, 6, 6};
    const auto png = exported(options);
    // No room is added for edge lines: the borders lie under row 1, inside the range.
    ASSERT_EQ(png.width, 6 * 64);
    ASSERT_EQ(png.height, 6 * 20);
    EXPECT_EQ(png.planes, 3);
    EXPECT_FALSE(png.alpha);
    EXPECT_EQ(png.bitDepth, 8);
    // A filled cell is its colour in every pixel, gridline pixels included, but
    // for the pixel where C1's bottom border starts, one pixel before its cell.
    for (int y = 0; y < 20; ++y)
        for (int x = 64; x < 128; ++x)
            ASSERT_EQ(png.at(x, y), x == 127 && y == 19 ? 0xff0000ffu : 0xff00ff00u) << x << "," << y;
    // Gridlines in the last row and column of each empty cell.
    EXPECT_EQ(png.at(10, 79), kGrid);
    // Row 4 covers image rows 60 to 79 and column A ends at x 63, so these points are the cell's
    // last row and last column.
    EXPECT_EQ(png.at(63, 70), kGrid);
    EXPECT_EQ(png.at(62, 78), kWhite);
    // Border bands under a 20 px row: thin 19, medium 19-20, thick 18-20, double 18 and 20.
    const auto blueRows = [&](int x) {
        // Looks ten pixels past the 20 px row, so the part of a line that reaches into row 2 is
        // seen as well.
        std::vector<int> rows;
        for (int y = 0; y < 30; ++y)
            if (png.at(x, y) == 0xff0000ffu) rows.push_back(y);
        return rows;
    };
    // The columns probed are in C, D, E and F, 22 px from each cell's left side and so clear of
    // the corners.
    EXPECT_EQ(blueRows(150), std::vector<int>{19});
    EXPECT_EQ(blueRows(214), (std::vector<int>{19, 20}));
    EXPECT_EQ(blueRows(278), (std::vector<int>{18, 19, 20}));
    EXPECT_EQ(blueRows(342), (std::vector<int>{18, 20}));
    // Text ink inside its cell, spill into the free neighbour, hashes inside their cell.
    EXPECT_GT(dark(png, {0, 0, 63, 19}), 20);
    EXPECT_GT(dark(png, {64, 40, 63, 19}), 20);
    EXPECT_GT(dark(png, {192, 40, 63, 19}), 10);
    // E3 is empty: the hashes of D3 must not run into it.
    EXPECT_EQ(dark(png, {256, 40, 63, 19}), 0);
    // A merged area hides its inner gridlines and keeps the outer ones.
    EXPECT_EQ(png.at(63, 85), kWhite);
    // The area covers x 0 to 127 and y 80 to 119; x 63 and y 99 are where the lines between its
    // cells would be.
    EXPECT_EQ(png.at(100, 99), kWhite);
    EXPECT_EQ(png.at(127, 90), kGrid);
    EXPECT_EQ(png.at(100, 119), kGrid);
}

TEST_F(PngExportTest, HeadersShowTheRangesRowsAndColumns) {
    text(5, 5, "x");
    PngExportOptions options;
    options.headers = true;
    // C3 to E5, so the headers have to start at the range's first column and row and not at A and
    // 1.
    options.range = model::CellRange{3, 3, 5, 5};
    const auto png = exported(options);
    ASSERT_EQ(png.width, 46 + 3 * 64);
    ASSERT_EQ(png.height, 21 + 3 * 20);
    EXPECT_EQ(png.at(100, 5), 0xfff8f9fau);
    // Past the headers, the first column's gridline is at 46 + 63; the next check takes the same x
    // within the header strip.
    EXPECT_EQ(png.at(46 + 63, 30), kGrid);
    EXPECT_EQ(png.at(46 + 63, 10), 0xffd9d9d9u);
    // Letters in each column header, numbers in each row header.
    for (int c = 0; c < 3; ++c) EXPECT_GT(dark(png, {46 + 64 * c + 20, 0, 24, 20}), 3) << c;
    for (int r = 0; r < 3; ++r) EXPECT_GT(dark(png, {0, 21 + 20 * r, 44, 19}), 3) << r;
}

TEST_F(PngExportTest, FrozenPanesAndZoomOfTheSheetAreNotUsed) {
    sheet.freezeRows = 1;
    sheet.freezeCols = 1;
    sheet.zoom = 2;
    text(4, 3, "x");
    PngExportOptions options;
    options.scale = 0.5;
    options.range = model::CellRange{1, 1, 4, 3};
    const auto png = exported(options);
    // 64 px at scale 0.5 is 32; the sheet's own zoom of 2 must not enter into it.
    ASSERT_EQ(png.width, 3 * 32);
    ASSERT_EQ(png.height, 4 * 10);
    for (std::uint32_t p : png.pixels) ASSERT_NE(p, 0xff605e5cu);
}

TEST_F(PngExportTest, GridlinesOptionOverridesTheSheet) {
    sheet.gridlines = false;
    text(2, 2, "");
    auto image = render({});
    ASSERT_TRUE(std::holds_alternative<juce::Image>(image));
    // x 63 is the last pixel column of the image's first column, where a gridline would be.
    EXPECT_EQ(testing::pixel(std::get<juce::Image>(image), 63, 10), 0xffffffffu);
    PngExportOptions on;
    // The sheet still has its gridlines off, so the line seen here can come from the option alone.
    on.gridlines = true;
    image = render(on);
    EXPECT_EQ(testing::pixel(std::get<juce::Image>(image), 63, 10), kGrid);
}

// An image painted band by band has every pixel of the whole painting:
// borders and fills across band edges, rotated, wrapped and tall texts, texts
// drawn again from their pre-rendered images, tiny and hidden rows, merged
// areas, at whole and fractional scales, with headers and without.
TEST_F(PngExportTest, BandsPaintThePixelsOfTheWholeImage) {
    const int boxed = style(R"({"border": {"top": {"style": "thick", "color": "#1F4E79"},
        "bottom": {"style": "double", "color": "#C00000"}, "left": {"style": "dashed", "color": "#333333"},
        "right": {"style": "medium", "color": "#333333"}}, "fill": {"type": "solid", "color": "#DDEBF7"}})");
    // A text turned by 90 degrees can run through several narrow bands, so each band has to draw
    // its own part of it.
    const int turned = style(R"({"align": {"rotate": 90, "h": "center"}, "font": {"bold": true}})");
    const int wrapped = style(R"({"align": {"wrap": true, "v": "top"}, "font": {"size": 9}})");
    const int large = style(R"({"font": {"size": 22, "underline": true}})");
    const int styles[] = {0, boxed, turned, wrapped, large};
    const char* words[] = {"Total", "Descripción larga del producto", "ñandú", "Marzo"};
    for (int row = 1; row <= 40; ++row)
        for (int col = 1; col <= 6; ++col)
            if ((row + col) % 5 != 0) text(row, col, words[(row * col) % 4], styles[(row + 2 * col) % 5]);
    // Texts seen once draw as vectors, not from an image, also where a band
    // ends within their row.
    for (int row = 1; row <= 40; ++row) {
        // Each number is different, so none repeats an earlier text.
        sheet.setCell(row, 7, model::Cell::makeNumber(row * 1234.5, 0));
        text(row, 8, "Fila " + std::to_string(row), wrapped);
    }
    // Rows of 1 and 2 px fit inside one band, while those of 60 and 45 px are cut by the narrow
    // ones.
    sheet.rowHeights["3"] = 2;
    sheet.rowHeights["7"] = 1;
    sheet.rowHeights["12"] = 60;
    sheet.rowHeights["20"] = 45;
    sheet.hiddenRows.insert(9);
    // Its first cell, B28, must stay blank: 28 + 2 is divisible by 5, so the loop above skipped
    // it. A text there would turn banding off, and the test would compare two whole paintings.
    sheet.merged.push_back("B28:C29");
    struct Case {
        double scale;
        bool headers;
        int bandRows;
    };
    const Case cases[] = {{1, false, 7}, {0.8, false, 16}, {1.3, true, 5}, {0.7, true, 64}, {1.7, false, 33}};
    for (const Case& c : cases) {
        PngExportOptions options;
        options.scale = c.scale;
        options.headers = c.headers;
        // The reference is painted in one piece, from the same sheet and font cache.
        const juce::Image whole = std::get<juce::Image>(render(options));
        juce::MemoryBlock bytes;
        const auto failure = encodeRangePng(session, sheet, options, fonts, c.bandRows, [&](std::string_view piece) {
            bytes.append(piece.data(), piece.size());
        });
        ASSERT_FALSE(failure) << *failure;
        const testing::DecodedPng png = testing::decodePngBytes(bytes);
        ASSERT_EQ(png.width, whole.getWidth());
        ASSERT_EQ(png.height, whole.getHeight());
        // Makes sure that the image takes at least five bands; otherwise the comparison would
        // prove little.
        ASSERT_GT(png.height, 4 * c.bandRows);
        // Differences are counted rather than asserted pixel by pixel, so a failing case gives one
        // message with its scale and band height.
        int differing = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                if (png.at(x, y) != whole.getPixelAt(x, y).getARGB()) ++differing;
        EXPECT_EQ(differing, 0) << "scale " << c.scale << (c.headers ? " with headers" : "") << ", bands of "
                                << c.bandRows;
    }
}

TEST_F(PngExportTest, ExportMessagesAndFiles) {
    const ScratchDir dir;
    EXPECT_EQ(std::get<std::string>(exportSheetPng(session, "nadie", (dir.root / "a.png").string(), {})),
              "No existe la hoja «nadie».");
    EXPECT_EQ(std::get<std::string>(exportSheetPng(session, "", "", {})), "Falta la ruta del archivo PNG.");
    // The path keeps its `..` on purpose: the message has to show it as it was given, not
    // shortened.
    const std::string missing = (dir.root / "no" / ".." / "falta" / "a.png").string();
    EXPECT_EQ(std::get<std::string>(exportSheetPng(session, "", missing, {})),
              "No se pudo guardar el archivo: " + missing + " (la carpeta no existe)");
    // The refused export must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(dir.root / "falta"));

    // A refusal leaves an existing file as it was.
    const auto existing = dir.write("keep.png", "old bytes");
    // 40000 is past the side limit, so the export is refused before the writer touches the file.
    sheet.colWidths["1"] = 40000;
    EXPECT_TRUE(std::holds_alternative<std::string>(exportSheetPng(session, "", existing.string(), {})));
    EXPECT_EQ(readBytes(existing), "old bytes");
    // Back to default widths, so the next export succeeds.
    sheet.colWidths.clear();

    // A relative path is taken from the working directory; the sheet can be named by id.
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so other tests would see the change.
    std::filesystem::current_path(dir.root);
    const auto result = exportSheetPng(session, sheet.id, "relativa.png", {});
    // Restored before the assertions: a failing ASSERT leaves the test at once and would skip it.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(std::holds_alternative<PngExportInfo>(result));
    EXPECT_EQ(std::get<PngExportInfo>(result).width, 64);
    const auto png = testing::decodePngFile(dir.root / "relativa.png");
    EXPECT_EQ(png.width, 64);
    EXPECT_EQ(png.height, 20);
    // Nothing but the file is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.root)) ++entries;
    // The two are keep.png and relativa.png, so no temporary file and nothing from the refused
    // exports remains.
    EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace lumicel::render
