/*
 * Checks spill handling with a made-up text measure, so that the expected columns and pages follow
 * from simple arithmetic instead of fonts. One test runs a table of sheets through widenForSpill;
 * the other builds whole print models and compares their page counts with and without measuring.
 * The figures rest on the sheet's default column width of 64 px unless a case changes it.
 */
#include "layout/print_spill.h"

#include <gtest/gtest.h>

#include "layout/print_model.h"
#include "layout/print_pages.h"
#include "layout/sheet_axes.h"
#include "layout/test_json.h"

namespace lumicel::layout {
namespace {

using model::Cell;
using model::CellRange;
using testing::json;

// Texts 10 px a character wide; "»" at the start aligns one right.
TextReachFunction tenPixelTexts(const model::Sheet& sheet) {
    // Keeps a reference to the sheet, which must outlive the returned function. The last argument,
    // the distance past which measuring may stop, is ignored and the full length reported.
    return [&sheet](std::int32_t row, std::int32_t column, double width, double) -> std::optional<TextReach> {
        const model::Cell* cell = sheet.findCell(row, column);
        const auto* text = cell ? std::get_if<model::Text>(&cell->value) : nullptr;
        if (!text) return std::nullopt;
        const double length = 10.0 * static_cast<double>(text->size());
        // Both alignments keep 3 px from the edge they start at, so a 5-character text in a 64 px
        // cell runs from 3 to 53 and does not spill.
        if (text->view().starts_with("»")) return TextReach{width - 3 - length, width - 3};
        return TextReach{3, 3 + length};
    };
}

void put(model::Sheet& sheet, const std::string& address, const std::string& text) {
    const model::CellAddress cell = *model::parseCellAddress(address);
    sheet.setCell(cell.row, cell.col, Cell::makeString(text, 0));
}

TEST(PrintSpill, TextsSpillingOutOfTheRangeWidenIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> texts;
        std::function<void(model::Sheet&)> prepare;
        CellRange range;
        CellRange widened;
    };
    // 28 characters from A1: 283 px reach into E.
    const char* title = "Informe anual de ventas 2025";
    const auto nothing = [](model::Sheet&) {};
    // In the case stopped by a value, C1 is the row's last filled cell, so its short text is the
    // one measured. In the hidden column case D is passed over without using up any excess, so the
    // title ends in F instead of E. The forty-column case has 3000 px of text over 10 px columns
    // and still stops 40 columns after A, at column 41.
    const Case cases[] = {
        {"a title longer than the table", {{"A1", title}, {"B3", "1"}}, nothing, {1, 1, 3, 2}, {1, 1, 3, 5}},
        {"a text that fits its row", {{"A1", "corto"}, {"B3", "1"}}, nothing, {1, 1, 3, 2}, {1, 1, 3, 2}},
        {"stopped by a value", {{"A1", title}, {"C1", "x"}}, nothing, {1, 1, 3, 3}, {1, 1, 3, 3}},
        {"stopped by a merged area", {{"A1", title}, {"B3", "1"}},
         [](model::Sheet& s) { s.merged.push_back("C1:D1"); }, {1, 1, 3, 2}, {1, 1, 3, 2}},
        {"a merged text does not spill", {{"A1", title}, {"B3", "1"}},
         [](model::Sheet& s) { s.merged.push_back("A1:A2"); }, {1, 1, 3, 2}, {1, 1, 3, 2}},
        {"over a hidden column", {{"A1", title}, {"B3", "1"}}, [](model::Sheet& s) { s.hiddenCols.insert(4); },
         {1, 1, 3, 2}, {1, 1, 3, 6}},
        {"a hidden row", {{"A1", title}, {"B3", "1"}}, [](model::Sheet& s) { s.hiddenRows.insert(1); },
         {1, 1, 3, 2}, {1, 1, 3, 2}},
        {"aligned right, to the left", {{"D2", "»derecha alineada"}, {"E3", "1"}}, nothing, {2, 4, 3, 5},
         {2, 2, 3, 5}},
        {"at most forty columns", {{"A1", std::string(300, 'x')}}, [](model::Sheet& s) { s.defaultColWidth = 10; },
         {1, 1, 1, 1}, {1, 1, 1, 41}},
    };
    for (const Case& c : cases) {
        model::Sheet sheet("s1", "Hoja1");
        for (const auto& [address, text] : c.texts) put(sheet, address, text);
        c.prepare(sheet);
        // Loaded after `prepare`, since the axes take hidden columns and the default width from
        // the sheet at this moment.
        const SheetAxes axes = loadSheetAxes(sheet);
        EXPECT_EQ(widenForSpill(sheet, axes.columns, c.range, tenPixelTexts(sheet)), c.widened) << c.name;
        EXPECT_EQ(widenForSpill(sheet, axes.columns, c.range, {}), c.range) << c.name;
    }
}

TEST(PrintSpill, APageOnlyASpilledTextReachesStillPrints) {
    // A1's 120 characters reach from page 1 through page 2 (K:T) of three.
    model::Sheet sheet("s1", "Hoja1");
    put(sheet, "A1", std::string(120, 'x'));
    put(sheet, "AD1", "fin");
    PrintExtras extras;
    const PrintModel unmeasured = buildPrintModel(sheet, nullptr, json("{}"), extras);
    // Without a measure only the pages holding A1 and AD1 count; the one between them is left out.
    EXPECT_EQ(unmeasured.pageCount, 2);
    extras.textReach = tenPixelTexts(sheet);
    const PrintModel model = buildPrintModel(sheet, nullptr, json("{}"), extras);
    ASSERT_EQ(model.columnBandCount, 3);
    EXPECT_EQ(model.pageCount, 3);
    EXPECT_EQ(countPrintPages(sheet, json("{}"), extras).pages, 3);

    // Page 2 holds no cell with a text, but draws A1's and AD1's beside it.
    const std::vector<PrintPage> pages = buildPageList(model);
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::pair<std::string, double>> beside;
    for (const PlacedCell& cell : pageNeighbourTexts(model, pages[1]))
        beside.emplace_back(cell.cell->address, cell.x);
    // Offsets are from the left edge of K: A starts 10 columns of 64 px before it, at -640, and AD
    // 19 columns after it, at 1216.
    EXPECT_EQ(beside, (std::vector<std::pair<std::string, double>>{{"A1", -640}, {"AD1", 1216}}));
}

}  // namespace
}  // namespace lumicel::layout
