/*
 * Checks the print model and the page count from small sheets and JSON options, with no engine, so
 * stored values print unformatted. Most tests run a table of cases and compare the range, the
 * bands or the number of pages. Many also call countPrintPages on the same input, because it must
 * agree with the full model. Expected numbers follow from default cells of 64 by 20 px, which are
 * 48 by 15 pt at scale 1.
 */
#include "layout/print_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "layout/test_json.h"

namespace lumicel::layout {
namespace {

using model::Cell;
using model::CellRange;
using testing::json;

// Each listed cell holds its row number in style 0. The outermost ones set the range that prints
// by default.
model::Sheet sheetWithCells(std::initializer_list<std::pair<int, int>> cells) {
    model::Sheet sheet("s1", "Hoja1");
    for (auto [row, column] : cells) sheet.setCell(row, column, Cell::makeNumber(row, 0));
    return sheet;
}

// Reduces laid-out rows to their sheet row numbers, which shows hidden and title rows left out.
std::vector<std::int32_t> rowNumbers(const std::vector<PrintRow>& rows) {
    std::vector<std::int32_t> out;
    for (const PrintRow& row : rows) out.push_back(row.row);
    return out;
}

TEST(PrintModel, PaperSizesMarginsAndScalesGiveTheRowsAndColumnsOfAPage) {
    struct Case {
        const char* options;
        std::size_t rows;
        std::size_t columns;
        double scale;
    };
    // On default A4, 494.36 pt hold 10 columns of 48 pt and 733.6 pt hold 48 rows of 15 pt. At
    // scale 50 the cells halve, giving 20 and 97. In the last case 26 columns need 1248 pt, so the
    // scale is 494.36 / 1248 = 0.39612 and the given 300 has no effect.
    const Case cases[] = {
        {R"({})", 48, 10, 1},
        {R"({"paperSize": "letter"})", 45, 10, 1},
        {R"({"paperSize": "legal"})", 59, 10, 1},
        {R"({"paperSize": "A5"})", 32, 6, 1},
        {R"({"orientation": "landscape"})", 32, 15, 1},
        {R"({"margins": "narrow"})", 48, 11, 1},
        {R"({"margins": "wide"})", 46, 9, 1},
        {R"({"scale": 50})", 97, 20, 0.5},
        {R"({"scale": 200})", 24, 5, 2},
        {R"({"fitToWidth": true, "scale": 300, "printArea": "A1:Z1000"})", 123, 26, 0.39612},
    };
    // The far cell makes the range larger than a page in both directions, so the first band is
    // filled by the page and not ended by the data.
    const model::Sheet sheet = sheetWithCells({{1, 1}, {1000, 40}});
    for (const Case& c : cases) {
        const PrintModel model = buildPrintModel(sheet, nullptr, json(c.options));
        ASSERT_FALSE(model.rowBands.empty());
        EXPECT_EQ(model.rowBands[0].count, c.rows) << c.options;
        EXPECT_EQ(model.columnBands[0].count, c.columns) << c.options;
        EXPECT_NEAR(model.scale, c.scale, 0.000005) << c.options;
    }
    const PrintModel a4 = buildPrintModel(sheet, nullptr, json("{}"));
    // A4 is 595.2756 pt wide; two side margins of 1.78 cm take 100.9134 pt. In height, two of 1.91
    // cm take 108.2835 from 841.8898 pt.
    EXPECT_NEAR(a4.printableWidthPt, 494.3622, 0.00005);
    EXPECT_NEAR(a4.printableHeightPt, 733.6063, 0.00005);
    EXPECT_EQ(a4.paperWidthMm, 210);
    EXPECT_EQ(a4.marginLeftCm, 1.78);
}

TEST(PrintModel, BandsCloseWhenTheNextItemWouldOverflow) {
    // Three columns of 100 px make 225 pt, exactly the 224.5 available plus the half point of
    // tolerance.
    EXPECT_EQ(splitColumns({100, 100, 100}, 224.5, 1), (std::vector<PageBand>{{0, 3}}));
    std::vector<PrintRow> rows(3);
    for (PrintRow& row : rows) row.heightPx = 100;
    // The same sizes as rows have no tolerance, so the third row opens a new band.
    EXPECT_EQ(splitRows(rows, 224.5, 1), (std::vector<PageBand>{{0, 2}, {2, 1}}));
    rows = std::vector<PrintRow>(4);
    rows[2].heightPx = 2000;
    // A row of 2000 px is 1500 pt, more than the 700 of a page. It gets a band of its own instead
    // of being dropped or stalling the split, and the row after it starts another.
    EXPECT_EQ(splitRows(rows, 700, 1), (std::vector<PageBand>{{0, 2}, {2, 1}, {3, 1}}));
    // An oversized first item still makes one band, with no empty band before it.
    EXPECT_EQ(splitColumns({2000}, 10, 1), (std::vector<PageBand>{{0, 1}}));
    EXPECT_TRUE(splitColumns({}, 100, 1).empty());
}

TEST(PrintModel, FitToWidthOnlyShrinks) {
    struct Case {
        double totalWidthPx;
        double scale;
    };
    // 1000 px are 750 pt and shrink to 500 / 750. 300 px are 225 pt, which fit and are not
    // enlarged. 100000 px would need about 0.0067, but the scale stops at 0.1.
    for (Case c : {Case{1000, 500.0 / 750}, Case{300, 1}, Case{100000, 0.1}}) {
        model::Sheet sheet = sheetWithCells({{1, 1}});
        sheet.colWidths["A"] = c.totalWidthPx;
        // A printable width of 500 pt: 595.2756 pt of A4 less margins of 95.2756 pt.
        const double sideCm = (595.2755905511812 - 500) / 2 / 28.346456692913385;
        // The number 1 switches the option on just as true does.
        core::Json options = json(R"({"fitToWidth": 1})");
        options.set("margins", core::Json::object({{"left", core::Json(sideCm)}, {"right", core::Json(sideCm)}}));
        const PrintModel model = buildPrintModel(sheet, nullptr, options);
        EXPECT_NEAR(model.printableWidthPt, 500, 1e-9);
        EXPECT_NEAR(model.scale, c.scale, 1e-12) << c.totalWidthPx;
    }
}

TEST(PrintModel, ChoosesAndLimitsThePrintedRange) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int>> cells;
        const char* options;
        std::optional<CellRange> range;
        const char* cut = nullptr;  // the warning, when the limits leave part unprinted
    };
    // Open-ended areas stop at the cells: A:B with a value in A40 ends at row 40, and on an empty
    // sheet at the limit of 10000 rows. C5:D1048576 lies wholly below the only cell, so just its
    // first row is left. Limits count from the start of the range: from row 5, 10000 rows end at
    // 10004.
    const Case cases[] = {
        {"empty sheet", {}, "{}", std::nullopt},
        {"used range", {{2, 2}, {7, 4}}, "{}", CellRange{2, 2, 7, 4}},
        {"whole columns end at the cells", {{40, 1}}, R"({"printArea": "A:B"})", CellRange{1, 1, 40, 2}},
        {"whole columns on an empty sheet", {}, R"({"printArea": "A:B"})", CellRange{1, 1, 10000, 2}},
        {"whole rows end at the cells", {{1, 9}}, R"({"printArea": "3:4"})", CellRange{3, 1, 4, 9}},
        {"a range reaching the last row", {{2, 3}}, R"({"printArea": "C5:D1048576"})", CellRange{5, 3, 5, 4}},
        {"print area that does not parse", {{2, 2}}, R"({"printArea": "A1:B2:C3"})", CellRange{2, 2, 2, 2}},
        {"20000 rows", {{1, 1}, {20000, 1}}, "{}", CellRange{1, 1, 10000, 1},
         "Solo se imprimen las filas 1 a 10000 y las columnas A a A de la hoja «Hoja1»."},
        {"300 columns", {{1, 1}, {1, 300}}, "{}", CellRange{1, 1, 1, 256},
         "Solo se imprimen las filas 1 a 1 y las columnas A a IV de la hoja «Hoja1»."},
        {"exactly 10000 rows and 256 columns", {{1, 1}, {10000, 256}}, "{}", CellRange{1, 1, 10000, 256}},
        {"cut from the first row", {}, R"({"printArea": "C5:D20000"})", CellRange{5, 3, 10004, 4},
         "Solo se imprimen las filas 5 a 10004 y las columnas C a D de la hoja «Hoja1»."},
        {"whole rows on an empty sheet", {}, R"({"printArea": "2:3"})", CellRange{2, 1, 3, 256}},
    };
    for (const Case& c : cases) {
        const model::Sheet sheet = sheetWithCells(c.cells);
        const PrintModel model = buildPrintModel(sheet, nullptr, json(c.options));
        EXPECT_EQ(model.range, c.range) << c.name;
        // Cases without a warning text expect none, which includes a range of exactly 10000 rows
        // by 256 columns.
        EXPECT_EQ(printCutText(model, "Hoja1"), c.cut ? std::optional<std::string>(c.cut) : std::nullopt) << c.name;
    }
}

