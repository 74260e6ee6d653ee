/*
 * Builds small sheets cell by cell and compares the resulting names with expected lists. The
 * fixture's sheet is new for each test, and its helpers write header texts into row 1 and read
 * names from a range starting there.
 */
#include "model/numfmt/table_headers.h"

#include <gtest/gtest.h>

namespace lumicel::model {
namespace {

using Names = std::vector<std::string>;

class TableHeaders : public ::testing::Test {
protected:
    void putTexts(const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            sheet.setCell(1, static_cast<int>(i) + 1, Cell::makeString(texts[i], 0));
        }
    }

    // Row 1 is the header row; rows 2 and 3 only give the table a body.
    Names headers(int columns) { return tableHeaderNames(sheet, CellRange{1, 1, 3, columns}, true); }

    // Takes Json rather than a string so that a test can store a format of the wrong type. The
    // result is the style id a cell is made with.
    int styleWithFormat(core::Json code) {
        core::Json style(core::Json::Type::Object);
        style.set("numFmt", std::move(code));
        return static_cast<int>(sheet.styles.intern(style));
    }

    Sheet sheet;
};

TEST_F(TableHeaders, GeneratedWithoutHeaderRow) {
    putTexts({"a", "b", "c", "d", "e"});
    EXPECT_EQ(tableHeaderNames(sheet, CellRange{1, 3, 4, 5}, false), (Names{"Columna1", "Columna2", "Columna3"}));
}

// The range runs from row 5, column 5 back to row 2, column 3, so headers come from row 2. Column
// 4 is blank there, and its text in row 5 must not be used.
TEST_F(TableHeaders, CornersInEitherOrder) {
    sheet.setCell(2, 3, Cell::makeString("x", 0));
    sheet.setCell(2, 5, Cell::makeString("z", 0));
    sheet.setCell(5, 4, Cell::makeString("not a header", 0));
    EXPECT_EQ(tableHeaderNames(sheet, CellRange{5, 5, 2, 3}, true), (Names{"x", "Columna2", "z"}));
}

// In the first case the fourth text "A2" finds a2 taken and becomes "A22"; then "a2" finds both a2
// and a22 taken and becomes "a23".
TEST_F(TableHeaders, NamesAreUniqueIgnoringCase) {
    const struct {
        std::vector<std::string> texts;
        Names names;
    } cases[] = {
        {{"A", "A", "a", "A2", "a2"}, {"A", "A2", "a3", "A22", "a23"}},
        {{"A2", "A", "A"}, {"A2", "A", "A3"}},
        {{"Ärger", "ärger", "ÄRGER"}, {"Ärger", "ärger2", "ÄRGER3"}},
        {{"  Total ", "Total"}, {"  Total ", "Total"}},
    };
    for (const auto& c : cases) {
        sheet = Sheet();
        putTexts(c.texts);
        EXPECT_EQ(headers(static_cast<int>(c.texts.size())), c.names);
    }
    // Column 2 must be empty here; the last case left "Total" in it.
    sheet = Sheet();
    putTexts({"Columna2"});
    EXPECT_EQ(headers(2), (Names{"Columna2", "Columna22"}));
}

// A formula without a value and empty text, with or without a formula, both count as no header.
TEST_F(TableHeaders, BlankCellsGetGeneratedNames) {
    Cell formulaOnly;
    formulaOnly.formula = "=A2";
    sheet.setCell(1, 1, formulaOnly);
    Cell emptyTextWithFormula = Cell::makeString("", 0);
    emptyTextWithFormula.formula = "=A3";
    sheet.setCell(1, 2, emptyTextWithFormula);
    sheet.setCell(1, 3, Cell::makeString("", 0));
    EXPECT_EQ(headers(3), (Names{"Columna1", "Columna2", "Columna3"}));
}

TEST_F(TableHeaders, DisplayTextsOfValues) {
    sheet.setCell(1, 1, Cell::makeBoolean(false, 0));
    sheet.setCell(1, 2, Cell::makeNumber(3, styleWithFormat("0,00")));
    sheet.setCell(1, 3, Cell::makeDate(45000, styleWithFormat("dd/mm/aaaa")));
    // The format is a number, not a string, so General applies and 2.5 shows as "2,5".
    sheet.setCell(1, 4, Cell::makeNumber(2.5, styleWithFormat(7.0)));
    sheet.setCell(1, 5, Cell::makeNumber(1.5, 0));
    Cell booleanAsNumber = Cell::makeBoolean(true, 0);
    // The kind stays Boolean while the value is a number, so the nonzero 2.0 shows as VERDADERO.
    booleanAsNumber.value = 2.0;
    sheet.setCell(1, 6, booleanAsNumber);
    Cell textWithNumber = Cell::makeString("", 0);
    // A string cell with a numeric value is formatted by its value, giving "0,5".
    textWithNumber.value = 0.5;
    sheet.setCell(1, 7, textWithNumber);
    Cell errorWithBoolean = Cell::makeError("#N/D", 0);
    // Only Boolean cells use the locale's words, so this gives "true".
    errorWithBoolean.value = true;
    sheet.setCell(1, 8, errorWithBoolean);
    EXPECT_EQ(headers(8), (Names{"FALSO", "3,00", "15/03/2023", "2,5", "1,5", "VERDADERO", "0,5", "true"}));
}

}  // namespace
}  // namespace lumicel::model
