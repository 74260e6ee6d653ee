/*
 * Checks the styles reader, mostly by sending small style sheets through readStyles and comparing
 * the styles, date flags and differential formats that come out. The two judgements on format
 * codes, isDateFormatCode and timeShownBy, are also called directly with tables of codes. Since a
 * cell format holds only what it sets, the font, fill and border test first merges it over the
 * default style.
 */
#include "io/xlsx/read/xlsx_styles.h"

#include <gtest/gtest.h>

#include "model/numfmt/openxml_codes.h"
#include "model/style_table.h"

namespace lumicel::io::xlsx {
namespace {

// Wraps the given parts in a root element with the spreadsheet namespace, so each test writes only
// the lists it needs.
std::string styleSheetXml(std::string_view inside) {
    return R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + std::string(inside) +
           "</styleSheet>";
}

TEST(XlsxStylesTest, NumberFormatIdsGiveCodesAndDateFlags) {
    // Covers an id defined twice (165), a built-in id redefined (14), General in capitals (166)
    // and ids left to the built-in table (0, 22, 47, 5 and 30).
    const StyleSheet sheet = readStyles(
        styleSheetXml(R"(<numFmts><numFmt numFmtId="164" formatCode="0.0%"/><numFmt numFmtId="165" formatCode="x"/>)"
                      R"(<numFmt numFmtId="165" formatCode="yyyy-mm-dd"/><numFmt numFmtId="14" formatCode="0.00"/>)"
                      R"(<numFmt numFmtId="166" formatCode="GENERAL"/></numFmts><cellXfs>)"
                      R"(<xf numFmtId="0"/><xf numFmtId="22"/><xf numFmtId="47"/><xf numFmtId="5"/><xf numFmtId="164"/>)"
                      R"(<xf numFmtId="165"/><xf numFmtId="14"/><xf numFmtId="166"/><xf numFmtId="30"/></cellXfs>)"),
        nullptr);
    // In the order of the xfs above, so position i names the same format in both. The second 165
    // wins, 14 follows the file's "0.00" and 5 falls back to General.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"General", false},
        {"dd/mm/aaaa h:mm", true},
        {model::numfmt::fromOpenXmlCode("mmss.0"), true},
        {"General", false},
        {model::numfmt::fromOpenXmlCode("0.0%"), false},
        {model::numfmt::fromOpenXmlCode("yyyy-mm-dd"), true},
        {"0,00", false},
        {"General", false},
        {"dd/mm/aaaa", true},
    };
    // Stops the test on a wrong count, because the loop indexes the sheet by the expected size.
    ASSERT_EQ(sheet.xfStyles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sheet.xfStyles[i].get("numFmt").asString(), expected[i].first) << i;
        EXPECT_EQ(sheet.xfIsDate[i], expected[i].second) << i;
    }
}

TEST(XlsxStylesTest, LengthsOfTimeAndTimesOfDayAreToldFromDates) {
    constexpr TimeShown elapsed = TimeShown::Elapsed, time = TimeShown::TimeOfDay, date = TimeShown::Date;
    // Written in Open XML syntax and converted in the loop, as timeShownBy takes the model's. "m"
    // alone is a month while the mm of "mm:ss" is minutes, and "0.00" gives Date because it is no
    // date at all.
    const std::vector<std::pair<std::string_view, TimeShown>> cases = {
        {"[h]:mm:ss", elapsed}, {"[mm]:ss", elapsed}, {"[s]", elapsed},          {"h:mm", time},
        {"mm:ss", time},        {"h:mm AM/PM", time}, {"hh:mm:ss.000", time},    {"d/m/yyyy h:mm", date},
        {"mmm", date},          {"m", date},          {"yyyy", date},            {"dd/mm/yyyy", date},
        {"mm:ss;@", time},      {"0.00", date},       {"[h]:mm;@", elapsed},
    };
    for (const auto& [code, shown] : cases)
        EXPECT_EQ(timeShownBy(model::numfmt::fromOpenXmlCode(code)), shown) << code;
}

TEST(XlsxStylesTest, DateJudgementSetsFractionalSecondsAside) {
    for (std::string_view code : {"mm:ss.0", "[ss].00", "h:mm AM/PM", "d-mmm", "[h]:mm:ss"})
        EXPECT_TRUE(isDateFormatCode(code)) << code;
    // The quoted d and the d in [Red] are date letters that must not make a date, and the fraction
    // in "0.00" has no seconds before it.
    for (std::string_view code : {"0", "#,##0", "0.00", "General", "\"d\"0", "[Red]0.0"})
        EXPECT_FALSE(isDateFormatCode(code)) << code;
}

