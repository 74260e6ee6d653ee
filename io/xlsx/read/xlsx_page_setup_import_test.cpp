/*
 * Pins how worksheet print settings, header and footer texts and the reserved print names turn
 * into a sheet's page setup. The first test feeds XML fragments through `changesOf`, which parses
 * them inside a bare worksheet element and reports what differs from the default setup. The second
 * asks whether the print would replace a header or footer, and the third applies print names to a
 * new sheet. Each test walks a table of cases whose input is printed when one fails.
 */
#include "io/xlsx/read/xlsx_page_setup_import.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"
#include "model/page_setup.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;

// The members that differ from the default page setup, or "null"; a result
// that only restates defaults gives "{}".
std::string changesOf(std::string_view inside) {
    // The wrapping element declares no namespace, so these cases also rely on the import finding
    // its elements without one.
    const xml::ParseResult parsed = xml::parse("<worksheet>" + std::string(inside) + "</worksheet>", xml::ParseOptions{});
    EXPECT_NE(parsed.root, nullptr) << inside;
    const Json setup = readPageSetup(*parsed.root);
    // Null and an object that equals the defaults are kept apart: a scale of "abc" expects "null",
    // while a scale of "99.5" expects "{}".
    if (setup.type() != Json::Type::Object) return "null";
    const Json defaults = layout::defaultPageSetupJson();
    Json changes(Json::Type::Object);
    // Walks the keys the import wrote, so a default it left out is not reported. Values are
    // compared as dumped text, which covers nested objects such as custom margins too.
    for (const auto& [key, value] : setup.asObject())
        if (value.dump(-1) != defaults.get(key).dump(-1)) changes.set(key, Json(value));
    return changes.dump(-1);
}

// Takes inches in the order top, right, bottom, left, the order in which the expected JSON lists
// them. The header and footer distances are fixed, as no case varies them.
std::string margins(std::string_view top, std::string_view right, std::string_view bottom, std::string_view left) {
    return R"(<pageMargins top=")" + std::string(top) + R"(" right=")" + std::string(right) + R"(" bottom=")" +
           std::string(bottom) + R"(" left=")" + std::string(left) + R"(" header="0.3" footer="0.3"/>)";
}

TEST(XlsxPageSetupImportTest, WorksheetSettingsThatThePageSetupHolds) {
    // Margins arrive in inches and are expected in centimetres with two decimals: 0.75 * 2.54 =
    // 1.905 gives 1.91, 0.7 gives 1.78 and 0.5 gives 1.27. Sides left out take the defaults, so a
    // lone left of 0.5 expects 1.91, 1.78 and 1.91 for the others. Scales are held between 10 and
    // 400, and "75%" counts as 75 by its leading number. The fitToPage flag sets nothing until a
    // pageSetup element stands beside it.
    const std::vector<std::pair<std::string, std::string_view>> cases = {
        {"", "null"},
        {margins("0.75", "0.7", "0.75", "0.7") + R"(<pageSetup paperSize="9" scale="100" orientation="portrait"/>)"
         R"(<headerFooter><oddHeader></oddHeader></headerFooter>)",
         "null"},
        {R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)", "null"},
        {margins("0.75", "0.25", "0.75", "0.25"), R"({"margins":"narrow"})"},
        {margins("1", "1", "1", "1"), R"({"margins":"wide"})"},
        {margins("0.75", "0.7", "0.75", "0.5"), R"({"margins":{"top":1.91,"right":1.78,"bottom":1.91,"left":1.27}})"},
        {margins("0.752", "0.7", "0.75", "0.7"), "null"},
        {margins("0.754", "0.7", "0.75", "0.7"), "{}"},
        {R"(<pageMargins left="0.5"/>)", R"({"margins":{"top":1.91,"right":1.78,"bottom":1.91,"left":1.27}})"},
        {R"(<printOptions gridLines="true"/>)", R"({"gridlines":true})"},
        {R"(<printOptions gridLines="1"/>)", R"({"gridlines":true})"},
        {R"(<printOptions gridLines="True"/>)", "null"},
        {R"(<pageSetup scale="0"/>)", R"({"scale":10})"},
        {R"(<pageSetup scale="500"/>)", R"({"scale":400})"},
        {R"(<pageSetup scale="99.5"/>)", "{}"},
        {R"(<pageSetup scale="75%"/>)", R"({"scale":75})"},
        {R"(<pageSetup scale="abc"/>)", "null"},
        {R"(<pageSetup paperSize="1" orientation="landscape"/>)", R"({"orientation":"landscape","paperSize":"letter"})"},
        {R"(<pageSetup paperSize="11"/>)", R"({"paperSize":"A5"})"},
        {R"(<pageSetup paperSize="8"/>)", "null"},
        {R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><pageSetup/>)", R"({"fitToWidth":true})"},
        {R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><pageSetup fitToWidth="0"/>)", "null"},
        {R"(<headerFooter><oddHeader>&amp;CPágina &amp;P de &amp;N</oddHeader><oddFooter>&amp;A</oddFooter></headerFooter>)",
         R"({"headerFooter":{"header":"page","footer":"sheet"}})"},
        {R"(<headerFooter><oddFooter>&amp;P</oddFooter></headerFooter>)",
         R"({"headerFooter":{"header":"none","footer":"page"}})"},
        {R"(<headerFooter><oddHeader>&amp;D</oddHeader></headerFooter>)", "null"},
    };
    for (const auto& [inside, expected] : cases) EXPECT_EQ(changesOf(inside), expected) << inside;
    // A text with both codes is classed by its page number; the sheet name beside it does not
    // decide the kind.
    EXPECT_EQ(classifyHeaderFooter("&A &P"), "page");
}

