/*
 * Checks which rows applyFilterVisibility hides, which texts distinctColumnValues lists and how
 * filterValueLess orders them. The fixture tests write cells into a sheet, set an autofilter
 * record through filter() and compare the results, mostly the row numbers from hidden(). Most
 * ranges have their header in row 1, so data starts at row 2. The collation test needs no sheet.
 */
#include "edit/filter_visibility.h"

#include <gtest/gtest.h>

#include "edit/cf_test_support.h"
#include "edit/session.h"
#include "formula/engine.h"

namespace lumicel::edit {
namespace {

using test_support::json;

struct FilterVisibilityTest : ::testing::Test {
    test_support::CfSheet book;

    void filter(const std::string& record) { book.sheet.autofilter = json(record); }
    // Returns the rows in ascending order, as std::set keeps them; without an engine the raw
    // stored values are judged.
    std::vector<int> hidden(const formula::Engine* engine = nullptr) {
        const std::set<int> rows = applyFilterVisibility(book.sheet, engine);
        return {rows.begin(), rows.end()};
    }
};

TEST_F(FilterVisibilityTest, NoFiltersHideNothingAndTheRecordStaysAsItIs) {
    for (int row = 2; row <= 5; ++row) book.number(row, 1, row);
    filter(R"({"range":"A1:A5"})");
    EXPECT_TRUE(hidden().empty());
    // An empty values list would fail every row, so this shows that the keys x and -1 are not
    // taken as column offsets.
    filter(R"({"range":"A1:A5","filters":{"x":{"type":"values","values":[]},"-1":{"type":"values","values":[]}}})");
    EXPECT_TRUE(hidden().empty());
    EXPECT_EQ(book.sheet.autofilter.get("range").asString(), "A1:A5");
}

TEST_F(FilterVisibilityTest, DataRowsStartBelowTheHeaderAndStayOnTheSheet) {
    // The header is at row -3, so the first data row would be -2 and is clamped to 1.
    filter(R"({"range":{"r1":-3,"c1":1,"r2":3,"c2":1},"filters":{"0":{"type":"values","values":["x"]}}})");
    EXPECT_EQ(hidden(), (std::vector<int>{1, 2, 3}));
    // Data would run from 1048571 to 2000000; stopping at row 1048576 leaves 6 rows.
    filter(R"({"range":{"r1":1048570,"c1":1,"r2":2000000,"c2":1},"filters":{"0":{"type":"values","values":["x"]}}})");
    EXPECT_EQ(hidden().size(), 6u);
    EXPECT_EQ(hidden().back(), model::kMaxRows);
    // No 32-bit overflow at the largest row or column offset.
    filter(R"({"range":{"r1":2147483647,"c1":1,"r2":2147483647,"c2":1},"filters":{"0":{"type":"values","values":[]}}})");
    EXPECT_TRUE(hidden().empty());
    // Column 2 + 2147483647 lies off the sheet, where the empty cell has no number and so fails
    // both data rows.
    filter(R"({"range":{"r1":1,"c1":2,"r2":3,"c2":2},"filters":{"2147483647":{"type":"num","op":"gt","a":0}}})");
    EXPECT_EQ(hidden(), (std::vector<int>{2, 3}));
}

TEST_F(FilterVisibilityTest, ColumnsOffTheSheetSeeEmptyCells) {
    book.text(2, 1, "x");
    filter(R"({"range":{"r1":1,"c1":16384,"r2":3,"c2":16384},"filters":{"1":{"type":"values","values":[""]}}})");
    EXPECT_TRUE(hidden().empty());
    // An empty cell is not read as 0, which would pass gt -1.
    filter(R"({"range":{"r1":1,"c1":16384,"r2":3,"c2":16384},"filters":{"1":{"type":"num","op":"gt","a":-1}}})");
    EXPECT_EQ(hidden(), (std::vector<int>{2, 3}));
}

TEST_F(FilterVisibilityTest, EveryFilterMustPass) {
    const char* cities[] = {"Lima", "Quito", "Lima", "Madrid"};
    for (int i = 0; i < 4; ++i) {
        book.text(i + 2, 1, cities[i]);
        book.number(i + 2, 3, i * 10);
    }
    // Row 2 fails on its number 0 and row 3 on its city Quito; rows 4 and 5 pass both filters.
    filter(R"({"range":"A1:C5","filters":{"2":{"type":"num","op":"gt","a":5},"0":{"type":"values","values":["Lima","Madrid"]}}})");
    EXPECT_EQ(hidden(), (std::vector<int>{2, 3}));
}

TEST_F(FilterVisibilityTest, EngineTextsAgainstRawValues) {
    const auto style = static_cast<int>(book.sheet.styles.intern(json(R"({"numFmt":"#,##0.00"})")));
    book.sheet.setCell(2, 1, model::Cell::makeNumber(1234.5, style));
    book.sheet.setCell(3, 1, model::Cell::makeBoolean(true, 0));
    formula::Engine engine(book.workbook);
    const std::string shown = engine.displayText(book.sheet, 2, 1).text;
    ASSERT_TRUE(shown.starts_with("1.234,50")) << shown;
    filter(R"({"range":"A1:A3","filters":{"0":{"type":"values","values":[")" + shown + R"(","VERDADERO"]}}})");
    EXPECT_TRUE(hidden(&engine).empty());
    EXPECT_EQ(hidden(), (std::vector<int>{2, 3}));
    filter(R"({"range":"A1:A3","filters":{"0":{"type":"values","values":["1234.5","true"]}}})");
    EXPECT_TRUE(hidden().empty());
    // The comparison uses the stored 1234.5 with or without an engine, while the boolean in row 3
    // gives no number and stays hidden.
    filter(R"({"range":"A1:A3","filters":{"0":{"type":"num","op":"eq","a":1234.5}}})");
    EXPECT_EQ(hidden(&engine), (std::vector<int>{3}));
    EXPECT_EQ(hidden(), (std::vector<int>{3}));
    EXPECT_EQ(cellFilterText(book.sheet, 3, 1, nullptr), "true");
    EXPECT_EQ(cellFilterText(book.sheet, 0, 1, &engine), "");
    EXPECT_EQ(cellFilterText(book.sheet, 9, 9, nullptr), "");
}

TEST_F(FilterVisibilityTest, DistinctValuesSortTheSpanishWay) {
    // The null leaves row 3 empty, which adds the empty text to the list; the repeated a and ñ are
    // listed once.
    const char* column[] = {"b", nullptr, "a", "B", "á", "ñ", "n", "o", "10", "9", "a", "ñ"};
    for (int i = 0; i < 12; ++i) {
        if (column[i]) book.text(i + 2, 1, column[i]);
    }
    book.text(1, 1, "Ciudad");
    filter(R"({"range":"A1:A13"})");
    EXPECT_EQ(distinctColumnValues(book.sheet, 0, nullptr),
              (std::vector<std::string>{"", "10", "9", "a", "á", "b", "B", "n", "ñ", "o"}));
    EXPECT_TRUE(distinctColumnValues(book.sheet, -1, nullptr).empty());
    // Offset 16384 from column 1 is column 16385, one past the last.
    EXPECT_TRUE(distinctColumnValues(book.sheet, 16384, nullptr).empty());
}

TEST_F(FilterVisibilityTest, DistinctValuesStopAtAThousand) {
    for (int row = 2; row <= 1500; ++row) book.text(row, 1, "v" + std::to_string(2000 - row));
    filter(R"({"range":"A1:A1500"})");
    const std::vector<std::string> values = distinctColumnValues(book.sheet, 0, nullptr);
    // The cap is reached at row 1001, so v998 and lower are not listed.
    ASSERT_EQ(values.size(), 1000u);
    EXPECT_EQ(values.front(), "v1000");  // rows 2..1001 hold v1998 down to v999
    EXPECT_EQ(values.back(), "v999");
}

TEST(FilterCollation, ClassesThenWeightsThenLengthThenAccentsAndCase) {
    const std::vector<std::pair<std::string, std::string>> ordered = {
        {"-", "1"}, {"1", "a"}, {"a", "b"}, {"a", "A"}, {"A", "á"}, {"n", "ñ"}, {"ñ", "o"}, {"Ñ", "o"},
        {"ab", "abc"}, {"ä", "b"}, {"áb", "ae"}, {"é", "É"},
    };
    for (const auto& [a, b] : ordered) {
        // Both directions are tested, so a pair that compares as equal fails too.
        EXPECT_TRUE(filterValueLess(a, b)) << a << " < " << b;
        EXPECT_FALSE(filterValueLess(b, a)) << b << " < " << a;
    }
    EXPECT_FALSE(filterValueLess("x", "x"));
}

}  // namespace
}  // namespace lumicel::edit
