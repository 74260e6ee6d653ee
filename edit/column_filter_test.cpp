/*
 * Tests the autofilter record and column filters from Json text to the decision on a cell. Records
 * are normalised and compared as dumped text, which also fixes the key order and shows what a
 * refused record looks like afterwards. Other tests cover filter keys, the Json form of each kind,
 * numbers typed with Spanish marks and filters built from list choices. A parameterised suite at
 * the end feeds filters through columnFilterFromJson into ColumnFilter::matches, so it also covers
 * the reader.
 */
#include "edit/column_filter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/cf_test_support.h"

namespace lumicel::edit {
namespace {

using test_support::json;

// Returns the record's text after autoFilterRange has changed it; the range, when asked for, goes
// out through the pointer, so one call checks both effects.
std::string normalised(const std::string& text, std::optional<model::CellRange>* range = nullptr) {
    core::Json record = json(text);
    const auto result = autoFilterRange(record);
    if (range) *range = result;
    return record.dump(-1);
}

TEST(AutoFilterRecord, NormalisesTheRangeInPlace) {
    std::optional<model::CellRange> range;
    EXPECT_EQ(normalised(R"({"range":"B2:D10"})", &range), R"({"range":{"r1":2,"c1":2,"r2":10,"c2":4},"filters":{}})");
    EXPECT_EQ(range, (model::CellRange{2, 2, 10, 4}));
    // A text that is no range is replaced by null, while the unrelated "x" survives in its place.
    EXPECT_EQ(normalised(R"({"x":1,"range":"nope","filters":{}})", &range), R"({"x":1,"range":null,"filters":{}})");
    EXPECT_FALSE(range.has_value());
    // The returned range has its corners put in order, but the record keeps them as given. The
    // array under "filters" is not an object and is replaced by {}.
    EXPECT_EQ(normalised(R"({"range":{"r1":10,"c1":4,"r2":2,"c2":2},"filters":[]})", &range),
              R"({"range":{"r1":10,"c1":4,"r2":2,"c2":2},"filters":{}})");
    EXPECT_EQ(range, (model::CellRange{2, 2, 10, 4}));
    // The corners are all finite numbers, so "filters" is added even though 1.5 is then refused as
    // a row.
    EXPECT_EQ(normalised(R"({"range":{"r1":1.5,"c1":1,"r2":2,"c2":2}})", &range),
              R"({"range":{"r1":1.5,"c1":1,"r2":2,"c2":2},"filters":{}})");
    EXPECT_FALSE(range.has_value());
    // A corner that is text, here "2", and a missing one in the next record both return early,
    // which is why neither output gains a "filters" key.
    EXPECT_EQ(normalised(R"({"range":{"r1":1,"c1":1,"r2":"2","c2":2}})", &range),
              R"({"range":{"r1":1,"c1":1,"r2":"2","c2":2}})");
    EXPECT_EQ(normalised(R"({"range":{"r1":1,"c1":1,"r2":2}})", &range), R"({"range":{"r1":1,"c1":1,"r2":2}})");
    EXPECT_FALSE(range.has_value());
    EXPECT_EQ(normalised("null", &range), "null");
    EXPECT_FALSE(range.has_value());
}

TEST(AutoFilterRecord, FilterKeysMustBePlainOffsets) {
    // Three of the eleven keys survive. "-1" parses but is negative, "-0" and "0" share offset 0,
    // where "h" replaces "g", and "3" is dropped because its value 5 is no filter object.
    const auto filters = columnFilters(json(R"({"filters":{
        "-1":{"type":"text","s":"a"}, "+1":{"type":"text","s":"b"}, " 1":{"type":"text","s":"c"},
        "1a":{"type":"text","s":"d"}, "99999999999":{"type":"text","s":"e"}, "":{"type":"text","s":"f"},
        "-0":{"type":"text","s":"g"}, "0":{"type":"text","s":"h"}, "007":{"type":"text","s":"i"},
        "2147483647":{"type":"text","s":"j"}, "3":5}})"));
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters.at(0).text, "h");
    EXPECT_EQ(filters.at(7).text, "i");
    // The largest 32-bit offset is still accepted; "99999999999" above it is not.
    EXPECT_EQ(filters.at(2147483647).text, "j");
}

