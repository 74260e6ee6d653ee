/*
 * Tests the conditional-format import from XML text to finished model entries, together with the
 * warnings it produces. Small cfRule fragments are wrapped in a worksheet, parsed and run through
 * readWorksheetExtras, so ids, ranges and fallback priorities are covered along with the rule
 * mapping. The icon set names are also checked directly against iconSetToModel. Expected warnings
 * come mainly from the message functions themselves, which keeps the tables independent of their
 * wording.
 */
#include "io/xlsx/read/xlsx_cf_import.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"
#include "io/xlsx/read/xlsx_extras_import.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;

// Holds the warnings as plain strings, so a test can compare them after the WarningList is gone.
struct ExtrasRun {
    WorksheetExtras extras;
    std::vector<std::string> warnings;
};

// Runs the import with the default theme and no sheet renames. The styles parameter plays the part
// of the workbook's differential style table, so a dxfId in the fragment is an index into it.
ExtrasRun readExtras(const std::string& inside, const std::vector<Json>& dxfs = {}) {
    const xml::ParseResult parsed = xml::parse("<worksheet>" + inside + "</worksheet>", xml::ParseOptions{});
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
    EXPECT_NE(parsed.root, nullptr) << inside;
    WarningList warnings;
    // The context stores addresses only; dxfs and the theme have to stay alive until the import
    // below returns.
    const RuleContext context{&dxfs, &defaultThemeColors(), nullptr};
    ExtrasRun run{readWorksheetExtras(*parsed.root, context, warnings), {}};
    // Must follow the import, which fills the list while run is being initialised.
    run.warnings = warnings.release();
    return run;
}

// Builds one conditionalFormatting element. Results can be concatenated to get several in one
// worksheet, and both arguments go in unescaped, so they must already be valid XML.
std::string formatting(std::string_view sqref, std::string_view rules) {
    return "<conditionalFormatting sqref=\"" + std::string(sqref) + "\">" + std::string(rules) +
           "</conditionalFormatting>";
}

// Yields the format with fill "#FF0000", fontColor "#0000FF" and bold true. It has no italic or
// underline, so those keys must not appear in the expected entries.
const Json kRedFill = Json::object({{"fill", Json::object({{"type", Json("solid")}, {"color", Json("#FF0000")}})},
                                    {"font", Json::object({{"bold", Json(true)}, {"color", Json("#0000FF")}})}});

struct RuleCase {
    std::string rule;  // one cfRule under A1:B5
    std::string_view model;  // the entry without its id and ranges, or "" when dropped
    // The complete list in the order raised; an empty list asserts that the rule maps without any
    // loss.
    std::vector<std::string> warnings;
};

