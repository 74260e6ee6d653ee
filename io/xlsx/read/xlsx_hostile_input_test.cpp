// Damaged and hostile packages: each damaged part costs only itself, and
// claimed areas cost nothing in proportion to their size.

#include <gtest/gtest.h>

#include "io/xlsx/read/xlsx_reader.h"
#include "io/xlsx/read/xlsx_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::rowsXml;
using testsupport::sheetXml;
using testsupport::workbookParts;

// Text that can be found again in the bytes of a finished package, provided its part is stored
// without compression.
constexpr std::string_view kMarker = "<v>424242</v>";

std::string storedPackage(const std::vector<zip::PackageEntry>& parts) { return testsupport::package(parts, 0); }

// Changes the content after the builder has recorded its checksum. The tag "<v>" takes three
// bytes, so at + 3 is the first digit and 424242 becomes 524242. The length stays the same, which
// keeps the sizes and offsets in the package right and leaves the checksum as the only mismatch.
// The search takes the first marker, so only the part to be damaged should carry one.
std::string withWrongCrc(std::string bytes) {
    const std::size_t at = bytes.find(kMarker);
    EXPECT_NE(at, std::string::npos);
    bytes[at + 3] = '5';
    return bytes;
}

// Narrows just the limit per part: the limit for the whole book is 1 GiB and the zeros leave the
// remaining limits off. If the archive does not open, the text returned takes the error side of
// ImportResult, so the caller's assertion prints it.
ImportResult importWithEntryBudget(const std::string& bytes, std::uint64_t maxEntryBytes) {
    auto archive = zip::openArchive(bytes, zip::Limits{maxEntryBytes, 1u << 30, 0, 0});
    if (!archive) return std::string("no archive");
    return readWorkbook(*archive, XlsxReadOptions{});
}

// Rows are filled by position. The warnings are compared as a whole list, so their number and
// order count as well as their text.
struct DamageCase {
    std::string label;
    std::string worksheet;  // of the first sheet, "Rota"
    std::uint64_t entryBudget = 0;  // 0: the reader's own
    std::vector<std::string> warnings;
};

// The damaged sheet comes first, so the healthy one has to survive a loss ahead of it. It then
// takes index 0 and id "s1", which shows that a dropped sheet leaves no gap in the numbering.
TEST(XlsxHostileInputTest, ADamagedWorksheetIsDroppedAndTheImportMarkedIncomplete) {
    const std::string invalid = "Hoja \"Rota\": XML inválido, descartada";
    const std::string overBudget =
        "Hoja \"Rota\": parte xl/worksheets/sheet1.xml supera el límite de 2000 bytes descomprimidos por parte, descartada";
    std::string deep;
    // Each opening tag gets its closing tag, so the markup is balanced and the depth of 100000 is
    // the only ground for rejecting it.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    std::string processing;
    // A "<" inside a start tag is not well-formed XML. Repeating the 11 bytes 40000 times gives a
    // part of 440000 bytes, long enough for rescanning from each tag to show as a slow test.
    for (int i = 0; i < 40000; ++i) processing += "<a <?x/>?>>";
    // The doctype row expects two warnings, the part's own and then the sheet's. The last row puts
    // 4000 digits against a budget of 2000 bytes; the budget holds for each part, so the other
    // parts of the package have to stay below it too.
    const std::vector<DamageCase> cases = {
        {"doctype", "<!DOCTYPE worksheet [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + rowsXml("<row><c><v>&x;</v></c></row>"),
         0, {"Parte xl/worksheets/sheet1.xml con DOCTYPE (posible XXE): descartada", invalid}},
        {"deep nesting", sheetXml("<sheetData/>" + deep), 0, {invalid}},
        {"markup in a tag", sheetXml(processing), 0, {invalid}},
        {"unclosed", sheetXml("<sheetData><row>"), 0, {invalid}},
        {"over the entry budget", rowsXml("<row><c><v>" + std::string(4000, '1') + "</v></c></row>"), 2000, {overBudget}},
    };
    for (const DamageCase& c : cases) {
        const std::string bytes = storedPackage(
            workbookParts({{"Rota", c.worksheet}, {"Sana", rowsXml("<row><c><v>7</v></c></row>")}}));
        const ImportResult result =
            c.entryBudget != 0 ? importWithEntryBudget(bytes, c.entryBudget) : readXlsxBytes(bytes, {});
        // The message after the assertion is evaluated only when it fails. That is why it may read
        // the string alternative, which would throw on a successful import.
        ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << c.label << ": " << std::get<std::string>(result);
        const ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
        EXPECT_EQ(book.warnings, c.warnings) << c.label;
        EXPECT_TRUE(book.incomplete) << c.label;
        // Stops here on a wrong count, because the lines below read sheet 0.
        ASSERT_EQ(book.workbook.ownedSheets.size(), 1u) << c.label;
        EXPECT_EQ(book.workbook.sheetAt(0).name, "Sana") << c.label;
        EXPECT_EQ(book.workbook.sheetAt(0).id, "s1") << c.label;
    }
}

