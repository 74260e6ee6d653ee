// Real package parts written by other programs (openpyxl, LibreOffice, Gnumeric), parsed and compared with the
// tree that Python's xml.dom.minidom gives for them (see tests/data/xml).

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"
#include "io/package/xml_test_support.h"

namespace lumicel::io::xml {
namespace {

// Binary mode keeps line ends as they are, so the trees are compared byte for byte. A missing file
// fails the check, but the function still returns, with an empty string.
std::string readFile(const std::string& name) {
    std::ifstream in(std::string(LUMICEL_TEST_DATA) + "/xml/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(XmlFixtures, TreesMatchAnIndependentReader) {
    for (const char* part :
         {"openpyxl_workbook.xml", "openpyxl_styles.xml", "openpyxl_sheet1.xml", "openpyxl_comments1.xml",
          "openpyxl_commentsDrawing1.vml", "openpyxl_core.xml", "openpyxl_content_types.xml",
          "libreoffice_workbook.xml", "libreoffice_styles.xml", "libreoffice_sharedStrings.xml",
          "libreoffice_sheet1.xml", "libreoffice_comments1.xml", "gnumeric_workbook.xml", "gnumeric_styles.xml",
          "gnumeric_sheet1.xml", "gnumeric_comments1.xml", "gnumeric_vmlDrawing1.vml"}) {
        // The text read is a temporary gone after this statement, so the tree must not point into
        // it.
        const ParseResult result = parse(readFile(part), ParseOptions{512, true, 0});
        // Ends the whole test at the first part that does not parse, before `root` is
        // dereferenced; a differing dump below is reported and the loop goes on.
        ASSERT_EQ(result.status, ParseStatus::Ok) << part << ": " << result.message;
        // openpyxl_core.xml is compared with openpyxl_core.xml.dump, so a new part needs its dump
        // beside it.
        EXPECT_EQ(testsupport::dumpTree(*result.root), readFile(std::string(part) + ".dump")) << part;
    }
}

}  // namespace
}  // namespace lumicel::io::xml
