/*
 * Exercises the conditional format cache against small in-memory sheets: the parsed rule list,
 * statistics, value keys, operand conversion and rule formulas. A test writes cells and a JSON
 * rule list first, and only then asks for rules or values, because the first request fills the
 * cache and later sheet changes go unnoticed. Formula results are compared with hand-computed
 * numbers or with an independent path that translates the formula text and evaluates it afresh.
 * Several tests also inspect the size of the cache's maps, to prove what is stored and what is
 * recomputed per cell.
 */
#include "edit/cf_cache.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/cf_test_support.h"
#include "formula/evaluator.h"
#include "formula/parser.h"
#include "formula/reference_rewriting.h"
#include "formula/workbook_context.h"
#include "model/model_dates.h"

namespace lumicel::edit {
namespace {

using test_support::CfSheet;
using test_support::describe;

// The slot starts null and cache() goes through cfCacheFor each time, so a test needs no setup
// call. Contexts from at() point into this fixture and at the current cache, with rows and columns
// counted from 1.
struct CfCacheTest : ::testing::Test {
    CfSheet book;
    std::unique_ptr<CfCache> slot;
    std::function<core::LocalTime()> clock = test_support::fixedClock();

    CfCache& cache() { return cfCacheFor(slot); }
    const std::vector<CfRuleEntry>& rules() { return sheetCfRules(book.sheet, cache()); }
    CfEvalContext at(int row, int col) { return {&book.sheet, &book.workbook, row, col, &cache(), &clock}; }
};

// Dropped items still take up their index: 7 is no object, and items 4 and 5 lack a non-empty
// type, yet "date" keeps key 2. A missing, zero or unreadable priority becomes the index plus one,
// so item 6 with priority 0 gets 7. Text "2" reads as 2 and true as 1. Equal priorities stay in
// array order, as with keys 0 and 10.
TEST_F(CfCacheTest, RulesKeepArrayPositionsAndSortByPriority) {
    book.rules(R"([{"type":"text","ranges":["A1"]}, 7, {"type":"date"}, {"type":"x","priority":2},
                  {"ranges":["A1"]}, {"type":""}, {"type":"a","priority":0}, {"type":"b","priority":"zz"},
                  {"type":"c","priority":-5}, {"type":"d","priority":"2"}, {"type":"e","priority":true}])");
    std::vector<std::pair<std::int64_t, double>> order;
    for (const CfRuleEntry& entry : rules()) order.emplace_back(entry.key, entry.priority);
    const std::vector<std::pair<std::int64_t, double>> expected = {
        {8, -5}, {0, 1}, {10, 1}, {3, 2}, {9, 2}, {2, 3}, {6, 7}, {7, 8}};
    EXPECT_EQ(order, expected);
}

// Corners given in reverse are put in order, so B2:A1 becomes rows 1 to 2 and columns 1 to 2. A
// whole column such as C:C spans up to the last row of the sheet. The two unreadable texts vanish
// without costing the rule its other ranges.
TEST_F(CfCacheTest, RangesThatDoNotParseAreDropped) {
    book.rules(R"([{"type":"text","ranges":["zz", "B2:A1", "C:C", "nope!"]}])");
    ASSERT_EQ(rules().size(), 1u);
    const std::vector<model::CellRange> expected = {{1, 1, 2, 2}, {1, 3, model::kMaxRows, 3}};
    EXPECT_EQ(rules()[0].cellRanges, expected);
}

// A range listed twice contributes its numbers twice, which keeps the average at 2. The
// whole-sheet range is cut down to the used area, ending here at row 10 and column 3; visiting all
// its positions would exhaust any budget. Text and booleans are not statistics values.
TEST_F(CfCacheTest, StatisticsClipToTheUsedRangeWithinTheRuleBudget) {
    for (int row = 1; row <= 3; ++row) book.number(row, 1, row);
    book.text(4, 1, "x");
    book.sheet.setCell(5, 1, model::Cell::makeBoolean(true, 0));
    book.number(10, 3, 100);
    book.rules(R"([{"type":"top10","ranges":["A1:A3","A1:A3"]},
                  {"type":"top10","ranges":["A1:XFD1048576"]},
                  {"type":"top10","ranges":["A4:A9"]},
                  {"type":"top10","ranges":["Z1:Z9"]}])");
    const CfRuleStats& twice = cfRuleStats(book.sheet, rules()[0], cache());
    EXPECT_EQ(twice.values, (std::vector<double>{1, 1, 2, 2, 3, 3}));
    EXPECT_DOUBLE_EQ(twice.average, 2);
    const CfRuleStats& whole = cfRuleStats(book.sheet, rules()[1], cache());
    EXPECT_EQ(whole.values, (std::vector<double>{1, 2, 3, 100}));
    EXPECT_EQ(whole.min, 1);
    EXPECT_EQ(whole.max, 100);
    // Rule 2 covers only a text, a boolean and blanks, and rule 3 lies outside the used area. Both
    // must give zeros rather than divide by a count of zero.
    for (std::size_t i : {2u, 3u}) {
        const CfRuleStats& none = cfRuleStats(book.sheet, rules()[i], cache());
        EXPECT_TRUE(none.values.empty());
        EXPECT_EQ(none.min, 0);
        EXPECT_EQ(none.max, 0);
        EXPECT_EQ(none.average, 0);
    }
}