// Here the worksheet is within the limit per part and meets the limits that concern the whole
// package, and the warning has to say which one was hit.
TEST(XlsxHostileInputTest, ASheetOverAPackageBudgetNamesTheBudget) {
    const std::string part = "Hoja \"Rota\": parte xl/worksheets/sheet1.xml ";
    const std::string bytes = testsupport::package(
        workbookParts({{"Rota", rowsXml("<row><c><v>" + std::string(40000, '1') + "</v></c></row>")},
                       {"Sana", rowsXml("<row><c><v>7</v></c></row>")}}));
    // The limits are bytes per part, bytes per book and expansion ratio, in that order. The sheet
    // holds a little over 40000 bytes, so the first row passes 1 MiB per part but not 20000 per
    // book. The second allows 1 GiB per book and fails on the ratio of 20, since a run of equal
    // digits compresses to very little. The third has room in both sizes and no ratio limit, so it
    // imports without a warning.
    const std::vector<std::pair<zip::Limits, std::string>> cases = {
        {{1u << 20, 20000, 0, 0}, part + "supera el límite de 20000 bytes descomprimidos por libro, descartada"},
        {{1u << 20, 1u << 30, 20, 0}, part + "se descomprime a más de 20 veces el tamaño del archivo, descartada"},
        {{3u << 20, 1u << 30, 0, 0}, ""},
    };
    for (const auto& [limits, warning] : cases) {
        auto archive = zip::openArchive(bytes, limits);
        ASSERT_NE(archive, nullptr);
        const ImportResult result = readWorkbook(*archive, XlsxReadOptions{});
        ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
        const std::vector<std::string>& warnings = std::get<ImportedWorkbook>(result).warnings;
        // An empty text in the table stands for no warnings at all, not for a list with one empty
        // warning. Exactly one is expected otherwise, so the sheet after the refused one must
        // still be read within the same budget.
        EXPECT_EQ(warnings, warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{warning});
    }
}

// With the only sheet dropped there is no workbook to return, so the result is the error text: a
// general sentence followed by the warning that the sheet would have left in a partial import.
TEST(XlsxHostileInputTest, AWorkbookLeftWithoutSheetsByDamageNamesTheCause) {
    const std::string none = "El libro no contiene ninguna hoja de cálculo utilizable: ";
    // These rows are opened and not closed, unlike the balanced nesting in the first test, so the
    // closing sheetData tag does not match either. Both grounds lead to the same message.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<row>";
    struct Case {
        std::string label;
        std::string worksheet;
        std::uint64_t entryBudget;  // 0: the reader's own
        std::string error;
    };
    const std::vector<Case> cases = {
        {"deep nesting", sheetXml("<sheetData>" + deep + "</sheetData>"), 0, none + "Hoja \"Rota\": XML inválido, descartada"},
        {"over the entry budget", rowsXml("<row><c><v>" + std::string(4000, '1') + "</v></c></row>"), 2000,
         none + "Hoja \"Rota\": parte xl/worksheets/sheet1.xml supera el límite de 2000 bytes descomprimidos por parte, descartada"},
    };
    for (const Case& c : cases) {
        const std::string bytes = storedPackage(workbookParts({{"Rota", c.worksheet}}));
        const ImportResult result = c.entryBudget != 0 ? importWithEntryBudget(bytes, c.entryBudget) : readXlsxBytes(bytes, {});
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.label;
        EXPECT_EQ(std::get<std::string>(result), c.error) << c.label;
    }
}

