/*
 * Checks how a range of sheet cells becomes the categories and series of a chart, and how the
 * helpers around that label cells and transpose grids. A fixture test fills the first sheet of its
 * workbook through number() and text(), passes a range in A1 notation to collect(), and compares
 * the categories and a one-line description of the series. Expected failures go to
 * collectChartSeries directly, because collect() turns an error message into a test failure. The
 * last three tests need no workbook and build their values in place.
 */
#include "render/chart/chart_series.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/number_text.h"
#include "formula/engine.h"
#include "model/workbook.h"

namespace lumicel::render {
namespace {

using model::Cell;

// GoogleTest builds a new fixture object for each test, so cells written in one test never show up
// in another.
class ChartSeriesTest : public ::testing::Test {
protected:
    // Rows and columns count from 1, as in the range texts: (1, 6) is F1.
    void number(int row, int col, double value, int style = 0) { sheet().setCell(row, col, Cell::makeNumber(value, style)); }
    void text(int row, int col, std::string value) { sheet().setCell(row, col, Cell::makeString(std::move(value), 0)); }
    model::Sheet& sheet() { return book.sheetAt(0); }

    ChartData collect(std::string_view range, ChartSourceOptions options = {}, const formula::Engine* engine = nullptr) {
        auto result = collectChartSeries(book, engine, range, options);
        // An error arrives as the string alternative of the result. Returning empty data after
        // recording it lets the calling test go on to its own comparisons instead of throwing from
        // std::get.
        if (auto* message = std::get_if<std::string>(&result)) {
            ADD_FAILURE() << *message;
            return {};
        }
        return std::get<ChartData>(std::move(result));
    }

    // "Ventas: 1 2 - | Coste: 4 5 6", "-" for an absent value.
    static std::string describe(const ChartData& data) {
        std::string out;
        for (const ChartSeries& series : data.series) {
            if (!out.empty()) out += " | ";
            out += series.name + ":";
            // An absent value prints as "-" whatever number it carries, so it can't be mistaken
            // for a present 0.
            for (const ChartValue& v : series.values) out += v.present() ? " " + core::numberToString(v.value) : " -";
        }
        return out;
    }

