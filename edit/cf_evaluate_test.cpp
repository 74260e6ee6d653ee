/*
 * Checks conditional formatting end to end: each test fills a small sheet, gives it rules as JSON
 * and reads back the result for single cells. The fixture holds the sheet, the cache slot and a
 * fixed clock, and the parameterised suites run the operator and date tables through it. Fills
 * such as "#D" or "#1" are mere marks that come back unchanged and show which rule matched. The
 * last two tests call the colour helpers and the style overlay directly, without a sheet.
 */
#include "edit/cf_evaluate.h"

#include <gtest/gtest.h>

#include "edit/cf_color.h"
#include "edit/cf_test_support.h"
#include "model/model_dates.h"

namespace lumicel::edit {
namespace {

using test_support::CfSheet;

struct CfEvaluateTest : ::testing::Test {
    CfSheet book;
    // Shared by all lookups of one test, so later ones run on the cache the first one filled.
    // RuleTestsStopAtTheBudget relies on this to reach the budget.
    std::unique_ptr<CfCache> slot;
    // Fixed so that date rules don't depend on the day the tests run. A test that needs another
    // day replaces it before its first lookup.
    std::function<core::LocalTime()> clock = test_support::fixedClock();

    std::optional<CfResult> at(int row, int col) {
        return evaluateConditionalFormats(book.sheet, book.workbook, row, col, slot, clock);
    }
    // "fill" of the cell's result, or "-" when nothing applies.
    std::string fillAt(int row, int col) {
        // A result that has other attributes but no fill gives "-" too, so this alone doesn't
        // prove that no rule matched.
        const auto result = at(row, col);
        return result && result->fill ? *result->fill : "-";
    }
    // "n:5", "s:abc", "b:true", "e:#N/A", or nothing for no cell.
    void put(int row, int col, const std::string& cell) {
        if (cell.starts_with("n:")) book.number(row, col, std::stod(cell.substr(2)));
        if (cell.starts_with("s:")) book.text(row, col, cell.substr(2));
        if (cell == "b:true") book.sheet.setCell(row, col, model::Cell::makeBoolean(true, 0));
        if (cell.starts_with("e:")) book.sheet.setCell(row, col, model::Cell::makeError(cell.substr(2), 0));
    }
    // Stores the serial of midnight, a whole number. Times of day need a cell built by hand.
    void date(int row, int col, int y, int m, int d) {
        book.sheet.setCell(row, col, model::Cell::makeDate(model::serialFromDateTime(y, m, d, 0, 0, 0), 0));
    }
};

TEST_F(CfEvaluateTest, NoRulesNoResult) {
    book.number(1, 1, 5);
    EXPECT_FALSE(at(1, 1).has_value());
    EXPECT_FALSE(hasConditionalFormat(book.sheet, 1, 1, slot));
}

// The rules are listed against their priority to show that priority decides, not position. In A1
// priority 1 sets the red fill, and priority 2 loses its green one but still adds bold.
TEST_F(CfEvaluateTest, EarlierRulesKeepTheirAttributes) {
    book.number(1, 1, 5);
    book.number(2, 1, 5);
    book.rules(R"([{"type":"cellIs","operator":"gt","values":[0],"ranges":["A1:A2"],"priority":2,
                    "format":{"fill":"#00FF00","bold":true}},
                   {"type":"cellIs","operator":"gt","values":[0],"ranges":["A1:A2"],"priority":1,
                    "format":{"fill":"#FF0000"}},
                   {"type":"cellIs","operator":"gt","values":[0],"ranges":["A2"],"priority":0.5,
                    "stopIfTrue":true,"format":{"italic":false}}])");
    const auto first = at(1, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->fill, "#FF0000");
    EXPECT_EQ(first->bold, true);
    // A2 also falls under the 0.5 rule, which runs first and stops the others. Its italic of false
    // counts as a set attribute, so there is a result, but one without a fill.
    const auto stopped = at(2, 1);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->italic, false);
    EXPECT_FALSE(stopped->fill.has_value());
    EXPECT_TRUE(hasConditionalFormat(book.sheet, 2, 1, slot));
    EXPECT_FALSE(hasConditionalFormat(book.sheet, 3, 1, slot));
}

