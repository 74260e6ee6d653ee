// Documents written by other tools, imported on both roads.

#include <gtest/gtest.h>

#include "io/test_files.h"
#include "io/text/xml_data_import.h"
#include "io/text/xml_import_test_support.h"

namespace lumicel::io {
namespace {

using testsupport::importOf;
using testsupport::sheetTexts;

std::string fixture(std::string_view name) {
    return testsupport::readBytes(std::string(LUMICEL_TEST_DATA) + "/../../io/text/testdata/" + std::string(name));
}

// In memory, and streamed as a file above the threshold would be.
std::vector<XmlDataImport> bothRoads(std::string_view name) {
    const std::string bytes = fixture(name);
    std::vector<XmlDataImport> imports;
    imports.push_back(importOf(importXmlInMemory(bytes, name, {})));
    imports.push_back(importOf(importXmlText(bytes, name, {}, 0)));
    return imports;
}

TEST(XmlDataFixtures, DeclaredEncodingsAndUtf16) {
    const std::vector<std::string> expected{
        "cliente: @id|nombre|ciudad|saldo|nota / 1|José Núñez|Málaga|12.5|café a 2 € / 2|Ana Peña|Cádiz|7|œuvre Š"};
    for (const char* name : {"clientes-utf8.xml", "clientes-latin1.xml", "clientes-latin9.xml", "clientes-cp1252.xml",
                             "clientes-utf16le.xml", "clientes-utf16be.xml"}) {
        for (const XmlDataImport& imported : bothRoads(name)) {
            EXPECT_EQ(sheetTexts(imported), expected) << name;
            EXPECT_TRUE(imported.warnings.empty()) << name;
        }
    }
}

// The value under a header of the one data row, or a note that the header is missing.
std::string valueUnder(const XmlDataImport& imported, std::string_view header) {
    const model::Sheet& sheet = *imported.workbook.sheets().front();
    for (int col = 1; col <= sheet.usedRange()->col2; ++col)
        if (testsupport::valueText(sheet.valueAt(1, col)) == header) return testsupport::valueText(sheet.valueAt(2, col));
    return "(no column " + std::string(header) + ")";
}

TEST(XmlDataFixtures, SpreadsheetsSavedByOtherPrograms) {
    // Neither root holds a list of its own, so each document is one row named
    // by local names: prefixes, namespace declarations and the processing
    // instruction leave no trace. (The streamed row leaves out the columns
    // whose values are blank, so the two sheets are compared by their cells.)
    struct Case {
        const char* file;
        std::vector<std::pair<std::string, std::string>> cells;
    };
    const Case cases[] = {
        {"libreoffice-2003.xml",
         {{"OfficeDocumentSettings/Colors/Color[1]/RGB", "#000000"},
          {"Worksheet/@Name", "hoja"},
          {"Worksheet/Table/Row[2]/Cell[1]/Data", "José Núñez"},
          {"Worksheet/Table/Row[2]/Cell[3]/Data/@Type", "Number"},
          {"Worksheet/Table/Row[2]/Cell[3]/Data", "12.5"}}},
        {"gnumeric.xml", {{"Version/@Full", "1.12.55"}, {"@schemaLocation", "http://www.gnumeric.org/v9.xsd"}}},
    };
    const std::string noList = "El XML no contiene ninguna lista de elementos repetidos: se ha volcado como una única fila";
    for (const Case& c : cases) {
        const std::vector<XmlDataImport> imports = bothRoads(c.file);
        for (const XmlDataImport& imported : imports) {
            ASSERT_EQ(imported.workbook.sheets().size(), 1u) << c.file;
            EXPECT_EQ(imported.workbook.sheets().front()->name, "Workbook") << c.file;
            for (const auto& [header, value] : c.cells) EXPECT_EQ(valueUnder(imported, header), value) << c.file;
            EXPECT_EQ(imported.warnings, std::vector<std::string>{noList}) << c.file;
        }
    }
}

}  // namespace
}  // namespace lumicel::io