    model::Workbook book = model::Workbook::createDefault("Libro");
};

using Categories = std::vector<std::string>;

TEST_F(ChartSeriesTest, HeaderRowAndColumnNameSeriesAndCategories) {
    // A1 stays empty: the text in B1:C1 makes row 1 the header, and the text in A2:A4 makes column
    // A the categories, which leaves B2:C4 as values.
    text(1, 2, "Ventas");
    text(1, 3, "Coste");
    text(2, 1, "Ene");
    text(3, 1, "Feb");
    text(4, 1, "Mar");
    for (int r = 2; r <= 4; ++r) {
        number(r, 2, r * 10);
        number(r, 3, r);
    }
    const ChartData data = collect("A1:C4");
    EXPECT_EQ(data.categories, (Categories{"Ene", "Feb", "Mar"}));
    EXPECT_EQ(describe(data), "Ventas: 20 30 40 | Coste: 2 3 4");
}

TEST_F(ChartSeriesTest, NumbersAloneGiveNumberedCategoriesAndSeries) {
    for (int r = 1; r <= 3; ++r) {
        number(r, 1, r);
        number(r, 2, r * 10);
    }
    // Columns are the series by default, so three rows by two columns give two series of three
    // values.
    const ChartData plain = collect("A1:B3");
    EXPECT_EQ(plain.categories, (Categories{"1", "2", "3"}));
    EXPECT_EQ(describe(plain), "Serie1: 1 2 3 | Serie2: 10 20 30");

    // With switchRC the rows become the series: the same cells give three series of two values,
    // and the categories are numbered up to 2.
    const ChartData switched = collect("A1:B3", {.switchRC = true, .sheetId = {}});
    EXPECT_EQ(switched.categories, (Categories{"1", "2"}));
    EXPECT_EQ(describe(switched), "Serie1: 1 10 | Serie2: 2 20 | Serie3: 3 30");
}

TEST_F(ChartSeriesTest, SingleRowOrColumnIsOneSeries) {
    for (int c = 1; c <= 4; ++c) number(1, c, c);
    // A single row would give four series of one value if columns were taken as series, so both
    // settings must lead to the same single series.
    for (bool switchRC : {false, true}) {
        const ChartData data = collect("A1:D1", {.switchRC = switchRC, .sheetId = {}});
        EXPECT_EQ(data.categories, (Categories{"1", "2", "3", "4"})) << switchRC;
        EXPECT_EQ(describe(data), "Serie1: 1 2 3 4") << switchRC;
    }

    // A text on top of a single column names the series and is not counted as a value, so five
    // cells give four categories.
    text(1, 6, "Total");
    for (int r = 2; r <= 5; ++r) number(r, 6, r);
    const ChartData column = collect("F1:F5");
    EXPECT_EQ(column.categories, (Categories{"1", "2", "3", "4"}));
    EXPECT_EQ(describe(column), "Total: 2 3 4 5");
}

TEST_F(ChartSeriesTest, EmptyHeaderCellKeepsTheNumberedName) {
    // B1 is left empty between two names. Row 1 still counts as a header, and the gap falls back
    // to the name of its position, Serie2.
    text(1, 1, "Uno");
    text(1, 3, "Tres");
    for (int c = 1; c <= 3; ++c) number(2, c, c);
    EXPECT_EQ(describe(collect("A1:C2")), "Uno: 1 | Serie2: 2 | Tres: 3");
}

TEST_F(ChartSeriesTest, OnlyFiniteNumbersArePresentValues) {
    // The boolean in B1 serves as a header and names its series "true", while the number cells of
    // column A stay a series and do not become categories.
    sheet().setCell(1, 2, Cell::makeBoolean(true, 0));
    for (int r = 2; r <= 6; ++r) number(r, 1, r);
    // A text that looks like a number, a boolean, an error and an infinity must each leave a gap.
    // The 7 at the end shows that later values keep their place.
    text(2, 2, "42");
    sheet().setCell(3, 2, Cell::makeBoolean(false, 0));
    sheet().setCell(4, 2, Cell::makeError("#DIV/0!", 0));
    number(5, 2, std::numeric_limits<double>::infinity());
    number(6, 2, 7);
    EXPECT_EQ(describe(collect("A1:B6")), "Serie1: 2 3 4 5 6 | true: - - - - 7");
}

TEST_F(ChartSeriesTest, NumberLabelsUseTheCellFormatThroughTheEngine) {
    const auto dateStyle =
        static_cast<int>(sheet().styles.intern(core::Json::object({{"numFmt", core::Json("dd/mm/aaaa")}})));
    // Without a header column the first series takes its name from the corner cell.
    number(1, 1, 45292, dateStyle);
    text(1, 2, "Coste");
    number(2, 1, 1);
    number(2, 2, 2);
    formula::Engine engine(book);

    // The engine is what applies the cell's format; with none passed, the same cell is labelled
    // with its plain number.
    EXPECT_EQ(describe(collect("A1:B2", {}, &engine)), "01/01/2024: 1 | Coste: 2");
    EXPECT_EQ(describe(collect("A1:B2")), "45292: 1 | Coste: 2");
}

TEST_F(ChartSeriesTest, LongRangesAreCutToTheUsedCellsAndCapped) {
    // A:B names whole columns, but only rows 1 to 12 hold cells, hence 12 categories.
    for (int r = 1; r <= 12; ++r) number(r, 1, r);
    EXPECT_EQ(collect("A:B").categories.size(), 12u);
    for (int c = 1; c <= 10; ++c) number(1, c, c);
    // IZ is column 260 and the cells end at column 10, so the range shrinks to 10 series.
    EXPECT_EQ(collect("A1:IZ3").series.size(), 10u);
    // Column 300 is KN. A value there stretches the used width to 300 columns, which brings the
    // limit of 255 series into play.
    number(1, 300, 1);
    EXPECT_EQ(collect("A1:KN3").series.size(), 255u);

    // An empty sheet has no used cells to cut the range to, so whole columns stop at the limit of
    // 10000 categories.
    model::Workbook empty = model::Workbook::createDefault("Vacío");
    const auto result = collectChartSeries(empty, nullptr, "A:B", {});
    ASSERT_TRUE(std::holds_alternative<ChartData>(result));
    EXPECT_EQ(std::get<ChartData>(result).categories.size(), 10000u);
}

TEST_F(ChartSeriesTest, RangesOfMissingSheetsAndBadTextsFail) {
    number(1, 1, 3);
    // Gives the error text, or "(data)" on success, so that both outcomes compare as plain
    // strings.
    const auto message = [&](std::string_view range, ChartSourceOptions options = {}) {
        auto result = collectChartSeries(book, nullptr, range, options);
        return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "(data)";
    };
    // The sheet can be missing in two ways: named in the range itself, or given by an id in the
    // options. The message quotes the range text as it was passed.
    EXPECT_EQ(message("Otra!A1:B2"), "Hoja no encontrada para el rango \"Otra!A1:B2\"");
    EXPECT_EQ(message("A1:B2", {.switchRC = false, .sheetId = "nadie"}), "Hoja no encontrada para el rango \"A1:B2\"");
    EXPECT_EQ(message("A1:B2"), "(data)");
    EXPECT_EQ(message("A1:B2", {.switchRC = false, .sheetId = sheet().id}), "(data)");
    EXPECT_NE(message(""), "(data)");
    EXPECT_NE(message("no es rango"), "(data)");
}

TEST(ChartDataAccess, NamesValuesAndCategoryLabels) {
    ChartData data;
    data.categories = {"Ene", "Feb"};
    // The second value of Ventas is 0 but flagged absent, so the flag decides and not the number.
    data.series = {{"Ventas", {{1, true}, {0, false}}}, {"Coste", {{3, true}, {4, true}}}};
    EXPECT_EQ(seriesNames(data), (std::vector<std::string>{"Ventas", "Coste"}));
    const auto lists = seriesValueLists(data);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_FALSE(lists[0][1].present());
    EXPECT_EQ(lists[1][1].value, 4);
    EXPECT_EQ(categoryLabel(data.categories, 1), "Feb");
    // An index past the last category gets its position counted from 1: index 5 gives "6".
    EXPECT_EQ(categoryLabel(data.categories, 5), "6");
}

TEST(ChartCellValueText, EachKindOfValue) {
    const std::vector<std::pair<model::CellValue, std::string>> cases = {
        {model::CellValue{}, "null"},
        {model::CellValue{true}, "true"},
        {model::CellValue{false}, "false"},
        {model::CellValue{std::string("Ventas")}, "Ventas"},
        {model::CellValue{std::string()}, ""},
        {model::CellValue{2.5}, core::numberToString(2.5)},
        {model::CellValue{-0.1}, core::numberToString(-0.1)},
        {model::CellValue{1e21}, core::numberToString(1e21)},
    };
    // Numbers are expected through core::numberToString, so the test requires the same text as
    // that function and spells out no digits of its own.
    for (const auto& [value, text] : cases) EXPECT_EQ(chartCellValueText(value), text) << text;
    // Labels differ only where a cell holds nothing.
    EXPECT_EQ(cellLabelText(nullptr, nullptr, RangeCell{}), "");
    EXPECT_EQ(cellLabelText(nullptr, nullptr, RangeCell{model::CellValue{true}, 1, 1}), "true");
}

TEST(TransposeGrid, SwapsRowsAndColumnsKeepingSheetPositions) {
    // Each cell holds its value, sheet row and sheet column. The grid starts at row 2, column 3,
    // so sheet positions differ from grid indices and a mix-up would show.
    const RangeGrid grid = {
        {{1.0, 2, 3}, {std::string("a"), 2, 4}, {model::CellValue{}, 2, 5}},
        {{true, 3, 3}, {4.0, 3, 4}, {std::string("b"), 3, 5}},
    };
    const RangeGrid transposed = transposeGrid(grid);
    ASSERT_EQ(transposed.size(), 3u);
    for (std::size_t j = 0; j < transposed.size(); ++j) {
        ASSERT_EQ(transposed[j].size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // Only the place in the grid changes: the cell at [i][j] moves to [j][i] and still
            // names the sheet cell it came from.
            EXPECT_EQ(transposed[j][i].value, grid[i][j].value) << i << "," << j;
            EXPECT_EQ(transposed[j][i].row, grid[i][j].row);
            EXPECT_EQ(transposed[j][i].column, grid[i][j].column);
        }
    }
    EXPECT_EQ(transposeGrid(transposed)[1][2].value, grid[1][2].value);
    EXPECT_TRUE(transposeGrid({}).empty());
    // A grid of empty rows has no columns to become rows.
    EXPECT_TRUE(transposeGrid(RangeGrid(3)).empty());
}

}  // namespace
}  // namespace lumicel::render
