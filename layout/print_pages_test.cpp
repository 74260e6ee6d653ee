/*
 * Checks the page list, the rows of each page and the placement and clipping of cells, on small
 * sheets with worked numbers and on random ones. Each test builds a sheet and runs it through
 * buildPrintModel and buildPageList; where rows or cells matter it goes on to pageRows or
 * pageCells. pageCellsByScan places the same cells by brute force, and expectSamePlacement holds
 * the real result against it entry by entry. The expected figures rest on default columns of 64 px
 * and rows of 20 px, at 0.75 pt per px.
 */
#include "layout/print_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "layout/test_json.h"

namespace lumicel::layout {
namespace {

using model::Cell;
using testing::json;

// The placement as first described: every row from s - 1 rows above the page
// visited, every cell of each visited row tested.
std::vector<PlacedCell> pageCellsByScan(const PrintModel& model, const PrintPage& page) {
    // Prefix sums of the widths: p[i] is the left edge of column i and p[n] the right edge of the
    // last one, so any run of columns is as wide as the difference of two entries.
    std::vector<double> p{0};
    for (double w : model.columnWidths) p.push_back(p.back() + w);
    const std::size_t n = model.columns.size();
    const double left = p[page.firstColumn];
    const double right = p[std::min(page.firstColumn + page.columnCount, n)];
    std::vector<PlacedCell> out;
    auto placeList = [&](const std::vector<PrintRow>& rows, std::size_t first, std::size_t count, double startY,
                         bool isTitle) {
        // Without rows there is nothing to place, and first + count - 1 would wrap below zero for
        // first = 0.
        if (count == 0) return;
        // The tallest span in the list bounds the look back: a cell starting more than s - 1 rows
        // above `first` ends before it.
        std::int32_t s = 1;
        for (const PrintRow& row : rows) {
            for (const PrintCell& cell : row.cells) s = std::max(s, cell.rowSpan);
        }
        const std::size_t last = first + count - 1;
        // The comparison keeps the unsigned subtraction from wrapping: with s = 3, first = 10
        // gives 8, but first = 1 gives 0.
        const std::size_t from = first >= static_cast<std::size_t>(s - 1) ? first - static_cast<std::size_t>(s - 1) : 0;
        // Steps back over the rows above the page, so that y is startY again when the loop below
        // reaches `first`.
        double y = startY;
        for (std::size_t i = from; i < first; ++i) y -= rows[i].heightPx;
        double yAfter = startY;
        for (std::size_t i = first; i <= last; ++i) yAfter += rows[i].heightPx;
        for (std::size_t i = from; i <= last; ++i) {
            for (const PrintCell& cell : rows[i].cells) {
                // Drops a cell whose last row lies above `first`: from row 8 a span of 3 ends at
                // row 10, which counts for first = 10 but not for first = 11.
                if (i + static_cast<std::size_t>(cell.rowSpan) - 1 < first) continue;
                const std::size_t end = cell.columnIndex + static_cast<std::size_t>(cell.columnSpan);
                if (end <= page.firstColumn || cell.columnIndex >= page.firstColumn + page.columnCount) continue;
                PlacedCell placed;
                placed.cell = &cell;
                placed.isTitle = isTitle;
                placed.x = p[cell.columnIndex] - left;
                placed.width = p[std::min(end, n)] - p[cell.columnIndex];
                placed.y = y;
                // The height covers the whole span, rows on other pages included, as far as the
                // list goes; only the clip fields narrow it to the page.
                for (std::size_t k = i; k < std::min(i + static_cast<std::size_t>(cell.rowSpan), rows.size()); ++k) {
                    placed.height += rows[k].heightPx;
                }
                // The clip is the overlap of the cell with the page's columns and this call's
                // rows. A cell at x = -640, 768 wide, on a page 128 wide gets clipX 0 and a clip
                // width of 128.
                placed.clipX = std::max(placed.x, 0.0);
                placed.clipWidth = std::min(right - left, placed.x + placed.width) - placed.clipX;
                placed.clipY = std::max(startY, y);
                placed.clipHeight = std::min(yAfter, y + placed.height) - placed.clipY;
                out.push_back(placed);
            }
            y += rows[i].heightPx;
        }
    };
    // Leading body rows, then the title rows, then the other body rows.
    double leadingHeight = 0;
    for (std::size_t i = page.firstRow; i < page.firstRow + page.leadingRows; ++i) leadingHeight += model.bodyRows[i].heightPx;
    const std::size_t aboveTitles = out.size();
    placeList(model.bodyRows, page.firstRow, page.leadingRows, 0, false);
    // Runs before the next two calls add their entries, so only cells of the leading rows get the
    // flag.
    for (std::size_t i = aboveTitles; i < out.size(); ++i) out[i].aboveTitles = true;
    placeList(model.titleRows, 0, model.titleRows.size(), leadingHeight, true);
    // A cell spanning from a leading row into these rows is found again by the look back, so it
    // gets a second entry, clipped to the rows below the titles.
    placeList(model.bodyRows, page.firstRow + page.leadingRows, page.rowCount - page.leadingRows,
              leadingHeight + page.titleHeightPx, false);
    return out;
}

// Compares by position, so the order counts as well as the content. Cells are matched by pointer,
// so both lists must come from the same model. A difference in length ends the function before any
// entry is indexed. Positions may differ by 1e-6, since adding the same sizes in another order can
// round differently.
void expectSamePlacement(const std::vector<PlacedCell>& actual, const std::vector<PlacedCell>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const PlacedCell& a = actual[i];
        const PlacedCell& e = expected[i];
        ASSERT_EQ(a.cell, e.cell) << i;
        EXPECT_EQ(a.isTitle, e.isTitle) << a.cell->address;
        EXPECT_EQ(a.aboveTitles, e.aboveTitles) << a.cell->address;
        for (auto [got, want] : {std::pair{a.x, e.x}, {a.y, e.y}, {a.width, e.width}, {a.height, e.height},
                                 {a.clipX, e.clipX}, {a.clipY, e.clipY}, {a.clipWidth, e.clipWidth},
                                 {a.clipHeight, e.clipHeight}}) {
            EXPECT_NEAR(got, want, 1e-6) << a.cell->address;
        }
    }
}

TEST(PrintPages, PagesRunDownTheFirstColumnBandFirst) {
    model::Sheet sheet("s1", "Hoja1");
    // Something on each of the six pages.
    for (const int row : {2, 50, 100})
        for (const int column : {1, 12}) sheet.setCell(row, column, Cell::makeNumber(1, 0));
    sheet.rowHeights["1"] = 40;
    const PrintModel model = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "1:1"})"));
    // Row 2 is body index 0, row 50 index 48 and row 100 index 98, one in each row band; columns 1
    // and 12 fall in different column bands, so none of the six pages is empty.
    ASSERT_EQ(model.columnBands, (std::vector<PageBand>{{0, 10}, {10, 2}}));
    // 733.6 pt less the 30 pt title leave 46 rows of 15 pt.
    ASSERT_EQ(model.rowBands, (std::vector<PageBand>{{0, 46}, {46, 46}, {92, 7}}));
    const std::vector<PrintPage> pages = buildPageList(model);
    ASSERT_EQ(pages.size(), 6u);
    // Column band, row band, firstRow and firstColumn of each page; the row band runs fastest.
    const std::size_t expected[6][4] = {{0, 0, 0, 0}, {0, 1, 46, 0}, {0, 2, 92, 0},
                                        {1, 0, 0, 10}, {1, 1, 46, 10}, {1, 2, 92, 10}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].pageNumber, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(pages[i].columnBand, expected[i][0]);
        EXPECT_EQ(pages[i].rowBand, expected[i][1]);
        EXPECT_EQ(pages[i].firstRow, expected[i][2]);
        EXPECT_EQ(pages[i].firstColumn, expected[i][3]);
        EXPECT_EQ(pages[i].titleHeightPx, 40);
    }
    EXPECT_EQ(pages[0].widthPx, 640);
    EXPECT_EQ(pages[3].widthPx, 128);
    EXPECT_EQ(pages[2].rowCount, 7u);
    EXPECT_EQ(pages[2].bodyHeightPx, 140);
    // A sheet without cells, charts or a print area has no range and so no pages.
    EXPECT_TRUE(buildPageList(buildPrintModel(model::Sheet("s2", "Hoja2"), nullptr, json("{}"))).empty());
}