TEST(XlsxStylesTest, FontsFillsAndBordersResolveIndexesAndColours) {
    // The xfs use a valid index, a negative one, one past the end and one that is not a number.
    // The null theme makes theme colours come from the default theme.
    const StyleSheet sheet = readStyles(
        styleSheetXml(R"(<fonts><font><sz val="11"/><name val="Calibri"/></font>)"
                      R"(<font><b/><i val=" false "/><u val="double"/><sz val="14pt"/><color theme="4"/><name val="Arial"/></font></fonts>)"
                      R"(<fills><fill><patternFill patternType="none"/></fill>)"
                      R"(<fill><patternFill patternType="gray125"><fgColor rgb="FFFF0000"/></patternFill></fill>)"
                      R"(<fill><patternFill patternType="solid"><bgColor indexed="5"/></patternFill></fill>)"
                      R"(<fill><patternFill patternType="darkGrid"><bgColor rgb="FF00FF00"/></patternFill></fill></fills>)"
                      R"(<borders><border><left style="thick"><color theme="4"/></left><right style="none"/><top style="thin"/></border></borders>)"
                      R"(<cellXfs><xf fontId="1" fillId="1" borderId="0"><alignment horizontal="center" wrapText="TRUE" textRotation="255"/></xf>)"
                      R"(<xf fontId="-1" fillId="2"/><xf fontId="9" fillId="3"/><xf fontId="x"/></cellXfs>)"
                      R"(<dxfs><dxf><font><b/><color rgb="FF9C0006"/></font><fill><patternFill patternType="none"><bgColor rgb="FFFFC7CE"/></patternFill></fill></dxf><dxf/></dxfs>)"),
        nullptr);
    ASSERT_EQ(sheet.xfStyles.size(), 4u);
    // Fills in the members the xf leaves out, so defaults can be checked as well.
    const auto completed = [&](std::size_t i) { return model::mergeStyle(model::defaultStyle(), sheet.xfStyles[i]); };
    const core::Json first = completed(0);
    EXPECT_TRUE(first.get("font").get("bold").asBool(false));
    EXPECT_FALSE(first.get("font").get("italic").asBool(true));
    EXPECT_TRUE(first.get("font").get("underline").asBool(false));
    // The size was written as "14pt".
    EXPECT_EQ(first.get("font").get("size").asNumber(0), 14);
    EXPECT_EQ(first.get("font").get("color").asString(), "#4472C4");
    EXPECT_EQ(first.get("font").get("name").asString(), "Arial");
    // The gray125 pattern is read through its foreground colour.
    EXPECT_EQ(first.get("fill").get("color").asString(), "#FF0000");
    EXPECT_EQ(first.get("border").get("left").get("color").asString(), "#4472C4");
    EXPECT_EQ(first.get("border").get("top").get("color").asString(), "#000000");
    // The right side is written with style "none", which leaves it null.
    EXPECT_EQ(first.get("border").get("right").type(), core::Json::Type::Null);
    EXPECT_EQ(first.get("align").get("h").asString(), "center");
    EXPECT_FALSE(first.get("align").get("wrap").asBool(true));
    EXPECT_EQ(first.get("align").get("rotate").asNumber(0), 255);

    // Font index -1 picks nothing, so the name comes from the default style.
    EXPECT_EQ(completed(1).get("font").get("name").asString(), "Aptos");
    // This solid fill has only a background colour, which is used in place of the foreground.
    EXPECT_EQ(completed(1).get("fill").get("color").asString(), "#FFFF00");
    EXPECT_EQ(completed(2).get("font").get("name").asString(), "Aptos");
    // A darkGrid fill with only a background colour gives no fill.
    EXPECT_EQ(completed(2).get("fill").get("type").asString(), "none");
    // "x" reads as 0 and so picks the first font of the file, not the model's default.
    EXPECT_EQ(completed(3).get("font").get("name").asString(), "Calibri");

    ASSERT_EQ(sheet.dxfs.size(), 2u);
    // Just bold and colour: a differential font brings no defaults along.
    EXPECT_EQ(sheet.dxfs[0].get("font").size(), 2u);
    // The background colour counts although the pattern type is "none".
    EXPECT_EQ(sheet.dxfs[0].get("fill").get("color").asString(), "#FFC7CE");
    EXPECT_EQ(sheet.dxfs[1].size(), 0u);
}

TEST(XlsxStylesTest, UnreadablePartsGiveTheDefaultSheet) {
    // Malformed text, a foreign root and an empty cellXfs. The first two are turned away in
    // readStyles; the last gets as far as the fallback at the end of the xf loop.
    for (std::string_view text : {"<styleSheet", "<other/>", "<styleSheet><cellXfs/></styleSheet>"}) {
        const StyleSheet sheet = readStyles(text, nullptr);
        EXPECT_EQ(sheet.xfStyles.size(), 1u) << text;
        EXPECT_FALSE(sheet.xfIsDate[0]);
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
