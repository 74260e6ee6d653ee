/*
 * Exercises a sheet's cells, hidden rows and columns, sizes, styles and merged ranges, together
 * with the events that changes to them publish. Fixture tests work on a sheet wired to a bus and
 * compare the recorded events with the calls made; the others use a sheet without a bus or a bare
 * size map. Storing at a numeric position outside the sheet throws, while storing at a malformed
 * address returns a message. Lookups that find nothing answer with a default or an empty result.
 */
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace lumicel::model {
namespace {

// A sheet on a bus that records every event it carries.
class SheetWithBus : public testing::Test {
protected:
    // Both event types go into one list, so a test sees their relative order too. An entry reads
    // "type sheetId address", with the address left off when the event has none; just the first
    // address is kept.
    SheetWithBus() {
        sheet.bus = &bus;
        for (const char* name : {"cell:changed", "sheet:changed"}) {
            bus.subscribe(name, [this](const Event& e) {
                events.push_back(e.type + " " + e.sheetId + (e.addresses.empty() ? "" : " " + e.addresses[0]));
            });
        }
    }

    // Declared before the sheet that points to it, so it is destroyed after the sheet.
    EventBus bus;
    Sheet sheet{"s1", "Hoja1"};
    std::vector<std::string> events;
};

// Returns the message so that a test can compare its exact wording. Another exception type is not
// caught here and fails the test, and the marker text shows that nothing was thrown.
template <typename F>
std::string outOfRangeText(F&& call) {
    try {
        call();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "<no exception>";
}

TEST(Sheet, StartsWithTheDefaults) {
    Sheet sheet("s1", "Hoja1");
    EXPECT_EQ(sheet.activeCell, "A1");
    EXPECT_EQ(sheet.selections, (std::vector<std::string>{"A1"}));
    EXPECT_EQ(sheet.zoom, 1.0);
    EXPECT_TRUE(sheet.gridlines);
    EXPECT_EQ(sheet.defaultColWidth, 64);
    EXPECT_EQ(sheet.defaultRowHeight, 20);
    EXPECT_TRUE(sheet.cells.empty());
    EXPECT_EQ(sheet.state, SheetVisibility::Visible);
    EXPECT_TRUE(sheet.pageSetup.isNull());
    EXPECT_TRUE(sheet.autofilter.isNull());
    for (const core::Json* array : {&sheet.conditionalFormatting, &sheet.dataValidations, &sheet.tables}) {
        EXPECT_TRUE(array->isArray());
        EXPECT_EQ(array->size(), 0u);
    }
    for (const core::Json* object : {&sheet.comments, &sheet.definedNames, &sheet.extra}) {
        EXPECT_TRUE(object->isObject());
        EXPECT_EQ(object->size(), 0u);
    }
    // A new sheet already counts one style, the default, which cells refer to as style 0.
    EXPECT_EQ(sheet.styles.size(), 1u);
    EXPECT_EQ(sheet.usedRange(), std::nullopt);
    EXPECT_EQ(Sheet().id, "");
}

// Rows run from 1 to 1048576 and columns from 1 to 16384. The last pair checked sits on both upper
// limits and must still be accepted.
TEST(Sheet, CellKeyChecksTheSheetLimits) {
    EXPECT_EQ(outOfRangeText([] { Sheet::cellKey(0, 3); }), "Sheet: cell (0, 3) is outside the sheet");
    EXPECT_EQ(outOfRangeText([] { Sheet::cellKey(1048577, 1); }), "Sheet: cell (1048577, 1) is outside the sheet");
    EXPECT_EQ(outOfRangeText([] { Sheet::cellKey(-2, 5); }), "Sheet: cell (-2, 5) is outside the sheet");
    EXPECT_EQ(outOfRangeText([] { Sheet::cellKey(1, 16385); }), "Sheet: cell (1, 16385) is outside the sheet");
    EXPECT_EQ(Sheet::cellKey(1048576, 16384), (CellKey{1048576, 16384}));
}

TEST(Sheet, VisibilityNames) {
    EXPECT_EQ(visibilityName(SheetVisibility::Hidden), "hidden");
    EXPECT_EQ(visibilityName(SheetVisibility::VeryHidden), "veryHidden");
    // A value outside the enumeration must still give a usable name, here that of a visible sheet.
    EXPECT_EQ(visibilityName(static_cast<SheetVisibility>(7)), "visible");
    EXPECT_EQ(visibilityFromName("veryHidden"), SheetVisibility::VeryHidden);
    EXPECT_EQ(visibilityFromName("visible"), SheetVisibility::Visible);
    // Names are matched with their case, so the capital H makes this one unknown.
    EXPECT_EQ(visibilityFromName("Hidden"), std::nullopt);
    EXPECT_EQ(addressError("B2"), "");
    EXPECT_EQ(addressError("B0"), "Fila fuera de límites en \"B0\" (debe estar entre 1 y 1048576)");
}

TEST_F(SheetWithBus, SetsPatchesAndErasesCellsWithEvents) {
    sheet.setCell(10, 28, Cell::makeNumber(5, 0));
    EXPECT_EQ(std::get<double>(sheet.valueAt(10, 28)), 5);
    CellPatch patch;
    // Only the formula and the style are set, so the number stored before must survive the patch.
    patch.formula = std::optional<std::string>("=1+1");
    patch.style = 2;
    sheet.patchCell(10, 28, patch);
    const Cell* cell = sheet.findCell(10, 28);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, CellKind::Number);
    EXPECT_EQ(cell->formula, "=1+1");
    EXPECT_EQ(cell->style, 2);
    patch = {};
    // An optional without text is itself a value for this field: it asks for the formula to be
    // removed, as the check below confirms.
    patch.formula = std::optional<std::string>();
    sheet.patchCell(10, 28, patch);
    EXPECT_FALSE(sheet.findCell(10, 28)->formula);

    EXPECT_TRUE(sheet.eraseCell(10, 28));
    EXPECT_FALSE(sheet.eraseCell(10, 28));
    // Erasing outside the sheet reports that nothing was there, where setCell would throw. Of the
    // three erasures only the first publishes, which makes four events with the two patches and
    // the first setCell.
    EXPECT_FALSE(sheet.eraseCell(0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"cell:changed s1 AB10", "cell:changed s1 AB10",
                                                "cell:changed s1 AB10", "cell:changed s1 AB10"}));
}

// Many cells at once are stored as one by one: in order or not, a key met
// again keeps its last cell, and each is heard of once all are stored.
TEST_F(SheetWithBus, SetsManyCellsAsOneByOne) {
    sheet.setCell(2, 1, Cell::makeNumber(1, 0));
    std::vector<std::pair<CellKey, Cell>> cells;
    // The list steps back from row 5 to row 3, names {5, 1} twice and ends on {2, 1}, which
    // already holds 1. The later values, 6 and 7, must win.
    for (const auto& [row, col, number] : std::vector<std::tuple<int, int, double>>{
             {2, 2, 2}, {2, 3, 3}, {5, 1, 4}, {3, 9, 5}, {5, 1, 6}, {2, 1, 7}})
        cells.emplace_back(CellKey{row, col}, Cell::makeNumber(number, 0));
    sheet.setCells(cells);
    std::vector<std::pair<CellKey, double>> stored;
    for (const CellKey key : sheet.sortedCellKeys()) stored.emplace_back(key, std::get<double>(sheet.valueAt(key.row, key.col)));
    EXPECT_EQ(stored, (std::vector<std::pair<CellKey, double>>{
                          {{2, 1}, 7}, {{2, 2}, 2}, {{2, 3}, 3}, {{3, 9}, 5}, {{5, 1}, 6}}));
    EXPECT_EQ(sheet.usedRange(), (CellRange{2, 1, 5, 9}));
    // Events follow the order of the list, not of the keys, and the repeated A5 is announced
    // twice: six events after the one from setCell.
    EXPECT_EQ(events, (std::vector<std::string>{"cell:changed s1 A2", "cell:changed s1 B2", "cell:changed s1 C2",
                                                "cell:changed s1 A5", "cell:changed s1 I3", "cell:changed s1 A5",
                                                "cell:changed s1 A2"}));
    // A key outside the sheet stores none of them.
    events.clear();
    std::vector<std::pair<CellKey, Cell>> outside;
    // The valid key comes first, so checking keys while storing would leave a cell at {6, 1}
    // behind.
    outside.emplace_back(CellKey{6, 1}, Cell::makeNumber(8, 0));
    outside.emplace_back(CellKey{7, 16385}, Cell::makeNumber(9, 0));
    EXPECT_THROW(sheet.setCells(outside), std::out_of_range);
    EXPECT_EQ(sheet.findCell(6, 1), nullptr);
    EXPECT_TRUE(events.empty());
}

// A patch that changes nothing still creates the cell, counts towards the used range and
// publishes, so callers cannot use it as a way to do nothing.
TEST_F(SheetWithBus, EmptyPatchCreatesADefaultCell) {
    sheet.patchCell(3, 2, CellPatch{});
    const Cell* cell = sheet.findCell(3, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, CellKind::Empty);
    EXPECT_EQ(sheet.usedRange(), (CellRange{3, 2, 3, 2}));
    EXPECT_EQ(sheet.sortedCellKeys(), (std::vector<CellKey>{{3, 2}}));
    EXPECT_EQ(events, (std::vector<std::string>{"cell:changed s1 B3"}));
}

TEST_F(SheetWithBus, RefusesPositionsOutsideWithoutEvents) {
    EXPECT_THROW(sheet.setCell(0, 1, Cell()), std::out_of_range);
    EXPECT_THROW(sheet.patchCell(1, 16385, CellPatch{}), std::out_of_range);
    EXPECT_EQ(outOfRangeText([&] { sheet.setRowHidden(0, true); }), "Sheet: row 0 is outside the sheet");
    EXPECT_EQ(outOfRangeText([&] { sheet.setColumnHidden(16385, true); }), "Sheet: column 16385 is outside the sheet");
    EXPECT_EQ(outOfRangeText([&] { sheet.setColumnWidth(-1, 3.0); }), "Sheet: column -1 is outside the sheet");
    EXPECT_EQ(outOfRangeText([&] { sheet.setRowHeight(1048577, 3.0); }), "Sheet: row 1048577 is outside the sheet");
    // The refusals must come before any change: neither a cell nor an event may remain from the
    // calls above.
    EXPECT_TRUE(sheet.cells.empty());
    EXPECT_TRUE(events.empty());
}

// No value means success for setCellAt and patchCellAt. eraseCellAt returns either a bool, telling
// whether a cell was there, or the message for a bad address. Dollar signs are accepted,
// surrounding spaces are not.
TEST_F(SheetWithBus, ByAddressOperationsReturnParserMessages) {
    EXPECT_EQ(sheet.setCellAt("$B$2", Cell::makeString("x", 0)), std::nullopt);
    EXPECT_EQ(sheet.setCellAt(" B2", Cell()), "Dirección inválida: \" B2\"");
    EXPECT_EQ(sheet.patchCellAt("A0", CellPatch{}), "Fila fuera de límites en \"A0\" (debe estar entre 1 y 1048576)");
    EXPECT_EQ(sheet.patchCellAt("C1", CellPatch{}), std::nullopt);
    EXPECT_EQ(std::get<bool>(sheet.eraseCellAt("C1")), true);
    EXPECT_EQ(std::get<bool>(sheet.eraseCellAt("C1")), false);
    EXPECT_EQ(std::get<std::string>(sheet.eraseCellAt("1C")), "Dirección inválida: \"1C\"");
    // One event each for the stored B2, the patched C1 and the first erasure of C1; refused
    // addresses and the second erasure add none.
    EXPECT_EQ(events.size(), 3u);

    ASSERT_NE(sheet.findCellAt("$B$2"), nullptr);
    // A lookup gives null for a bad address and for a range alike, without a message, so it cannot
    // tell them from an empty cell.
    EXPECT_EQ(sheet.findCellAt(" B2"), nullptr);
    EXPECT_EQ(sheet.findCellAt("B2:C3"), nullptr);
}

// Five calls give three events: hiding row 5, hiding column 2 and showing it again. Hiding row 5
// twice or showing row 6, which was never hidden, changes nothing.
TEST_F(SheetWithBus, HiddenRowsAndColumnsPublishOnlyRealChanges) {
    sheet.setRowHidden(5, true);
    sheet.setRowHidden(5, true);
    sheet.setRowHidden(6, false);
    sheet.setColumnHidden(2, true);
    sheet.setColumnHidden(2, false);
    EXPECT_EQ(sheet.hiddenRows, (std::set<std::int32_t>{5}));
    EXPECT_TRUE(sheet.hiddenCols.empty());
    EXPECT_EQ(events, (std::vector<std::string>(3, "sheet:changed s1")));
}

TEST_F(SheetWithBus, ExplicitSizesAreKeyedByLettersAndRowNumbers) {
    sheet.setColumnWidth(3, 100.0);
    EXPECT_EQ(sheet.colWidths.at("C"), 100);
    EXPECT_EQ(sheet.columnWidth(3), 100);
    // Reading a size outside the sheet gives the default, although setting one there throws.
    EXPECT_EQ(sheet.columnWidth(16385), 64);
    // No value removes an explicit size. Column 4 never had one, yet the call still publishes,
    // which is why the test ends with five events.
    sheet.setColumnWidth(4, std::nullopt);
    sheet.setRowHeight(10, 30.0);
    sheet.setRowHeight(9, 25.0);
    EXPECT_EQ(sheet.rowHeight(9), 25);
    EXPECT_EQ(sheet.rowHeight(0), 20);
    std::vector<std::string> keys;
    for (const auto& [key, size] : sheet.rowHeights) keys.push_back(key);
    // Row 10 was set first, but the shorter key "9" sorts ahead of "10", as plain text order would
    // not do.
    EXPECT_EQ(keys, (std::vector<std::string>{"9", "10"}));
    sheet.setRowHeight(10, std::nullopt);
    EXPECT_EQ(sheet.rowHeight(10), 20);
    EXPECT_EQ(events.size(), 5u);
}

TEST(Sheet, SizeKeysOrderShortFirst) {
    SizeMap widths;
    for (const char* key : {"AA", "B", "A", "AB", "Z"}) widths.findSize(key) = 1;
    std::vector<std::string> keys;
    for (const auto& [key, size] : widths) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "Z", "AA", "AB"}));
    // This lookup inserts "C" with 0; it is not a read without effect.
    EXPECT_EQ(widths.findSize("C"), 0.0);
    widths.insertHint(widths.end(), "ZZ", 5);
    // The hint is wrong and "A" is already there, so nothing is inserted and its size stays 1
    // rather than becoming 9.
    widths.insertHint(widths.end(), "A", 9);
    EXPECT_EQ(widths.at("ZZ"), 5);
    EXPECT_EQ(widths.at("A"), 1);
}