TEST(PrintModel, AnExtraRangeWidensThePrintedRangeUnlessAPrintAreaHolds) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int>> cells;
        const char* options;
        CellRange extra;
        std::optional<CellRange> range;
    };
    // A print area that does not parse counts as no print area, so B2 and the extra A1:A30 join
    // into A1:B30. A valid one ignores the extra range. The limits cut after the widening, so
    // 50000 rows by 400 columns become 10000 by 256.
    const Case cases[] = {
        {"below the cells", {{2, 2}, {7, 4}}, "{}", CellRange{20, 3, 35, 8}, CellRange{2, 2, 35, 8}},
        {"inside the cells", {{2, 2}, {7, 4}}, "{}", CellRange{3, 3, 4, 4}, CellRange{2, 2, 7, 4}},
        {"a sheet without cells", {}, "{}", CellRange{10, 5, 25, 12}, CellRange{10, 5, 25, 12}},
        {"print area that does not parse", {{2, 2}}, R"({"printArea": "nada"})", CellRange{1, 1, 30, 1},
         CellRange{1, 1, 30, 2}},
        {"a valid print area", {{2, 2}}, R"({"printArea": "A1:B3"})", CellRange{1, 1, 30, 9}, CellRange{1, 1, 3, 2}},
        {"limits apply", {{1, 1}}, "{}", CellRange{1, 1, 50000, 400}, CellRange{1, 1, 10000, 256}},
    };
    for (const Case& c : cases) {
        const model::Sheet sheet = sheetWithCells(c.cells);
        // The extra range goes in as the only chart area, with no function for spilling texts.
        const PrintModel model = buildPrintModel(sheet, nullptr, json(c.options), {{c.extra}, {}});
        EXPECT_EQ(model.range, c.range) << c.name;
        EXPECT_EQ(countPrintPages(sheet, json(c.options), {{c.extra}, {}}).pages, model.pageCount) << c.name;
    }
}