// The second rule has just a fill to offer, and that is already taken. Without stopIfTrue it would
// be skipped untested. Here it must be tested all the same, or the third rule would add its bold.
TEST_F(CfEvaluateTest, ARuleThatAddsNothingStillStopsTheRulesAfterIt) {
    book.number(1, 1, 5);
    book.rules(R"([{"type":"cellIs","operator":"gt","values":[0],"ranges":["A1"],"priority":1,
                    "format":{"fill":"#FF0000"}},
                   {"type":"cellIs","operator":"gt","values":[0],"ranges":["A1"],"priority":2,
                    "stopIfTrue":true,"format":{"fill":"#0000FF"}},
                   {"type":"cellIs","operator":"gt","values":[0],"ranges":["A1"],"priority":3,
                    "format":{"fill":"#00FF00","bold":true}}])");
    const auto result = at(1, 1);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->fill, "#FF0000");
    EXPECT_FALSE(result->bold.has_value());
}

// One cell in A1 under one rule of the given type, operator and "values".
struct OperatorCase {
    const char* type;
    const char* op;
    const char* values;
    const char* cell;  // as put() reads it
    bool matches;
};

class CfOperatorTest : public CfEvaluateTest, public ::testing::WithParamInterface<OperatorCase> {};

// Builds one rule around the case. The values text is pasted in as raw JSON, so a case can pass
// numbers, strings or a formula. The fill is compared with the expected flag, which lets a single
// assertion cover matches and misses.
TEST_P(CfOperatorTest, MatchesOneCell) {
    const OperatorCase& c = GetParam();
    put(1, 1, c.cell);
    book.rules(std::string(R"([{"ranges":["A1"],"format":{"fill":"#111111"},"type":")") + c.type +
               R"(","operator":")" + c.op + R"(","values":)" + c.values + "}]");
    EXPECT_EQ(fillAt(1, 1) == "#111111", c.matches) << c.type << " " << c.op << " " << c.values << " " << c.cell;
}

// The two helpers fill in the rule type, so that a row in the tables reads as operator, rule
// values, cell and expectation.
OperatorCase cellIs(const char* op, const char* values, const char* cell, bool matches) {
    return {"cellIs", op, values, cell, matches};
}

OperatorCase text(const char* op, const char* values, const char* cell, bool matches) {
    return {"text", op, values, cell, matches};
}

// Covers the limits of the comparisons. Reversed numeric bounds are swapped, so 5 lies between 10
// and 1, while reversed text bounds are not. Text compares without regard to case, an absent cell
// equals 0 and an error equals nothing. "equal" and "eq" both reach the fallback. The formula
// operand is worked out from the sheet: with A1 at 4 it gives 3, and 4 > 3 matches.
INSTANTIATE_TEST_SUITE_P(
    CellValues, CfOperatorTest,
    ::testing::Values(cellIs("gt", "[500]", "n:501", true), cellIs("gt", "[500]", "n:500", false),
                      cellIs("gte", "[500]", "n:500", true), cellIs("lt", "[\"1,5\"]", "n:1", true),
                      cellIs("lte", "[1]", "n:2", false), cellIs("neq", "[1]", "n:2", true),
                      cellIs("between", "[10, 1]", "n:5", true), cellIs("notBetween", "[10, 1]", "n:5", false),
                      cellIs("between", "[\"z\", \"a\"]", "s:m", false),
                      cellIs("between", "[\"a\", \"z\"]", "s:M", true), cellIs("equal", "[0]", "", true),
                      cellIs("equal", "[0]", "e:#N/A", false), cellIs("eq", "[\"ABC\"]", "s:abc", true),
                      cellIs("gt", "[\"=A1-1\"]", "n:4", true)));

