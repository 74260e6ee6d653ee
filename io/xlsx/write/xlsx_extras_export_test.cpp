/*
 * Checks the exports of filters, differential formats, conditional formats and validations by
 * comparing complete output text, so element order and attribute order count as well. Conditional
 * formats and validations are tested in two stages: a model entry is first shaped into a
 * package-style object whose formulas are still native, and a writer then turns such objects into
 * XML in the English dialect. The writers are also fed package-style entries directly. Refusals
 * are checked through the returned text and the warning list, which is expected to hold each
 * message once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/xlsx/write/xlsx_autofilter_export.h"
#include "io/xlsx/write/xlsx_cf_export.h"
#include "io/xlsx/write/xlsx_cf_rule_writer.h"
#include "io/xlsx/write/xlsx_extras_export_helpers.h"
#include "io/xlsx/write/xlsx_extras_writer.h"
#include "io/xlsx/write/xlsx_style_dxf.h"
#include "io/xlsx/write/xlsx_validation_export.h"
#include "io/xlsx/write/xlsx_writer_test_support.h"

namespace lumicel::io::xlsx {
namespace {

core::Json json(std::string_view text) { return testsupport::parseJson(text); }

// A constant day, 15 June 2024, handed to every conversion here that takes a clock, so that no
// expected text can depend on the day the tests run.
model::Clock fixedClock() {
    return [] {
        core::LocalTime time;
        time.year = 2024;
        time.month = 6;
        time.day = 15;
        return time;
    };
}

TEST(XlsxExtrasHelpersTest, JsonToTextAndSqref) {
    // Covers both number paths: 3 and -4.0 are printed as integers, while 2.5 and 1e20 take the
    // shortest form. False, null and an empty array all give empty text, so the text alone cannot
    // tell them apart.
    const struct {
        core::Json value;
        std::string text;
    } cases[] = {{core::Json(3), "3"},
                 {core::Json(2.5), "2.5"},
                 {core::Json(1e20), "1e+20"},
                 {core::Json(-4.0), "-4"},
                 {core::Json(std::numeric_limits<double>::quiet_NaN()), "NAN"},
                 {core::Json(-std::numeric_limits<double>::infinity()), "-INF"},
                 {core::Json(true), "1"},
                 {core::Json(false), ""},
                 {core::Json(), ""},
                 {core::Json(core::Json::Type::Array), ""},
                 {core::Json("x"), "x"}};
    for (const auto& c : cases) EXPECT_EQ(jsonToText(c.value), c.text) << c.value.dump(0);
    EXPECT_EQ(numberToNativeText(1.5), "1,5");
    EXPECT_EQ(quoteFormulaText("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(trimText(" \t\va b\f\r\n"), "a b");

    // "nada" does not parse and is skipped without failing the list; the dollar signs of "$d$1"
    // disappear and letters are raised.
    const auto sqref = sqrefFromRanges({"nada", "b2:c3", "$d$1", "A:B"});
    ASSERT_TRUE(sqref);
    // Whole columns end at their last row: readers refuse "A:B" in a sqref.
    EXPECT_EQ(sqref->text, "B2:C3 D1 A1:B1048576");
    // Row 2 and column 3 belong to B2:C3, which shows that the skipped entry did not become
    // `first`.
    EXPECT_EQ(sqref->first.row1, 2);
    EXPECT_EQ(sqref->first.col2, 3);
    // With nothing parsed the result is an empty optional, not an Sqref with empty text.
    EXPECT_FALSE(sqrefFromRanges({"nada", ""}));
}

TEST(XlsxAutoFilterExportTest, Criteria) {
    // The range comes from an object or from a bare string; anything without a range that parses
    // gives no XML at all. Filter keys are offsets from the range's first column, so "2" in A1:D20
    // means column C and "7" lies outside its four columns. An empty string among the values turns
    // into blank="1" instead of a filter element. The bounds 20 and 10 of "between" are written in
    // ascending order. In "ab*c" the typed star becomes "~*", and the star at the end is the
    // wildcard that makes it a prefix match.
    const struct {
        const char* input;
        const char* xml;
    } cases[] = {
        {R"({"range":"a1:d20"})", R"(<autoFilter ref="A1:D20"/>)"},
        {R"("A1:D20")", R"(<autoFilter ref="A1:D20"/>)"},
        {R"([])", ""},
        {R"(5)", ""},
        {R"({"range":"nada"})", ""},
        {R"({"range":"A1:D20","filters":{"1":{"type":"values","values":["x","","y"]}}})",
         R"(<autoFilter ref="A1:D20"><filterColumn colId="1"><filters blank="1"><filter val="x"/><filter val="y"/>)"
         R"(</filters></filterColumn></autoFilter>)"},
        {R"({"range":"A1:D20","filters":{"0":{"type":"values","values":[""]}}})",
         R"(<autoFilter ref="A1:D20"><filterColumn colId="0"><filters blank="1"/></filterColumn></autoFilter>)"},
        {R"({"range":"A1:D20","filters":{"2":{"type":"num","op":"between","a":20,"b":10}}})",
         R"(<autoFilter ref="A1:D20"><filterColumn colId="2"><customFilters and="1"><customFilter )"
         R"(operator="greaterThanOrEqual" val="10"/><customFilter operator="lessThanOrEqual" val="20"/>)"
         R"(</customFilters></filterColumn></autoFilter>)"},
        {R"({"range":"A1:D20","filters":{"0":{"type":"num","op":"gt","a":1.5}}})",
         R"(<autoFilter ref="A1:D20"><filterColumn colId="0"><customFilters><customFilter operator="greaterThan" )"
         R"(val="1.5"/></customFilters></filterColumn></autoFilter>)"},
        {R"({"range":"A1:D20","filters":{"0":{"type":"text","op":"startsWith","s":"ab*c"},)"
         R"("1":{"type":"text","op":"contains","s":"a?"}}})",
         R"(<autoFilter ref="A1:D20"><filterColumn colId="0"><customFilters><customFilter val="ab~*c*"/>)"
         R"(</customFilters></filterColumn><filterColumn colId="1"><customFilters><customFilter val="*a~?*"/>)"
         R"(</customFilters></filterColumn></autoFilter>)"},
        // Offsets outside the range, unknown operators and empty texts give no column.
        {R"({"range":"A1:D20","filters":{"7":{"type":"values","values":["x"]},"0":{"type":"num","op":"ne","a":1},)"
         R"("1":{"type":"text","op":"contains","s":""}}})",
         R"(<autoFilter ref="A1:D20"/>)"},
        // Line breaks in a value survive as references.
        {R"({"range":"A1:B2","filters":{"0":{"type":"values","values":["a\nb"]}}})",
         R"(<autoFilter ref="A1:B2"><filterColumn colId="0"><filters><filter val="a&#10;b"/></filters>)"
         R"(</filterColumn></autoFilter>)"},
    };
    // The "a\nb" case expects a character reference because an XML parser turns a raw line break
    // inside an attribute into a blank.
    for (const auto& c : cases) EXPECT_EQ(writeAutoFilter(json(c.input)), c.xml) << c.input;
    // The tilde is the escape character, so it has to be escaped too; each of the three special
    // characters gains one tilde in front.
    EXPECT_EQ(escapeFilterWildcards("~*?x"), "~~~*~?x");
}

TEST(XlsxDxfTest, ElementsSharedByText) {
    StyleRegistry registry;
    // The input names the fill first, yet the font is expected first in the element. Colours gain
    // an opaque "FF" in front: "#FFC7CE" becomes "FFFFC7CE".
    const std::size_t first =
        dxfXml(registry, json(R"({"fill":{"type":"solid","color":"#FFC7CE"},"font":{"color":"#9C0006"}})"));
    EXPECT_EQ(registry.dxfs.at(first),
              R"(<dxf><font><color rgb="FF9C0006"/></font><fill><patternFill><bgColor rgb="FFFFC7CE"/></patternFill>)"
              R"(</fill></dxf>)");
    // Member order and the fill's type differ from the first call, but the resulting element is
    // the same text, so the same index must come back.
    EXPECT_EQ(dxfXml(registry, json(R"({"font":{"color":"#9C0006"},"fill":{"color":"#FFC7CE"}})")), first);
    // A false flag, an empty colour and a fill without colour contribute nothing, yet an entry is
    // still registered and its index is usable.
    const std::size_t empty = dxfXml(registry, json(R"({"font":{"bold":false,"color":""},"fill":{"type":"solid"}})"));
    EXPECT_EQ(registry.dxfs.at(empty), "<dxf></dxf>");
    // The number 1 counts as true for strike. An empty border object is not the same as no border:
    // it writes all its sides as empty elements.
    const std::size_t border = dxfXml(registry, json(R"({"font":{"underline":true,"strike":1},"border":{}})"));
    EXPECT_EQ(registry.dxfs.at(border),
              "<dxf><font><strike/><u/></font><border><left/><right/><top/><bottom/><diagonal/></border></dxf>");
}

// Runs one model rule through the first stage and returns the object as compact text, or "none"
// when the rule is refused, so that both outcomes compare as strings.
std::string exported(const char* rule, WarningList* warnings = nullptr) {
    std::optional<core::Json> object = cfRuleToXlsx(json(rule), warnings, fixedClock());
    return object ? object->dump(0) : std::string("none");
}

TEST(XlsxCfExportTest, ModelRulesToRuleObjects) {
    // Expected formulas are still native, with "0,5", semicolons and Spanish function names; the
    // writer translates them later. A missing operator means "equal", and the missing second bound
    // of "notBetween" becomes an empty text literal. Typed values are interpreted first:
    // "15/03/2024" becomes the serial 45366 and "Verdadero" the constant VERDADERO, while "abc"
    // stays a quoted text.
    const struct {
        const char* rule;
        const char* object;
    } cases[] = {
        {R"({"ranges":["b2:b10"],"type":"cellIs","operator":"between","values":[1,10]})",
         R"({"range":"B2:B10","type":"cellIs","operator":"between","formulas":["1","10"]})"},
        {R"({"ranges":["A1"],"type":"cellIs","values":[0.5]})",
         R"({"range":"A1","type":"cellIs","operator":"equal","formulas":["0,5"]})"},
        {R"({"ranges":["A1"],"type":"cellIs","operator":"notBetween","values":["=A1*2"]})",
         R"({"range":"A1","type":"cellIs","operator":"notBetween","formulas":["A1*2","\"\""]})"},
        {R"({"ranges":["A1"],"type":"cellIs","operator":"gte","values":["15/03/2024"]})",
         R"({"range":"A1","type":"cellIs","operator":"greaterThanOrEqual","formulas":["45366"]})"},
        {R"({"ranges":["A1"],"type":"cellIs","operator":"lt","values":["Verdadero"]})",
         R"({"range":"A1","type":"cellIs","operator":"lessThan","formulas":["VERDADERO"]})"},
        {R"({"ranges":["A1"],"type":"cellIs","operator":"neq","values":["abc"]})",
         R"({"range":"A1","type":"cellIs","operator":"notEqual","formulas":["\"abc\""]})"},
        {R"({"ranges":["C3:C9"],"type":"text","operator":"begins","values":["ab"]})",
         R"({"range":"C3:C9","type":"beginsWith","operator":"beginsWith","text":"ab",)"
         R"("formulas":["IZQUIERDA(C3;LARGO(\"ab\"))=\"ab\""]})"},
        {R"({"ranges":["A1:A5"],"type":"text","operator":"contains","values":["x"]})",
         R"({"range":"A1:A5","type":"containsText","operator":"containsText","text":"x",)"
         R"j("formulas":["NO(ESERROR(HALLAR(\"x\";A1)))"]})j"},
        {R"({"ranges":["A1:A5"],"type":"text","operator":"notContains","values":[2]})",
         R"({"range":"A1:A5","type":"notContainsText","operator":"notContains","text":"2",)"
         R"j("formulas":["ESERROR(HALLAR(\"2\";A1))"]})j"},
        {R"({"ranges":["B3"],"type":"date","operator":"today"})",
         R"j({"range":"B3","type":"timePeriod","timePeriod":"today","formulas":["ENTERO(B3)=HOY()"]})j"},
        {R"({"ranges":["D4:D20"],"type":"date","operator":"lastYear"})",
         R"j({"range":"D4:D20","type":"timePeriod","timePeriod":"today","formulas":["ENTERO(D4)=HOY()"]})j"},
        {R"({"ranges":["A1"],"type":"top10","rank":2.7,"percent":true})",
         R"({"range":"A1","type":"top10","rank":2,"percent":true})"},
        {R"({"ranges":["A1"],"type":"top10","rank":5000,"bottom":1})",
         R"({"range":"A1","type":"top10","rank":1000,"bottom":true})"},
        {R"({"ranges":["A1"],"type":"top10","rank":"abc"})", R"({"range":"A1","type":"top10","rank":10})"},
        {R"({"ranges":["A1"],"type":"top10","rank":-3})", R"({"range":"A1","type":"top10","rank":0})"},
        {R"({"ranges":["A1"],"type":"aboveAverage","above":false,"equal":true})",
         R"({"range":"A1","type":"aboveAverage","above":false,"equalAverage":true})"},
        {R"({"ranges":["A1"],"type":"formula","formula":"==A1>2","format":{"underline":true},"stopIfTrue":true})",
         R"({"range":"A1","type":"expression","formulas":["A1>2"],"style":{"font":{"underline":true}},)"
         R"("stopIfTrue":true})"},
        {R"({"ranges":["A1:A9"],"type":"dataBar"})",
         R"({"range":"A1:A9","type":"dataBar","dataBar":{"color":"#638EC6","minType":"min","minVal":null,)"
         R"("maxType":"max","maxVal":null}})"},
        {R"({"ranges":["A1:A9"],"type":"dataBar","bar":{"min":0.5},"format":{"bold":true},"stopIfTrue":true})",
         R"({"range":"A1:A9","type":"dataBar","dataBar":{"color":"#638EC6","minType":"num","minVal":"0,5",)"
         R"("maxType":"max","maxVal":null}})"},
        {R"({"ranges":["A1"],"type":"colorScale","scale":{"colors":["#000000","#FFFFFF"]}})",
         R"({"range":"A1","type":"colorScale","colorScale":{"points":[{"type":"min","color":"#000000"},)"
         R"({"type":"max","color":"#FFFFFF"}]}})"},
        {R"({"ranges":["A1"],"type":"iconSet","icons":{"set":"traffic","reversed":true}})",
         R"({"range":"A1","type":"iconSet","iconSet":{"set":"3TrafficLights1","reverse":true}})"},
        {R"({"ranges":["A1"],"type":"duplicates","format":{"fill":"#FF0000","border":"#00FF00"}})",
         R"({"range":"A1","type":"duplicateValues","style":{"fill":{"type":"solid","color":"#FF0000"},)"
         R"("border":{"top":{"style":"thin","color":"#00FF00"},"bottom":{"style":"thin","color":"#00FF00"},)"
         R"("left":{"style":"thin","color":"#00FF00"},"right":{"style":"thin","color":"#00FF00"}}}})"},
    };
    // The expected object is parsed and dumped the same way as the result, so spacing in the
    // literals above does not matter.
    for (const auto& c : cases) EXPECT_EQ(exported(c.rule), json(c.object).dump(0)) << c.rule;
}

TEST(XlsxCfExportTest, RefusedRulesWarnOnce) {
    // The first case is wrong in both range and type and expects only the range message, so the
    // range is checked first. A formula of "=" and blanks counts as empty.
    const struct {
        const char* rule;
        const char* warning;
    } cases[] = {
        {R"({"ranges":["nada"],"type":"heatmap"})", "Regla de formato condicional sin rango válido: no se exporta"},
        {R"({"ranges":["A1"],"type":"heatmap"})",
         "Regla de formato condicional de tipo \"heatmap\" no soportada: no se exporta"},
        {R"({"ranges":["A1"]})", "Regla de formato condicional de tipo \"\" no soportada: no se exporta"},
        {R"({"ranges":["A1"],"type":"formula","formula":"= \t"})",
         "Regla de formato condicional con fórmula vacía: no se exporta"},
        {R"({"ranges":["A1"],"type":"colorScale","scale":{"colors":["#FF0000"]}})",
         "Escala de color con menos de dos colores: no se exporta"},
        {R"({"ranges":["A1"],"type":"iconSet","icons":{"set":"stars"}})",
         "Conjunto de iconos \"stars\" no soportado: no se exporta"},
    };
    for (const auto& c : cases) {
        WarningList warnings;
        EXPECT_EQ(exported(c.rule, &warnings), "none") << c.rule;
        // The second refusal repeats the message on purpose: the list must still hold a single
        // text afterwards.
        EXPECT_EQ(exported(c.rule, &warnings), "none") << c.rule;
        EXPECT_EQ(warnings.texts(), std::vector<std::string>{c.warning}) << c.rule;
    }
    // An array is not a rule object; this call passes no warning list, so refusal has to work with
    // a null pointer.
    EXPECT_EQ(exported("[1]"), "none");
}

TEST(XlsxCfRuleWriterTest, ElementsPrioritiesAndPassThrough) {
    StyleRegistry registry;
    WarningList warnings;
    // Mixes entries the writer accepts with ones it must leave out because of an unknown type,
    // operator, period, threshold type or icon set, or an empty range. Accepted entries also
    // exercise defaults: "5Arrows" without points gets thresholds at 0, 20, 40, 60 and 80 percent,
    // and an empty point becomes percent 0. The rank " 7.9x" is read as 7.
    const std::string xml = writeConditionalFormatting(
        json(R"([{"range":"B2:B10","type":"cellIs","operator":"between","formulas":["1","10"],)"
             R"("style":{"fill":{"color":"#FFC7CE"}}},)"
             R"({"sqref":"a1:a9","type":"mystery"},)"
             R"({"range":"A1:A9","type":"dataBar","dataBar":{"minType":"num","minVal":"0,5"}},)"
             R"({"range":"A1","type":"colorScale"},)"
             R"({"range":"A1","type":"iconSet","iconSet":{"set":"5Arrows"}},)"
             R"({"range":"A1","type":"iconSet","set":"3Flags","iconSet":{"points":[{"type":"num","val":5},{}]}},)"
             R"({"range":"A1","type":"top10","rank":" 7.9x","percent":"1","bottom":0},)"
             R"j({"range":"A1","type":"containsText","text":"a\nb","formula":"NO(ESERROR(HALLAR(\"a\";A1)))"},)j"
             R"({"range":"A1","type":"cellIs","operator":"greaterThanOrEqualTo","formula":"1"},)"
             R"({"range":"A1","type":"timePeriod","timePeriod":"lastYear","formula":"A1"},)"
             R"({"range":"A1","type":"dataBar","dataBar":{"minType":"lowest"}},)"
             R"({"range":"A1","type":"iconSet","set":"7Stars"},)"
             R"({"range":"","type":"cellIs"},)"
             R"({"sqref":"c1","type":"duplicateValues","stopIfTrue":true}])"),
        registry, &warnings, nullptr);
    // Priorities run from 1 to 8 over the rules actually written, so a refused entry leaves no
    // gap. The native "0,5" now appears as 0.5 and NO(ESERROR(HALLAR( as NOT(ISERROR(SEARCH(. Only
    // the first rule has a style and hence a dxfId.
    const std::string expected =
        R"(<conditionalFormatting sqref="B2:B10"><cfRule type="cellIs" priority="1" dxfId="0" operator="between">)"
        R"(<formula>1</formula><formula>10</formula></cfRule></conditionalFormatting>)"
        R"(<conditionalFormatting sqref="A1:A9"><cfRule type="dataBar" priority="2"><dataBar><cfvo type="num" )"
        R"(val="0.5"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar></cfRule></conditionalFormatting>)"
        R"(<conditionalFormatting sqref="A1"><cfRule type="colorScale" priority="3"><colorScale><cfvo type="min"/>)"
        R"(<cfvo type="max"/><color rgb="FFFFEF9C"/><color rgb="FF63BE7B"/></colorScale></cfRule>)"
        R"(</conditionalFormatting><conditionalFormatting sqref="A1"><cfRule type="iconSet" priority="4">)"
        R"(<iconSet iconSet="5Arrows"><cfvo type="percent" val="0"/><cfvo type="percent" val="20"/>)"
        R"(<cfvo type="percent" val="40"/><cfvo type="percent" val="60"/><cfvo type="percent" val="80"/>)"
        R"(</iconSet></cfRule></conditionalFormatting><conditionalFormatting sqref="A1"><cfRule type="iconSet" )"
        R"(priority="5"><iconSet iconSet="3Flags"><cfvo type="num" val="5"/><cfvo type="percent" val="0"/>)"
        R"(</iconSet></cfRule></conditionalFormatting><conditionalFormatting sqref="A1"><cfRule type="top10" )"
        R"(priority="6" rank="7" percent="1"/></conditionalFormatting><conditionalFormatting sqref="A1">)"
        R"(<cfRule type="containsText" priority="7" operator="containsText" text="a&#10;b"><formula>)"
        R"(NOT(ISERROR(SEARCH(&quot;a&quot;,A1)))</formula></cfRule></conditionalFormatting>)"
        R"(<conditionalFormatting sqref="C1"><cfRule type="duplicateValues" priority="8" stopIfTrue="1"/>)"
        R"(</conditionalFormatting>)";
    EXPECT_EQ(xml, expected);
    // Different reasons for refusal share one general message here, so the list ends up with a
    // single text.
    EXPECT_EQ(warnings.texts(),
              std::vector<std::string>{"Regla de formato condicional con valores no válidos en .xlsx: no se exporta"});
    // A refused rule registers no differential format.
    EXPECT_EQ(registry.dxfs.size(), 1u);
}

TEST(XlsxExtrasWriterTest, RulesSortedByPriorityAndFormsRecognised) {
    model::Sheet sheet("s1", "Hoja1");
    // A rule without a usable priority takes its 1-based position in the list: A2 gets 2, A4 with
    // "x" gets 4, and A5 with 0 gets 5. A1 and A3 carry their own 3 and 1, so no two keys are
    // equal and ties are not covered.
    sheet.conditionalFormatting = json(
        R"([{"ranges":["A1"],"type":"duplicates","priority":3},{"ranges":["A2"],"type":"unique"},)"
        R"({"ranges":["A3"],"type":"duplicates","priority":1},{"ranges":["A4"],"type":"unique","priority":"x"},)"
        R"({"ranges":["A5"],"type":"unique","priority":0}])");
    StyleRegistry registry;
    const WorksheetExtrasXml extras = writeWorksheetExtras(sheet, registry, nullptr, fixedClock(), nullptr);
    std::vector<std::string> order;
    // Reads the order back from the XML. The marker is 7 characters long, and two characters after
    // it are enough because every range here is a single cell such as A3.
    for (std::size_t at = extras.conditionalFormatting.find("sqref=\""); at != std::string::npos;
         at = extras.conditionalFormatting.find("sqref=\"", at + 1)) {
        order.push_back(extras.conditionalFormatting.substr(at + 7, 2));
    }
    // Keys: 3, 2, 1, 4 (not a number), 5 (zero).
    EXPECT_EQ(order, (std::vector<std::string>{"A3", "A2", "A1", "A4", "A5"}));
    // The sheet was given neither a filter nor validations, so both texts stay empty.
    EXPECT_TRUE(extras.autoFilter.empty());
    EXPECT_TRUE(extras.dataValidations.empty());

    // One member can decide the form: the operator spelling "lessOrEqual", the error style "info",
    // or showInput even when it is null. An "sqref" entry with a package type is not the model's
    // form, nor is anything that is not an object.
    const struct {
        const char* entry;
        bool model;
    } forms[] = {{R"({"sqref":"A1","type":"whole"})", false},   {R"({"range":"A1","type":"any"})", true},
                 {R"({"range":"A1","operator":"lessOrEqual"})", true}, {R"({"errorStyle":"info"})", true},
                 {R"({"errorStyle":"warning"})", false},            {R"({"showInput":null})", true},
                 {R"("A1")", false}};
    for (const auto& f : forms) EXPECT_EQ(isModelValidation(json(f.entry)), f.model) << f.entry;
    // For rules the plural "ranges" marks the model's form, whatever its value; a single "range"
    // belongs to the package-style form.
    EXPECT_TRUE(isModelCfRule(json(R"({"ranges":null})")));
    EXPECT_FALSE(isModelCfRule(json(R"({"range":"A1"})")));
}

// Takes a validation through both stages. "none" means that shaping refused it; an entry dropped
// by the writer instead would show up as different text, so the two failures stay distinguishable.
std::string validationXml(const char* validation, WarningList* warnings = nullptr) {
    core::Json list(core::Json::Type::Array);
    std::optional<core::Json> shaped = validationToXlsx(json(validation), warnings, fixedClock());
    if (!shaped) return "none";
    // The writer takes a list, so the single shaped object is wrapped in an array.
    list.push(std::move(*shaped));
    return writeDataValidations(list, warnings, nullptr);
}

TEST(XlsxValidationExportTest, ModelValidations) {
    // Rule members may sit under "rule" or directly in the entry. An operator with one operand
    // drops v2, as with "greaterOrEqual" and 20. Typed operands become numbers: "1,5" gives 1.5,
    // "31/12/2024" gives the serial 45657 and "12:00" gives 0.5, half a day. showDropdown false is
    // written as showDropDown="1", because in the file format that attribute hides the arrow. List
    // sources are split at semicolons, trimmed and stripped of empty items, so "a; b ;;c" gives
    // a,b,c. A blank custom formula falls back to v1.
    const struct {
        const char* validation;
        const char* xml;
    } cases[] = {
        {R"({"ranges":["a2:a3"],"rule":{"type":"whole","operator":"greaterOrEqual","v1":10,"v2":20}})",
         R"(<dataValidation type="whole" operator="greaterThanOrEqual" allowBlank="1" showErrorMessage="1" )"
         R"(sqref="A2:A3"><formula1>10</formula1></dataValidation>)"},
        {R"({"range":"B1","type":"decimal","operator":"between","v1":"1,5","ignoreBlank":false})",
         R"(<dataValidation type="decimal" operator="between" showErrorMessage="1" sqref="B1"><formula1>1.5)"
         R"(</formula1></dataValidation>)"},
        {R"j({"range":"B1","rule":{"type":"date","operator":"notBetween","v1":"31/12/2024","v2":"=HOY()",)j"
         R"("errorStyle":"info","errorTitle":"T","errorMessage":"M","showError":false}})",
         R"(<dataValidation type="date" operator="notBetween" allowBlank="1" errorStyle="information" )"
         R"(errorTitle="T" error="M" sqref="B1"><formula1>45657</formula1><formula2>TODAY()</formula2>)"
         R"(</dataValidation>)"},
        {R"({"range":"C1","rule":{"type":"list","list":["a","",true,"b"],"showDropdown":false}})",
         R"(<dataValidation type="list" allowBlank="1" showDropDown="1" showErrorMessage="1" sqref="C1">)"
         R"(<formula1>&quot;a,VERDADERO,b&quot;</formula1></dataValidation>)"},
        {R"({"range":"C1","rule":{"type":"list","source":"a; b ;;c"}})",
         R"(<dataValidation type="list" allowBlank="1" showErrorMessage="1" sqref="C1"><formula1>)"
         R"(&quot;a,b,c&quot;</formula1></dataValidation>)"},
        {R"({"range":"C1","rule":{"type":"list","v1":" =$A$1:$A$5"}})",
         R"(<dataValidation type="list" allowBlank="1" showErrorMessage="1" sqref="C1"><formula1>$A$1:$A$5)"
         R"(</formula1></dataValidation>)"},
        // Numbers keep "." so that "," only separates items.
        {R"({"range":"C1","rule":{"type":"list","list":[1.5,2]}})",
         R"(<dataValidation type="list" allowBlank="1" showErrorMessage="1" sqref="C1"><formula1>)"
         R"(&quot;1.5,2&quot;</formula1></dataValidation>)"},
        {R"({"range":"C1","rule":{"type":"list","list":"1,5;2,5"}})",
         R"(<dataValidation type="list" allowBlank="1" showErrorMessage="1" sqref="C1"><formula1>)"
         R"(&quot;1.5,2.5&quot;</formula1></dataValidation>)"},
        {R"({"range":"D1","rule":{"type":"custom","formula":"  ","v1":"=A1>0"}})",
         R"(<dataValidation type="custom" allowBlank="1" showErrorMessage="1" sqref="D1"><formula1>A1&gt;0)"
         R"(</formula1></dataValidation>)"},
        {R"({"range":"E1","rule":{"type":"textLength","operator":"lessOrEqual","v1":5,)"
         R"("inputTitle":"Dos\nlíneas","inputMessage":"tab\there","showInput":false}})",
         R"(<dataValidation type="textLength" operator="lessThanOrEqual" allowBlank="1" promptTitle=)"
         R"("Dos&#10;líneas" prompt="tab&#9;here" showErrorMessage="1" sqref="E1"><formula1>5</formula1>)"
         R"(</dataValidation>)"},
        {R"({"range":"E1","rule":{"type":"time","v1":"12:00","inputMessage":"m"}})",
         R"(<dataValidation type="time" operator="between" allowBlank="1" showInputMessage="1" prompt="m" )"
         R"(showErrorMessage="1" sqref="E1"><formula1>0.5</formula1></dataValidation>)"},
    };
    for (const auto& c : cases) {
        const std::string xml = validationXml(c.validation);
        // The count attribute is 1 in each case since the helper passes a single entry.
        EXPECT_EQ(xml, "<dataValidations count=\"1\">" + std::string(c.xml) + "</dataValidations>") << c.validation;
    }
}

TEST(XlsxValidationExportTest, RefusedValidations) {
    // The two lengths sit on either side of the limit: 255 characters are accepted, 256 are
    // refused.
    const std::string longList = std::string(255, 'a');
    const std::string tooLong = std::string(256, 'a');
    std::string astral;
    // Each of the 200 characters lies outside the basic plane and takes two UTF-16 units, 400 in
    // total. The list must be refused although it has fewer than 255 code points.
    for (int i = 0; i < 200; ++i) astral += "\xF0\x9F\x98\x80";
    EXPECT_NE(validationXml(("{\"range\":\"A1\",\"rule\":{\"type\":\"list\",\"list\":\"" + longList + "\"}}").c_str()),
              "none");
    // A lone "=" counts as no formula and as no list, and " ; " leaves nothing once its items are
    // trimmed. The item "a,b" is refused because the written list separates items by commas, so it
    // would be read back as two.
    const struct {
        std::string validation;
        const char* warning;
    } cases[] = {
        {R"({"range":"A1","rule":{"type":"textLen"}})", "Validación de datos de tipo \"textLen\" no soportada: no se exporta"},
        {R"({"ranges":["nada"],"rule":{"type":"whole"}})", "Validación de datos sin rango válido: no se exporta"},
        {R"({"range":"A1","rule":{"type":"custom","formula":"="}})", "Validación personalizada sin fórmula: no se exporta"},
        {R"({"range":"A1","rule":{"type":"custom"}})", "Validación personalizada sin fórmula: no se exporta"},
        {R"({"range":"A1","rule":{"type":"list"}})", "Validación de lista sin valores: no se exporta"},
        {R"({"range":"A1","rule":{"type":"list","list":" ; "}})", "Validación de lista sin valores: no se exporta"},
        {R"({"range":"A1","rule":{"type":"list","list":"="}})", "Validación de lista sin valores: no se exporta"},
        {"{\"range\":\"A1\",\"rule\":{\"type\":\"list\",\"list\":\"" + tooLong + "\"}}",
         "Lista de validación de más de 255 caracteres: no se exporta (use un rango)"},
        {"{\"range\":\"A1\",\"rule\":{\"type\":\"list\",\"list\":\"" + astral + "\"}}",
         "Lista de validación de más de 255 caracteres: no se exporta (use un rango)"},
        {R"({"range":"A1","rule":{"type":"list","list":["a,b","c"]}})",
         "Lista de validación con comas dentro de un valor: no se exporta (use un rango)"},
    };
    for (const auto& c : cases) {
        WarningList warnings;
        EXPECT_EQ(validationXml(c.validation.c_str(), &warnings), "none") << c.validation;
        // Repeated into the same list to check that a second refusal adds no second message.
        EXPECT_EQ(validationXml(c.validation.c_str(), &warnings), "none") << c.validation;
        EXPECT_EQ(warnings.texts(), std::vector<std::string>{c.warning}) << c.validation;
    }
    // The types "any" and "none" restrict nothing, so leaving them out loses nothing worth a
    // warning; the number 3 is not an entry at all and is skipped just as quietly.
    for (const char* silent : {R"({"range":"A1","rule":{"type":"any"}})", R"({"range":"A1","type":"none"})", "3"}) {
        WarningList warnings;
        EXPECT_EQ(validationXml(silent, &warnings), "none") << silent;
        EXPECT_TRUE(warnings.texts().empty()) << silent;
    }
}

TEST(XlsxValidationExportTest, PassThroughEntriesChecked) {
    WarningList warnings;
    // These entries go straight to the writer without the shaping stage. An unknown operator, type
    // or error style and an empty type each remove only their own entry. In the ones kept, a
    // missing allowBlank is written as "1", while an explicit 0 leaves the attribute out.
    const std::string xml = writeDataValidations(
        json(R"([{"sqref":"a1","type":"whole","operator":"equal","formula1":"Hoja1!A1"},)"
             R"({"range":"A2","type":"whole","operator":"sometimes"},{"range":"A3","type":"number"},)"
             R"({"range":"A4","type":"list","errorStyle":"fatal"},{"range":"A5","type":""},)"
             R"({"range":"A6","type":"list","showDropDown":false,"showInputMessage":true,"allowBlank":0}])"),
        &warnings, nullptr);
    // The count is 2, the elements written, not the 6 entries passed in.
    EXPECT_EQ(xml,
              R"(<dataValidations count="2"><dataValidation type="whole" operator="equal" allowBlank="1" )"
              R"(showErrorMessage="1" sqref="A1"><formula1>Hoja1!A1</formula1></dataValidation><dataValidation )"
              R"(type="list" showDropDown="1" showInputMessage="1" showErrorMessage="1" sqref="A6"/>)"
              R"(</dataValidations>)");
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{"Validación de datos con valores no válidos en .xlsx: no se exporta"});
    // Anything but an array yields empty text, with no empty dataValidations element around it.
    EXPECT_EQ(writeDataValidations(json("{}"), nullptr, nullptr), "");
}

}  // namespace
}  // namespace lumicel::io::xlsx
