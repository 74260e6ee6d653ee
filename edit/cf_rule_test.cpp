/*
 * Checks that rules survive a read followed by a write, and which defaults the reader applies to
 * missing or oddly typed members. The round-trip cases compare compact text, so the order of
 * members is part of what they fix. The separate tests look at the typed record, where they can
 * tell a value that is unset from one that is false or empty.
 */
#include "edit/cf_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace lumicel::edit {
namespace {

// std::get throws if parsing gave an error, so a malformed literal fails its test instead of
// passing as an empty value.
core::Json parse(const std::string& text) {
    auto parsed = core::Json::parse(text);
    return std::get<core::Json>(std::move(parsed));
}

// Exact text is compared, so adding a member to the writer or moving one changes the expected
// strings below.
std::string roundTrip(const std::string& text) { return cfRuleToJson(cfRuleFromJson(parse(text))).dump(-1); }

struct RoundTripCase {
    const char* input;
    const char* output;
};

// Each input and output pair runs as a test of its own, so one failing pair does not hide the
// others.
class CfRuleRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CfRuleRoundTrip, WritesBackWhatWasRead) { EXPECT_EQ(roundTrip(GetParam().input), GetParam().output); }

// The outputs often differ from the inputs on purpose. In the bar case, the empty colour gives the
// default, "gradient":0 gives true and "max":"9" disappears, while the default negColor stays
// because it was in the input. The icon cases pin the difference between "{}" and an explicit
// false, and the last case shows a bare number turning into a default rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, CfRuleRoundTrip,
    ::testing::Values(
        // Every known key, written back in the writer's order.
        RoundTripCase{
            R"({"stopIfTrue":true,"format":{"fill":"#FF0000","fontColor":"#000000","bold":true,"italic":false,)"
            R"("underline":true,"border":{"top":"thin"}},"formula":"A1>0","values":[1,"x"],"operator":"gt",)"
            R"("type":"cellIs","ranges":["A1:B2",7,"C3"],"priority":3,"id":"r1"})",
            R"({"id":"r1","priority":3,"ranges":["A1:B2","C3"],"type":"cellIs","operator":"gt","values":[1,"x"],)"
            R"("formula":"A1>0","format":{"fill":"#FF0000","fontColor":"#000000","bold":true,"italic":false,)"
            R"("underline":true,"border":{"top":"thin"}},"stopIfTrue":true})"},
        // Unknown members survive after the known keys of their object.
        RoundTripCase{R"({"zz":1,"type":"text","format":{"extraFmt":2,"fill":"#00FF00"},"aa":[true]})",
                      R"({"ranges":[],"type":"text","format":{"fill":"#00FF00","extraFmt":2},"zz":1,"aa":[true]})"},
        RoundTripCase{R"({"type":"dataBar","bar":{}})",
                      R"({"ranges":[],"type":"dataBar","bar":{"color":"#638EC6","gradient":true}})"},
        RoundTripCase{R"({"type":"dataBar","bar":{"negColor":"#FF0000","color":"","gradient":0,"min":-1,"max":"9","q":1}})",
                      R"({"ranges":[],"type":"dataBar","bar":{"color":"#638EC6","gradient":true,"min":-1,)"
                      R"("negColor":"#FF0000","q":1}})"},
        RoundTripCase{R"({"type":"CellIs","operator":"gt"})", R"({"ranges":[],"type":"CellIs","operator":"gt"})"},
        RoundTripCase{R"({"type":"top10"})", R"({"ranges":[],"type":"top10","percent":false,"bottom":false})"},
        RoundTripCase{R"({"type":"aboveAverage"})", R"({"ranges":[],"type":"aboveAverage","above":true})"},
        RoundTripCase{R"({"type":"cellIs","equal":false,"stopIfTrue":0})",
                      R"({"ranges":[],"type":"cellIs","equal":false,"stopIfTrue":false})"},
        RoundTripCase{R"({"type":"iconSet","icons":{"reversed":false}})",
                      R"({"ranges":[],"type":"iconSet","icons":{"reversed":false}})"},
        RoundTripCase{R"({"type":"iconSet","icons":{}})", R"({"ranges":[],"type":"iconSet","icons":{}})"},
        RoundTripCase{R"({"type":"iconSet","icons":{"set":"traffic","reversed":1,"x":0}})",
                      R"({"ranges":[],"type":"iconSet","icons":{"set":"traffic","reversed":true,"x":0}})"},
        RoundTripCase{R"({"type":"colorScale","scale":{"colors":["#FF0000",3]}})",
                      R"({"ranges":[],"type":"colorScale","scale":{"colors":["#FF0000",""]}})"},
        RoundTripCase{R"({"type":"colorScale","scale":{"mid":1}})",
                      R"({"ranges":[],"type":"colorScale","scale":{"mid":1}})"},
        RoundTripCase{R"({"type":"cellIs","format":{"bold":null,"fill":5}})",
                      R"({"ranges":[],"type":"cellIs","format":{}})"},
        RoundTripCase{R"(42)", R"({"ranges":[],"type":""})"}));

TEST(CfRuleReader, FlagsFollowTheirOwnTruthRules) {
    // The same 0 gives true for "above" and false for "percent". A non-empty string, even "no",
    // and an empty array both count as true.
    const CfRule rule = cfRuleFromJson(parse(R"({"above":0,"percent":0,"bottom":"no","equal":[]})"));
    EXPECT_TRUE(rule.above);  // only a Bool makes it false
    EXPECT_FALSE(rule.percent);
    EXPECT_TRUE(rule.bottom);
    EXPECT_TRUE(rule.equal);
    EXPECT_FALSE(cfRuleFromJson(parse(R"({"above":false})")).above);
}

TEST(CfRuleReader, FormatMembersKeepTheirSetState) {
    // Four states in one object: an empty string that is set, a 0 that becomes an explicit false,
    // a null that is unset, and a number where text is needed, also unset.
    const CfRule rule = cfRuleFromJson(parse(R"({"format":{"fill":"","bold":0,"italic":null,"fontColor":5}})"));
    ASSERT_TRUE(rule.format.fill.has_value());
    EXPECT_EQ(*rule.format.fill, "");
    EXPECT_EQ(rule.format.bold, std::optional<bool>(false));
    EXPECT_FALSE(rule.format.italic.has_value());
    EXPECT_FALSE(rule.format.fontColor.has_value());
    // Holds because the empty fill and the false bold both count as set.
    EXPECT_FALSE(rule.format.isEmpty());
}

TEST(CfRuleReader, BarDefaultsAndRememberedNegColor) {
    // The empty colour must not replace the default. The negative colour has the same value here
    // as in the last check, and only the noted key tells them apart, which decides whether the
    // writer emits it.
    const CfRule plain = cfRuleFromJson(parse(R"({"bar":{"color":""}})"));
    ASSERT_TRUE(plain.bar.has_value());
    EXPECT_EQ(plain.bar->color, "#638EC6");
    EXPECT_EQ(plain.bar->negColor, "#FF0000");
    EXPECT_FALSE(plain.hasKey("bar.negColor"));
    EXPECT_TRUE(cfRuleFromJson(parse(R"({"bar":{"negColor":"#FF0000"}})")).hasKey("bar.negColor"));
}

TEST(CfRuleReader, FirstOfTwoEqualKeysCounts) {
    core::Json rule(core::Json::Type::Object);
    // The members are appended straight to the object's list so that it really holds "type" twice.
    // The reader must take "text" and ignore "date".
    rule.makeObject().emplace_back("type", core::Json("text"));
    rule.makeObject().emplace_back("type", core::Json("date"));
    EXPECT_EQ(cfRuleFromJson(rule).kind, CfRuleType::Text);
}

TEST(CfRuleTypes, NamesAndIconCounts) {
    // Goes through each named type from 0 to 10 in both directions, which catches a name table out
    // of step with the enum. Unknown is checked apart because its empty name marks the end of the
    // table.
    for (int i = 0; i <= 10; ++i) {
        const auto type = static_cast<CfRuleType>(i);
        EXPECT_EQ(cfRuleTypeFromName(cfRuleTypeName(type)), type);
    }
    EXPECT_EQ(cfRuleTypeName(CfRuleType::Unknown), "");
    // Matching is case-sensitive: "dataBar" is a type, "DataBar" is not.
    EXPECT_EQ(cfRuleTypeFromName("DataBar"), CfRuleType::Unknown);
    EXPECT_EQ(iconCount("arrows"), 5);
    EXPECT_EQ(iconCount("ratings"), 5);
    EXPECT_EQ(iconCount("traffic"), 3);
    EXPECT_EQ(iconCount("flags"), 3);
    EXPECT_EQ(iconCount("stars"), 0);
    EXPECT_TRUE(cfRuleFromJson(parse(R"({"type":"colorScale"})")).isVisual());
    EXPECT_FALSE(cfRuleFromJson(parse(R"({"type":"formula"})")).isVisual());
}

TEST(CfRuleList, OneRecordPerElement) {
    // The 7 in the middle must yield a record of its own; skipping it would shift the rule after
    // it to another position.
    const auto rules = cfRulesFromJson(parse(R"([{"type":"text"}, 7, {"type":"date"}])"));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[1].type, "");
    EXPECT_EQ(cfRulesToJson(rules).dump(-1),
              R"([{"ranges":[],"type":"text"},{"ranges":[],"type":""},{"ranges":[],"type":"date"}])");
    // A lone rule object is not taken as a list of one.
    EXPECT_TRUE(cfRulesFromJson(parse(R"({"type":"text"})")).empty());
}

}  // namespace
}  // namespace lumicel::edit