// Absent and error cells match notContains and no other operator. An empty needle is contained in
// any text but makes notContains fail. Lower-casing has to reach beyond ASCII for "Ñ" to match
// "ñ". Numbers and booleans are searched as text, so ".5" is in 1.5 and "ru" in true, and an empty
// operator means contains.
INSTANTIATE_TEST_SUITE_P(
    Texts, CfOperatorTest,
    ::testing::Values(text("notContains", "[\"x\"]", "", true), text("notContains", "[\"x\"]", "e:#N/A", true),
                      text("notContains", "[\"\"]", "s:abc", false), text("notContains", "[\"B\"]", "s:abc", false),
                      text("contains", "[\"\"]", "s:abc", true), text("contains", "[\"\"]", "", false),
                      text("begins", "[\"ab\"]", "s:ABC", true), text("beginsWith", "[\"bc\"]", "s:abc", false),
                      text("endsWith", "[\"BC\"]", "s:abc", true), text("ends", "[\"Ñ\"]", "s:año ñ", true),
                      text("contains", "[\".5\"]", "n:1.5", true), text("", "[\"ru\"]", "b:true", true),
                      text("contains", "[5]", "n:15", true)));

// A date for A1 and whether the operator should accept it.
struct DateCase {
    const char* op;
    int y, m, d;
    bool matches;
};

class CfDateTest : public CfEvaluateTest, public ::testing::WithParamInterface<DateCase> {};

// The dates sit on both sides of each limit. With today on 15 May, the last seven days begin on 15
// - 6 = 9 May and the week runs from the 13th to the 19th. April 2023 is -12 - 1 = -13 months
// away, so it must not pass as last month. An operator that isn't known is read as today.
TEST_P(CfDateTest, ComparesWithTodayFromTheClock) {
    const DateCase& c = GetParam();
    date(1, 1, c.y, c.m, c.d);
    book.rules(std::string(R"([{"type":"date","ranges":["A1"],"format":{"fill":"#333333"},"operator":")") + c.op +
               "\"}]");
    EXPECT_EQ(fillAt(1, 1) == "#333333", c.matches) << c.op << " " << c.y << "-" << c.m << "-" << c.d;
}

// Today is Wednesday 2024-05-15.
INSTANTIATE_TEST_SUITE_P(
    Operators, CfDateTest,
    ::testing::Values(DateCase{"today", 2024, 5, 15, true}, DateCase{"other", 2024, 5, 16, false},
                      DateCase{"yesterday", 2024, 5, 14, true}, DateCase{"tomorrow", 2024, 5, 16, true},
                      DateCase{"last7Days", 2024, 5, 9, true}, DateCase{"last7Days", 2024, 5, 8, false},
                      DateCase{"thisWeek", 2024, 5, 13, true}, DateCase{"thisWeek", 2024, 5, 19, true},
                      DateCase{"thisWeek", 2024, 5, 20, false}, DateCase{"lastWeek", 2024, 5, 6, true},
                      DateCase{"lastWeek", 2024, 5, 12, true}, DateCase{"lastWeek", 2024, 5, 13, false},
                      DateCase{"nextWeek", 2024, 5, 26, true}, DateCase{"thisMonth", 2024, 5, 1, true},
                      DateCase{"lastMonth", 2024, 4, 30, true}, DateCase{"lastMonth", 2023, 4, 30, false},
                      DateCase{"nextMonth", 2024, 6, 1, true}));

// On a Sunday the week start lies 6 days back, at 19 - 6 = 13 May, so the 13th is inside and the
// 20th already belongs to the next week.
TEST_F(CfEvaluateTest, SundayBelongsToTheWeekThatBeganSixDaysEarlier) {
    clock = test_support::fixedClock(2024, 5, 19, 0);
    date(1, 1, 2024, 5, 13);
    date(2, 1, 2024, 5, 20);
    // A time of 18:30 must not keep the cell from matching today, since both sides are cut to
    // whole days.
    book.sheet.setCell(3, 1, model::Cell::makeDate(model::serialFromDateTime(2024, 5, 19, 18, 30, 0), 0));
    book.rules(R"([{"type":"date","operator":"thisWeek","ranges":["A1:A2"],"format":{"fill":"#1"}},
                   {"type":"date","operator":"today","ranges":["A3"],"format":{"fill":"#2"}}])");
    EXPECT_EQ(fillAt(1, 1), "#1");
    EXPECT_EQ(fillAt(2, 1), "-");
    EXPECT_EQ(fillAt(3, 1), "#2");
}

