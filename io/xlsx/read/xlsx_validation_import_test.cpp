/*
 * Checks that dataValidation elements become the expected model rules, and that dropped ones give
 * the right warnings or none. A table of small elements runs through reading and mapping, with the
 * expected rule written as JSON text that leaves out the members common to the cases. One element
 * with its flags and messages set covers what the table leaves at defaults. The last test goes
 * through readWorksheetExtras instead, to check how validations are collected from a whole
 * worksheet.
 */
#include "io/xlsx/read/xlsx_validation_import.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"
#include "io/xlsx/read/xlsx_extras_import.h"

namespace lumicel::io::xlsx {
namespace {

// An empty rule expects a drop, and the warnings then tell a reported drop from a silent one.
struct ValidationCase {
    std::string element;
    std::string_view rule;  // the model rule, or "" when dropped
    std::vector<std::string> warnings;
};

// What a rule ends with when the element sets no flags or messages. Member order must match the
// order in which validationToModel sets them, because the comparison is on text.
constexpr std::string_view kTail =
    R"("ignoreBlank":false,"showDropdown":true,"inputTitle":"","inputMessage":"","showInput":false,)"
    R"("errorStyle":"stop","errorTitle":"","errorMessage":"","showError":false)";

// The head comes without its braces, so that head and tail join into one object.
std::string rule(std::string_view head, std::string_view tail = kTail) {
    return "{" + std::string(head) + "," + std::string(tail) + "}";
}

TEST(XlsxValidationImportTest, ValidationsMapOntoTheModelRule) {
    // The arrow is off here because showDropDown="1" hides it.
    const std::string listTail(R"("ignoreBlank":true,"showDropdown":false,"inputTitle":"Elija","inputMessage":"Una","showInput":true,)"
                               R"("errorStyle":"info","errorTitle":"Mal","errorMessage":"No vale","showError":true)");
    // The first cases cover operands: no operator means between, a missing bound is "", and 10,
    // "abc" and TRUE keep their kinds as number, text and boolean, while A1*2 becomes a formula
    // text. Next come the drops, of which only an unsupported type or operator warns. The custom
    // case shows function names translated, ISNUMBER to ESNUMERO; its raw string needs the
    // delimiter j because the text holds a parenthesis followed by a quote, which would end a
    // plain one. The list cases cover the joined text, the array and the reference.
    const std::vector<ValidationCase> cases = {
        {R"(<dataValidation type="whole" sqref="A1"/>)", R"({"type":"whole","operator":"between","v1":"","v2":""})", {}},
        {R"(<dataValidation type="whole" sqref="A1"><formula1>10</formula1></dataValidation>)",
         R"({"type":"whole","operator":"between","v1":10,"v2":""})", {}},
        {R"(<dataValidation type="decimal" operator="greaterThanOrEqual" sqref="A1"><formula1>1.5</formula1>)"
         R"(<formula2>9</formula2></dataValidation>)",
         R"({"type":"decimal","operator":"greaterOrEqual","v1":1.5})", {}},
        {R"(<dataValidation type="whole" operator="equal" sqref="A1"><formula1>"abc"</formula1></dataValidation>)",
         R"({"type":"whole","operator":"equal","v1":"abc"})", {}},
        {R"(<dataValidation type="whole" operator="notEqual" sqref="A1"><formula1>TRUE</formula1></dataValidation>)",
         R"({"type":"whole","operator":"notEqual","v1":true})", {}},
        {R"(<dataValidation type="date" operator="lessThan" sqref="A1"><formula1>A1*2</formula1></dataValidation>)",
         R"({"type":"date","operator":"lessThan","v1":"=A1*2"})", {}},
        {R"(<dataValidation type="decimal" operator="foo" sqref="A1"><formula1>1</formula1></dataValidation>)", "",
         {unsupportedValidationWarning("decimal/foo")}},
        {R"(<dataValidation type="textLen" sqref="A1"/>)", "", {unsupportedValidationWarning("textLen")}},
        {R"(<dataValidation sqref="A1"><formula1>1</formula1></dataValidation>)", "", {}},
        {R"(<dataValidation type="none" sqref="A1"/>)", "", {}},
        {R"(<dataValidation type="list" sqref=" "/>)", "", {}},
        {R"(<dataValidation type="custom" sqref="A1"><formula1>ISNUMBER(A1)</formula1></dataValidation>)",
         R"j({"type":"custom","v1":"=ESNUMERO(A1)"})j", {}},
        {R"(<dataValidation type="list" sqref="A1"><formula1>"a,b,c"</formula1></dataValidation>)",
         R"({"type":"list","list":"a;b;c"})", {}},
        {R"(<dataValidation type="list" sqref="A1"><formula1>"x;y,z"</formula1></dataValidation>)",
         R"({"type":"list","list":["x;y","z"]})", {}},
        {R"(<dataValidation type="list" sqref="A1"><formula1>"a,"</formula1></dataValidation>)",
         R"({"type":"list","list":"a;"})", {}},
        {R"(<dataValidation type="list" sqref="A1"><formula1>""</formula1></dataValidation>)",
         R"({"type":"list","list":""})", {}},
        {R"(<dataValidation type="list" sqref="A1"><formula1>$A$1:$A$5</formula1></dataValidation>)",
         R"({"type":"list","list":"=$A$1:$A$5"})", {}},
        {R"(<dataValidation type="list" sqref="A1"><formula1>  </formula1></dataValidation>)",
         R"({"type":"list","list":""})", {}},
    };
    for (const ValidationCase& c : cases) {
        const xml::ParseResult parsed = xml::parse(c.element, xml::ParseOptions{});
        ASSERT_NE(parsed.root, nullptr) << c.element;
        WarningList warnings;
        const auto read = readDataValidation(*parsed.root, warnings, nullptr);
        // Mapping is skipped when reading returned empty, just as a caller must do.
        const auto model = read ? validationToModel(*read, warnings) : std::nullopt;
        // Compared before the drop test below, so that dropped cases have their warnings checked
        // too.
        EXPECT_EQ(warnings.texts(), c.warnings) << c.element;
        if (c.rule.empty()) {
            EXPECT_FALSE(model) << c.element;
            continue;
        }
        ASSERT_TRUE(model) << c.element;
        EXPECT_EQ(model->get("ranges").dump(-1), R"(["A1"])") << c.element;
        // Cuts the outer braces off the case's rule, so the common tail can be added inside the
        // same object.
        const std::string head(c.rule.substr(1, c.rule.size() - 2));
        EXPECT_EQ(model->get("rule").dump(-1), rule(head)) << c.element;
    }

    // Sets the flags and messages that the table leaves out, and gives two lower-case ranges in
    // one sqref.
    const xml::ParseResult full = xml::parse(
        R"(<dataValidation type="list" allowBlank="1" showDropDown="1" showInputMessage="1" showErrorMessage="1" )"
        R"(errorStyle="information" promptTitle="Elija" prompt="Una" errorTitle="Mal" error="No vale" sqref="a1:a3 c1">)"
        R"(<formula1>"s,n"</formula1></dataValidation>)",
        xml::ParseOptions{});
    WarningList warnings;
    // The element has both a range and a type, so the read result is there to dereference.
    const auto model = validationToModel(*readDataValidation(*full.root, warnings, nullptr), warnings);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->dump(-1), R"({"ranges":["A1:A3","C1"],"rule":)" + rule(R"("type":"list","list":"s;n")", listTail) + "}");
}

TEST(XlsxValidationImportTest, SmallTablesOfTheImport) {
    EXPECT_EQ(errorStyleFromXlsx("warning"), "warning");
    EXPECT_EQ(errorStyleFromXlsx("information"), "info");
    // "Warning" with a capital is not recognised and counts as "stop", like an empty style.
    for (std::string_view other : {"stop", "", "Warning"}) EXPECT_EQ(errorStyleFromXlsx(other), "stop") << other;
    EXPECT_EQ(validationOperatorFromXlsx("lessThanOrEqual"), "lessOrEqual");
    EXPECT_FALSE(validationOperatorFromXlsx("LessThan"));
}

TEST(XlsxValidationImportTest, OnlyTheFirstValidationsElementIsReadAndEachWarningOnce) {
    // The count of 9 does not match the three children and must not matter. Both textLen
    // validations are unsupported, and C1 sits in a second dataValidations element that is to be
    // passed over.
    const xml::ParseResult parsed = xml::parse(
        R"(<worksheet><dataValidations count="9"><dataValidation type="textLen" sqref="A1"/><dataValidation type="textLen" sqref="A2"/>)"
        R"(<dataValidation type="whole" operator="lessThan" allowBlank="TRUE" sqref="B1"><formula1>5</formula1></dataValidation>)"
        R"(</dataValidations><dataValidations><dataValidation type="whole" sqref="C1"/></dataValidations></worksheet>)",
        xml::ParseOptions{});
    // No conditional formats are read here, but the context still wants a list to point at.
    const std::vector<core::Json> dxfs;
    WarningList warnings;
    const WorksheetExtras extras =
        readWorksheetExtras(*parsed.root, RuleContext{&dxfs, &defaultThemeColors(), nullptr}, warnings);
    // Only B1 is left: A1 and A2 are dropped for their type, and C1 is not read.
    ASSERT_EQ(extras.dataValidations.size(), 1u);
    // "TRUE" in capitals is not a set flag. The fallback is true, so a missing member would fail
    // the test as well.
    EXPECT_FALSE(extras.dataValidations.at(0).get("rule").get("ignoreBlank").asBool(true));
    // Two drops with the same text leave a single warning.
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{unsupportedValidationWarning("textLen")});
    EXPECT_EQ(extras.autofilter.type(), core::Json::Type::Null);
}

}  // namespace
}  // namespace lumicel::io::xlsx
