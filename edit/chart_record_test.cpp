/*
 * Checks the chart record helpers on their own, without commands: normalising, id choice, position
 * reading and rounding, lookup, type names, events and error text. Most tests feed small Json
 * texts or tables of cases and compare the dumped result, which also pins the order of the
 * members. The fixture supplies a workbook whose active sheet is the second one; tests that need
 * no workbook stand alone.
 */
#include "edit/chart_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "edit/test_events.h"

namespace lumicel::edit {
namespace {

using core::Json;

// Text that fails to parse makes std::get throw, so a typo in a test's Json fails that test at
// once.
Json parse(std::string_view text) { return std::get<Json>(Json::parse(text)); }

// Takes Json values instead of strings so that a test can mix in Number ids.
Json chartsWithIds(std::initializer_list<Json> ids) {
    Json charts(Json::Type::Array);
    for (const Json& id : ids) {
        Json record(Json::Type::Object);
        record.set("id", Json(id));
        charts.push(std::move(record));
    }
    return charts;
}

class ChartRecordTest : public ::testing::Test {
protected:
    ChartRecordTest() : workbook(model::Workbook::createDefault("Libro")) {
        // With the second sheet active, a default sheet id of s2 shows that the active sheet was
        // used and not simply the first.
        workbook.activeSheetId = workbook.ownedSheets.at(1)->id;
    }

    std::string normalized(std::string_view input) { return normalizeChart(parse(input), workbook).dump(-1); }