TEST_F(CfCacheTest, EachRuleSeesAtMostItsFirstPositions) {
    // 1000 x 201 positions: the first 200000 row-major end at row 996,
    // column 4 (995 full rows of 201, then 5 columns).
    for (int col = 1; col <= 201; ++col) book.number(1000, col, -1);
    // Overwrites the -1 at A1000 with 1000, a value the limit must keep out: the maximum stays at
    // 996.
    for (int row = 1; row <= 1000; ++row) book.number(row, 1, row);
    book.number(996, 5, 7);
    book.number(996, 6, 8);
    // KN1 is column 300. Its 5000 would become the maximum if the second range got a position
    // allowance of its own.
    book.number(1, 300, 5000);
    book.rules(R"([{"type":"top10","ranges":["A1:GS1000","KN1"]}])");
    const CfRuleStats& stats = cfRuleStats(book.sheet, rules()[0], cache());
    EXPECT_EQ(stats.values.size(), 997u);  // rows 1..996 of column A, and 996,5
    EXPECT_EQ(stats.max, 996);
}

// The value in row 200000 stretches the used part of A:A to 200000 positions, and 20,000,000 /
// 200,000 = 100. Rule 100, the 101st, therefore finds nothing left.
TEST_F(CfCacheTest, SharedBudgetLeavesLateRulesWithoutStatistics) {
    // Each rule visits 200000 positions; the cache affords 100 of them.
    book.number(1, 1, 1);
    book.number(200000, 1, 2);
    std::string list = "[";
    for (int i = 0; i <= 100; ++i) list += std::string(i ? "," : "") + R"({"type":"duplicates","ranges":["A:A"]})";
    book.rules(list + "]");
    for (int i = 0; i < 100; ++i) ASSERT_EQ(cfRuleStats(book.sheet, rules()[i], cache()).values.size(), 2u);
    EXPECT_TRUE(cfRuleStats(book.sheet, rules()[100], cache()).values.empty());
    const model::Cell* cell = book.sheet.findCell(1, 1);
    book.number(2, 1, 1);  // a duplicate the exhausted budget does not count
    // With no positions left the value is counted 0 times, so it is neither a duplicate nor
    // unique; the rule formats nothing instead of marking every cell as unique.
    EXPECT_FALSE(isDuplicateValue(at(1, 1), rules()[100], cell, false));
    EXPECT_FALSE(isDuplicateValue(at(1, 1), rules()[100], cell, true));
}