TEST_F(CfEvaluateTest, RankedAndAverageRules) {
    for (int row = 1; row <= 4; ++row) book.number(row, 1, row);
    for (int row = 1; row <= 3; ++row) book.number(row, 2, row);
    book.rules(R"([{"type":"top10","percent":true,"rank":10,"ranges":["A1:A4"],"format":{"fill":"#P"}},
                   {"type":"top10","rank":2.7,"ranges":["A1:A4"],"format":{"bold":true}},
                   {"type":"top10","rank":1e300,"bottom":true,"ranges":["A1:A4"],"format":{"italic":true}},
                   {"type":"top10","rank":"-Infinity","ranges":["A1:A4"],"format":{"underline":true}},
                   {"type":"aboveAverage","equal":true,"ranges":["B1:B3"],"format":{"fill":"#E"}},
                   {"type":"aboveAverage","above":false,"ranges":["B1:B3"],"format":{"bold":true}}])");
    for (int row = 1; row <= 4; ++row) {
        const auto result = at(row, 1);
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->fill.has_value());
        EXPECT_EQ(result->bold.has_value(), row >= 3) << row;
        EXPECT_EQ(result->italic, true);
        EXPECT_FALSE(result->underline.has_value());
    }
    // Column B has an average of 2. With "equal" the above rule takes 2 and 3, while the below
    // rule is strict and leaves 1 as its single match.
    EXPECT_EQ(fillAt(1, 2), "-");
    EXPECT_EQ(at(1, 2)->bold, true);
    EXPECT_EQ(fillAt(2, 2), "#E");
    EXPECT_EQ(fillAt(3, 2), "#E");
}

// Letter case is ignored when values are compared, so "Lima" and "LIMA" are a pair and "Quito"
// stands alone. The two rules share a range, and each cell matches exactly one of them.
TEST_F(CfEvaluateTest, DuplicateAndUniqueRules) {
    book.text(1, 1, "Lima");
    book.text(2, 1, "LIMA");
    book.text(3, 1, "Quito");
    book.rules(R"([{"type":"duplicates","ranges":["A1:A3"],"format":{"fill":"#D"}},
                   {"type":"unique","ranges":["A1:A3"],"format":{"fill":"#U"}}])");
    EXPECT_EQ(fillAt(1, 1), "#D");
    EXPECT_EQ(fillAt(2, 1), "#D");
    EXPECT_EQ(fillAt(3, 1), "#U");
}

// References move with the cell: the formula written for C1 compares A1 with B1 there, 3 > 2, and
// A2 with B2 in C2, 1 > 2. The number rule gives 3 - 1 = 2, a match, and 1 - 1 = 0, no match.
TEST_F(CfEvaluateTest, FormulaResultsDecideMatches) {
    book.number(1, 1, 3);
    book.number(1, 2, 2);
    book.number(2, 1, 1);
    book.number(2, 2, 2);
    // The raw string needs its own delimiter, because the second formula contains a bracket
    // followed by a quote, which would end a plain one. That formula also returns padded
    // lower-case text, to check that it is trimmed and compared without case.
    book.rules(R"j([{"type":"formula","formula":"=A1>B1","ranges":["C1:C2"],"format":{"fill":"#F"}},
                   {"type":"formula","formula":"SI(A1=3;\" verdadero \";\"no\")","ranges":["D1:D2"],"format":{"fill":"#T"}},
                   {"type":"formula","formula":"=A1-1","ranges":["E1:E2"],"format":{"fill":"#N"}}])j");
    EXPECT_EQ(fillAt(1, 3), "#F");
    EXPECT_EQ(fillAt(2, 3), "-");
    EXPECT_EQ(fillAt(1, 4), "#T");
    EXPECT_EQ(fillAt(2, 4), "-");
    EXPECT_EQ(fillAt(1, 5), "#N");
    EXPECT_EQ(fillAt(2, 5), "-");
}

