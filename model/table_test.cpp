/*
 * Exercises tables from several sides: reading and writing their JSON, looking them up in a sheet,
 * checking and proposing names across a workbook, and finding the block of cells a new table would
 * cover. A sheet holds its tables as raw JSON, which may contain entries that are not objects, so
 * many cases mix such entries in. The fixtures give each test its own workbook or sheet, filled
 * through short helpers.
 */
#include "model/table.h"

#include "model/sheet.h"
#include "model/workbook.h"

#include <gtest/gtest.h>

#include <variant>

namespace lumicel::model {
namespace {

using core::Json;

// std::get throws when parsing did not yield a Json, so a malformed fixture fails its test at
// once.
Json parsed(std::string_view text) { return std::get<Json>(Json::parse(text)); }

// A value that is not an object reads like an empty one: each field takes its default, and extra
// is an empty object rather than null.
TEST(TableJson, DefaultsForAnythingButAnObject) {
    for (const char* json : {"5", "null", "{}", "[1]"}) {
        SCOPED_TRACE(json);
        const Table table = tableFromJson(parsed(json));
        EXPECT_EQ(table.id, "");
        EXPECT_EQ(table.name, "");
        EXPECT_EQ(table.range, "");
        EXPECT_EQ(table.style, "TableStyleMedium2");
        EXPECT_TRUE(table.headerRow);
        EXPECT_TRUE(table.bandedRows);
        EXPECT_FALSE(table.totalRow);
        EXPECT_FALSE(table.firstCol);
        EXPECT_FALSE(table.lastCol);
        EXPECT_FALSE(table.cols.has_value());
        EXPECT_EQ(table.extra, Json(Json::Type::Object));
    }
}

// A number is not accepted as a flag: headerRow 0 gives the default true, not false. The rejected
// values are not kept in extra either, so the written JSON shows no trace of them.
TEST(TableJson, MistypedMembersFallBackAndAreDropped) {
    const Table table = tableFromJson(parsed(R"({"headerRow":0,"name":5,"totalRow":true,"cols":"A"})"));
    EXPECT_TRUE(table.headerRow);
    EXPECT_EQ(table.name, "");
    EXPECT_TRUE(table.totalRow);
    EXPECT_FALSE(table.cols.has_value());
    EXPECT_EQ(tableToJson(table).dump(-1),
              R"({"id":"","name":"","range":"","style":"TableStyleMedium2","headerRow":true,)"
              R"("bandedRows":true,"totalRow":true,"firstCol":false,"lastCol":false})");
}

// Strings are taken as they are; other elements become their compact JSON text, so the number 5
// becomes "5" and null becomes "null".
TEST(TableJson, ColumnNamesFromAnyElement) {
    const Table table = tableFromJson(parsed(R"({"cols":[5,"Total",null,{"a":[1]}]})"));
    ASSERT_TRUE(table.cols.has_value());
    EXPECT_EQ(*table.cols, (std::vector<std::string>{"5", "Total", "null", R"({"a":[1]})"}));
    // An empty list is not the same as no list: it is kept and written back as an empty array,
    // while an absent one writes no member.
    const Table empty = tableFromJson(parsed(R"({"cols":[]})"));
    ASSERT_TRUE(empty.cols.has_value());
    EXPECT_TRUE(empty.cols->empty());
    EXPECT_EQ(tableToJson(empty).get("cols"), Json(Json::Type::Array));
}

TEST(TableJson, UnknownMembersRoundTripAfterKnownOnes) {
    const Json source = parsed(
        R"({"comment":"hola","id":"t1","name":"Ventas","range":"A1:C5","style":"TableStyleLight2",)"
        R"("headerRow":false,"bandedRows":false,"totalRow":true,"firstCol":true,"lastCol":true,)"
        R"("cols":["Mes","Total","x"],"zz":[1]})");
    const Json written = tableToJson(tableFromJson(source));
    // The source has "comment" first and the output has it after the known members, so this
    // equality ignores member order. The dump below pins the order.
    EXPECT_EQ(written, source);
    EXPECT_EQ(written.dump(-1),
              R"({"id":"t1","name":"Ventas","range":"A1:C5","style":"TableStyleLight2","headerRow":false,)"
              R"("bandedRows":false,"totalRow":true,"firstCol":true,"lastCol":true,"cols":["Mes","Total","x"],)"
              R"("comment":"hola","zz":[1]})");
    const Json noCols = tableToJson(tableFromJson(parsed(R"({"comment":1})")));
    EXPECT_EQ(noCols.asObject().back().first, "comment");
    // Nine known members come before the unknown ones when there are no column names, so lastCol
    // sits at index 8 and "comment" follows it.
    EXPECT_EQ(noCols.asObject()[8].first, "lastCol");
}

TEST(TableJson, CellRangeFromText) {
    Table table;
    table.range = "B2:D9";
    // CellRange lists row, column, row, column: B2 gives 2, 2 and D9 gives 9, 4.
    EXPECT_EQ(table.cellRange(), (CellRange{2, 2, 9, 4}));
    table.range = "tabla";
    EXPECT_EQ(table.cellRange(), std::nullopt);
}

// Skipped entries leave no gap, so "t2" is at index 1 here although it is element 2 of the JSON
// array.
TEST(TableJson, TablesOfASheetSkipNonObjects) {
    Sheet sheet("s1", "Hoja1");
    sheet.tables = parsed(R"([{"id":"t1"},5,{"id":"t2"}])");
    const auto tables = tablesFromJson(sheet);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[1].id, "t2");
    sheet.tables = Json(Json::Type::Object);
    EXPECT_TRUE(tablesFromJson(sheet).empty());
}

// The index returned is the position in the raw array, with entries that are not objects counted:
// the leading 7 puts "t1" at 1, not 0.
TEST(FindTableIndex, ByIdExactlyOrByNameInAnyCase) {
    Sheet sheet("s1", "Hoja1");
    sheet.tables = parsed(R"([7,{"id":"t1","name":"Ventas"},{"id":"T9","name":"Gastos"},{"id":"x","name":"t1x"}])");
    EXPECT_EQ(sheet.findTableIndex("t1"), 1u);
    EXPECT_EQ(sheet.findTableIndex("VENTAS"), 1u);
    EXPECT_EQ(sheet.findTableIndex("gastos"), 2u);
    EXPECT_EQ(sheet.findTableIndex("T9"), 2u);
    // Ids match by exact case and this table's name is "Gastos", so "t9" finds nothing. "T1X"
    // below matches through a name, where case does not matter.
    EXPECT_EQ(sheet.findTableIndex("t9"), std::nullopt);
    EXPECT_EQ(sheet.findTableIndex("T1X"), 3u);
    EXPECT_EQ(sheet.findTableIndex(""), std::nullopt);
    sheet.tables = Json();
    EXPECT_EQ(sheet.findTableIndex("t1"), std::nullopt);
}

// A name starts with a letter or underscore; digits and dots may only follow. Some accented
// letters are accepted, but not Ç, and a byte that is not valid UTF-8 is refused.
TEST(TableNames, CharacterRules) {
    for (const char* good : {"Ventas", "_datos", "A\u00F1o2024", "Ventas.T1", "Caf\u00E9", "\u00C9XITO", "a"}) {
        EXPECT_TRUE(isValidTableName(good)) << good;
    }
    for (const char* bad : {"", "2024Ventas", ".Ventas", "Mis ventas", "Ventas-2024", "\u00C7edilla", "Ventas\xFF"}) {
        EXPECT_FALSE(isValidTableName(bad)) << bad;
    }
}

class WorkbookTables : public ::testing::Test {
protected:
    void setTables(std::size_t sheet, std::string_view json) { workbook.sheetAt(sheet).tables = parsed(json); }