TEST(PrintModel, StyledBlanksMakeNoPagesAndMergedAreasPrintWhole) {
    struct Case {
        const char* name;
        const char* options;
        std::optional<CellRange> range;
        std::int32_t pages;
    };
    // The merged area stretches what shows to row 12, so A:B ends there and not at the last value
    // in row 10. A1:A2000 keeps its 2000 rows, about 42 pages at 48 rows each, but only the first
    // shows something.
    const Case cases[] = {
        {"what shows", "{}", CellRange{1, 1, 12, 4}, 1},
        {"whole columns end where what shows ends", R"({"printArea": "A:B"})", CellRange{1, 1, 12, 2}, 1},
        {"whole rows end where what shows ends", R"({"printArea": "2:3"})", CellRange{2, 1, 3, 4}, 1},
        {"a print area holds over it, its blank pages left out", R"({"printArea": "A1:A2000"})",
         CellRange{1, 1, 2000, 1}, 1},
    };
    // Values in A1:B10, a merged area B10:D12 reaching past them, and bold
    // blanks, sizes and a row of default blanks far away.
    model::Sheet sheet("s1", "Hoja1");
    for (int row = 1; row <= 10; ++row) {
        sheet.setCell(row, 1, Cell::makeNumber(row, 0));
        sheet.setCell(row, 2, Cell::makeNumber(row, 0));
    }
    sheet.merged.push_back("B10:D12");
    const int bold = static_cast<int>(sheet.styles.intern(json(R"({"font": {"bold": true}})")));
    // Blanks across two whole rows, one in style 0 and one in bold. Counting either would stretch
    // the range to the last column and far down the sheet.
    for (int column = 1; column <= model::kMaxColumns; ++column) {
        sheet.setCell(1048574, column, Cell::makeEmpty(0));
        sheet.setCell(900000, column, Cell::makeEmpty(bold));
    }
    // Sizes set on the last column and row must not widen the range either.
    sheet.colWidths["XFD"] = 300;
    sheet.rowHeights["1048576"] = 90;
    for (const Case& c : cases) {
        const PrintModel model = buildPrintModel(sheet, nullptr, json(c.options));
        EXPECT_EQ(model.range, c.range) << c.name;
        EXPECT_EQ(model.pageCount, c.pages) << c.name;
        EXPECT_EQ(countPrintPages(sheet, json(c.options)).pages, c.pages) << c.name;
    }
    const PrintModel whole = buildPrintModel(sheet, nullptr, json("{}"));
    ASSERT_EQ(whole.bodyRows.size(), 12u);
    ASSERT_FALSE(whole.bodyRows[9].cells.empty());
    // Row 10 is at index 9 and column B at index 1. The anchor cell carries the whole area, three
    // columns by three rows.
    EXPECT_EQ(whole.bodyRows[9].cells[1].address, "B10");
    EXPECT_EQ(whole.bodyRows[9].cells[1].columnSpan, 3);
    EXPECT_EQ(whole.bodyRows[9].cells[1].rowSpan, 3);
}