// The prefix keeps kinds apart, so the boolean true never counts as a duplicate of the text
// "true". Text is lower-cased beyond ASCII too, as Á shows. Empty text, errors and absent cells
// have no key and so take no part in counting.
TEST(CfValueKey, KeysFollowTheValueNotTheKind) {
    const model::Cell number = model::Cell::makeNumber(1.0, 0);
    const model::Cell boolean = model::Cell::makeBoolean(true, 0);
    const model::Cell trueText = model::Cell::makeString("true", 0);
    const model::Cell mixed = model::Cell::makeString("aBC", 0);
    const model::Cell accented = model::Cell::makeString("ÁRBOL", 0);
    const model::Cell empty = model::Cell::makeString("", 0);
    const model::Cell error = model::Cell::makeError("#N/A", 0);
    EXPECT_EQ(cfValueKey(&number), "n:1");
    EXPECT_EQ(cfValueKey(&boolean), "b:true");
    EXPECT_EQ(cfValueKey(&trueText), "s:true");
    EXPECT_EQ(cfValueKey(&mixed), "s:abc");
    EXPECT_EQ(cfValueKey(&accented), "s:árbol");
    EXPECT_EQ(cfValueKey(&empty), std::nullopt);
    EXPECT_EQ(cfValueKey(&error), std::nullopt);
    EXPECT_EQ(cfValueKey(nullptr), std::nullopt);
}

TEST_F(CfCacheTest, DuplicatesCountValuesOverTheRuleRanges) {
    book.text(1, 1, "Abc");
    book.text(2, 1, "aBC");
    book.number(3, 1, 2);
    book.number(4, 1, 5);  // outside the rule
    book.number(5, 1, 2);
    book.rules(R"([{"type":"duplicates","ranges":["A1:A3","A5"]}])");
    const CfRuleEntry& entry = rules()[0];
    EXPECT_TRUE(isDuplicateValue(at(1, 1), entry, book.sheet.findCell(1, 1), false));
    EXPECT_TRUE(isDuplicateValue(at(3, 1), entry, book.sheet.findCell(3, 1), false));
    EXPECT_FALSE(isDuplicateValue(at(4, 1), entry, book.sheet.findCell(4, 1), false));
    // Unique means counted exactly once, not merely "not a duplicate": 5 sits in A4, outside both
    // ranges, so its count is 0.
    EXPECT_FALSE(isDuplicateValue(at(4, 1), entry, book.sheet.findCell(4, 1), true));  // counted 0 times
    EXPECT_FALSE(isDuplicateValue(at(9, 1), entry, nullptr, true));
}

// Text operands are trimmed and read as Spanish input: the point groups thousands, the comma marks
// decimals, and a date without a year takes it from the clock. Null, an array and an index past
// the end all give a blank.
TEST_F(CfCacheTest, OperandsConvertTheirText) {
    book.number(1, 1, 4);
    book.number(2, 1, 6);
    book.rules(R"([{"type":"cellIs","ranges":["B1:B2"],
                   "values":["  15/03 ", "1.234,5", " VERDADERO ", "falso", "hola ", 3, true, null, "=A1*2", [1]]}])");
    const CfRuleEntry& entry = rules()[0];
    const double march15 = model::serialFromDateTime(2024, 3, 15, 0, 0, 0);
    const std::vector<formula::Value> expected = {march15, 1234.5, true, false, std::string("hola"), 3.0, true,
                                                  formula::Blank{}, 8.0, formula::Blank{}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(describe(cfOperandValue(at(1, 2), entry, static_cast<int>(i))), describe(expected[i])) << i;
    }
    // Operand 8 is anchored at B1, so from B2 its A1 becomes A2 and 6 * 2 = 12. The result depends
    // on the cell, which is why a formula's value must not be stored under its operand index
    // alone.
    EXPECT_EQ(cfOperandValue(at(2, 2), entry, 8), formula::Value(12.0));
    EXPECT_EQ(cfOperandValue(at(1, 2), entry, 10), formula::Value(formula::Blank{}));
    EXPECT_EQ(cache().operands.size(), 5u);  // texts only, formulas excluded
}