// In order, out of order and again: each key once, holding its last size.
TEST(Sheet, SetSizeKeepsOneKeyInOrderHoldingItsLastSize) {
    SizeMap heights;
    const std::vector<std::pair<std::string, double>> given = {
        {"9", 1}, {"10", 2}, {"100", 3}, {"11", 4}, {"10", 5}, {"100", 6}, {"2", 7}};
    // "9", "10" and "100" each sort after the last key and go in at the end. "11" sorts before
    // "100" and takes the searching path, as do the repeated "10" and "100" and finally "2", which
    // becomes the first key.
    for (const auto& [key, size] : given) heights.setSize(key, size);
    std::vector<std::pair<std::string, double>> held(heights.begin(), heights.end());
    EXPECT_EQ(held, (std::vector<std::pair<std::string, double>>{{"2", 7}, {"9", 1}, {"10", 5}, {"11", 4}, {"100", 6}}));
}

TEST(Sheet, StylesAndMergedRangesAreLookedUpByCell) {
    Sheet sheet("s1", "Hoja1");
    // Style 0 is the default, so the first different style gets id 1. Cells keep such an id, not
    // the style itself.
    std::size_t bold = sheet.styles.intern(std::get<core::Json>(core::Json::parse(R"({"font":{"bold":true}})")));
    sheet.setCell(1, 1, Cell::makeNumber(1, static_cast<int>(bold)));
    sheet.setCell(1, 2, Cell::makeNumber(1, 99));
    // Neither 99 nor -4 names a style in the table. The cells are stored all the same, and reading
    // their style gives the default.
    sheet.setCell(1, 3, Cell::makeNumber(1, -4));
    EXPECT_TRUE(sheet.styleAt(1, 1).get("font").get("bold").asBool(false));
    EXPECT_EQ(sheet.styleAt(1, 2), sheet.styles.style(0));
    EXPECT_EQ(sheet.styleAt(1, 3), sheet.styles.style(0));
    EXPECT_EQ(sheet.styleAt(7, 7), sheet.styles.style(0));
    EXPECT_TRUE(sheet.styleAtAddress("$A$1").get("font").get("bold").asBool(false));
    EXPECT_EQ(sheet.styleAtAddress("nope"), sheet.styles.style(0));

    // The unreadable "zz" is skipped, leaving two ranges. Cell (2, 2) lies in both of them and
    // gets the one listed first; (3, 3) lies only in the second.
    sheet.merged = {"A1:B2", "zz", "B2:C3"};
    EXPECT_EQ(sheet.mergedRanges().size(), 2u);
    EXPECT_EQ(sheet.mergedRangeAt(2, 2), (CellRange{1, 1, 2, 2}));
    EXPECT_EQ(sheet.mergedRangeAt(3, 3), (CellRange{2, 2, 3, 3}));
}

