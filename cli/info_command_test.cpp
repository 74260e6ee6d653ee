/*
 * Tests the two collecting functions of the info command on JSON values and sheets built in
 * memory, with no file or command run. One test covers how defined names are listed, the others
 * how a sheet's cells, range and extras are counted.
 */
#include "cli/info_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::cli {
namespace {

TEST(CollectDefinedNames, KeepsMemberOrderAndWritesNonTextsAsJson) {
    core::Json names(core::Json::Type::Object);
    names.set("Zeta", core::Json("Hoja1!$A$1"));
    names.set("Alfa", core::Json(5));
    names.set("Lista", core::Json(core::Json::Type::Array)).push(core::Json("x"));
    // The entry already present shows that names are appended. The second call passes a text
    // instead of an object and must add nothing, so the size is 1 + 3 = 4.
    std::vector<NameSummary> out{{"previo", "", ""}};
    collectDefinedNames(names, "Datos", out);
    collectDefinedNames(core::Json("no es objeto"), "", out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].name, "Zeta");
    EXPECT_EQ(out[1].ref, "Hoja1!$A$1");
    EXPECT_EQ(out[2].ref, "5");
    EXPECT_EQ(out[3].ref, "[\"x\"]");
    EXPECT_EQ(out[3].scope, "Datos");
}

TEST(SummarizeSheet, CountsCellsWithContent) {
    model::Sheet sheet("s7", "Datos");
    sheet.setCell(2, 2, model::Cell::makeNumber(1, 0));
    // Style only: it stretches the used range to D5 but is not counted as a cell.
    sheet.setCell(5, 4, model::Cell::makeEmpty(3));
    model::Cell formulaError = model::Cell::makeError("#DIV/0!", 0);
    formulaError.formula = "=1/0";
    sheet.setCell(3, 2, formulaError);
    sheet.setCell(3, 3, model::Cell::makeError("#N/A", 0));
    model::Cell pending;
    pending.formula = "=A1";
    sheet.setCell(4, 2, pending);
    model::Cell emptyFormula;
    emptyFormula.formula = "";
    sheet.setCell(4, 3, emptyFormula);
    sheet.state = model::SheetVisibility::VeryHidden;
    sheet.merged.push_back("B2:C2");
    sheet.comments.set("B2", core::Json(core::Json::Type::Object));

    const SheetSummary summary = summarizeSheet(sheet);
    EXPECT_EQ(summary.id, "s7");
    EXPECT_EQ(summary.state, "veryHidden");
    EXPECT_EQ(summary.used, "B2:D5");
    EXPECT_EQ(summary.lastRow, 5);
    EXPECT_EQ(summary.lastColumn, 4);
    // Counted are the number, =1/0, #N/A and the pending =A1; the styled cell and the empty
    // formula are not. Two of the four have formulas and two are errors, with =1/0 in both groups.
    EXPECT_EQ(summary.cells, 4u);
    EXPECT_EQ(summary.formulas, 2u);
    EXPECT_EQ(summary.errors, 2u);
    EXPECT_EQ(summary.merged, 1u);
    EXPECT_EQ(summary.comments, 1u);
}

TEST(SummarizeSheet, AnEmptySheetHasNoUsedRange) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.comments = core::Json(core::Json::Type::Array);
    const SheetSummary summary = summarizeSheet(sheet);
    EXPECT_EQ(summary.used, "");
    EXPECT_EQ(summary.lastRow, 0);
    EXPECT_EQ(summary.lastColumn, 0);
    EXPECT_EQ(summary.comments, 0u);
}

}  // namespace
}  // namespace lumicel::cli