// Covers, for each kind of rule, the exact mapping and the ways it can degrade: a default, a
// formula fallback, an approximation or a drop.
TEST(XlsxCfImportTest, RulesMapOntoTheModelVocabulary) {
    const std::string dataBarWarning = cfApproximateMessage("dataBar");
    // A rule without a readable priority expects 1, the fallback for the first rule in the sheet.
    // Members are written in the order the importer sets them, since the comparison is on dumped
    // text. The four-point colour scale expects the colours at 0, 2 and 3, with white for the last
    // because only three colours are given. The final case expects two warnings, the unknown
    // function first, as formulas are imported before the missing type is noticed.
    const std::vector<RuleCase> cases = {
        {R"(<cfRule type="cellIs" priority="2" dxfId="0" operator="between"><formula>1</formula><formula>10</formula></cfRule>)",
         R"({"type":"cellIs","operator":"between","values":[1,10],"format":{"fill":"#FF0000","fontColor":"#0000FF","bold":true},"priority":2})",
         {}},
        {R"(<cfRule type="cellIs"><formula>"abc"</formula></cfRule>)",
         R"({"type":"cellIs","operator":"gt","values":["abc"],"priority":1})", {}},
        {R"(<cfRule type="cellIs" operator="equal"><formula>A1*2</formula></cfRule>)",
         R"({"type":"cellIs","operator":"eq","values":["=A1*2"],"priority":1})", {}},
        {R"(<cfRule type="cellIs" operator="lessThan" stopIfTrue="1"><formula>0.5</formula></cfRule>)",
         R"({"type":"cellIs","operator":"lt","values":[0.5],"priority":1,"stopIfTrue":true})", {}},
        {R"(<cfRule type="cellIs" operator="between"><formula>1</formula></cfRule>)", "",
         {cfDroppedMessage("cellIs/between")}},
        {R"(<cfRule type="cellIs" operator="foo"><formula>1</formula></cfRule>)", "", {cfDroppedMessage("cellIs/foo")}},
        {R"(<cfRule type="containsText" operator="containsText" text="x"><formula>NOT(ISERROR(SEARCH("x",A1)))</formula></cfRule>)",
         R"({"type":"text","operator":"contains","values":["x"],"priority":1})", {}},
        {R"(<cfRule type="beginsWith"><formula>LEFT(A1,1)="a"</formula></cfRule>)",
         R"({"type":"formula","formula":"=IZQUIERDA(A1;1)=\"a\"","priority":1})", {}},
        {R"(<cfRule type="endsWith"/>)", "", {cfDroppedMessage("endsWith")}},
        {R"(<cfRule type="timePeriod" timePeriod="last7Days"><formula>x</formula></cfRule>)",
         R"({"type":"date","operator":"last7Days","priority":1})", {}},
        {R"(<cfRule type="timePeriod" timePeriod="lastYear"><formula>YEAR(A1)=2023</formula></cfRule>)",
         R"({"type":"formula","formula":"=AÑO(A1)=2023","priority":1})", {}},
        {R"(<cfRule type="expression" dxfId="5"><formula>$A1&gt;0</formula></cfRule>)",
         R"({"type":"formula","formula":"=$A1>0","priority":1})", {}},
        {R"(<cfRule type="containsBlanks"/>)", "", {cfDroppedMessage("containsBlanks")}},
        {R"(<cfRule type="duplicateValues" dxfId="0"/>)",
         R"({"type":"duplicates","format":{"fill":"#FF0000","fontColor":"#0000FF","bold":true},"priority":1})", {}},
        {R"(<cfRule type="uniqueValues" priority="x"/>)", R"({"type":"unique","priority":1})", {}},
        {R"(<cfRule type="top10" rank="abc" percent="1"/>)",
         R"({"type":"top10","rank":10,"percent":true,"priority":1})", {}},
        {R"(<cfRule type="top10" rank="3" bottom="true"/>)", R"({"type":"top10","rank":3,"bottom":true,"priority":1})", {}},
        {R"(<cfRule type="aboveAverage" aboveAverage="false"/>)",
         R"({"type":"aboveAverage","above":false,"priority":1})", {}},
        {R"(<cfRule type="aboveAverage" aboveAverage="no" equalAverage="1" stdDev="2"/>)",
         R"({"type":"aboveAverage","above":true,"equal":true,"priority":1})", {cfApproximateMessage("aboveAverage")}},
        {R"(<cfRule type="dataBar" dxfId="0"><dataBar><cfvo type="num" val="0"/><cfvo type="num" val="100"/>)"
         R"(<color rgb="FF00FF00"/></dataBar></cfRule>)",
         R"({"type":"dataBar","bar":{"color":"#00FF00","gradient":true,"min":0,"max":100},"priority":1})", {}},
        {R"(<cfRule type="dataBar"><dataBar><cfvo type="percentile" val="10"/><cfvo type="max"/></dataBar></cfRule>)",
         R"({"type":"dataBar","bar":{"color":"#638EC6","gradient":true},"priority":1})", {dataBarWarning}},
        {R"(<cfRule type="dataBar"/>)", R"({"type":"dataBar","bar":{"color":"#638EC6","gradient":true},"priority":1})",
         {dataBarWarning}},
        {R"(<cfRule type="colorScale"><colorScale><cfvo type="min"/><cfvo type="percentile" val="50"/><cfvo type="max"/>)"
         R"(<color rgb="FFF8696B"/><color rgb="FFFFEB84"/><color rgb="FF63BE7B"/></colorScale></cfRule>)",
         R"({"type":"colorScale","scale":{"colors":["#F8696B","#FFEB84","#63BE7B"]},"priority":1})", {}},
        {R"(<cfRule type="colorScale"><colorScale><cfvo type="min"/><cfvo type="percentile" val="40"/><cfvo type="max"/>)"
         R"(<color rgb="FFF8696B"/><color rgb="FFFFEB84"/><color rgb="FF63BE7B"/></colorScale></cfRule>)",
         R"({"type":"colorScale","scale":{"colors":["#F8696B","#FFEB84","#63BE7B"]},"priority":1})",
         {cfApproximateMessage("colorScale")}},
        {R"(<cfRule type="colorScale"><colorScale><cfvo type="min"/><cfvo type="num" val="1"/><cfvo type="num" val="2"/>)"
         R"(<cfvo type="max"/><color rgb="FF000001"/><color rgb="FF000002"/><color rgb="FF000003"/></colorScale></cfRule>)",
         R"({"type":"colorScale","scale":{"colors":["#000001","#000003","#FFFFFF"]},"priority":1})",
         {cfApproximateMessage("colorScale")}},
        {R"(<cfRule type="colorScale"><colorScale><cfvo type="min"/><color rgb="FF000001"/></colorScale></cfRule>)",
         R"({"type":"colorScale","priority":1})", {cfApproximateMessage("colorScale")}},
        {R"(<cfRule type="iconSet"><iconSet><cfvo type="percent" val="0"/><cfvo type="percent" val="33"/>)"
         R"(<cfvo type="percent" val="67"/></iconSet></cfRule>)",
         R"({"type":"iconSet","icons":{"set":"traffic","reversed":false},"priority":1})", {}},
        {R"(<cfRule type="iconSet"><iconSet iconSet="3TrafficLights1" reverse="1"><cfvo type="percent" val="0"/>)"
         R"(<cfvo type="percent" val="30"/><cfvo type="percent" val="70"/></iconSet></cfRule>)",
         R"({"type":"iconSet","icons":{"set":"traffic","reversed":true},"priority":1})", {cfApproximateMessage("iconSet")}},
        {R"(<cfRule type="iconSet"><iconSet iconSet="4Arrows"><cfvo type="percent" val="0"/><cfvo type="percent" val="25"/>)"
         R"(<cfvo type="percent" val="50"/><cfvo type="percent" val="75"/></iconSet></cfRule>)",
         R"({"type":"iconSet","icons":{"set":"arrows","reversed":false},"priority":1})", {cfApproximateMessage("iconSet")}},
        {R"(<cfRule type="iconSet"><iconSet iconSet="5Rating"><cfvo type="percent" val="0"/><cfvo type="percent" val="20"/>)"
         R"(<cfvo type="percent" val="40"/><cfvo type="percent" val="60"/><cfvo type="percent" val="80"/></iconSet></cfRule>)",
         R"({"type":"iconSet","icons":{"set":"ratings","reversed":false},"priority":1})", {}},
        {R"(<cfRule type="sparkle"/>)", "", {cfDroppedMessage("sparkle")}},
        {R"(<cfRule><formula>_xlfn.ACOT(1)</formula></cfRule>)", "",
         {"Función desconocida \"ACOT\": la fórmula se conserva pero dará #NAME? al recalcular", cfDroppedMessage("")}},
    };
    for (const RuleCase& c : cases) {
        // The padded lower-case range checks trimming and upper-casing. Two styles are supplied,
        // so dxfId 0 is the red fill and dxfId 5 is out of range.
        const ExtrasRun run = readExtras(formatting(" a1:b5 ", c.rule), {kRedFill, Json(Json::Type::Object)});
        // Compared before the branch on dropped rules, so their warnings are verified as well.
        EXPECT_EQ(run.warnings, c.warnings) << c.rule;
        if (c.model.empty()) {
            EXPECT_EQ(run.extras.conditionalFormats.size(), 0u) << c.rule;
            continue;
        }
        // Fatal, because the entry at index 0 is read further down.
        ASSERT_EQ(run.extras.conditionalFormats.size(), 1u) << c.rule;
        // The id and ranges are the same in every case, so they are added here and left out of the
        // table.
        Json expected = Json::object({{"id", Json("cf1")}, {"ranges", Json(Json::Type::Array)}});
        // Index 1 is the "ranges" pair created just above.
        expected.makeObject()[1].second.push(Json("A1:B5"));
        auto parsed = Json::parse(c.model);
        ASSERT_TRUE(std::holds_alternative<Json>(parsed)) << c.model;
        // Appends the case's members after the id and ranges. The parsed value is local to this
        // iteration, so moving out of it is harmless.
        for (auto& [key, value] : std::get<Json>(parsed).makeObject()) expected.set(key, std::move(value));
        // The text comparison also exposes a superfluous key, such as a format on a data bar that
        // has a dxfId.
        EXPECT_EQ(run.extras.conditionalFormats.at(0).dump(-1), expected.dump(-1)) << c.rule;
    }
}

// Five rules go in and three come out: the bogus type is dropped, and so is the rule whose range
// is blank.
TEST(XlsxCfImportTest, IdsCountOnlyAcceptedRulesAcrossElements) {
    const ExtrasRun run = readExtras(
        formatting("a1:b2  c3", R"(<cfRule type="uniqueValues"/><cfRule type="bogus"/>)") +
        formatting(" ", R"(<cfRule type="uniqueValues"/>)") +
        formatting("D1", R"(<cfRule type="duplicateValues"/><cfRule type="uniqueValues"/>)"));
    const Json& rules = run.extras.conditionalFormats;
    ASSERT_EQ(rules.size(), 3u);
    // The double space in the range list must not produce an empty range between the two.
    EXPECT_EQ(rules.at(0).get("ranges").dump(-1), R"(["A1:B2","C3"])");
    // Numbering runs on across elements and has no gaps for dropped rules, so the third accepted
    // rule is cf3 although it is the fifth in the sheet.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rules.at(i).get("id").asString(), "cf" + std::to_string(i + 1));
    // The fallback priority follows the same count; counting every rule read would give 5 here.
    EXPECT_EQ(rules.at(2).get("priority").asNumber(0), 3);
    // Only the unknown type is reported, because a blank range is dropped silently.
    EXPECT_EQ(run.warnings, std::vector<std::string>{cfDroppedMessage("bogus")});
}

// Pairs the direct check of icon set names with the style indexes that must leave a rule without a
// format.
TEST(XlsxCfImportTest, IconSetNamesAndDifferentialStylesThatGiveNoFormat) {
    // Each entry is the set name, the expected model name and whether the match is exact. The
    // inexact ones include a member of each family and "3Symbols", which fits none and ends as
    // traffic.
    const std::vector<std::tuple<std::string_view, std::string_view, bool>> icons = {
        {"3TrafficLights1", "traffic", true}, {"5Arrows", "arrows", true}, {"5Rating", "ratings", true},
        {"3Flags", "flags", true},            {"", "traffic", true},       {"3Arrows", "arrows", false},
        {"4Rating", "ratings", false},        {"5Quarters", "ratings", false}, {"3Stars", "ratings", false},
        {"5Boxes", "ratings", false},         {"4Flags", "flags", false},  {"3Symbols", "traffic", false}};
    for (const auto& [name, model, exact] : icons)
        EXPECT_EQ(iconSetToModel(name), std::make_pair(std::string(model), exact)) << name;

    // With two styles supplied, -1 and 2 lie outside the table, and 1 is a valid index to an empty
    // style. All three must give the same result.
    for (std::string_view dxfId : {"-1", "2", "1"}) {
        const ExtrasRun run = readExtras(
            formatting("A1", R"(<cfRule type="uniqueValues" dxfId=")" + std::string(dxfId) + R"("/>)"),
            {kRedFill, Json(Json::Type::Object)});
        // The rule itself has to survive: only the format key is absent, for which find returns
        // null.
        EXPECT_EQ(run.extras.conditionalFormats.at(0).find("format"), nullptr) << dxfId;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