TEST(PrintPages, PagesThatShowNothingAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> values;
        const char* options;
        std::vector<model::CellRange> areas;  // under charts
        std::vector<std::pair<std::size_t, std::size_t>> pages;  // column band, row band
    };
    // Ten columns and 48 rows to a page: A1:P120 is two bands of columns by three of rows.
    const std::vector<std::pair<int, int>> corners{{1, 1}, {1, 16}, {120, 1}};
    // Rows break after 48 and 96 and columns after J, so the corners A1, P1 and A120 show on pages
    // (0, 0), (1, 0) and (0, 2). J40:K60 crosses the break after row 48 and so adds (1, 1), as
    // does the chart over N60:R70. A print area showing nothing still prints its first page. Title
    // rows repeated on a page do not by themselves make it print. Hiding row 120 takes away A120
    // and its page.
    const Case cases[] = {
        {"values", corners, "{}", {}, {{0, 0}, {0, 2}, {1, 0}}},
        {"a border", corners, "{}", {}, {{0, 0}, {0, 2}, {1, 0}, {1, 2}}},
        {"a bold blank", corners, "{}", {}, {{0, 0}, {0, 2}, {1, 0}}},
        // J:K move whole to the second column band.
        {"a merged area across a row break", corners, "{}", {}, {{0, 0}, {0, 2}, {1, 0}, {1, 1}}},
        {"a chart", corners, "{}", {{60, 14, 70, 18}}, {{0, 0}, {0, 2}, {1, 0}, {1, 1}}},
        {"a print area showing nothing", {}, R"({"printArea": "A1:Z300"})", {}, {{0, 0}}},
        {"title rows are the top pages'", corners, R"({"titleRows": "1:1"})", {}, {{0, 0}, {0, 2}, {1, 0}}},
        {"a hidden row", corners, "{}", {}, {{0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        model::Sheet sheet("s1", "Hoja1");
        for (const auto& [row, column] : c.values) sheet.setCell(row, column, Cell::makeNumber(1, 0));
        const std::string name = c.name;
        // P120, what the last page would show.
        if (name == "a border" || name == "a bold blank") {
            const char* style = name == "a border" ? R"({"border": {"top": {"style": "thin"}}})"
                                                   : R"({"font": {"bold": true}})";
            // An empty cell that carries only a style: the border shows and brings in page (1, 2),
            // the bold font shows nothing.
            sheet.setCell(120, 16, Cell::makeEmpty(static_cast<int>(sheet.styles.intern(json(style)))));
        }
        if (name == "a merged area across a row break") sheet.merged.push_back("J40:K60");
        if (name == "a hidden row") sheet.hiddenRows.insert(120);

        const PrintModel model = buildPrintModel(sheet, nullptr, json(c.options), {c.areas, {}});
        std::vector<std::pair<std::size_t, std::size_t>> printed;
        std::vector<std::int32_t> numbers;
        for (const PrintPage& page : buildPageList(model)) {
            printed.emplace_back(page.columnBand, page.rowBand);
            numbers.push_back(page.pageNumber);
        }
        EXPECT_EQ(printed, c.pages) << c.name;
        std::vector<std::int32_t> inOrder(printed.size());
        std::iota(inOrder.begin(), inOrder.end(), 1);
        EXPECT_EQ(numbers, inOrder) << c.name;
        EXPECT_EQ(model.pageCount, static_cast<std::int32_t>(c.pages.size())) << c.name;
        // countPrintPages starts from the sheet, not from this model, and must come to the same
        // count, pages left out included in neither.
        EXPECT_EQ(countPrintPages(sheet, json(c.options), {c.areas, {}}).pages, model.pageCount) << c.name;
    }
}

// Gives at most `count` row numbers, and fewer on a shorter page, so asking for more rows than
// expected also proves that nothing follows them.
std::vector<std::int32_t> firstRowNumbers(const PrintModel& model, const PrintPage& page, std::size_t count) {
    std::vector<std::int32_t> numbers;
    for (const PrintRow* row : pageRows(model, page)) {
        if (numbers.size() == count) break;
        numbers.push_back(row->row);
    }
    return numbers;
}

TEST(PrintPages, TitleRowsKeepSheetOrderOnThePageWhereTheyFall) {
    struct Case {
        const char* name;
        const char* options;
        std::vector<int> hidden;
        std::vector<std::int32_t> firstPage;  // the first rows, top to bottom
        std::vector<std::int32_t> secondPage;
        std::size_t leading;  // of the first page
    };
    // Titles take their room from the 48 rows of a page: titles 5:6 leave 46 body rows, 1 to 4 and
    // 7 to 48, so the second page goes on with 49. Titles outside the print area head both pages.
    // With title row 60 the second page opens with row 48, because there the title waits for its
    // place in sheet order.
    const Case cases[] = {
        {"a banner above the titles", R"({"titleRows": "2:2"})", {}, {1, 2, 3, 4}, {2, 49, 50}, 1},
        {"titles at the top", R"({"titleRows": "1:2"})", {}, {1, 2, 3, 4}, {1, 2, 49, 50}, 0},
        {"titles further down", R"({"titleRows": "5:6"})", {}, {1, 2, 3, 4, 5, 6, 7}, {5, 6, 49}, 4},
        {"the banner hidden", R"({"titleRows": "2:2"})", {1}, {2, 3, 4}, {2, 50, 51}, 0},
        {"titles above the print area", R"({"titleRows": "1:2", "printArea": "A5:A200"})", {}, {1, 2, 5, 6},
         {1, 2, 51}, 0},
        {"titles below the print area", R"({"titleRows": "150:151", "printArea": "A1:A100"})", {}, {150, 151, 1, 2},
         {150, 151, 47}, 0},
        {"titles that fall on the second page", R"({"titleRows": "60:60"})", {}, {60, 1, 2}, {48, 49, 50}, 0},
    };
    model::Sheet sheet("s1", "Hoja1");
    for (int row = 1; row <= 200; ++row) sheet.setCell(row, 1, Cell::makeNumber(row, 0));
    for (const Case& c : cases) {
        model::Sheet printed = sheet;
        for (int row : c.hidden) printed.hiddenRows.insert(row);
        const PrintModel model = buildPrintModel(printed, nullptr, json(c.options));
        const std::vector<PrintPage> pages = buildPageList(model);
        ASSERT_GE(pages.size(), 2u) << c.name;
        EXPECT_EQ(firstRowNumbers(model, pages[0], c.firstPage.size()), c.firstPage) << c.name;
        EXPECT_EQ(firstRowNumbers(model, pages[1], c.secondPage.size()), c.secondPage) << c.name;
        EXPECT_EQ(pages[0].leadingRows, c.leading) << c.name;
        for (const PrintPage& page : pages) {
            // Cells follow the rows: each row's cell sits where the rows above it end.
            double y = 0;
            std::vector<std::pair<std::int32_t, double>> tops;
            for (const PrintRow* row : pageRows(model, page)) {
                tops.emplace_back(row->row, y);
                y += row->heightPx;
            }
            const std::vector<PlacedCell> cells = pageCells(model, page);
            // Each row has a single value in column A and nothing is merged, so cells and rows
            // pair up by index.
            ASSERT_EQ(cells.size(), tops.size()) << c.name;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                EXPECT_EQ(cells[i].cell->row, tops[i].first) << c.name;
                EXPECT_EQ(cells[i].y, tops[i].second) << c.name << " " << cells[i].cell->address;
            }
            expectSamePlacement(cells, pageCellsByScan(model, page));
        }
    }
}

TEST(PrintPages, TitleRowsEndingTheRangePrintAfterItsLastRows) {
    model::Sheet sheet("s1", "Hoja1");
    for (int row = 1; row <= 12; ++row) sheet.setCell(row, 1, Cell::makeNumber(row, 0));
    // Titles 9 to 12 print whole although the print area ends at row 10. They are taken out of the
    // body, which leaves rows 1 to 8, and all eight come before the titles.
    const PrintModel model = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "9:12", "printArea": "A1:A10"})"));
    const std::vector<PrintPage> pages = buildPageList(model);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(firstRowNumbers(model, pages[0], 20), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(pages[0].leadingRows, 8u);
}

