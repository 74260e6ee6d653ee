/*
 * Runs whole worksheet texts through readWorksheetExtrasText and looks at the extras and warnings
 * that come back. One text holds an extra of each kind, while a set of others is refused by the
 * parser. A refusal shows as two empty arrays and a null autofilter, with no warning.
 */
#include "io/xlsx/read/xlsx_extras_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumicel::io::xlsx {
namespace {

// The autofilter ref is in lower case and is expected back as A1:C9.
constexpr std::string_view kWorksheetText =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<sheetData/><autoFilter ref="a1:c9"/>)"
    R"(<conditionalFormatting sqref="B2:B9"><cfRule type="duplicateValues" priority="1"/></conditionalFormatting>)"
    R"(<dataValidations count="1"><dataValidation type="whole" operator="greaterThan" sqref="C2:C9">)"
    R"(<formula1>0</formula1></dataValidation></dataValidations></worksheet>)";

TEST(WorksheetExtrasText, ReadsTheExtrasOfAWorksheetPart) {
    const std::vector<core::Json> dxfs;
    WarningList warnings;
    const WorksheetExtras extras = readWorksheetExtrasText(kWorksheetText, dxfs, warnings);
    ASSERT_EQ(extras.conditionalFormats.size(), 1u);
    EXPECT_EQ(extras.conditionalFormats.at(0).get("id").asString(), "cf1");
    EXPECT_EQ(extras.conditionalFormats.at(0).get("ranges").dump(-1), R"(["B2:B9"])");
    ASSERT_EQ(extras.dataValidations.size(), 1u);
    EXPECT_EQ(extras.dataValidations.at(0).get("rule").get("v1").dump(-1), "0");
    EXPECT_EQ(extras.autofilter.get("range").asString(), "A1:C9");
    EXPECT_TRUE(warnings.texts().empty());
}

TEST(WorksheetExtrasText, TextThatGivesNoDocumentElementGivesNothing) {
    // The DOCTYPE text is closed and well formed, yet gives nothing, so it checks that the parser
    // turns such declarations away.
    const std::vector<std::string> texts = {
        "", "  \n", "<worksheet><autoFilter ref=\"A1:B2\">",
        R"(<!DOCTYPE worksheet><worksheet><autoFilter ref="A1:B2"/></worksheet>)",
        std::string(600, '<'),
    };
    const std::vector<core::Json> dxfs;
    for (const std::string& text : texts) {
        // A fresh list for each text, so a warning is reported against the text that caused it.
        WarningList warnings;
        const WorksheetExtras extras = readWorksheetExtrasText(text, dxfs, warnings);
        EXPECT_EQ(extras.conditionalFormats.size(), 0u) << text;
        EXPECT_EQ(extras.dataValidations.size(), 0u) << text;
        EXPECT_EQ(extras.autofilter.type(), core::Json::Type::Null) << text;
        EXPECT_TRUE(warnings.texts().empty()) << text;
    }
}

TEST(WorksheetExtrasText, NestingPastTheLimitOfPackagePartsIsRefused) {
    // The worksheet and `inner` open elements below it.
    auto nested = [](int inner) {
        // The autofilter comes before the deep elements, so a refused text also shows that nothing
        // read ahead of the limit is kept.
        std::string text = R"(<worksheet><autoFilter ref="A1:B2"/>)";
        for (int i = 0; i < inner; ++i) text += "<x>";
        for (int i = 0; i < inner; ++i) text += "</x>";
        return text + "</worksheet>";
    };
    const std::vector<core::Json> dxfs;
    WarningList warnings;
    // The worksheet and 511 inner elements make 512 levels, the last depth accepted; one more
    // makes 513.
    EXPECT_EQ(readWorksheetExtrasText(nested(511), dxfs, warnings).autofilter.get("range").asString(), "A1:B2");
    EXPECT_EQ(readWorksheetExtrasText(nested(512), dxfs, warnings).autofilter.type(), core::Json::Type::Null);
}

}  // namespace
}  // namespace lumicel::io::xlsx