    // Gives the error text, or an empty string when the name is accepted: alternative 0 of the
    // result holds the name, alternative 1 the message.
    std::string message(std::string_view name, std::string_view exceptId = "") {
        const auto result = validateTableName(workbook, name, exceptId);
        return result.index() == 1 ? std::get<1>(result) : "";
    }

    // The tests place tables on sheets 0, 1 and 2, so the default workbook must have at least
    // three.
    Workbook workbook = Workbook::createDefault("Libro");
};

TEST_F(WorkbookTables, ValidateName) {
    // The table sits on the second sheet, since names must be unique across the whole workbook and
    // whatever their case.
    setTables(1, R"([{"id":"t1","name":"VENTAS"}])");
    EXPECT_EQ(message("   "), "El nombre de la tabla no puede estar vacío");
    EXPECT_EQ(message("Mis ventas"), "Nombre de tabla no válido: use letras, números, \".\" o \"_\" (sin espacios)");
    EXPECT_EQ(message("ventas"), "Ya existe una tabla llamada \"ventas\"");
    // Blanks around the name are trimmed before the checks, so the message quotes the trimmed
    // form.
    EXPECT_EQ(message(" ventas\t"), "Ya existe una tabla llamada \"ventas\"");

    // Passing the table's own id leaves it out of the duplicate check, so a rename may change only
    // the letter case.
    const auto renamed = validateTableName(workbook, "ventas", "t1");
    ASSERT_EQ(renamed.index(), 0u);
    EXPECT_EQ(std::get<0>(renamed), "ventas");
    const auto fresh = validateTableName(workbook, " Gastos ", "");
    ASSERT_EQ(fresh.index(), 0u);
    EXPECT_EQ(std::get<0>(fresh), "Gastos");
}

// One number serves both the id and the name, so it must be free for both.
TEST_F(WorkbookTables, NextNameSkipsTakenIdsAndNames) {
    EXPECT_EQ(nextTableName(workbook), (std::pair<std::string, std::string>{"t1", "Tabla1"}));
    setTables(0, R"([{"id":"t1","name":"Tabla1"}])");
    setTables(2, R"([{"id":"t2","name":"Tabla2"}])");
    EXPECT_EQ(nextTableName(workbook), (std::pair<std::string, std::string>{"t3", "Tabla3"}));
    // One entry exists, so the search starts at 2; "TABLA2" takes that name whatever its case, and
    // 3 is the result. Number 1 is free but not tried.
    setTables(0, R"([{"id":"x","name":"TABLA2"}])");
    setTables(2, R"([])");
    EXPECT_EQ(nextTableName(workbook), (std::pair<std::string, std::string>{"t3", "Tabla3"}));
    // Entries that are not objects still count towards the starting number: two entries lead to 3.
    setTables(0, R"([5, null])");
    EXPECT_EQ(nextTableName(workbook), (std::pair<std::string, std::string>{"t3", "Tabla3"}));
}

class RegionSheet : public ::testing::Test {
protected:
    void fill(int row, int col) { sheet.cells[CellKey{row, col}] = Cell::makeNumber(1, 0); }

