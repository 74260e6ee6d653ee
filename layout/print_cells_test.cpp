/*
 * Tests the layout of printed rows: merged spans, raw values, failing text functions, and who owns
 * the texts and styles that cells point to. The Layout fixture builds a PrintLayoutContext over a
 * sheet made by the test and calls layoutPrintCells, and describe() turns the resulting rows into
 * a short string to compare. The ownership and engine tests also build a whole PrintModel, to
 * check that texts survive a copy of the model and that number formats reach the cells.
 */
#include "layout/print_cells.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "layout/print_model.h"
#include "layout/sheet_axes.h"
#include "model/workbook.h"

namespace lumicel::layout {
namespace {

using model::Cell;
using model::CellRange;

// Lays rows of one sheet out the way the print model does.
class Layout {
public:
    // The context keeps pointers to this object's own members, so a copied or moved Layout would
    // still point into the old one. The sheet is held by reference and must outlive the fixture.
    Layout(const model::Sheet& sheet, CellRange range, CellTextFunction text = {})
        : sheet(sheet), text(std::move(text)), axes(loadSheetAxes(sheet)) {
        context.sheet = &sheet;
        // `this->` matters: the plain name is the constructor's parameter, already moved from and
        // gone once the constructor returns.
        context.text = &this->text;
        context.range = range;
        // The context expects visible columns in ascending order, so hidden ones are left out here
        // and not by the layout.
        for (int c = range.col1; c <= range.col2; ++c) {
            if (sheet.hiddenCols.count(c) == 0) context.columns.push_back(c);
        }
        context.merged = &sheet.merged.index();
        context.rowHeights = &axes.rows;
        context.styles = &styles;
        context.texts = &texts;
    }

    // The rows point into this fixture's style and text stores and must not be used after it is
    // destroyed.
    std::vector<PrintRow> rows(const std::vector<std::int32_t>& numbers) const {
        return layoutPrintCells(context, numbers);
    }