// Index -1 stands for the rule's own formula, which keeps its cache key apart from operands 0 and
// up. A text that does not parse and an error value both end as no result.
TEST_F(CfCacheTest, FormulaWithoutEqualsAndFormulasThatFail) {
    book.number(1, 1, 4);
    book.rules(R"([{"type":"formula","ranges":["B1"],"formula":"A1+1"},
                  {"type":"formula","ranges":["B1"],"formula":"=A1+"},
                  {"type":"formula","ranges":["B1"],"formula":"=1/0"}])");
    EXPECT_EQ(evaluateFormulaRule(at(1, 2), rules()[0], -1, rules()[0].rule.formula), formula::Value(5.0));
    EXPECT_EQ(evaluateFormulaRule(at(1, 2), rules()[1], -1, rules()[1].rule.formula), std::nullopt);
    EXPECT_EQ(evaluateFormulaRule(at(1, 2), rules()[2], -1, rules()[2].rule.formula), std::nullopt);
}

TEST_F(CfCacheTest, FormulaThatThrowsGivesNoResult) {
    // A range far too large to build throws inside the evaluator.
    book.rules(R"j([{"type":"formula","ranges":["B1"],"formula":"=SUMA(A1:XFD1048576*1)"}])j");
    EXPECT_EQ(evaluateFormulaRule(at(1, 2), rules()[0], -1, rules()[0].rule.formula), std::nullopt);
}

// The translated text, parsed and evaluated as the cell's own formula.
formula::Value translatedValue(const CfSheet& book, std::string_view text, int row, int col, int dRow, int dCol) {
    const std::string moved = formula::translateFormula(text, dRow, dCol, formula::FormulaLocale::Spanish);
    // The parser takes the text without its leading "=", hence substr(1). If parsing failed,
    // std::get below would throw and fail the test.
    auto parsed = formula::parseFormula(std::string_view(moved).substr(1), formula::FormulaLocale::Spanish);
    formula::WorkbookContext context(&book.workbook, &book.sheet, row, col);
    return formula::evaluateFormula(std::get<formula::Node>(parsed), context);
}

// A rule formula's error value counts as no result.
std::optional<formula::Value> asRuleResult(formula::Value value) {
    if (std::holds_alternative<formula::ErrorCode>(value)) return std::nullopt;
    return value;
}

// The anchor is C5, the top-left cell of the first range, although the second range starts higher.
// For "=A2+B3" at D6 both offsets are 1, giving B3 + C4 = 32 + 43 = 75. At C2 the row offset is -3
// and A2 leaves the sheet, so both paths must agree on no result. The second sheet holds different
// numbers so that a lost sheet name shows up.
TEST_F(CfCacheTest, ShiftedTreeAgreesWithTranslatedText) {
    model::Sheet& other = *book.workbook.sheets()[1];
    for (int row = 1; row <= 12; ++row) {
        for (int col = 1; col <= 6; ++col) {
            book.number(row, col, row * 10 + col);
            other.setCell(row, col, model::Cell::makeNumber(row * 100 + col, 0));
        }
    }
    const std::vector<std::string> formulas = {
        "=A2+B3",           "=$A$2*2",         "=$A3+B$1",          "=SUMA(A:A)+SUMA(C:D)", "=SUMA(2:3)",
        "=Hoja2!B2+Hoja2!$C$1", "=SUMA(A2:B4)",  "=CONTAR(A2:A3)+F12", "=FILA(A5)*100+COLUMNA(B5)",
    };
    std::string list = "[";
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        list += std::string(i ? "," : "") + R"({"type":"formula","ranges":["C5:D8","C2:E3"],"formula":")" +
                formulas[i] + R"("})";
    }
    book.rules(list + "]");
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        const CfRuleEntry& entry = rules()[i];
        // Offsets from C5: the second range lies above the first (dRow < 0).
        for (auto [row, col] : {std::pair{5, 3}, std::pair{8, 4}, std::pair{2, 3}, std::pair{3, 5}, std::pair{6, 4}}) {
            const auto value = evaluateFormulaRule(at(row, col), entry, -1, entry.rule.formula);
            EXPECT_EQ(describe(value), describe(asRuleResult(translatedValue(book, formulas[i], row, col, row - 5, col - 3))))
                << formulas[i] << " at " << row << "," << col;
        }
    }
    // One parsed tree per rule serves all five cells; offsets do not add entries here.
    EXPECT_EQ(cache().formulas.size(), formulas.size());
}

