// The bounds of the streamed road: elements outside a worksheet's cells and
// items of the shared strings.

#include "io/xlsx/read/xlsx_worksheet_stream.h"

#include <gtest/gtest.h>

#include "io/package/xml_test_support.h"
#include "io/xlsx/read/xlsx_shared_strings.h"
#include "io/xlsx/read/xlsx_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::sheetXml;

// Packs one worksheet into an archive as "s.xml" and holds what streamWorksheet needs to read it.
// The context points at the fixture's own strings and styles, so they have to live as long as it
// does.
struct StreamFixture {
    explicit StreamFixture(const std::string& worksheet) : bytes(testsupport::package({{"s.xml", worksheet}})) {
        archive = zip::openArchive(bytes, zip::Limits{1u << 20, 1u << 30, 0, 0});
        context.sharedStrings = &strings;
        context.styles = &styles;
        context.themeColors = &defaultThemeColors();
    }
    // The last argument, 0, sets no limit on nodes. Scanning is on by default in the context, so
    // the scanner is tried first.
    StreamedWorksheet stream() { return streamWorksheet(*archive, "s.xml", sheet, context, totals, warnings, 0); }

    std::string bytes;
    std::unique_ptr<zip::Archive> archive;
    const StyleSheet styles;
    const SharedStringPool strings;
    WorksheetContext context;
    // The name "Hoja" turns up again inside the expected warning text.
    model::Sheet sheet{"s1", "Hoja"};
    ImportTotals totals;
    WarningList warnings;
};

// Streams a whole worksheet, then parses a document made of the same root and only the gathered
// children; both trees must dump alike.
TEST(XlsxWorksheetStreamTest, GatheredChildrenFormTheTreeTheirMarkupParsesTo) {
    // Namespaces declared and redeclared, blanks kept and dropped, references, comments, CDATA and a
    // processing instruction: the children read are what the tree parser makes of them alone.
    const std::string root =
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="urn:rel" a="1">)";
    // The "cols" element rebinds the prefix x to another namespace and is still expected in the
    // tree, since gathered children are matched by local name alone. The reference &#65; is the
    // letter A, making the colour FF00A0.
    const std::string before =
        R"(<x:sheetPr><x:tabColor rgb="FF00&#65;0"/></x:sheetPr><x:cols xmlns:x="urn:other"><x:col min="1"/> </x:cols>)"
        R"(<x:mergeCells><x:mergeCell ref="A1:B1">  </x:mergeCell><x:mergeCell>&#32;</x:mergeCell></x:mergeCells>)";
    const std::string after =
        R"(<x:headerFooter xmlns="urn:plain"><oddHeader xml:space="preserve">&amp;C <!--c--> x<?p q?>y</oddHeader>)"
        R"(<oddFooter><![CDATA[<b>]]>  <![CDATA[]]></oddFooter><evenHeader> <!--c--> </evenHeader></x:headerFooter>)"
        R"(<x:tableParts><x:tablePart r:id="rId1"/></x:tableParts>)";
    // The dimension, the sheet data, extLst and the blanks between the root's children appear only
    // here, not in the document parsed alone, so any trace of them in the tree would fail the
    // comparison.
    StreamFixture fixture(root + "\n " + R"(<x:dimension ref="A1"/>)" + before +
                          R"(<x:sheetData><x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c></x:row></x:sheetData>)" + after +
                          R"(<x:extLst><x:ext uri="u"/></x:extLst>)" + "\n</x:worksheet>");
    ASSERT_NE(fixture.archive, nullptr);
    const StreamedWorksheet part = fixture.stream();
    ASSERT_EQ(part.outcome, StreamedWorksheet::Outcome::Read);
    const xml::ParseResult alone = xml::parse(root + before + after + "</x:worksheet>", partOptions(0));
    ASSERT_NE(alone.root, nullptr);
    EXPECT_EQ(xml::testsupport::dumpTree(*part.rest.root), xml::testsupport::dumpTree(*alone.root));
    // The cells carry the x prefix too, so this shows that they are matched by namespace and not
    // by their written name.
    EXPECT_EQ(fixture.sheet.findCell(1, 1)->value, model::CellValue(1.0));
}