TEST(PrintModel, AnEmptySheetHasNoPages) {
    const model::Sheet sheet("s1", "Hoja1");
    const PrintModel model = buildPrintModel(sheet, nullptr, json("{}"));
    EXPECT_FALSE(model.range);
    EXPECT_TRUE(model.columns.empty() && model.bodyRows.empty() && model.rowBands.empty());
    // Without a range the scale keeps its default and the body height is the full printable
    // height, as no titles take from it.
    EXPECT_EQ(model.scale, 1);
    EXPECT_EQ(model.bodyHeightPt, model.printableHeightPt);
    EXPECT_EQ(model.pageCount, 0);
    EXPECT_EQ(countPrintPages(sheet, json("{}")).pages, 0);
}

TEST(PrintModel, TitleRowsRepeatAndNeverPrintAgainAsBody) {
    model::Sheet sheet = sheetWithCells({{1, 1}, {100, 4}});
    // Row 2 is hidden among the titles and row 6 among the body rows, so both lists have to skip
    // one.
    sheet.hiddenRows.insert(2);
    sheet.hiddenRows.insert(6);
    sheet.hiddenCols.insert(2);
    sheet.rowHeights["1"] = 30;

    // The titles lie above the print area and still print. Rows 1 to 3 less the hidden 2 give two
    // titles; rows 5 to 8 less 6 give three body rows.
    const PrintModel outside = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "1:3", "printArea": "A5:D8"})"));
    EXPECT_EQ(rowNumbers(outside.titleRows), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(rowNumbers(outside.bodyRows), (std::vector<std::int32_t>{5, 7, 8}));
    EXPECT_EQ(outside.columns, (std::vector<std::int32_t>{1, 3, 4}));
    EXPECT_EQ(outside.columnWidths, (std::vector<double>{64, 64, 64}));
    // Titles of 30 and 20 px, then three body rows of 20.
    EXPECT_EQ(outside.totalHeightPx, 30 + 20 + 3 * 20);
    EXPECT_DOUBLE_EQ(outside.titleHeightPt, 0.75 * 50);
    EXPECT_DOUBLE_EQ(outside.bodyHeightPt, outside.printableHeightPt - 37.5);

    const PrintModel inside = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "$1:$1"})"));
    EXPECT_EQ(rowNumbers(inside.titleRows), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(inside.bodyRows.front().row, 3);
    // Of 100 rows, the title row 1 and the hidden 2 and 6 drop out.
    EXPECT_EQ(inside.bodyRows.size(), 97u);

    const PrintModel allTitles = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "1:5", "printArea": "A1:D5"})"));
    EXPECT_TRUE(allTitles.bodyRows.empty());
    // The titles take all five rows. The single empty band keeps one page for them to print on.
    EXPECT_EQ(allTitles.rowBands, (std::vector<PageBand>{{0, 0}}));
    EXPECT_EQ(allTitles.pageCount, 1);
}