    model::Workbook workbook;
};

TEST_F(ChartRecordTest, NormalisingAnEmptyObjectGivesEveryDefaultInOrder) {
    EXPECT_EQ(normalized("{}"),
              R"({"id":"c1","sheetId":"s2","type":"column","range":"","pos":{"x":400,"y":150,"w":480,"h":300},)"
              R"("title":"","switchRC":false})");
}

// There is no active sheet to borrow an id from, so the sheet id stays empty. A null Json as input
// is treated like an empty object.
TEST_F(ChartRecordTest, NormalisingWithoutSheetsLeavesTheSheetIdEmpty) {
    model::Workbook empty("Vacío");
    EXPECT_EQ(normalizeChart(Json(Json::Type::Object), empty).get("sheetId").asString(), "");
    EXPECT_EQ(normalizeChart(Json(), empty).get("id").asString(), "c1");
}

// c10 counts as larger than c3 because the numbers are compared, not the text, so the replacement
// is c11. The empty string and the Number 7 are unusable, while "ventas" is free and stays.
TEST_F(ChartRecordTest, ATakenOrUnusableIdIsReplaced) {
    workbook.charts = chartsWithIds({"c3", "c10"});
    EXPECT_EQ(normalizeChart(parse(R"({"id":"c3"})"), workbook).get("id").asString(), "c11");
    EXPECT_EQ(normalizeChart(parse(R"({"id":""})"), workbook).get("id").asString(), "c11");
    EXPECT_EQ(normalizeChart(parse(R"({"id":7})"), workbook).get("id").asString(), "c11");
    EXPECT_EQ(normalizeChart(parse(R"({"id":"ventas"})"), workbook).get("id").asString(), "ventas");
}

TEST(NewChartId, CountsOnlyLowerCaseCAndDigits) {
    struct Case {
        Json charts;
        std::string expected;
    };
    // The two long ids sit on either side of the length limit: "c" with 15 digits is 16 bytes and
    // counts, with 16 digits it is ignored and numbering starts at c1. "c007" counts as 7, so c8
    // follows.
    const std::vector<Case> cases{
        {chartsWithIds({}), "c1"},
        {chartsWithIds({"C4", "c", "c4a", "chart7", 9.0}), "c1"},
        {chartsWithIds({"c0"}), "c1"},
        {chartsWithIds({"c007", "c2"}), "c8"},
        {chartsWithIds({"c123456789012345"}), "c123456789012346"},
        {chartsWithIds({"c1234567890123456"}), "c1"},
        {Json("no es un array"), "c1"},
    };
    for (const Case& c : cases) EXPECT_EQ(newChartId(c.charts), c.expected) << c.charts.dump(-1);
}

TEST_F(ChartRecordTest, MembersAreRepairedOneByOne) {
    struct Case {
        const char* input;
        const char* key;
        const char* expected;
    };
    // Each input has one member, and only that member of the result is compared. An unknown type
    // falls back to column, with case mattering. The position cases show that an object is merged
    // over the defaults without checking its values, while an array is ignored as a whole.
    const std::vector<Case> cases{
        {R"({"type":"Column"})", "type", R"("column")"},
        {R"({"type":"doughnut"})", "type", R"("doughnut")"},
        {R"({"range":12.5})", "range", R"("12.5")"},
        {R"({"range":0})", "range", R"("")"},
        {R"({"range":true})", "range", R"("true")"},
        {R"({"range":false})", "range", R"("")"},
        {R"({"range":"'Mi hoja'!A1:B4"})", "range", R"("'Mi hoja'!A1:B4")"},
        {R"({"range":[1]})", "range", R"("")"},
        {R"({"sheetId":"s9"})", "sheetId", R"("s9")"},
        {R"({"sheetId":""})", "sheetId", R"("s2")"},
        {R"({"title":5})", "title", R"("")"},
        {R"({"switchRC":1})", "switchRC", "true"},
        {R"({"switchRC":"x"})", "switchRC", "true"},
        {R"({"switchRC":0})", "switchRC", "false"},
        {R"({"switchRC":""})", "switchRC", "false"},
        {R"({"switchRC":{}})", "switchRC", "true"},
        {R"({"pos":{"x":10,"extra":1}})", "pos", R"({"x":10,"y":150,"w":480,"h":300,"extra":1})"},
        {R"({"pos":{"x":"abc"}})", "pos", R"({"x":"abc","y":150,"w":480,"h":300})"},
        {R"({"pos":[1,2]})", "pos", R"({"x":400,"y":150,"w":480,"h":300})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeChart(parse(c.input), workbook).get(c.key).dump(-1), c.expected) << c.input;
    }
}

// The title stands between two unknown members in the input, yet it moves to its fixed place;
// color and legend keep their relative order at the end.
TEST_F(ChartRecordTest, OtherMembersFollowInTheirOrder) {
    EXPECT_EQ(normalized(R"({"color":"#F00","title":"Ventas","legend":{"show":true}})"),
              R"({"id":"c1","sheetId":"s2","type":"column","range":"","pos":{"x":400,"y":150,"w":480,"h":300},)"
              R"("title":"Ventas","switchRC":false,"color":"#F00","legend":{"show":true}})");
}

// Text, null and a missing member each fall back separately, so the valid y of 7 survives beside
// them. A chart that is not even an object reads as all defaults.
TEST(ChartPos, ReadsEachMemberWithItsFallback) {
    const ChartPos read = chartPos(parse(R"({"pos":{"x":"abc","y":7,"h":null}})"));
    EXPECT_EQ(read.x, 400);
    EXPECT_EQ(read.y, 7);
    EXPECT_EQ(read.w, 480);
    EXPECT_EQ(read.h, 300);
    const ChartPos missing = chartPos(Json(3.0));
    EXPECT_EQ(missing.x, 400);
    EXPECT_EQ(chartPosToJson(ChartPos{1, 2, 3, 4}).dump(-1), R"({"x":1,"y":2,"w":3,"h":4})");
}

TEST(SanitizeChartPos, RoundsAndKeepsTheMinimumSize) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        ChartPos input;
        ChartPos expected;
    };
    // In the first row -3.2 rounds to -3 and is clamped to 0, 10.5 rounds up to 11, and a width of
    // 50 and a NaN height take the minimums. In the third row infinity becomes 0 as a coordinate
    // but 120 as a width. In the last, 120.2 is above the minimum and rounds down onto it.
    const std::vector<Case> cases{
        {{-3.2, 10.5, 50, nan}, {0, 11, 120, 80}},
        {{2.5, 7.49, 300.5, 80.4}, {3, 7, 301, 80}},
        {{inf, -0.4, inf, 81}, {0, 0, 120, 81}},
        {{-2.5, nan, 120.2, -5}, {0, 0, 120, 80}},
    };
    for (const Case& c : cases) {
        const ChartPos got = sanitizeChartPos(c.input);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.w, c.expected.w);
        EXPECT_EQ(got.h, c.expected.h);
    }
}

// The Number 5 comes first and is passed over, so "5" is found at index 1. The plain string added
// at the end is no object, and the search for c9 has to get past it without failing.
TEST(ChartLookup, FindsOnlyStringIds) {
    Json charts = chartsWithIds({5.0, "5", "c2"});
    charts.push(Json("no es un objeto"));
    EXPECT_EQ(indexOfChart(charts, "5"), 1u);
    EXPECT_EQ(indexOfChart(charts, "c2"), 2u);
    EXPECT_EQ(indexOfChart(charts, "c9"), std::nullopt);
    EXPECT_EQ(indexOfChart(Json(Json::Type::Object), "c2"), std::nullopt);
    EXPECT_EQ(findChart(charts, "c2"), &charts.asArray()[2]);
    EXPECT_EQ(findChart(charts, "c9"), nullptr);
}

TEST(ChartTypes, NamesAndLabels) {
    const std::vector<std::pair<std::string, std::string>> types{
        {"column", "Columnas agrupadas"}, {"bar", "Barras agrupadas"}, {"line", "Líneas"}, {"pie", "Circular"},
        {"doughnut", "Anillos"},          {"area", "Áreas"},           {"scatter", "Dispersión (XY)"}};
    for (const auto& [type, label] : types) {
        EXPECT_TRUE(isChartType(type));
        EXPECT_EQ(chartTypeLabel(type), label);
    }
    // Names are matched exactly, so "Pie" is as unknown as "radar", and an unknown name gives an
    // empty label.
    for (const char* other : {"Pie", "radar", ""}) {
        EXPECT_FALSE(isChartType(other));
        EXPECT_EQ(chartTypeLabel(other), "");
    }
}

// The sheet id 4 is a Number and reads as empty text, so the second event is logged without a
// sheet.
TEST_F(ChartRecordTest, AnnouncementsCarryTheRecordsSheet) {
    test_support::EventLog log(*workbook.bus, {"sheet:changed", "charts:changed"});
    publishChartSheetChanged(workbook, parse(R"({"sheetId":"s3"})"));
    publishChartsChanged(workbook, parse(R"({"sheetId":4})"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"sheet:changed sheet=s3", "charts:changed"}));
}

TEST(ChartErrors, NotFoundQuotesTheId) {
    try {
        throwChartNotFound("c4");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "No existe el gráfico con id \"c4\"");
    }
}

// A missing member, one of another type and a value that is no object all give the same empty
// text, so callers cannot tell these cases apart.
TEST(StringMember, OnlyStringsGiveText) {
    const Json record = parse(R"({"a":"texto","b":3})");
    EXPECT_EQ(stringMember(record, "a"), "texto");
    EXPECT_EQ(stringMember(record, "b"), "");
    EXPECT_EQ(stringMember(record, "c"), "");
    EXPECT_EQ(stringMember(Json("a"), "a"), "");
}

}  // namespace
}  // namespace lumicel::edit