TEST(Sheet, UsedRangeAndSortedKeysCoverEveryStoredCell) {
    Sheet sheet;
    // Cells without a value count as stored. Rows 1 to 3 and columns 2 to 5 come from two
    // different cells, so the range covers corners where nothing is stored.
    sheet.setCell(3, 2, Cell());
    sheet.setCell(1, 5, Cell::makeEmpty(4));
    EXPECT_EQ(sheet.usedRange(), (CellRange{1, 2, 3, 5}));
    EXPECT_EQ(sheet.sortedCellKeys(), (std::vector<CellKey>{{1, 5}, {3, 2}}));
    // Readers store into the map directly; the used range follows them too.
    sheet.cells[{100, 1}] = Cell::makeNumber(1, 0);
    EXPECT_EQ(sheet.usedRange(), (CellRange{1, 1, 100, 5}));
    sheet.eraseCell(100, 1);
    sheet.eraseCell(1, 5);
    // The range shrinks again once the cells that stretched it are gone, back to the single cell
    // at (3, 2).
    EXPECT_EQ(sheet.usedRange(), (CellRange{3, 2, 3, 2}));
}

TEST(Sheet, WithoutABusChangesTheSameAndPublishesNothing) {
    Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.setRowHidden(2, true);
    sheet.setColumnWidth(1, 10.0);
    // Both notifications may be called directly on a sheet without a bus, so callers need no check
    // of their own.
    sheet.notifyChanged();
    sheet.notifyCellChanged({1, 1});
    EXPECT_EQ(sheet.cells.size(), 1u);
    EXPECT_EQ(sheet.hiddenRows.count(2), 1u);
    EXPECT_EQ(sheet.columnWidth(1), 10);
}

TEST(Sheet, CopiesAreDeep) {
    Sheet sheet("s1", "Hoja1");
    sheet.setCell(2, 2, Cell::makeString("a", 0));
    sheet.merged.push_back("A1:B2");
    Sheet copy(sheet);
    // The copy's range grows to (9, 9) and its merged list is emptied; the first sheet must show
    // neither change.
    copy.setCell(9, 9, Cell());
    copy.merged.clear();
    EXPECT_EQ(sheet.usedRange(), (CellRange{2, 2, 2, 2}));
    EXPECT_EQ(copy.usedRange(), (CellRange{2, 2, 9, 9}));
    EXPECT_TRUE(sheet.mergedRangeAt(1, 1));
    EXPECT_FALSE(copy.mergedRangeAt(1, 1));
}

}  // namespace
}  // namespace lumicel::model