// Losing either part keeps the sheet and its cells. Without the strings, a text cell keeps its
// place with an empty value; without the styles, a date remains a plain number.
TEST(XlsxHostileInputTest, DamagedSharedStringsOrStylesBlankTheirCellsWithAWarning) {
    const std::string strings = "Los textos compartidos (xl/sharedStrings.xml) no se pudieron leer: las celdas de texto se importan vacías";
    const std::string styles = "Los estilos (xl/styles.xml) no se pudieron leer: se usan los estilos por defecto y las fechas "
                               "quedan como números";
    struct Case {
        std::string part;
        std::string text;
        std::uint64_t entryBudget;
        std::string warning;
        std::string firstText;
    };
    // Whole parts that cannot be decoded, or that the package budget leaves unread.
    const std::vector<Case> cases = {
        {"xl/sharedStrings.xml", "<sst><si><t>hola</t></si>" + std::string(kMarker), 0, strings, ""},
        {"xl/sharedStrings.xml", "<sst><si><t>" + std::string(4000, 'x') + "</t></si></sst>", 2000, strings, ""},
        {"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"14\"/></cellXfs>" + std::string(kMarker), 0, styles,
         "hola"},
    };
    for (const Case& c : cases) {
        // The cells carry no reference, so they are placed by order, at row 1, columns 1 and 2.
        // The first points at shared string 0, and the second at cell format 0, which the styles
        // row declares with date format 14.
        auto parts = workbookParts({{"Hoja", rowsXml(R"(<row><c t="s"><v>0</v></c><c s="0"><v>45000</v></c></row>)")}});
        parts.emplace_back(c.part, c.text);
        // Adds intact strings only when the case has not supplied its own, so the package holds
        // one entry of that name.
        if (c.part != "xl/sharedStrings.xml") parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>hola</t></si></sst>");
        const std::string bytes = storedPackage(parts);
        const ImportResult result =
            c.entryBudget != 0 ? importWithEntryBudget(bytes, c.entryBudget) : readXlsxBytes(bytes, {});
        ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << c.part;
        const ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
        EXPECT_EQ(book.warnings, std::vector<std::string>{c.warning}) << c.part;
        EXPECT_TRUE(book.incomplete) << c.part;
        const model::Sheet& sheet = book.workbook.sheetAt(0);
        EXPECT_EQ(sheet.findCell(1, 1)->value, model::CellValue(c.firstText)) << c.part;
        EXPECT_EQ(sheet.findCell(1, 2)->kind, model::CellKind::Number) << c.part;
    }
}

// Read as empty, such a part would be saved back empty: the file is refused instead.
TEST(XlsxHostileInputTest, APartTheWorkbookNeedsWithBadDataRefusesTheFile) {
    // Both kinds of damage hit the compressed or stored data itself, not the XML. They must end in
    // a refusal, whereas readable data with broken XML gives a warning in the tests above.
    struct Case {
        std::string part;
        bool inflateFails;  // else its CRC is wrong
    };
    const std::vector<Case> cases = {
        {"xl/sharedStrings.xml", false}, {"xl/sharedStrings.xml", true}, {"xl/styles.xml", false},
        {"xl/worksheets/sheet2.xml", false}, {"xl/worksheets/sheet2.xml", true}, {"xl/workbook.xml", true},
        {"[Content_Types].xml", false}, {"[Content_Types].xml", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part + (c.inflateFails ? ": does not inflate" : ": wrong CRC"));
        std::vector<zip::PackageEntry> parts =
            workbookParts({{"Sana", rowsXml("<row><c><v>7</v></c></row>")}, {"Otra", rowsXml("<row><c/></row>")}});
        parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>hola</t></si></sst>");
        parts.emplace_back("xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"14\"/></cellXfs></styleSheet>");
        // The package is built entry by entry because the chosen part may need a different
        // compression level from the rest.
        zip::ArchiveBuilder builder;
        for (auto& [name, text] : parts) {
            // Just after the first ">" is a place each of these parts has, whatever its root
            // element. The marker goes in before the entry is added, so the recorded checksum
            // covers it and the later change of one digit contradicts it. The part is stored at
            // level 0, which keeps the marker readable in the package.
            if (name == c.part && !c.inflateFails) text.insert(text.find('>') + 1, kMarker);
            builder.addEntry(name, text.data(), text.size(), name == c.part && c.inflateFails ? 6 : 0);
        }
        std::string bytes = builder.finish().value_or(std::string());
        if (c.inflateFails) {
            // The part's first Deflate block claims the reserved block type.
            std::size_t local = bytes.find("PK\x03\x04");
            while (bytes.compare(local + 30, c.part.size(), c.part) != 0) local = bytes.find("PK\x03\x04", local + 1);
            // Reads a two-byte ZIP field, low byte first: bytes 0x15 0x01 give 0x0115, or 277. The
            // casts to unsigned char keep bytes from 0x80 up from being widened as negative
            // numbers.
            const auto le16 = [&](std::size_t at) {
                return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                                static_cast<unsigned char>(bytes[at + 1]) << 8);
            };
            // A local header has 30 fixed bytes, with the name's length at 26 and the extra
            // field's at 28, and the data follows both. For xl/workbook.xml, 15 bytes long, and no
            // extra field, that is local + 45. In 0x07 the lowest bit marks the final block and
            // the next two bits, 11, are the reserved type, so inflating fails at once.
            bytes[local + 30 + le16(local + 26) + le16(local + 28)] = '\x07';
        } else {
            bytes = withWrongCrc(bytes);
        }
        const ImportResult result = readXlsxBytes(bytes, {});
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        // One message serves both kinds of damage, and it names the part.
        EXPECT_EQ(std::get<std::string>(result), "El archivo está dañado: los datos de " + c.part + " no son válidos");
    }
}