    const model::Sheet& sheet;
    CellTextFunction text;
    SheetAxes axes;
    PrintStyleStore styles;
    PrintTextStore texts;
    PrintLayoutContext context;
};

// "A1 B1 | A2": a row's cells by address, "A1:2x3" when it spans 2 columns and 3 rows.
std::string describe(const std::vector<PrintRow>& rows) {
    std::string out;
    for (const PrintRow& row : rows) {
        if (!out.empty()) out += " | ";
        std::string cells;
        for (const PrintCell& cell : row.cells) {
            if (!cells.empty()) cells += ' ';
            cells += cell.address;
            if (cell.columnSpan != 1 || cell.rowSpan != 1) {
                cells += ":" + std::to_string(cell.columnSpan) + "x" + std::to_string(cell.rowSpan);
            }
        }
        // A row whose cells are all covered by a merge still shows up as "-", which keeps the row
        // count visible in the expected string.
        out += cells.empty() ? "-" : cells;
    }
    return out;
}

TEST(PrintCellLayout, MergedSpansFollowTheListTheRangeAndHiddenColumns) {
    struct Case {
        const char* name;
        std::vector<std::string> merged;
        std::vector<int> hiddenColumns;
        CellRange range;
        std::vector<std::int32_t> rows;
        const char* expected;
    };
    // Ranges read row1, col1, row2, col2, so {1, 3, 4, 4} is C1:D4. In the first case the visible
    // columns are {1, 3}: A1:C2 spans 2 columns and 2 rows, and row 2 is left with no cell of its
    // own. In the body list case row 1 is not listed, so the merge A1:B3 is ignored and its cells
    // print one by one.
    const Case cases[] = {
        {"hidden middle column", {"A1:C2"}, {2}, {1, 1, 2, 3}, {1, 2}, "A1:2x2 | -"},
        {"hidden anchor column", {"A1:C2"}, {1}, {1, 1, 2, 3}, {1, 2}, "B1 C1 | B2 C2"},
        {"title list holds the anchor row", {"A1:B3"}, {}, {1, 1, 3, 2}, {1}, "A1:2x1"},
        {"body list lacks the anchor row", {"A1:B3"}, {}, {1, 1, 3, 2}, {2, 3}, "A2 B2 | A3 B3"},
        {"anchor column outside the range", {"B2:D4"}, {}, {1, 3, 4, 4}, {2, 3}, "C2 D2 | C3 D3"},
        {"span cut at the range", {"A1:D1"}, {}, {1, 1, 5, 2}, {1}, "A1:2x1"},
        // B1:C3 loses B1 to the earlier range, so its anchor never prints.
        {"first stored range wins", {"A1:B2", "B1:C3"}, {}, {1, 1, 3, 3}, {1, 2, 3}, "A1:2x2 | - | A3"},
        {"reversed range", {"B2:A1"}, {}, {1, 1, 2, 2}, {1, 2}, "A1:2x2 | -"},
        {"rows of the list only", {"A1:A5"}, {}, {1, 1, 5, 2}, {1, 2, 4}, "A1:1x3 B1 | B2 | B4"},
    };
    for (const Case& c : cases) {
        model::Sheet sheet("s1", "Hoja1");
        // Stored order decides which of two overlapping ranges wins, so the table's order is part
        // of the case.
        for (const std::string& text : c.merged) sheet.merged.push_back(text);
        for (int column : c.hiddenColumns) sheet.hiddenCols.insert(column);
        Layout layout(sheet, c.range);
        EXPECT_EQ(describe(layout.rows(c.rows)), c.expected) << c.name;
    }
}

TEST(PrintCellLayout, RawValuesWithoutATextFunction) {
    model::Sheet sheet("s1", "Hoja1");
    // The format is stored but goes unused without a text function: A1 has to print 1234.5, while
    // its style Json still carries the format.
    const auto grouped = static_cast<std::int32_t>(sheet.styles.intern(core::Json::object({{"numFmt", core::Json("#.##0,00")}})));
    sheet.setCell(1, 1, Cell::makeNumber(1234.5, grouped));
    sheet.setCell(1, 2, Cell::makeBoolean(true, 0));
    sheet.setCell(1, 3, Cell::makeNumber(1e21, 0));
    sheet.setCell(1, 4, Cell::makeDate(45356, 0));
    sheet.setCell(1, 5, Cell::makeString("hola", 0));
    // A stored height of 0 is expected to come out as the default 20.
    sheet.rowHeights["1"] = 0;
    // The range reaches column 6, where no cell is stored, to show that an empty cell is laid out
    // too.
    Layout layout(sheet, {1, 1, 1, 6});
    const std::vector<PrintRow> rows = layout.rows({1});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].heightPx, 20);
    const std::vector<PrintCell>& cells = rows[0].cells;
    ASSERT_EQ(cells.size(), 6u);
    // Without formatting, the date prints its serial number and 1e21 takes exponent form.
    const char* texts[] = {"1234.5", "true", "1e+21", "45356", "hola", ""};
    // Numbers and the date align right, 2; the boolean, the text and the empty cell stay at 0.
    const int aligns[] = {2, 0, 2, 2, 0, 0};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].text, texts[i]) << i;
        EXPECT_EQ(cells[i].style->horizontalAlign, aligns[i]) << i;
    }
    EXPECT_EQ(cells[5].address, "F1");
    EXPECT_EQ(cells[5].columnIndex, 5u);
    // An empty cell carries the sheet's style 0.
    EXPECT_EQ(*cells[5].styleJson, sheet.styles.style(0));
    EXPECT_EQ(cells[0].styleJson->get("numFmt").asString(), "#.##0,00");
}