// A merged cell from a banner row into the body shows above and below the title rows, never over them.
TEST(PrintPages, AMergedCellAcrossFallingTitlesIsClippedAroundThem) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeString("banner", 0));
    for (int row = 1; row <= 5; ++row) sheet.setCell(row, 2, Cell::makeNumber(row, 0));
    sheet.merged.push_back("A1:A4");
    // With row 2 as title the body list runs 1, 3, 4, 5, and A1:A4 spans three of its rows, 60 px
    // in all.
    const PrintModel model = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "2:2"})"));
    const std::vector<PrintPage> pages = buildPageList(model);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<const PlacedCell*> merged;
    const std::vector<PlacedCell> cells = pageCells(model, pages[0]);
    for (const PlacedCell& cell : cells) {
        if (cell.cell->address == "A1") merged.push_back(&cell);
    }
    // Body rows 1, 3 and 4 hold it; the title row 2 holds A2 on its own.
    ASSERT_EQ(merged.size(), 2u);
    // The first entry shows row 1 only, from 0 to 20, and the title fills 20 to 40. The second has
    // y = 40 - 20 = 20 and ends at 80, so it is clipped to 40..80, which is rows 3 and 4.
    EXPECT_EQ(merged[0]->clipY, 0);
    EXPECT_EQ(merged[0]->clipHeight, 20);
    EXPECT_EQ(merged[1]->clipY, 40);
    EXPECT_EQ(merged[1]->clipHeight, 40);
    EXPECT_EQ(merged[1]->y + merged[1]->height, 80);
    expectSamePlacement(cells, pageCellsByScan(model, pages[0]));
}