// Parts the workbook can be read without: the damaged one is named, what it held is
// gone from the sheet, and the loss is recorded for a save over the input to refuse.
TEST(XlsxHostileInputTest, ADamagedOptionalPartIsNamedAndRecordedAsALoss) {
    const std::string rels = "xl/worksheets/_rels/sheet1.xml.rels";
    const std::string relsLost =
        "Hoja \"Datos\": parte " + rels + " no se pudo leer (dañada o demasiado grande), descartada con las notas y "
        "tablas que nombra";
    const std::string themeLost = "Parte del tema xl/theme/theme1.xml no se pudo leer (dañada o demasiado grande), "
                                  "descartada; se usan los colores por defecto";
    // WrongCrc and NoInflate damage the data of the entry. LocalHeader damages the signature in
    // front of it, while the central directory still lists the part, so the part is known to exist
    // but cannot be reached.
    enum class Damage { WrongCrc, NoInflate, LocalHeader };
    const struct {
        std::string part;
        Damage damage;
        std::string warning;
    } cases[] = {
        {rels, Damage::WrongCrc, relsLost},          {rels, Damage::NoInflate, relsLost},
        {rels, Damage::LocalHeader, relsLost},       {"xl/theme/theme1.xml", Damage::WrongCrc, themeLost},
        {"xl/theme/theme1.xml", Damage::LocalHeader, themeLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part + " " + std::to_string(static_cast<int>(c.damage)));
        // The sheet names its table by relationship id, so the table is found only through the
        // relationships part. The comments are not named in the sheet at all; their relationship
        // is the only link to them.
        auto parts = workbookParts({{"Datos", sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>"
                                                        "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts>")}});
        parts.emplace_back(rels, "<Relationships><Relationship Id=\"rId1\" Type=\"t/table\" Target=\"../tables/table1.xml\"/>"
                                 "<Relationship Id=\"rId2\" Type=\"t/comments\" Target=\"../comments1.xml\"/></Relationships>");
        parts.emplace_back("xl/tables/table1.xml", R"(<table displayName="T" ref="A1:A1"/>)");
        parts.emplace_back("xl/comments1.xml", R"(<comments><authors><author>a</author></authors><commentList>)"
                                               R"(<comment ref="A1" authorId="0"><text><t>nota</t></text></comment>)"
                                               R"(</commentList></comments>)");
        parts.emplace_back("xl/theme/theme1.xml", "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
                                                  "<a:themeElements><a:clrScheme name=\"c\"/></a:themeElements></a:theme>");
        zip::ArchiveBuilder builder;
        for (auto& [name, text] : parts) {
            if (name == c.part && c.damage == Damage::WrongCrc) text.insert(text.find('>') + 1, kMarker);
            builder.addEntry(name, text.data(), text.size(), name == c.part && c.damage == Damage::NoInflate ? 6 : 0);
        }
        std::string bytes = builder.finish().value_or(std::string());
        // Walks the local headers until the name at offset 30 is that of the chosen part. This has
        // to come before the damage, because LocalHeader overwrites the signature the search looks
        // for.
        std::size_t local = bytes.find("PK\x03\x04");
        while (bytes.compare(local + 30, c.part.size(), c.part) != 0) local = bytes.find("PK\x03\x04", local + 1);
        const auto le16 = [&](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                            static_cast<unsigned char>(bytes[at + 1]) << 8);
        };
        // Each case applies one kind of damage to the finished bytes. Changing the fourth byte of
        // the signature from 4 to 5 means the header no longer reads as a local file header.
        if (c.damage == Damage::WrongCrc) bytes = withWrongCrc(bytes);
        else if (c.damage == Damage::NoInflate) bytes[local + 30 + le16(local + 26) + le16(local + 28)] = '\x07';
        else bytes[local + 3] = '\x05';
        const ImportResult result = readXlsxBytes(bytes, {});
        ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
        const ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
        EXPECT_EQ(book.warnings, std::vector<std::string>{c.warning});
        // The same text is expected in both lists: warnings tell the user, and losses record that
        // content is gone.
        EXPECT_EQ(book.losses, std::vector<std::string>{c.warning});
        const model::Sheet& sheet = book.workbook.sheetAt(0);
        // The table and comments parts are intact in each case. With the relationships lost
        // neither can be found, so both counts drop to 0; with only the theme lost both remain 1.
        const bool relsRead = c.part != rels;
        EXPECT_EQ(sheet.tables.size(), relsRead ? 1u : 0u);
        EXPECT_EQ(sheet.comments.size(), relsRead ? 1u : 0u);
    }
}

