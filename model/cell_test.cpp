/*
 * Checks how cells are built, tagged, read from JSON, written back, queried and hashed. JSON cases
 * run from literal text through the parse helper into cellFromJson, and the round-trip test feeds
 * cellToJson output straight back in. Much of the weight is on input that disagrees with itself,
 * such as a number tag on a text value, which must be kept and not corrected.
 */
#include "model/cell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumicel::model {
namespace {

using core::Json;

// std::get throws if parsing gave the other alternative, so a malformed literal fails its test
// instead of passing on an empty document.
Json parse(std::string_view text) { return std::get<Json>(Json::parse(text)); }

TEST(CellMakers, SetKindValueAndStyle) {
    EXPECT_EQ(Cell::makeString("x", 2).kind, CellKind::String);
    EXPECT_EQ(std::get<Text>(Cell::makeString("x", 2).value), "x");
    EXPECT_EQ(Cell::makeString("x", 2).style, 2);
    EXPECT_EQ(std::get<double>(Cell::makeNumber(4.5, 0).value), 4.5);
    EXPECT_EQ(std::get<bool>(Cell::makeBoolean(true, 0).value), true);
    EXPECT_EQ(Cell::makeError("#DIV/0!", 0).kind, CellKind::Error);
    EXPECT_EQ(Cell::makeDate(45000, 0).kind, CellKind::Date);
    EXPECT_EQ(std::get<double>(Cell::makeDate(45000, 0).value), 45000);
    Cell empty = Cell::makeEmpty(3);
    EXPECT_EQ(empty.kind, CellKind::Empty);
    EXPECT_EQ(empty.value.index(), 0u);
    EXPECT_FALSE(empty.formula);
    EXPECT_EQ(empty.style, 3);
}

TEST(CellTags, OneLetterPerKind) {
    const std::pair<CellKind, std::string_view> tags[] = {
        {CellKind::String, "s"}, {CellKind::Number, "n"}, {CellKind::Boolean, "b"},
        {CellKind::Error, "e"},  {CellKind::Date, "d"}};
    for (const auto& [kind, tag] : tags) {
        EXPECT_EQ(cellKindTag(kind), tag);
        EXPECT_EQ(cellKindFromTag(tag), kind);
    }
    EXPECT_EQ(cellKindTag(CellKind::Empty), "");
    // The cast forces a kind that has no tag; the lookup must answer with an empty string.
    EXPECT_EQ(cellKindTag(static_cast<CellKind>(9)), "");
    // Matching is exact on case and length. The empty tag is rejected too, so Empty does not
    // survive a trip through cellKindTag and cellKindFromTag.
    for (std::string_view tag : {"", "x", "N", "ss"}) EXPECT_EQ(cellKindFromTag(tag), std::nullopt) << tag;
}

TEST(CellFromJson, ReadsKindValueFormulaAndStyle) {
    struct Case {
        const char* json;
        CellKind kind;
        CellValue value;
    };
    // A missing or null "t" gives Empty even when a value is present. A "t" that is no known tag
    // makes the kind follow the value: 5 gives Number, "a" gives String, and an array is dropped
    // and gives Empty. A known tag wins over the value, so "n" with "text" stays Number.
    const Case cases[] = {
        {R"({"v":5})", CellKind::Empty, 5.0},
        {R"({"v":5,"t":null})", CellKind::Empty, 5.0},
        {R"({"v":5,"t":1})", CellKind::Number, 5.0},
        {R"({"v":"a","t":"x"})", CellKind::String, std::string("a")},
        {R"({"v":true,"t":"N"})", CellKind::Boolean, true},
        {R"({"v":null,"t":"ss"})", CellKind::Empty, std::monostate{}},
        {R"({"v":[1],"t":[]})", CellKind::Empty, std::monostate{}},
        {R"({"t":"b"})", CellKind::Boolean, std::monostate{}},
        {R"({"t":"e","v":"#DIV/0!"})", CellKind::Error, std::string("#DIV/0!")},
        {R"({"t":"d","v":45000})", CellKind::Date, 45000.0},
        {R"({"t":"n","v":"text"})", CellKind::Number, std::string("text")},
    };
    for (const auto& c : cases) {
        Cell cell = cellFromJson(parse(c.json));
        EXPECT_EQ(cell.kind, c.kind) << c.json;
        EXPECT_EQ(cell.value, c.value) << c.json;
    }
}

TEST(CellFromJson, RoundsStylesAndReadsFormulas) {
    // Halves round up, so 2.5 gives 3 where rounding to even would give 2. Negative styles become
    // 0, 1e12 saturates at the largest 32-bit int, and a style that is not a number counts as 0.
    const std::pair<const char*, int> styles[] = {
        {R"({"s":3.5})", 4}, {R"({"s":0.4})", 0}, {R"({"s":0.5})", 1}, {R"({"s":2.5})", 3}, {R"({"s":-2})", 0},
        {R"({"s":1e12})", 2147483647}, {R"({"s":"3"})", 0}, {R"({})", 0}};
    for (const auto& [json, style] : styles) EXPECT_EQ(cellFromJson(parse(json)).style, style) << json;

    // An empty formula string is kept as present, yet the cell still counts as blank. A formula
    // that is not a string is ignored.
    Cell withEmptyFormula = cellFromJson(parse(R"({"f":""})"));
    ASSERT_TRUE(withEmptyFormula.formula);
    EXPECT_EQ(*withEmptyFormula.formula, "");
    EXPECT_TRUE(isBlankCell(&withEmptyFormula));
    EXPECT_FALSE(cellFromJson(parse(R"({"f":3})")).formula);

    for (const char* notObject : {"[1]", "3", "null"}) {
        Cell cell = cellFromJson(parse(notObject));
        EXPECT_EQ(cell.kind, CellKind::Empty);
        EXPECT_EQ(cell.value.index(), 0u);
    }
}

TEST(CellToJson, WritesAllFourMembersAndReadsBack) {
    EXPECT_EQ(cellToJson(Cell()).dump(-1), R"({"t":null,"v":null,"f":null,"s":0})");
    Cell odd;
    odd.kind = static_cast<CellKind>(9);
    // An untagged kind is written as an empty string, while Empty is written as null, although
    // cellKindTag returns an empty string for both.
    EXPECT_EQ(cellToJson(odd).dump(-1), R"({"t":"","v":null,"f":null,"s":0})");

    std::vector<Cell> cells = {Cell::makeString("a", 1), Cell::makeNumber(2.5, 0), Cell::makeBoolean(false, 7),
                               Cell::makeError("#N/A", 0), Cell::makeDate(45366.5, 2), Cell::makeEmpty(4)};
    // Kind and value disagree on purpose: the kind must come back from the tag, since inferring it
    // from the text would turn Number into String.
    Cell mismatched = Cell::makeNumber(1, 0);
    mismatched.value = std::string("text");
    mismatched.formula = "=A1";
    cells.push_back(mismatched);
    for (const Cell& cell : cells) {
        Cell back = cellFromJson(cellToJson(cell));
        EXPECT_EQ(back.kind, cell.kind);
        EXPECT_EQ(back.value, cell.value);
        EXPECT_EQ(back.formula, cell.formula);
        EXPECT_EQ(back.style, cell.style);
    }
}

TEST(CellQueries, BlankAndValueless) {
    EXPECT_TRUE(isBlankCell(nullptr));
    EXPECT_TRUE(hasNoValue(nullptr));
    EXPECT_EQ(cellValueOf(nullptr).index(), 0u);

    // Blank and valueless are separate questions. A style alone leaves a cell blank, empty text is
    // blank but still a value, and a formula without a result is valueless but not blank.
    Cell styled = Cell::makeEmpty(5);
    EXPECT_TRUE(isBlankCell(&styled));
    Cell emptyText = Cell::makeString("", 0);
    EXPECT_TRUE(isBlankCell(&emptyText));
    EXPECT_FALSE(hasNoValue(&emptyText));
    Cell formula;
    formula.formula = "=1";
    EXPECT_FALSE(isBlankCell(&formula));
    EXPECT_TRUE(hasNoValue(&formula));
    Cell zero = Cell::makeNumber(0, 0);
    EXPECT_FALSE(isBlankCell(&zero));
    EXPECT_EQ(std::get<double>(cellValueOf(&zero)), 0.0);
}

TEST(CellKeyHash, IsSplitmixOfRowAndColumn) {
    // The first output of the reference splitmix64 generator seeded with 0.
    EXPECT_EQ(CellKeyHash()({0, 0}), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(CellKeyHash()({1, 1}), 0x204391A6FD59956FULL);
    // Swapping row and column must change the hash, which a symmetric mix such as a plain sum or
    // xor would not do.
    EXPECT_NE(CellKeyHash()({2, 3}), CellKeyHash()({3, 2}));
    // Keys order by row first, so column 9 of row 1 precedes column 1 of row 2; columns decide
    // only within a row.
    EXPECT_LT((CellKey{1, 9}), (CellKey{2, 1}));
    EXPECT_LT((CellKey{2, 1}), (CellKey{2, 3}));
}

}  // namespace
}  // namespace lumicel::model