TEST(PrintCellLayout, AFailingTextFunctionCostsOnlyThatCellItsFormat) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeNumber(1.5, 0));
    sheet.setCell(1, 2, Cell::makeNumber(2.5, 0));
    sheet.setCell(1, 3, Cell::makeNumber(3.5, 0));
    // Covers the three outcomes in one row: column 1 gives a display, column 2 throws and column 3
    // gives nothing. The last two fall back to their stored values.
    CellTextFunction text = [](const model::Sheet&, int, int column) -> std::optional<formula::CellDisplay> {
        if (column == 2) throw std::runtime_error("no");
        if (column == 3) return std::nullopt;
        return formula::CellDisplay{"uno", std::nullopt, "center"};
    };
    Layout layout(sheet, {1, 1, 1, 3}, text);
    const std::vector<PrintCell> cells = layout.rows({1})[0].cells;
    EXPECT_EQ(cells[0].text, "uno");
    EXPECT_EQ(cells[0].style->horizontalAlign, 1);
    EXPECT_EQ(cells[1].text, "2.5");
    EXPECT_EQ(cells[2].text, "3.5");

    // An int is no std::exception, so it must pass through the layout instead of turning into a
    // raw value.
    Layout throwing(sheet, {1, 1, 1, 1}, [](const model::Sheet&, int, int) -> std::optional<formula::CellDisplay> {
        throw 7;
    });
    EXPECT_THROW(throwing.rows({1}), int);
}

// A text printed as stored is the sheet's own, however long; any other text
// is the model's and outlives the rows' moves and copies.
TEST(PrintCellLayout, TextsPrintedAsStoredAreTheSheetsOwn) {
    model::Sheet sheet("s1", "Hoja1");
    const std::string longText(40000, 'x');
    sheet.setCell(1, 1, Cell::makeString(longText, 0));
    sheet.setCell(1, 2, Cell::makeString("corto", 0));
    sheet.setCell(1, 3, Cell::makeString("cambiado", 0));
    sheet.setCell(1, 4, Cell::makeNumber(2.5, 0));
    CellTextFunction text = [](const model::Sheet& s, int row, int column) -> std::optional<formula::CellDisplay> {
        // The shown text differs from the stored "cambiado", so it cannot be a view of the sheet
        // and has to be kept in the text store.
        if (column == 3) return formula::CellDisplay{"otro", std::nullopt, "left"};
        // Returns a fresh string equal to the stored text, so the address checks below prove that
        // the layout went back to the sheet's copy.
        return printedDisplay(s, {}, row, column);
    };
    // Gives the address of the stored characters; equal addresses show sharing, where equal
    // contents would not.
    const auto stored = [&](int column) { return std::get<model::Text>(sheet.findCell(1, column)->value).data(); };

    Layout layout(sheet, {1, 1, 1, 4}, text);
    std::vector<PrintRow> rows = layout.rows({1});
    // Moving the rows must leave the views valid, as the characters live in the sheet or the store
    // and not in the rows.
    const std::vector<PrintRow> moved = std::move(rows);
    const std::vector<PrintCell>& cells = moved[0].cells;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].text.data(), stored(1));
    EXPECT_EQ(cells[0].text.size(), longText.size());
    EXPECT_EQ(cells[1].text.data(), stored(2));
    EXPECT_EQ(cells[2].text, "otro");
    EXPECT_EQ(cells[3].text, "2.5");

    PrintModel copied;
    {
        // The source model is destroyed at the end of this block, so the checks after it fail if
        // the copy relied on texts that died with it.
        const PrintModel model = buildPrintModelWith(sheet, text, core::Json::object({}));
        copied = model;
    }
    const std::vector<PrintCell>& copiedCells = copied.bodyRows[0].cells;
    EXPECT_EQ(copiedCells[0].text.data(), stored(1));
    EXPECT_EQ(copiedCells[2].text, "otro");
    EXPECT_EQ(copiedCells[3].text, "2.5");
}

