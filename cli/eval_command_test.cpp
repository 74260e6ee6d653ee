/*
 * Checks evaluation and value formatting on sessions held in memory. What evalFormula prints is
 * captured and compared, and the scratch cell is inspected through the sheet to see that it was
 * emptied.
 */
#include "cli/eval_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/cell_address.h"

namespace lumicel::cli {
namespace {

struct EvalCase {
    std::string text;
    bool english;
    bool raw;
    std::string printed;
};

TEST(EvalFormula, PrintsDisplayedOrStoredValues) {
    // The rows give the input, the english and raw choices and the printed line. 1/4 displays as
    // 0,25 but prints raw as 0.25, and with english set 2.5*2 is written with a point where the
    // default syntax takes 2,5*2. The comma inside the quoted a,b is text and must survive the
    // conversion.
    const std::vector<EvalCase> cases = {
        {"=1/4", false, false, "0,25\n"},  {"=1/4", false, true, "0.25\n"},   {"=1=1", false, false, "VERDADERO\n"},
        {"=1=1", false, true, "TRUE\n"},   {"=1/0", false, false, "#DIV/0!\n"}, {"=1/0", false, true, "#DIV/0!\n"},
        {"42", false, false, "42\n"},      {"=2,5*2", false, true, "5\n"},     {"=2.5*2", true, true, "5\n"},
        {"=\"a;b\"&1,5", false, false, "a;b1,5\n"}, {"=\"a,b\"&1.5", true, false, "a,b1,5\n"},
        {"hola", false, true, "hola\n"},
    };
    for (const EvalCase& c : cases) {
        // A new session per case keeps one input from affecting the next.
        edit::Session session;
        testing::internal::CaptureStdout();
        EXPECT_EQ(evalFormula(session, c.text, c.english, c.raw), 0) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.text;
    }
}

TEST(EvalFormula, EmptiesTheScratchCellOnEveryPath) {
    edit::Session session;
    model::Sheet& sheet = session.activeSheet();
    // XFD1048576 is the cell evalFormula borrows, so A1 would no longer be TRUE if something
    // stayed behind in it.
    session.engine().setCellInput(sheet, 1, 1, std::string("=ESBLANCO(XFD1048576)"));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(evalFormula(session, "=1+", false, false), 1);
    EXPECT_TRUE(model::isBlankCell(sheet.findCell(model::kMaxRows, model::kMaxColumns)));
    EXPECT_EQ(formatCellValue(session, sheet, 1, 1, true), "TRUE");
    EXPECT_EQ(evalFormula(session, "=7", false, true), 0);
    EXPECT_TRUE(model::isBlankCell(sheet.findCell(model::kMaxRows, model::kMaxColumns)));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7\n");
}

TEST(FormatCellValue, RawShowsStoredValues) {
    edit::Session session;
    model::Sheet& sheet = session.activeSheet();
    sheet.setCell(1, 1, model::Cell::makeNumber(1234.5, 0));
    sheet.setCell(1, 2, model::Cell::makeBoolean(false, 0));
    // Raw prints a date as its serial number.
    sheet.setCell(1, 3, model::Cell::makeDate(45352, 0));
    sheet.setCell(1, 4, model::Cell::makeEmpty(0));
    EXPECT_EQ(formatCellValue(session, sheet, 1, 1, true), "1234.5");
    EXPECT_EQ(formatCellValue(session, sheet, 1, 1, false), "1234,5");
    EXPECT_EQ(formatCellValue(session, sheet, 1, 2, true), "FALSE");
    EXPECT_EQ(formatCellValue(session, sheet, 1, 2, false), "FALSO");
    EXPECT_EQ(formatCellValue(session, sheet, 1, 3, true), "45352");
    EXPECT_EQ(formatCellValue(session, sheet, 1, 4, true), "");
    // Nothing was set at row 9, column 9, while column 4 of row 1 holds an empty cell; both give
    // empty text.
    EXPECT_EQ(formatCellValue(session, sheet, 9, 9, true), "");
    EXPECT_EQ(formatCellValue(session, sheet, 9, 9, false), "");
}

}  // namespace
}  // namespace lumicel::cli