TEST(PrintModel, SizesStayFiniteAndWithinTheirBounds) {
    model::Sheet sheet = sheetWithCells({{1, 1}, {4, 5}});
    // Sizes no real sheet should have: far too large, negative, zero, not a number and infinite.
    // Widths may be keyed by letter or by number.
    sheet.colWidths["A"] = 1e308;
    sheet.colWidths["B"] = -500;
    sheet.colWidths["C"] = 0;
    sheet.colWidths["4"] = std::nan("");
    sheet.colWidths["E"] = 1e300;
    sheet.rowHeights["2"] = 1e308;
    sheet.rowHeights["3"] = -std::numeric_limits<double>::infinity();
    const PrintModel model = buildPrintModel(sheet, nullptr, json("{}"));
    // Huge widths stop at 1e6 and negative ones at 0, while zero and not-a-number read as the
    // default of 64.
    EXPECT_EQ(model.columnWidths, (std::vector<double>{1e6, 0, 64, 64, 1e6}));
    EXPECT_EQ(model.bodyRows[1].heightPx, 1e6);
    // Negative infinity falls back to the default height, not to 0.
    EXPECT_EQ(model.bodyRows[2].heightPx, 20);
    EXPECT_TRUE(std::isfinite(model.totalWidthPx) && std::isfinite(model.totalHeightPx));
    // A, then B..D, then E; rows 1, then 2, then 3..4.
    EXPECT_EQ(model.columnBands, (std::vector<PageBand>{{0, 1}, {1, 3}, {4, 1}}));
    EXPECT_EQ(model.rowBands, (std::vector<PageBand>{{0, 1}, {1, 1}, {2, 2}}));
    // Of the nine pages, those of A1 and E4 print.
    EXPECT_EQ(model.pageCount, 2);
}