// With a budget of 3, mergeCells and its first two ranges use it up. The third range is the fourth
// element and is refused, and so is the autoFilter after it.
TEST(XlsxWorksheetStreamTest, ElementsOutsideTheCellsStopAtTheirBudget) {
    StreamFixture fixture(sheetXml(
        R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><mergeCells><mergeCell ref="A1:B1"/>)"
        R"(<mergeCell ref="A2:B2"/><mergeCell ref="A3:B3"/></mergeCells><autoFilter ref="A1:B3"/>)"));
    ASSERT_NE(fixture.archive, nullptr);
    // Set after construction but before stream(), which passes this context on.
    fixture.context.maxOutsideElements = 3;
    StreamedWorksheet part = fixture.stream();
    ASSERT_EQ(part.outcome, StreamedWorksheet::Outcome::Read);
    model::Sheet& sheet = fixture.sheet;
    WarningList& warnings = fixture.warnings;
    // Turns the gathered tree into merges and filter, so the cut is checked in the sheet's model
    // as well.
    readWorksheetLayout(*part.rest.root, sheet, fixture.context, warnings);
    EXPECT_EQ(sheet.merged.items(), (std::vector<std::string>{"A1:B1", "A2:B2"}));
    EXPECT_TRUE(sheet.autofilter.isNull());
    // The budget covers only what lies outside the cells, so the cell is still read.
    EXPECT_EQ(sheet.findCell(1, 1)->value, model::CellValue(1.0));
    // Two elements were refused, the range and the filter, yet one warning is expected.
    EXPECT_EQ(warnings.release(),
              std::vector<std::string>{"Hoja \"Hoja\": más de 3 elementos fuera de las celdas; el resto se descarta"});
}

// The cap is inclusive: three strings pass with a cap of 3 and are refused with a cap of 2.
TEST(XlsxWorksheetStreamTest, SharedStringsStopAtTheirCap) {
    const std::string bytes =
        testsupport::package({{"sst.xml", "<sst><si><t>a</t></si><si><t>b</t></si><si><t>c</t></si></sst>"}});
    auto archive = zip::openArchive(bytes, zip::Limits{1u << 20, 1u << 30, 0, 0});
    ASSERT_NE(archive, nullptr);
    const SharedStrings within = readSharedStrings(*archive, "sst.xml", 3);
    EXPECT_EQ(within.outcome, SharedStrings::Outcome::Read);
    ASSERT_EQ(within.strings.size(), 3u);
    // Index 0 must give "a", 1 "b" and 2 "c", so the order of the items is checked too.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(within.strings.at(i), std::string(1, static_cast<char>('a' + i))) << i;
    EXPECT_EQ(readSharedStrings(*archive, "sst.xml", 2).outcome, SharedStrings::Outcome::TooMany);
}

// The texts are so short that the item past the cap comes in the part's last bytes. The cases pair
// complete and cut-off documents with three items and two.
TEST(XlsxWorksheetStreamTest, SharedStringsPastTheirCapInTheLastBytesAreRefused) {
    struct Case {
        std::string text;
        std::size_t cap;
        SharedStrings::Outcome outcome;
    };
    // Three items against a cap of 2 give TooMany even where the closing tag is absent, so the cap
    // outranks the broken markup. With two items the cap is met, and the absent tag alone makes
    // the part Unreadable.
    const std::vector<Case> cases = {
        {"<sst><si/><si/><si/></sst>", 2, SharedStrings::Outcome::TooMany},
        {"<sst><si/><si/><si/>", 2, SharedStrings::Outcome::TooMany},
        {"<sst><si/><si/></sst>", 2, SharedStrings::Outcome::Read},
        {"<sst><si/><si/>", 2, SharedStrings::Outcome::Unreadable},
    };
    for (const Case& c : cases) {
        const std::string bytes = testsupport::package({{"sst.xml", c.text}});
        auto archive = zip::openArchive(bytes, zip::Limits{1u << 20, 1u << 30, 0, 0});
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(readSharedStrings(*archive, "sst.xml", c.cap).outcome, c.outcome) << c.text;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