TEST(PrintPages, AMergedCellReachingIntoThePageStartsAboveItAndIsClipped) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.setCell(20, 3, Cell::makeNumber(1, 0));
    for (int row = 2; row <= 20; ++row) sheet.rowHeights[std::to_string(row)] = 88;
    sheet.merged.push_back("A10:B12");
    const PrintModel model = buildPrintModel(sheet, nullptr, json(R"({"titleRows": "1:1"})"));
    // 718.6 pt of body take ten rows of 66 pt: rows 2..11, then 12..20.
    ASSERT_EQ(model.rowBands.size(), 2u);
    ASSERT_EQ(model.rowBands[0].count, 10u);
    const std::vector<PrintPage> pages = buildPageList(model);
    const std::vector<PlacedCell> cells = pageCells(model, pages[1]);
    // Three title cells, A10 reaching in from the page before, C12 alone because the merged area
    // covers A12 and B12, then three cells in each of rows 13 to 20.
    ASSERT_EQ(cells.size(), 3u + 1 + 1 + 8 * 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cells[i].isTitle);
    const PlacedCell& merged = cells[3];
    EXPECT_EQ(merged.cell->address, "A10");
    EXPECT_FALSE(merged.isTitle);
    // Row 12 starts at 20, below the title, with rows 10 and 11 above it: 20 - 176 = -156. A
    // height of 264 puts the bottom at 108, so 88 px show from y = 20.
    EXPECT_EQ(merged.y, 20 - 2 * 88);
    EXPECT_EQ(merged.height, 3 * 88);
    EXPECT_EQ(merged.clipY, 20);
    EXPECT_EQ(merged.clipHeight, 88);
    EXPECT_EQ(merged.width, 128);
    EXPECT_EQ(merged.clipWidth, 128);
    EXPECT_EQ(cells[4].cell->address, "C12");
    EXPECT_EQ(cells[4].y, 20);
    expectSamePlacement(cells, pageCellsByScan(model, pages[1]));
}