// One column for each way of finding the length: A has a minimum of 0 and no axis, B a negative
// minimum, and C a rule minimum far above its values.
TEST_F(CfEvaluateTest, DataBars) {
    for (int v = 0; v <= 10; ++v) book.number(v + 1, 1, v);
    book.number(1, 2, -5);
    book.number(2, 2, 10);
    book.number(1, 3, 3);
    book.number(2, 3, 3);
    book.rules(R"([{"type":"dataBar","ranges":["A1:A11"]},
                   {"type":"dataBar","ranges":["B1:B2"],"bar":{"color":"#00AA00","gradient":false}},
                   {"type":"dataBar","ranges":["C1:C2"],"bar":{"min":1e300}}])");
    const auto half = at(6, 1);
    ASSERT_TRUE(half && half->dataBar);
    EXPECT_DOUBLE_EQ(half->dataBar->length, 0.5);
    EXPECT_EQ(half->dataBar->color, "#638EC6");
    EXPECT_FALSE(half->dataBar->centerAxis);
    // The scale is the larger magnitude, so -5 fills 5 / 10 of its half.
    const auto negative = at(1, 2);
    ASSERT_TRUE(negative && negative->dataBar);
    EXPECT_DOUBLE_EQ(negative->dataBar->length, 0.5);
    EXPECT_TRUE(negative->dataBar->isNegative);
    EXPECT_TRUE(negative->dataBar->centerAxis);
    EXPECT_EQ(negative->dataBar->color, "#00AA00");
    EXPECT_FALSE(negative->dataBar->gradient);
    EXPECT_EQ(negative->dataBar->negColor, "#FF0000");
    EXPECT_DOUBLE_EQ(at(1, 3)->dataBar->length, 1);  // no span: at or above the maximum
    // D1 was not written and lies in no rule's range, so there is neither a cell nor a result.
    EXPECT_EQ(book.sheet.findCell(1, 4), nullptr);
    EXPECT_FALSE(at(1, 4).has_value());
}

// In column A the values 0, 5 and 10 fall exactly on the three default colours. Column B has no
// span and takes the middle one. In column C the first rule supplies the colour, and the
// one-colour rule after it must not disturb that.
TEST_F(CfEvaluateTest, ColourScales) {
    for (int v = 0; v <= 10; ++v) book.number(v + 1, 1, v);
    book.number(1, 2, 7);
    book.number(2, 2, 7);
    book.number(1, 3, 0);
    book.number(2, 3, 10);
    book.rules(R"([{"type":"colorScale","ranges":["A1:A11"]},
                   {"type":"colorScale","ranges":["B1:B2"]},
                   {"type":"colorScale","ranges":["C1:C2"],"scale":{"colors":["#000000","#FFFFFF"]}},
                   {"type":"colorScale","ranges":["C1:C2"],"scale":{"colors":["#123456"]}},
                   {"type":"colorScale","ranges":["D1:D2"],"scale":{"colors":["#123456"]}}])");
    EXPECT_EQ(at(1, 1)->scaleColor, "#F8696B");
    EXPECT_EQ(at(6, 1)->scaleColor, "#FFEB84");
    EXPECT_EQ(at(11, 1)->scaleColor, "#63BE7B");
    EXPECT_EQ(at(1, 2)->scaleColor, "#FFEB84");
    EXPECT_EQ(at(2, 3)->scaleColor, "#FFFFFF");
    // The number is put in first because an empty cell would give no colour either, and the check
    // would then prove nothing about the scale.
    book.number(1, 4, 1);
    EXPECT_FALSE(at(1, 4).has_value());  // one colour gives nothing
}

TEST_F(CfEvaluateTest, IconBands) {
    for (int v = 0; v <= 10; ++v) book.number(v + 1, 1, v);
    book.number(1, 2, 4);
    book.number(2, 2, 4);
    book.rules(R"([{"type":"iconSet","ranges":["A1:A11"]},
                   {"type":"iconSet","ranges":["A1:A11"],"icons":{"set":"traffic","reversed":true}},
                   {"type":"iconSet","ranges":["B1:B2"],"icons":{"set":"stars"}},
                   {"type":"iconSet","ranges":["B1:B2"],"icons":{"set":"flags"}}])");
    const std::vector<std::pair<int, int>> fiveBands = {{11, 0}, {9, 0}, {8, 1}, {7, 1}, {6, 2}, {4, 3}, {2, 4}, {1, 4}};
    for (auto [row, index] : fiveBands) {
        const auto result = at(row, 1);
        ASSERT_TRUE(result && result->icon);
        EXPECT_EQ(result->icon->set, "arrows");
        EXPECT_EQ(result->icon->count, 5);
        EXPECT_EQ(result->icon->index, index) << row;
    }
    // Both cells hold 4, so there is no span. The stars rule yields no icon and leaves the place
    // free for the flags rule behind it.
    const auto flat = at(1, 2);  // stars give nothing, flags the middle icon
    ASSERT_TRUE(flat && flat->icon);
    EXPECT_EQ(flat->icon->set, "flags");
    EXPECT_EQ(flat->icon->index, 1);
}