TEST(PrintCellLayout, CellsShareOneStyleCopyPerStyleAndOnePrintStylePerLook) {
    model::Sheet sheet("s1", "Hoja1");
    const auto bold = static_cast<std::int32_t>(
        sheet.styles.intern(core::Json::object({{"font", core::Json::object({{"bold", core::Json(true)}})}})));
    for (int column = 1; column <= 4; ++column) sheet.setCell(1, column, Cell::makeString("x", bold));
    // Same style as row 1, but a number aligns right, so it needs a second print style over the
    // same style Json.
    sheet.setCell(2, 1, Cell::makeNumber(1, bold));
    Layout layout(sheet, {1, 1, 3, 4});
    const std::vector<PrintRow> rows = layout.rows({1, 2, 3});
    const PrintCell& first = rows[0].cells[0];
    EXPECT_TRUE(first.style->bold);
    // Same style and same display alignment, so the cells must share both pointers, not just equal
    // contents.
    for (const PrintCell& cell : rows[0].cells) {
        EXPECT_EQ(cell.styleJson, first.styleJson);
        EXPECT_EQ(cell.style, first.style);
    }
    // Same style, other alignment word; and the default style of empty cells.
    EXPECT_EQ(rows[1].cells[0].styleJson, first.styleJson);
    EXPECT_NE(rows[1].cells[0].style, first.style);
    EXPECT_NE(rows[2].cells[0].styleJson, first.styleJson);
    // Two styles: the bold one and the default of the empty cells. They give three looks: bold
    // left for the texts, bold right for the number, and the default.
    EXPECT_EQ(layout.styles.styleCount(), 2u);
    EXPECT_EQ(layout.styles.printStyleCount(), 3u);
}

TEST(PrintCellLayout, EngineTextsThroughThePrintModel) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    auto style = [&](const char* code) {
        return static_cast<std::int32_t>(sheet.styles.intern(core::Json::object({{"numFmt", core::Json(code)}})));
    };
    sheet.setCell(1, 1, Cell::makeNumber(1234.5, style("#.##0,00")));
    sheet.setCell(1, 2, Cell::makeBoolean(true, 0));
    sheet.setCell(1, 3, Cell::makeDate(45356, style("dd/mm/aaaa")));
    // The second section applies to negative numbers, so -3 should print as "-3" and take the
    // section's red.
    sheet.setCell(1, 4, Cell::makeNumber(-3, style("0;[Rojo]-0")));
    formula::Engine engine(book);

    const PrintModel withEngine = buildPrintModel(sheet, &engine, core::Json::object({}));
    ASSERT_EQ(withEngine.bodyRows.size(), 1u);
    const std::vector<PrintCell>& cells = withEngine.bodyRows[0].cells;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].text, "1.234,50");
    EXPECT_EQ(cells[0].style->horizontalAlign, 2);
    EXPECT_EQ(cells[1].text, "VERDADERO");
    // The engine centres booleans, whereas the raw fallback further down leaves them at 0.
    EXPECT_EQ(cells[1].style->horizontalAlign, 1);
    // Serial 45356 is 5 March 2024, so day and month cannot be swapped unnoticed.
    EXPECT_EQ(cells[2].text, "05/03/2024");
    EXPECT_EQ(cells[3].text, "-3");
    EXPECT_EQ(cells[3].style->fontColor, "#FF0000");

    // With a null engine the same sheet prints its stored values, formats and all alignment of
    // booleans aside.
    const PrintModel raw = buildPrintModel(sheet, nullptr, core::Json::object({}));
    const std::vector<PrintCell>& rawCells = raw.bodyRows[0].cells;
    EXPECT_EQ(rawCells[0].text, "1234.5");
    EXPECT_EQ(rawCells[1].text, "true");
    EXPECT_EQ(rawCells[1].style->horizontalAlign, 0);
    EXPECT_EQ(rawCells[2].text, "45356");
}

}  // namespace
}  // namespace lumicel::layout