TEST(ColumnFilterJson, ReadsEachKindLeniently) {
    // A number filter without operands is still a filter: "a" becomes NaN and "b" stays empty.
    const auto number = columnFilterFromJson(json(R"({"type":"num","op":"gt"})"));
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(number->kind, ColumnFilter::kNumber);
    EXPECT_TRUE(std::isnan(number->a));
    EXPECT_FALSE(number->b.has_value());
    EXPECT_EQ(columnFilterFromJson(json(R"({"type":"text","op":"contains","s":12})")).value().text, "12");
    EXPECT_EQ(columnFilterFromJson(json(R"({"type":"text","s":true})")).value().text, "true");
    EXPECT_EQ(columnFilterFromJson(json(R"({"type":"values","values":[1,"Lima",null]})")).value().values,
              std::vector<std::string>{"Lima"});
    // An unknown type is read as a filter of its own kind but written back as null, whereas an
    // array is no filter at all.
    const auto unknown = columnFilterFromJson(json(R"({"type":"color"})"));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->kind, ColumnFilter::kUnrecognised);
    EXPECT_TRUE(columnFilterToJson(*unknown).isNull());
    EXPECT_FALSE(columnFilterFromJson(json("[1]")).has_value());
}

TEST(ColumnFilterJson, WritesEachKind) {
    EXPECT_EQ(columnFilterToJson(ColumnFilter::makeValues({"a", "b"})).dump(-1), R"({"type":"values","values":["a","b"]})");
    EXPECT_EQ(columnFilterToJson(ColumnFilter::makeNumber("between", 1, 2.5)).dump(-1),
              R"({"type":"num","op":"between","a":1,"b":2.5})");
    // NaN has no Json number, so "a" is dumped as null; read back, that null gives NaN again.
    EXPECT_EQ(columnFilterToJson(ColumnFilter::makeNumber("gt", std::nan(""), std::nullopt)).dump(-1),
              R"({"type":"num","op":"gt","a":null})");
    EXPECT_EQ(columnFilterToJson(ColumnFilter::makeText("startsWith", "ab")).dump(-1),
              R"({"type":"text","op":"startsWith","s":"ab"})");
}

TEST(FilterNumbers, SpanishMarksAndTheTextToNumberRules) {
    // An expected {} stands for no number. Dots vanish first, so "1.5" is 15 and ".5" is 5. "..."
    // shrinks to nothing and counts as 0, like blanks, while "" is refused before any conversion.
    // "1e400" overflows and is refused; "1e-400" underflows to a finite 0 and is kept.
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"1.234,5", 1234.5}, {"1,5", 1.5},           {"1.5", 15},          {".5", 5},         {",5", 0.5},
        {" 7 ", 7},          {"1e3", 1000},          {"0x1F", 31},         {"-0x1F", {}},     {"abc", {}},
        {"1,2,3", {}},       {"Infinity", {}},       {"-Infinity", {}},    {"1e400", {}},     {"1e-400", 0},
        {"", {}},            {"   ", 0},             {"...", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseFilterNumber(text), expected) << text;
}

TEST(FilterChoices, BuildTheFilterOfTheList) {
    FilterChoice between;
    between.numberOp = "between";
    between.numberA = "10";
    // The unreadable upper bound takes the value of the lower one, so both become 10.
    between.numberB = "x";
    const auto number = columnFilterFromChoice(between);
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(number->a, 10);
    EXPECT_EQ(number->b, 10);
    // Without a readable first number the choice gives no filter.
    between.numberA = "x";
    EXPECT_FALSE(columnFilterFromChoice(between).has_value());

    FilterChoice text;
    text.textOp = "contains";
    text.text = "li";
    EXPECT_EQ(columnFilterFromChoice(text).value().kind, ColumnFilter::kText);

    FilterChoice all;
    all.listedValues = {"Madrid", "Lima"};
    // The repeated "Lima" must not upset the comparison: the kept entries are counted from the
    // list, not from the ticks.
    all.checkedValues = {"Lima", "Madrid", "Lima"};
    EXPECT_FALSE(columnFilterFromChoice(all).has_value());
    // A ticked entry that is no longer listed does not stand in for Lima.
    FilterChoice stale;
    stale.listedValues = {"Madrid", "Lima"};
    stale.checkedValues = {"Madrid", "Quito"};
    EXPECT_EQ(columnFilterFromChoice(stale).value().values, std::vector<std::string>{"Madrid"});
    // Nothing ticked is the opposite of everything ticked: a filter exists, and its value list is
    // empty.
    FilterChoice none;
    none.listedValues = {"Lima", "Madrid"};
    const auto nothing = columnFilterFromChoice(none);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->values.empty());
    // The kept values follow the order of the list, b then c, not the order of ticking.
    FilterChoice ordered;
    ordered.listedValues = {"b", "a", "c"};
    ordered.checkedValues = {"c", "b"};
    EXPECT_EQ(columnFilterFromChoice(ordered).value().values, (std::vector<std::string>{"b", "c"}));
}