TEST(PrintPages, AWideMergedCellIsPlacedOnTheNextColumnBandToo) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.setCell(3, 12, Cell::makeNumber(1, 0));
    // Twelve columns of 64 px break after the tenth. The area starts where the first band starts,
    // so the break cannot move back to keep it whole, and the second page shows its last 768 - 640
    // = 128 px.
    sheet.merged.push_back("A1:L2");
    const PrintModel model = buildPrintModel(sheet, nullptr, json("{}"));
    const std::vector<PrintPage> pages = buildPageList(model);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<PlacedCell> cells = pageCells(model, pages[1]);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].cell->address, "A1");
    EXPECT_EQ(cells[0].x, -640);
    EXPECT_EQ(cells[0].width, 768);
    EXPECT_EQ(cells[0].clipX, 0);
    EXPECT_EQ(cells[0].clipWidth, 128);
    EXPECT_EQ(cells[0].height, 40);
    EXPECT_EQ(cells[1].cell->address, "K3");
}

// Values in A1 and AD300, random merged areas, hidden rows and columns and sizes.
model::Sheet randomSheet(std::mt19937& random) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.setCell(300, 30, Cell::makeNumber(1, 0));
    for (int i = 0; i < 80; ++i) {
        const int row = 1 + static_cast<int>(random() % 300);
        const int column = 1 + static_cast<int>(random() % 30);
        // About one area in five is up to 120 rows tall, and separately one in five up to 20
        // columns wide, so that some cross several pages; the others span one to three. Areas may
        // overlap and may run past row 300 or column 30.
        const int height = random() % 5 == 0 ? static_cast<int>(random() % 120) : static_cast<int>(random() % 3);
        const int width = random() % 5 == 0 ? static_cast<int>(random() % 20) : static_cast<int>(random() % 3);
        sheet.merged.push_back(*model::formatRange({row, column, row + height, column + width}));
    }
    for (int i = 0; i < 20; ++i) sheet.hiddenRows.insert(1 + static_cast<int>(random() % 300));
    for (int i = 0; i < 4; ++i) sheet.hiddenCols.insert(1 + static_cast<int>(random() % 30));
    for (int i = 0; i < 40; ++i) {
        sheet.rowHeights[std::to_string(1 + random() % 300)] = static_cast<double>(random() % 200);
    }
    for (int i = 0; i < 8; ++i) sheet.colWidths[model::columnLetters(1 + static_cast<int>(random() % 30))] = random() % 300;
    return sheet;
}