TEST(PrintModel, PageCountAgreesWithTheModel) {
    struct Case {
        const char* name;
        std::function<void(model::Sheet&)> prepare;
        const char* options;
    };
    // Each case bends one input of the shared plan: hidden rows and titles, titles partly or
    // wholly past the print area, margins that leave no room, sizes out of range, or an area with
    // no cells. Nothing here fixes a number; the two results only have to match.
    const Case cases[] = {
        {"empty", [](model::Sheet&) {}, "{}"},
        {"one cell", [](model::Sheet& s) { s.setCell(1, 1, Cell::makeNumber(1, 0)); }, "{}"},
        {"a long list", [](model::Sheet& s) { s.setCell(700, 30, Cell::makeNumber(1, 0)); }, "{}"},
        {"title rows and hidden rows",
         [](model::Sheet& s) {
             s.setCell(300, 12, Cell::makeNumber(1, 0));
             for (int row = 10; row < 60; ++row) s.hiddenRows.insert(row);
             s.hiddenCols.insert(3);
             s.rowHeights["1"] = 200;
         },
         R"({"titleRows": "1:4"})"},
        {"titles beyond the area", [](model::Sheet& s) { s.setCell(80, 8, Cell::makeNumber(1, 0)); },
         R"({"titleRows": "70:90", "printArea": "A1:H50"})"},
        {"fit to width", [](model::Sheet& s) { s.setCell(200, 60, Cell::makeNumber(1, 0)); },
         R"({"fitToWidth": true})"},
        {"margins wider than the paper", [](model::Sheet& s) { s.setCell(20, 10, Cell::makeNumber(1, 0)); },
         R"({"margins": {"top": 100, "bottom": 100, "left": 100, "right": 100}})"},
        {"scale 400 landscape", [](model::Sheet& s) { s.setCell(90, 20, Cell::makeNumber(1, 0)); },
         R"({"scale": 400, "orientation": "landscape"})"},
        {"odd sizes",
         [](model::Sheet& s) {
             s.setCell(30, 6, Cell::makeNumber(1, 0));
             s.colWidths["B"] = 1e308;
             s.colWidths["3"] = -5;
             s.rowHeights["7"] = 1e308;
             // Defaults out of range matter as well, since rows and columns without a size of
             // their own take them.
             s.defaultRowHeight = -1;
             s.defaultColWidth = std::nan("");
         },
         "{}"},
        {"whole columns on an empty sheet", [](model::Sheet&) {}, R"({"printArea": "A:C"})"},
    };
    for (const Case& c : cases) {
        model::Sheet sheet("s1", "Hoja1");
        c.prepare(sheet);
        const core::Json options = json(c.options);
        const PrintModel model = buildPrintModel(sheet, nullptr, options);
        EXPECT_EQ(countPrintPages(sheet, options).pages, model.pageCount) << c.name;
    }
}

TEST(PrintModel, PageCountOfAHugeSheetIsKnownWithoutLayingItOut) {
    // A merged area over the whole sheet reaches every page.
    model::Sheet sheet = sheetWithCells({{1, 1}});
    // The range is still cut to 10000 rows by 256 columns. Being wider than a page, the area moves
    // no break.
    sheet.merged.push_back("A1:XFD1048576");
    // Margins of 100 cm exceed the paper, so each row and column gets a band of its own: 10000 x
    // 256 = 2,560,000 pages.
    EXPECT_EQ(countPrintPages(sheet, json(R"({"margins": {"top": 100, "right": 100, "bottom": 100, "left": 100}})")).pages,
              2'560'000);
    // At scale 400 a page holds 2 columns of 192 pt and 12 rows of 60 pt, which makes 128 x 834 =
    // 106,752 pages.
    EXPECT_GT(countPrintPages(sheet, json(R"({"scale": 400})")).pages, kMaxPrintPages);
    EXPECT_EQ(printPageLimitText(2560000),
              "El documento tendría 2560000 páginas; el máximo es 10000. Reduzca el área de impresión, la escala o "
              "los márgenes.");
}

}  // namespace
}  // namespace lumicel::layout

