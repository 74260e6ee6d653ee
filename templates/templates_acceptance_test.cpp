// Every template as a user gets it: no error value, every reference inside
// the sheet, printable on the default page, and the key figures of its
// design summary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "formula/defined_names.h"
#include "model/cell_address.h"
#include "model/page_setup.h"
#include "templates/template_test_support.h"

namespace lumicel::templates {
namespace {

using core::Json;
using testsupport::loadTemplate;
using testsupport::LoadedTemplate;
using testsupport::goldenSummary;

// Edges are inclusive: a range that equals the outer one counts as inside.
bool inside(const model::CellRange& inner, const model::CellRange& outer) {
    return inner.row1 >= outer.row1 && inner.col1 >= outer.col1 && inner.row2 <= outer.row2 &&
           inner.col2 <= outer.col2;
}

// Both corners are written even for a single cell, giving "A1:A1"; the used ranges in the summary
// are compared with this exact form.
std::string rangeText(const model::CellRange& range) {
    return cellText(range.row1, range.col1) + ":" + cellText(range.row2, range.col2);
}

// ASSERT_TRUE returns from this helper only. The caller carries on with its next range, so one run
// can report several bad references.
void expectRangeInside(std::string_view text, const model::CellRange& used, const std::string& what) {
    auto range = model::parseRange(text);
    ASSERT_TRUE(range.has_value()) << what << ": " << text;
    EXPECT_TRUE(inside(*range, used)) << what << ": " << text << " outside " << rangeText(used);
}

// References in a rule's values, such as "=$B$3".
void expectOperandsInside(const Json& values, const model::CellRange& used, const std::string& what) {
    for (const Json& value : values.asArray()) {
        const std::string& text = value.asString();
        // Literal values, such as a number or plain text to compare with, refer to no cell and are
        // skipped.
        if (!text.starts_with("=")) continue;
        std::string reference;
        // Dropping the "$" marks turns "=$B$3" into "B3". What remains has to parse as one range,
        // so a rule whose operand is a longer expression needs a change here.
        for (char c : text.substr(1)) {
            if (c != '$') reference += c;
        }
        expectRangeInside(reference, used, what + " operand");
    }
}

// Looks at stored cell kinds after the recalculation, so an error counts even where a format or a
// merged area would hide it from view.
void expectNoErrorValues(const LoadedTemplate& loaded, const std::string& id) {
    for (const model::Sheet* sheet : loaded.workbook->sheets()) {
        for (const model::CellKey& key : sheet->sortedCellKeys()) {
            const model::Cell* cell = sheet->findCell(key.row, key.col);
            EXPECT_NE(cell->kind, model::CellKind::Error)
                << id << " " << sheet->name << "!" << cellText(key.row, key.col) << " = "
                << formula::cellValueText(cell->value);
        }
    }
}

// Checks the sheet against its own used range: conditional formats, validations, merged areas and
// tables must not reach past the cells that hold content or formatting. The used range is asserted
// first because each later check dereferences it.
void expectSheetConsistent(const model::Workbook& workbook, const model::Sheet& sheet, const std::string& id) {
    auto used = sheet.usedRange();
    ASSERT_TRUE(used.has_value()) << id;
    const std::string where = id + " " + sheet.name;
    for (const Json& rule : sheet.conditionalFormatting.asArray()) {
        for (const Json& range : rule.get("ranges").asArray()) expectRangeInside(range.asString(), *used, where);
        expectOperandsInside(rule.get("values"), *used, where);
    }
    for (const Json& validation : sheet.dataValidations.asArray()) {
        for (const Json& range : validation.get("ranges").asArray()) {
            expectRangeInside(range.asString(), *used, where + " validation");
        }
    }
    for (const model::CellRange& range : sheet.mergedRanges()) {
        EXPECT_TRUE(inside(range, *used)) << where << " merged " << rangeText(range);
    }
    for (const model::CellKey& key : sheet.sortedCellKeys()) {
        // The cast to an unsigned type makes a negative style index huge, so one comparison
        // rejects both ends.
        EXPECT_LT(static_cast<std::size_t>(sheet.findCell(key.row, key.col)->style), sheet.styles.size())
            << where << " " << cellText(key.row, key.col);
    }
    for (const Json& table : sheet.tables.asArray()) expectRangeInside(table.get("range").asString(), *used, where);
    // Names can live in the workbook or in the sheet. Both sets are resolved from this sheet,
    // where its formulas would look them up.
    for (const Json* names : {&workbook.definedNames, &sheet.definedNames}) {
        for (const auto& [name, definition] : names->asObject()) {
            EXPECT_TRUE(formula::resolveDefinedName(&workbook, &sheet, name).has_value()) << where << " name " << name;
        }
    }

    // The default page, fitted to its width when the columns are wider.
    if (!sheet.pageSetup.isNull()) {
        Json fitted = layout::defaultPageSetupJson();
        fitted.set("fitToWidth", Json(true));
        EXPECT_EQ(sheet.pageSetup.dump(-1), fitted.dump(-1)) << where;
    }
    const auto [printWidth, printHeight] = layout::readPageSetup(sheet).printableSizePt();
    ASSERT_GT(printWidth, 0);
    ASSERT_GT(printHeight, 0);
    for (int column = used->col1; column <= used->col2; ++column) {
        // The factor 0.75 scales a width to the points of the printable size, so 100 becomes 75.
        // Columns are tested one at a time, not as a sum: a wide sheet may be fitted or split over
        // pages, but no single column may fill a whole page width.
        EXPECT_LT(sheet.columnWidth(column) * 0.75, printWidth) << where << " column " << column;
    }
    for (int row = used->row1; row <= used->row2; ++row) {
        EXPECT_LT(sheet.rowHeight(row) * 0.75, printHeight) << where << " row " << row;
    }
}

// Follows each chart by sheet id to its sheet, then checks that its data range lies on that sheet
// and within the used cells. A chart with a stale id stops the loop, since nothing after it could
// be checked.
void expectChartsResolve(const LoadedTemplate& loaded, const std::string& id) {
    for (const Json& chart : loaded.workbook->charts.asArray()) {
        const model::Sheet* sheet = loaded.workbook->sheetById(chart.get("sheetId").asString());
        ASSERT_NE(sheet, nullptr) << id << " chart sheet";
        auto used = sheet->usedRange();
        ASSERT_TRUE(used.has_value());
        auto reference = model::parseQualifiedRange(chart.get("range").asString());
        ASSERT_TRUE(std::holds_alternative<model::QualifiedRange>(reference)) << id << " chart range";
        const auto& qualified = std::get<model::QualifiedRange>(reference);
        // A range without a sheet name is taken to mean the chart's own sheet, so both "A1:B5" and
        // the qualified form pass.
        EXPECT_EQ(qualified.sheet.value_or(sheet->name), sheet->name) << id << " chart range names another sheet";
        EXPECT_TRUE(inside(qualified.range, *used)) << id << " chart range outside " << rangeText(*used);
    }
}

int formulaCount(const model::Sheet& sheet) {
    int count = 0;
    // Counts cells that carry a formula, not distinct formulas: one filled down ten rows adds ten.
    for (const model::CellKey& key : sheet.sortedCellKeys()) count += sheet.findCell(key.row, key.col)->formula ? 1 : 0;
    return count;
}

// Compares the loaded workbook with its entry in the summary file, sheet by sheet in order.
// Structure is compared as counts and ranges, and selected cells as the text a user would read.
void expectSummary(const LoadedTemplate& loaded, const Json& entry, const std::string& id) {
    // The -1 fallback can never equal a count, so an entry that yields no number fails instead of
    // passing for zero. The other counts below use the same device.
    EXPECT_EQ(loaded.workbook->charts.size(), entry.get("charts").asNumber(-1)) << id;
    const Json& sheets = entry.get("sheets");
    // Must stop here on a mismatch, because the loop indexes the workbook's sheets by position in
    // the summary.
    ASSERT_EQ(loaded.workbook->sheets().size(), sheets.size()) << id;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const Json& expected = sheets.at(i);
        const model::Sheet& sheet = loaded.sheet(i);
        const std::string where = id + " " + sheet.name;
        EXPECT_EQ(sheet.name, expected.get("name").asString()) << id;
        EXPECT_EQ(rangeText(*sheet.usedRange()), expected.get("usedRange").asString()) << where;
        EXPECT_EQ(formulaCount(sheet), expected.get("formulas").asInt(-1)) << where;
        std::vector<std::string> merged;
        for (const Json& range : expected.get("merged").asArray()) merged.push_back(range.asString());
        // The order of the merged ranges matters as well as their content. The cast exposes the
        // plain vector so that the two sides compare directly.
        EXPECT_EQ(static_cast<const std::vector<std::string>&>(sheet.merged), merged) << where;
        // The freeze pair holds rows first, then columns.
        EXPECT_EQ(sheet.freezeRows, expected.get("freeze").at(0).asInt(-1)) << where;
        EXPECT_EQ(sheet.freezeCols, expected.get("freeze").at(1).asInt(-1)) << where;
        EXPECT_EQ(sheet.conditionalFormatting.size(), expected.get("conditionalFormats").asNumber(-1)) << where;
        EXPECT_EQ(sheet.dataValidations.size(), expected.get("validations").asNumber(-1)) << where;
        for (const auto& [address, text] : expected.get("cells").asObject()) {
            // The sheet index is passed on, since display falls back to the first sheet without
            // it.
            EXPECT_EQ(loaded.display(address, i), text.asString()) << where << "!" << address;
        }
    }
}

class TemplateAcceptance : public ::testing::TestWithParam<std::string> {};

TEST_P(TemplateAcceptance, RoundTripsRecalculatesAndMatchesItsSummary) {
    const std::string& id = GetParam();
    const Json& entry = goldenSummary().get(id);
    // Stops before the date is read from an entry that does not exist.
    ASSERT_TRUE(entry.isObject()) << "no summary for " << id;
    const LoadedTemplate loaded = loadTemplate(id, testsupport::summaryDate(id));
    ASSERT_EQ(loaded.error, "");
    expectNoErrorValues(loaded, id);
    // Consistency is checked on the reopened workbook, so a range or style lost in saving is
    // caught too.
    for (const model::Sheet* sheet : loaded.workbook->sheets()) expectSheetConsistent(*loaded.workbook, *sheet, id);
    expectChartsResolve(loaded, id);
    expectSummary(loaded, entry, id);
}

// The ids come from the catalogue and not from the summary file. A newly added template is
// therefore tested at once, and fails until it has a summary entry.
std::vector<std::string> summarisedIds() {
    std::vector<std::string> ids;
    for (const TemplateEntry& entry : catalogue()) ids.push_back(entry.info.id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateAcceptance, ::testing::ValuesIn(summarisedIds()),
                         testsupport::IdTestName());

class TemplateDates : public ::testing::TestWithParam<std::string> {};

// The summary covers a single date per template; here each one is rebuilt for a spread of dates
// and only has to load and show no error values.
TEST_P(TemplateDates, BuildAndRecalculateForAnyCommandLineDate) {
    // Covers year 0, the end of February 1900, which was not a leap year, a day that does not
    // exist (31 February 2023), a real leap day, the last day of year 9999, and months that need
    // 4, 5 and 6 calendar weeks.
    const TemplateDate dates[] = {{0, 1, 1},    {1900, 2, 28}, {1900, 3, 1},  {2023, 2, 31}, {2024, 2, 29},
                                  {9999, 12, 31}, {2021, 2, 28}, {2024, 3, 15}, {2023, 1, 31}};
    for (const TemplateDate& date : dates) {
        const LoadedTemplate loaded = loadTemplate(GetParam(), date);
        // A date that fails to load ends the test for this template, leaving the later dates
        // untried.
        ASSERT_EQ(loaded.error, "") << date.year << "-" << date.month << "-" << date.day;
        expectNoErrorValues(loaded, GetParam() + " at " + std::to_string(date.year) + "-" +
                                        std::to_string(date.month) + "-" + std::to_string(date.day));
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateDates, ::testing::ValuesIn(summarisedIds()),
                         testsupport::IdTestName());

}  // namespace
}  // namespace lumicel::templates