TEST_F(CfCacheTest, OffsetsPushingReferencesOffTheSheetTranslateTheText) {
    for (int row = 1; row <= 4; ++row) book.number(row, 1, row);
    // From A2, one row up moves A1:A3 off the sheet: the text becomes #REF!.
    book.rules(R"j([{"type":"formula","ranges":["B2:B3","B1"],"formula":"=SUMA(A1:A3)"}])j");
    const CfRuleEntry& entry = rules()[0];
    // B3 is one row below the anchor B2, so the sum covers A2:A4, 2 + 3 + 4 = 9, and needs no
    // fallback tree. Only B1 adds one.
    EXPECT_EQ(evaluateFormulaRule(at(3, 2), entry, -1, entry.rule.formula), formula::Value(9.0));
    EXPECT_EQ(evaluateFormulaRule(at(1, 2), entry, -1, entry.rule.formula), std::nullopt);
    EXPECT_EQ(translatedValue(book, entry.rule.formula, 1, 2, -1, 0), formula::Value(formula::ErrorCode::Ref));
    EXPECT_EQ(cache().offsetFormulas.size(), 1u);
}

TEST_F(CfCacheTest, FormulaCacheStaysBoundedOverManyOffsets) {
    // Rows 1..50000 see A50001 moved above row 1; rows 50001..100000 do not.
    for (int row = 1; row <= 100000; row += 997) book.number(row, 3, row);
    book.rules(R"([{"type":"formula","ranges":["A100001","A1:B100000"],"formula":"=C50001"}])");
    const CfRuleEntry& entry = rules()[0];
    std::size_t mostFallbacks = 0;
    int offsets = 0;
    for (int row = 1; row <= 100000; ++row) {
        for (int col = 1; col <= 2; ++col, ++offsets) {
            const auto value = evaluateFormulaRule(at(row, col), entry, -1, entry.rule.formula);
            mostFallbacks = std::max(mostFallbacks, cache().offsetFormulas.size());
            // The anchor is A100001, so a cell in row r reads row r - 50000 of column C. Filled
            // rows are 1, 998, 1995 and so on, each holding its own number; row 50998 must give
            // 998.
            if (col == 1 && row > 50000 && (row - 50000) % 997 == 1) {
                EXPECT_EQ(describe(value), "n:" + std::to_string(row - 50000));
            }
        }
    }
    EXPECT_EQ(offsets, 200000);
    EXPECT_EQ(cache().formulas.size(), 1u);
    // The 50000 upper rows and two columns make 100000 distinct fallback offsets, far beyond the
    // limit. The check for more than zero proves that the fallback path ran at all.
    EXPECT_LE(mostFallbacks, CfCache::kMaxOffsetFormulas);
    EXPECT_GT(mostFallbacks, 0u);
}

TEST_F(CfCacheTest, ClearingLetsTheCacheReadAnotherSheet) {
    book.rules(R"([{"type":"text","ranges":["A1"]}])");
    ASSERT_EQ(rules().size(), 1u);
    model::Sheet& other = *book.workbook.sheets()[1];
    other.conditionalFormatting = test_support::json(R"([{"type":"date"},{"type":"text"}])");
    // The list is parsed once per cache and not per sheet, so one cache must be cleared before it
    // serves a different sheet.
    EXPECT_EQ(sheetCfRules(other, cache()).size(), 1u);  // still the first sheet's list
    EXPECT_FALSE(isCfCacheEmpty(slot));
    clearCfCache(slot);
    EXPECT_TRUE(isCfCacheEmpty(slot));
    EXPECT_EQ(sheetCfRules(other, cache()).size(), 2u);

    std::unique_ptr<CfCache> moved;
    makeCfCache(moved);
    // Moving hands over the filled cache, as rulesParsed shows, replaces what the destination held
    // and leaves the source null.
    moveCfCache(moved, slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(moved->rulesParsed);
    destroyCfCache(moved);
    EXPECT_TRUE(isCfCacheEmpty(moved));
}

}  // namespace
}  // namespace lumicel::edit
