/*
 * Checks partRank against a table of names and expectedPartNames against written-out lists, then
 * ties the two together by ranking the names that were listed.
 */
#include "io/package/zip_part_order.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::io::zip {
namespace {

TEST(ZipPartOrder, RanksFixedPartsWorksheetsAndTheRest) {
    struct Case {
        std::string name;
        std::uint64_t rank;
    };
    // The slash and upper-case variants must rank like the plain names. The names with no digits,
    // a letter or a sign show that only plain digits count as a worksheet number. The two long
    // numbers lie on either side of the overflow guard: the 19-digit one still gets its number
    // plus 9, while the 20-digit one is refused at its last digit.
    const std::vector<Case> cases = {
        {"[Content_Types].xml", 0},
        {"_rels/.rels", 1},
        {"docProps/core.xml", 2},
        {"docProps/app.xml", 3},
        {"xl/workbook.xml", 4},
        {"/XL/WORKBOOK.XML", 4},
        {"//xl/_rels/workbook.xml.rels", 5},
        {"xl/styles.xml", 6},
        {"xl/sharedStrings.xml", 7},
        {"xl/theme/theme1.xml", 8},
        {"xl/worksheets/sheet1.xml", 10},
        {"XL/WORKSHEETS/SHEET3.XML", 12},
        {"xl/worksheets/sheet007.xml", 16},
        {"xl/worksheets/sheet0.xml", 9},
        {"xl/worksheets/sheet.xml", kUnrankedPart},
        {"xl/worksheets/sheet2a.xml", kUnrankedPart},
        {"xl/worksheets/sheet-2.xml", kUnrankedPart},
        {"xl/worksheets/_rels/sheet1.xml.rels", kUnrankedPart},
        {"xl/comments1.xml", kUnrankedPart},
        {"xl/worksheets/sheet9223372036854775809.xml", 9223372036854775818ULL},
        {"xl/worksheets/sheet92233720368547758090.xml", kUnrankedPart},
        {"", kUnrankedPart},
        {"/", kUnrankedPart},
    };
    for (const Case& c : cases) EXPECT_EQ(partRank(c.name), c.rank) << c.name;
}

TEST(ZipPartOrder, ExpectedNames) {
    // Leaving out the shared strings moves the theme up to index 7, directly after the styles.
    const std::vector<std::string> names = expectedPartNames(2, false);
    const std::vector<std::string> expected = {
        "[Content_Types].xml",      "_rels/.rels",         "docProps/core.xml",
        "docProps/app.xml",         "xl/workbook.xml",     "xl/_rels/workbook.xml.rels",
        "xl/styles.xml",            "xl/theme/theme1.xml", "xl/worksheets/sheet1.xml",
        "xl/worksheets/sheet2.xml",
    };
    EXPECT_EQ(names, expected);
    const std::vector<std::string> withStrings = expectedPartNames(0, true);
    ASSERT_EQ(withStrings.size(), 9u);
    EXPECT_EQ(withStrings[7], "xl/sharedStrings.xml");
    // With the full set of fixed parts, each index must equal the rank.
    for (std::size_t i = 0; i < withStrings.size(); ++i) EXPECT_EQ(partRank(withStrings[i]), i);
}

}  // namespace
}  // namespace lumicel::io::zip