// A header or footer is replaced when what it shows differs from the preset
// of its kind: "Página &P" for a page number, "&A" for the sheet, else nothing.
TEST(XlsxPageSetupImportTest, CustomHeadersAndFootersThatThePrintReplaces) {
    // Font, size, bold and colour codes leave a preset a preset, but its position counts: "Página
    // &P" after &R is replaced, after &C it is not. The wording counts as well, so a bare &P,
    // though a page number, is replaced, and so is a preset followed by the page total.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {"<headerFooter/>", false},
        {"<headerFooter><oddHeader></oddHeader><oddFooter/></headerFooter>", false},
        // As this program writes its presets, and as others style them.
        {"<headerFooter><oddHeader>&amp;CPágina &amp;P</oddHeader><oddFooter>&amp;C&amp;A</oddFooter></headerFooter>",
         false},
        {R"(<headerFooter><oddHeader>&amp;C&amp;"Times New Roman,Regular"&amp;12&amp;A</oddHeader></headerFooter>)",
         false},
        {"<headerFooter><oddFooter>&amp;B&amp;KFF0000Página &amp;P</oddFooter></headerFooter>", false},
        // The pair another program writes into every sheet, its page preset in English.
        {R"(<headerFooter><oddHeader>&amp;C&amp;"Times New Roman,Regular"&amp;12&amp;A</oddHeader>)"
         R"(<oddFooter>&amp;C&amp;"Times New Roman,Regular"&amp;12Page &amp;P</oddFooter></headerFooter>)",
         false},
        {"<headerFooter><oddHeader>&amp;CPage &amp;P</oddHeader></headerFooter>", false},
        {"<headerFooter><oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter></headerFooter>", true},
        {"<headerFooter><oddHeader>&amp;LImpreso &amp;D</oddHeader></headerFooter>", true},
        {"<headerFooter><oddFooter>&amp;RHoja &amp;P de &amp;N</oddFooter></headerFooter>", true},
        {"<headerFooter><oddFooter>&amp;CPágina &amp;P de &amp;N</oddFooter></headerFooter>", true},
        {"<headerFooter><oddFooter>&amp;P</oddFooter></headerFooter>", true},
        {"<headerFooter><oddHeader>&amp;CConfidencial</oddHeader></headerFooter>", true},
        {"<headerFooter><oddHeader>&amp;C&amp;A</oddHeader><oddFooter>&amp;RPágina &amp;P</oddFooter></headerFooter>",
         true},
        // Even and first pages count only when the file uses them.
        {"<headerFooter><evenHeader>Par</evenHeader><firstFooter>Portada</firstFooter></headerFooter>", false},
        {R"(<headerFooter differentOddEven="1"><evenHeader>Par</evenHeader></headerFooter>)", true},
        {R"(<headerFooter differentFirst="1"><oddFooter>Página &amp;P</oddFooter>)"
         "<firstFooter>Página &amp;P</firstFooter></headerFooter>",
         false},
        {R"(<headerFooter differentFirst="1"><firstFooter>Portada</firstFooter></headerFooter>)", true},
    };
    for (const auto& [inside, replaced] : cases) {
        const xml::ParseResult parsed = xml::parse("<worksheet>" + inside + "</worksheet>", xml::ParseOptions{});
        // A fragment that does not parse ends the test here, because the next check dereferences
        // the root.
        ASSERT_NE(parsed.root, nullptr) << inside;
        EXPECT_EQ(replacesCustomHeaderFooter(*parsed.root), replaced) << inside;
    }
}