// One row of the table: a filter as Json, a cell value spelled as text with its kind, the filter
// text handed in, and the expected answer.
struct MatchCase {
    const char* filter;
    int valueKind;  // 0 none, 1 bool, 2 number, 3 text
    const char* value;
    const char* text;  // nullptr: no text given
    bool passes;
};

class ColumnFilterMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ColumnFilterMatch, DecidesOneCell) {
    const MatchCase& c = GetParam();
    // Kind 0 leaves the value default-constructed, which stands for a cell without a value.
    model::CellValue value;
    if (c.valueKind == 1) value = std::string(c.value) == "true";
    if (c.valueKind == 2) value = std::stod(c.value);
    if (c.valueKind == 3) value = std::string(c.value);
    const auto filter = columnFilterFromJson(json(c.filter));
    const std::optional<std::string_view> text = c.text ? std::optional<std::string_view>(c.text) : std::nullopt;
    // The Json null yields no filter, so a null pointer is passed and the cell must pass.
    EXPECT_EQ(ColumnFilter::matches(value, filter ? &*filter : nullptr, text), c.passes)
        << c.filter << " value " << c.value << " text " << (c.text ? c.text : "(none)");
}

// Some rows are easy to misread. "1.234" as text equals 1234, because typed-number rules apply to
// cell text, and blanks equal 0, yet a cell with no value does not. "between" 10 and 5 accepts 5
// and 10, so the bounds may come reversed. The unknown operator "around" lets a number through but
// not an empty cell. Text filters ignore case, even for "ÑA" in "España", whereas value lists
// compare exactly, down to a trailing space.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnFilterMatch,
    ::testing::Values(
        MatchCase{"null", 0, "", nullptr, true},
        MatchCase{R"({"type":"num","op":"gt","a":5})", 2, "6", "6", true},
        MatchCase{R"({"type":"num","op":"gt","a":5})", 2, "5", "5", false},
        MatchCase{R"({"type":"num","op":"lt","a":5})", 3, "1.234,50", "1.234,50", false},
        MatchCase{R"({"type":"num","op":"eq","a":1234})", 3, "1.234", "1.234", true},
        MatchCase{R"({"type":"num","op":"eq","a":15})", 3, "1.5", "1.5", true},
        MatchCase{R"({"type":"num","op":"eq","a":0})", 3, "  ", "  ", true},
        MatchCase{R"({"type":"num","op":"eq","a":0})", 0, "", "", false},
        MatchCase{R"({"type":"num","op":"eq","a":1})", 1, "true", "true", false},
        MatchCase{R"({"type":"num","op":"eq","a":3})", 3, "3", nullptr, false},
        MatchCase{R"({"type":"num","op":"gt"})", 2, "1e300", "x", false},
        MatchCase{R"({"type":"num","op":"between","a":10,"b":5})", 2, "5", "5", true},
        MatchCase{R"({"type":"num","op":"between","a":10,"b":5})", 2, "10", "10", true},
        MatchCase{R"({"type":"num","op":"between","a":10,"b":5})", 2, "11", "11", false},
        MatchCase{R"({"type":"num","op":"between","a":10})", 2, "7", "7", false},
        MatchCase{R"({"type":"num","op":"around","a":10})", 2, "-3", "-3", true},
        MatchCase{R"({"type":"num","op":"around","a":10})", 0, "", "", false},
        MatchCase{R"({"type":"text","op":"startsWith","s":"ab"})", 3, "ABC", "ABC", true},
        MatchCase{R"({"type":"text","op":"startsWith","s":"ab"})", 3, "xabc", "xabc", false},
        MatchCase{R"({"type":"text","op":"contains","s":""})", 0, "", "", true},
        MatchCase{R"({"type":"text","op":"contains","s":"x"})", 0, "", "", false},
        MatchCase{R"({"type":"text","op":"contains","s":"ÑA"})", 3, "España", nullptr, true},
        MatchCase{R"({"type":"text","op":"contains","s":"34"})", 2, "1234.5", nullptr, true},
        MatchCase{R"({"type":"values","values":["Madrid"]})", 3, "Madrid", "Madrid", true},
        MatchCase{R"({"type":"values","values":["Madrid"]})", 3, "madrid", "madrid", false},
        MatchCase{R"({"type":"values","values":["Madrid"]})", 3, "Madrid ", "Madrid ", false},
        MatchCase{R"({"type":"values","values":[""]})", 0, "", nullptr, true},
        MatchCase{R"({"type":"colour"})", 0, "", "", true}));

}  // namespace
}  // namespace lumicel::edit