// The area A1:XFD1048576 is 16384 columns by 1048576 rows, over 17 thousand million cells, and is
// claimed by the dimension, merge, filter, conditional format and table alike. Visiting each cell
// for even one of them would keep the test from finishing in reasonable time.
TEST(XlsxHostileInputTest, WholeSheetAreasAreStoredAsWrittenWithoutWorkInProportion) {
    auto parts = workbookParts({{"Todo", sheetXml(
        R"(<dimension ref="A1:XFD1048576"/><cols><col min="1" max="16384" hidden="1" width="3"/></cols>)"
        R"(<sheetData><row r="1048576"><c r="XFD1048576"><v>1</v></c></row></sheetData>)"
        R"(<autoFilter ref="A1:XFD1048576"/><mergeCells><mergeCell ref="A1:XFD1048576"/></mergeCells>)"
        R"(<conditionalFormatting sqref="A1:XFD1048576"><cfRule type="uniqueValues" priority="1"/></conditionalFormatting>)"
        R"(<tableParts><tablePart r:id="rId1"/></tableParts>)")}});
    parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                       R"(<Relationships><Relationship Id="rId1" Type="t" Target="../tables/table1.xml"/></Relationships>)");
    parts.emplace_back("xl/tables/table1.xml", R"(<table displayName="Todo" ref="A1:XFD1048576"/>)");
    const ImportResult result = readXlsxBytes(testsupport::package(parts), {});
    ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
    const ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    // The table's formatting is the one thing given up for size. It is reported as a warning, yet
    // the import still counts as complete.
    EXPECT_EQ(book.warnings,
              std::vector<std::string>{"El formato de una tabla demasiado grande no se aplica a sus celdas"});
    EXPECT_FALSE(book.incomplete);
    // Only the cell written in the file is stored; neither the merge nor the table creates cells.
    // The hidden, narrow column range over all 16384 columns likewise adds no entry per column to
    // the two maps checked next.
    EXPECT_EQ(sheet.cells.size(), 1u);
    EXPECT_TRUE(sheet.hiddenCols.empty());
    EXPECT_EQ(sheet.colWidths.size(), 0u);
    EXPECT_EQ(sheet.merged.items(), std::vector<std::string>{"A1:XFD1048576"});
    EXPECT_EQ(sheet.autofilter.get("range").asString(), "A1:XFD1048576");
    EXPECT_EQ(sheet.conditionalFormatting.at(0).get("ranges").at(0).asString(), "A1:XFD1048576");
    // The table's range covers all rows, so it is kept as whole columns, A:XFD, while the merge,
    // filter and conditional format keep the text they had in the file.
    EXPECT_EQ(sheet.tables.at(0).get("range").asString(), "A:XFD");
}

}  // namespace
}  // namespace lumicel::io::xlsx