namespace lumicel::layout {
namespace {

TEST(PrintModel, FillsInThePapersWhiteShowNothing) {
    struct Case {
        const char* fill;
        CellRange range;
        std::int32_t pages;
    };
    // A fill in either spelling of white, or without a colour, leaves A1 as the whole range. One
    // step off white counts: 299 body rows at 47 to a page, beside the repeated title row, take 7
    // pages.
    const Case cases[] = {
        {R"({"type": "solid", "color": "#FFFFFF"})", CellRange{1, 1, 1, 1}, 1},
        {R"({"type": "solid", "color": "#fff"})", CellRange{1, 1, 1, 1}, 1},
        {R"({"type": "solid"})", CellRange{1, 1, 1, 1}, 1},
        {R"({"type": "solid", "color": "#FFFFFE"})", CellRange{1, 1, 300, 3}, 7},
    };
    for (const Case& c : cases) {
        model::Sheet sheet = sheetWithCells({{1, 1}});
        // Wraps the case's text as the style's "fill" member before storing it.
        const int filled = static_cast<int>(sheet.styles.intern(json(std::string(R"({"fill": )") + c.fill + "}")));
        for (int row = 2; row <= 300; ++row)
            for (int column = 1; column <= 3; ++column) sheet.setCell(row, column, Cell::makeEmpty(filled));
        const PrintModel model = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "1:1"})"));
        EXPECT_EQ(model.range, c.range) << c.fill;
        EXPECT_EQ(model.pageCount, c.pages) << c.fill;
        EXPECT_EQ(countPrintPages(sheet, json(R"({"titleRows": "1:1"})")).pages, c.pages) << c.fill;
    }
}

TEST(PrintModel, RepeatedTitleRowsPrintOnlyPagesWhereTheyAreThePagesOwnRows) {
    // A title in A1 and Z1, a body value in A5: Z is on the third column band.
    const model::Sheet sheet = sheetWithCells({{1, 1}, {1, 26}, {5, 1}});
    struct Case {
        const char* options;
        std::int32_t pages;
        bool shows;
    };
    // With row 1 inside the range, A1 and Z1 each mark a page of the first row band. With the area
    // from row 5 only A5 marks one. From B6 nothing is marked, yet one page still prints, and only
    // the `shows` flag tells that it is blank.
    const Case cases[] = {
        {R"({"titleRows": "1:1"})", 2, true},
        // Above the print area the title rows are on every page and the own rows of none.
        {R"({"titleRows": "1:1", "printArea": "A5:Z10"})", 1, true},
        {R"({"titleRows": "1:1", "printArea": "B6:Z10"})", 1, false},
    };
    for (const Case& c : cases) {
        const PrintModel model = buildPrintModel(sheet, nullptr, json(c.options));
        EXPECT_EQ(model.pageCount, c.pages) << c.options;
        EXPECT_EQ(model.shownPages.anyMarked(), c.shows) << c.options;
        const PrintPageCount count = countPrintPages(sheet, json(c.options));
        EXPECT_EQ(count.pages, c.pages) << c.options;
        EXPECT_EQ(count.showsSomething, c.shows) << c.options;
    }
}

TEST(PrintModel, OnlyTheCellsOfPrintedPagesAreLaidOut) {
    // The limits keep A1:IV10000, of which only the first page shows anything.
    const model::Sheet sheet = sheetWithCells({{1, 1}, {1, 287}, {10005, 1}});
    const PrintModel model = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "1:1"})"));
    ASSERT_EQ(model.pageCount, 1);
    // Rows stay in the list even when their pages do not print: 10000 less the title row.
    EXPECT_EQ(model.bodyRows.size(), 9999u);
    std::size_t cells = 0;
    for (const PrintRow& row : model.bodyRows) cells += row.cells.size();
    // Only rows of the first band have cells, one for each column of the first column band. Laying
    // out the full range would make 9999 x 256.
    EXPECT_EQ(cells, model.rowBands[0].count * model.columnBands[0].count);
    ASSERT_EQ(model.titleRows.size(), 1u);
    // The title row too is limited to the one column band that prints.
    EXPECT_EQ(model.titleRows[0].cells.size(), model.columnBands[0].count);
}

TEST(PrintModel, ColumnBandsEndBeforeAMergedAreaThatFitsAPage) {
    // The area's anchor F1 holds a value; row 2 reaches J.
    model::Sheet sheet = sheetWithCells({{1, 6}, {2, 1}, {2, 10}});
    // Columns of 75 pt go six to a page, so a plain split would fall between F and G.
    for (char column = 'A'; column <= 'J'; ++column) sheet.colWidths[std::string(1, column)] = 100;
    sheet.merged.push_back("F1:G1");
    const PrintModel model = buildPrintModel(sheet, nullptr, json("{}"));
    // F:G fits a page, so the first band ends after E and the second starts with F.
    EXPECT_EQ(model.columnBands, (std::vector<PageBand>{{0, 5}, {5, 5}}));
    EXPECT_EQ(countPrintPages(sheet, json("{}")).pages, 2);
    // On a hidden row the area prints nowhere and moves no break.
    sheet.hiddenRows.insert(1);
    EXPECT_EQ(buildPrintModel(sheet, nullptr, json("{}")).columnBands, (std::vector<PageBand>{{0, 6}, {6, 4}}));
}

}  // namespace
}  // namespace lumicel::layout