    Sheet sheet{"s1", "Hoja1"};
};

// Cells touching at a corner count as neighbours, while one empty column between them ends the
// region. A start cell with nothing around it yields just itself.
TEST_F(RegionSheet, CurrentRegionGrowsThroughNeighbours) {
    fill(2, 2);
    fill(3, 3);
    EXPECT_EQ(currentRegion(sheet, 2, 2), (CellRange{2, 2, 3, 3}));
    sheet.cells.clear();
    fill(2, 2);
    fill(2, 4);
    EXPECT_EQ(currentRegion(sheet, 2, 2), (CellRange{2, 2, 2, 2}));
    EXPECT_EQ(currentRegion(sheet, 7, 7), (CellRange{7, 7, 7, 7}));
}

// Neither a style nor an empty string makes a cell count as filled, but a formula does, even on a
// cell of the empty kind.
TEST_F(RegionSheet, BlankCellsDoNotCount) {
    sheet.cells[CellKey{1, 2}] = Cell::makeEmpty(3);
    sheet.cells[CellKey{1, 3}] = Cell::makeString("", 0);
    EXPECT_EQ(currentRegion(sheet, 1, 1), (CellRange{1, 1, 1, 1}));
    sheet.cells[CellKey{1, 2}].formula = "=1";
    EXPECT_EQ(currentRegion(sheet, 1, 1), (CellRange{1, 1, 1, 2}));
}

TEST_F(RegionSheet, StaircaseAndSheetEdges) {
    // A diagonal chain reaches every step, one neighbour at a time.
    for (int i = 0; i < 6; ++i) fill(5 + i, 5 + i);
    fill(4, 11);  // touches the grown rectangle only diagonally at its corner
    fill(3, 13);  // two columns away: never reached
    // The chain gives rows 5 to 10 and columns 5 to 10. The cell at 4,11 has no filled neighbour
    // of its own, yet it touches that rectangle's corner and extends it.
    EXPECT_EQ(currentRegion(sheet, 7, 7), (CellRange{4, 5, 10, 11}));
    fill(kMaxRows, kMaxColumns);
    fill(kMaxRows - 1, kMaxColumns - 1);
    // The last row and column bound the region, so growth must stop there.
    EXPECT_EQ(currentRegion(sheet, kMaxRows, kMaxColumns), (CellRange{kMaxRows - 1, kMaxColumns - 1, kMaxRows, kMaxColumns}));
}

TEST_F(RegionSheet, TallBlockIsFound) {
    for (int row = 1; row <= 20000; ++row) {
        for (int col = 1; col <= 4; ++col) fill(row, col);
    }
    // Starting in the middle makes the region grow both up and down, over 80,000 cells.
    EXPECT_EQ(currentRegion(sheet, 10000, 2), (CellRange{1, 1, 20000, 4}));
}

// Only the first row of the range is examined, and each of its cells must hold text that is not
// empty.
TEST_F(RegionSheet, TextRowAsHeader) {
    sheet.cells[CellKey{1, 1}] = Cell::makeString("Mes", 0);
    sheet.cells[CellKey{1, 2}] = Cell::makeString("Ventas", 0);
    sheet.cells[CellKey{1, 3}] = Cell::makeNumber(2024, 0);
    EXPECT_FALSE(isTextRow(sheet, {1, 1, 1, 3}));
    EXPECT_FALSE(isTextRow(sheet, {1, 1, 5, 3}));
    sheet.cells[CellKey{1, 3}] = Cell::makeString("Total", 0);
    // Rows 2 to 5 have no cells at all, yet the answer is true. The reversed corners below must
    // select the same first row.
    EXPECT_TRUE(isTextRow(sheet, {1, 1, 5, 3}));
    EXPECT_TRUE(isTextRow(sheet, {5, 3, 1, 1}));
    sheet.cells.erase(CellKey{1, 2});
    EXPECT_FALSE(isTextRow(sheet, {1, 1, 5, 3}));
    sheet.cells[CellKey{1, 2}] = Cell::makeString("", 0);
    EXPECT_FALSE(isTextRow(sheet, {1, 1, 5, 3}));
    // The kind must say text as well: a string value in a cell marked as a number does not count.
    Cell numberKindText = Cell::makeString("x", 0);
    numberKindText.kind = CellKind::Number;
    sheet.cells[CellKey{1, 2}] = numberKindText;
    EXPECT_FALSE(isTextRow(sheet, {1, 1, 5, 3}));
}

}  // namespace
}  // namespace lumicel::model