TEST(PrintPages, PlacementMatchesAFullScanOnRandomSheets) {
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        const model::Sheet sheet = randomSheet(random);
        // Four rounds each with title rows, with a scale of 60 percent and with neither.
        const char* options = round % 3 == 0 ? R"({"titleRows": "2:4"})" : round % 3 == 1 ? R"({"scale": 60})" : "{}";
        const PrintModel model = buildPrintModel(sheet, nullptr, json(options));
        for (const PrintPage& page : buildPageList(model)) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " page " << page.pageNumber);
            expectSamePlacement(pageCells(model, page), pageCellsByScan(model, page));
        }
    }
}

TEST(PrintPages, TitleRowsFallingAnywhereKeepEveryRowOnceInSheetOrder) {
    std::mt19937 random(11);
    int pagesWithLeadingRows = 0;
    for (int round = 0; round < 12; ++round) {
        const model::Sheet sheet = randomSheet(random);
        const int first = 1 + static_cast<int>(random() % 280);
        const int last = first + static_cast<int>(random() % 4);
        const std::string options = "{\"titleRows\": \"" + std::to_string(first) + ":" + std::to_string(last) + "\"}";
        const PrintModel model = buildPrintModel(sheet, nullptr, json(options));
        SCOPED_TRACE(options);
        std::vector<std::int32_t> seen, body;
        for (const PrintPage& page : buildPageList(model)) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " page " << page.pageNumber);
            expectSamePlacement(pageCells(model, page), pageCellsByScan(model, page));
            // The other column bands print the same body rows again, which would repeat them in
            // `seen` and `body`. The placement check above still covers these pages.
            if (page.columnBand != 0) continue;
            // The body rows of the pages that print, each once.
            for (std::size_t i = page.firstRow; i < page.firstRow + page.rowCount; ++i)
                body.push_back(model.bodyRows[i].row);
            std::vector<std::int32_t> titles, order;
            for (const PrintRow* row : pageRows(model, page)) {
                const bool title = row->row >= first && row->row <= last;
                (title ? titles : seen).push_back(row->row);
                order.push_back(row->row);
            }
            // Where rows come above the titles, the whole page is in sheet order.
            if (page.leadingRows > 0) {
                ++pagesWithLeadingRows;
                EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
            }
            // Taken from the model and not from first..last, since hidden title rows do not print.
            std::vector<std::int32_t> expectedTitles;
            for (const PrintRow& row : model.titleRows) expectedTitles.push_back(row.row);
            EXPECT_EQ(titles, expectedTitles);
        }
        // Titles can fall among the body rows only when a body row comes before the first of them;
        // otherwise they stay at the top.
        EXPECT_EQ(model.titlesFallAt.has_value(), !model.titleRows.empty() && !model.bodyRows.empty() &&
                                                      model.bodyRows.front().row < model.titleRows.front().row);
        // Equal lists mean that no body row was lost, repeated or moved when the titles were put
        // between them.
        EXPECT_EQ(seen, body);
    }
    // Keeps the order check from passing for want of cases: at least four pages must have had rows
    // above their titles.
    EXPECT_GT(pagesWithLeadingRows, 3);
}

TEST(PrintPages, PositionsStayFiniteWithAbsurdSizes) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.setCell(6, 6, Cell::makeNumber(1, 0));
    // Two widths of 1e308 add up to more than a double can hold, and the difference of two
    // infinities is NaN, so the sums themselves must stay finite. The merged area over all six
    // rows and columns takes in each of the extreme sizes.
    sheet.colWidths["B"] = 1e308;
    sheet.colWidths["D"] = 1e308;
    sheet.colWidths["C"] = -500;
    sheet.rowHeights["3"] = 1e308;
    sheet.merged.push_back("A1:F6");
    const PrintModel model = buildPrintModel(sheet, nullptr, json("{}"));
    for (const PrintPage& page : buildPageList(model)) {
        EXPECT_TRUE(std::isfinite(page.widthPx) && std::isfinite(page.bodyHeightPx));
        for (const PlacedCell& cell : pageCells(model, page)) {
            for (double v : {cell.x, cell.y, cell.width, cell.height, cell.clipX, cell.clipY, cell.clipWidth,
                             cell.clipHeight}) {
                EXPECT_TRUE(std::isfinite(v)) << cell.cell->address << " page " << page.pageNumber;
            }
        }
    }
}

}  // namespace
}  // namespace lumicel::layout