// Positions 1, 0.5 and 0 give bands 0, 1 and 2, and reversing turns them into 2, 1 and 0. The
// middle icon stays where it is.
TEST_F(CfEvaluateTest, ReversedThreeIconSet) {
    for (int v = 0; v <= 2; ++v) book.number(v + 1, 1, v);
    book.rules(R"([{"type":"iconSet","ranges":["A1:A3"],"icons":{"set":"traffic","reversed":true}}])");
    EXPECT_EQ(at(3, 1)->icon->index, 2);
    EXPECT_EQ(at(2, 1)->icon->index, 1);
    EXPECT_EQ(at(1, 1)->icon->index, 0);
}

TEST_F(CfEvaluateTest, RuleTestsStopAtTheBudget) {
    book.number(1, 1, 1);
    book.rules(R"([{"type":"cellIs","operator":"gt","values":[0],"ranges":["A1"],"format":{"fill":"#B"}}])");
    EXPECT_EQ(fillAt(1, 1), "#B");
    // The slot exists by now because the lookup above filled it. The cell has one candidate and 0
    // tests are left, so its rule is no longer tried and the fill disappears.
    slot->ruleTestsLeft = 0;
    EXPECT_EQ(fillAt(1, 1), "-");
}

TEST(CfColors, ParsingAndMixing) {
    // Half of 255 is 127.5, which rounds up to hexadecimal 80.
    EXPECT_EQ(mixColors("#000000", "#FFFFFF", 0.5), "#808080");
    // Three digits are doubled. Of eight, the last six count. Reading stops at the first character
    // that is not a hexadecimal digit, so "12zz" leaves 12 in the lowest channel and "red" gives
    // black.
    EXPECT_EQ(parseHexColor("#abc"), (CfRgb{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(parseHexColor("80FF0000"), (CfRgb{0xFF, 0x00, 0x00}));
    EXPECT_EQ(parseHexColor("  12zz"), (CfRgb{0, 0, 0x12}));
    EXPECT_EQ(parseHexColor("red"), (CfRgb{0, 0, 0}));
    EXPECT_EQ(parseHexColor("FFFFFFFFFFFFFFFFFFFF"), (CfRgb{0xFF, 0xFF, 0xFF}));
    // The channels are limited, not the ratio: at -1 each channel falls below 0 and the result is
    // black, where a limited ratio would give back the first colour. NaN gives black as well.
    EXPECT_EQ(mixColors("#102030", "#FFFFFF", 2), "#FFFFFF");
    EXPECT_EQ(mixColors("#102030", "#FFFFFF", -1), "#000000");
    EXPECT_EQ(mixColors("#102030", "#FFFFFF", std::nan("")), "#000000");
}

// Compares the dumped JSON, so member names and their order are checked along with the values.
TEST(CfOverlay, FillFromFormatOrScaleAndFontMembers) {
    CfResult scaleOnly;
    scaleOnly.scaleColor = "#FFEB84";
    EXPECT_EQ(cfStyleOverlay(scaleOnly).dump(-1), R"({"fill":{"type":"solid","color":"#FFEB84"}})");
    CfResult boldOnly;
    boldOnly.bold = true;
    EXPECT_EQ(cfStyleOverlay(boldOnly).dump(-1), R"({"font":{"bold":true}})");
    // Sets everything at once: the format's fill must win over the scale colour, an italic of
    // false must still be written, and the border must not show up in the overlay.
    CfResult full;
    full.fill = "#FF0000";
    full.scaleColor = "#00FF00";
    full.fontColor = "#0000FF";
    full.italic = false;
    full.underline = true;
    full.border = core::Json("thin");
    EXPECT_EQ(cfStyleOverlay(full).dump(-1),
              R"({"fill":{"type":"solid","color":"#FF0000"},"font":{"color":"#0000FF","italic":false,"underline":true}})");
    EXPECT_EQ(cfStyleOverlay(CfResult{}).dump(-1), "{}");
}

}  // namespace
}  // namespace lumicel::edit