TEST(XlsxPageSetupImportTest, PrintNamesTakeTheirFirstAreaWithoutSheetOrMarkers) {
    // `printName` is the expected return value, and `key` is the page setup member whose text is
    // compared with `value`.
    struct Case {
        std::string_view name;
        std::string_view text;
        bool printName;
        std::string_view key;
        std::string_view value;  // "" when nothing is set
    };
    // A quoted sheet name may hold a comma, as 'a,b' does, so the first comma need not end the
    // first area. Title rows come out in ascending order and at most ten deep: $3:$1 becomes $1:$3
    // and $1:$20 becomes $1:$10. Where columns come first, as in $A:$A followed by $1:$1, the
    // first area has no rows and the key stays empty.
    const std::vector<Case> cases = {
        {"_xlnm.Print_Area", "'Mi hoja'!$A$1:$D$20", true, "printArea", "A1:D20"},
        {"_XLNM.PRINT_AREA", "Hoja1!$A$1:$B$2,Hoja1!$D$1:$E$2", true, "printArea", "A1:B2"},
        {"_xlnm.Print_Area", "'a,b'!$A$1:$B$2", true, "printArea", "A1:B2"},
        {"_xlnm.Print_Area", "Hoja1!nada", true, "printArea", ""},
        {"_xlnm.Print_Titles", "Hoja1!$1:$2", true, "titleRows", "$1:$2"},
        {"_xlnm.Print_Titles", "Hoja1!$3:$1", true, "titleRows", "$1:$3"},
        {"_xlnm.Print_Titles", "Hoja1!$1:$20", true, "titleRows", "$1:$10"},
        {"_xlnm.Print_Titles", "Hoja1!$A:$A,Hoja1!$1:$1", true, "titleRows", ""},
        {"_xlnm._FilterDatabase", "Hoja1!$A$1:$B$2", false, "printArea", ""},
    };
    for (const Case& c : cases) {
        // Each case gets a new sheet, so a page setup left by one name cannot satisfy the next.
        model::Sheet sheet("s1", "Hoja1");
        EXPECT_EQ(applyPrintNames(sheet, c.name, c.text), c.printName) << c.text;
        if (!c.printName) {
            EXPECT_EQ(sheet.pageSetup.type(), Json::Type::Null) << c.text;
            continue;
        }
        // Even a name that sets nothing leaves a page setup behind.
        ASSERT_EQ(sheet.pageSetup.type(), Json::Type::Object) << c.text;
        EXPECT_EQ(sheet.pageSetup.get(c.key).asString(), c.value) << c.text;
    }
    // A reference made of markers alone is still reported as a print name, yet the page setup
    // stays null, unlike "Hoja1!nada", which leaves an object behind.
    model::Sheet sheet("s1", "Hoja1");
    EXPECT_TRUE(applyPrintNames(sheet, "_xlnm.Print_Area", "Hoja1!$$"));
    EXPECT_EQ(sheet.pageSetup.type(), Json::Type::Null);
}

}  // namespace
}  // namespace lumicel::io::xlsx
