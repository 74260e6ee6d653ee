// The committed workbooks written by three other programs, each checked
// against that program's file as openpyxl reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include "core/iso_date_time.h"
#include "core/json.h"
#include "formula/engine.h"
#include "io/package/formula_dialect.h"
#include "io/xlsx/read/xlsx_reader.h"
#include "model/cell_address.h"
#include "model/page_setup.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;

// Climbs two directories from LUMICEL_TEST_DATA, so moving either that directory or
// io/xlsx/testdata breaks each fixture used here.
std::string fixturePath(std::string_view name) {
    return std::string(LUMICEL_TEST_DATA) + "/../../io/xlsx/testdata/" + std::string(name);
}

Json readDump(std::string_view name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    auto parsed = Json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // ADD_FAILURE records the parser's message with the file name but does not stop; std::get then
    // throws std::bad_variant_access, which ends the test.
    if (auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << name << ": " << *error;
    return std::get<Json>(std::move(parsed));
}

// formulaToXlsx works on a formula without its equals sign, so the sign is cut and put back to
// match openpyxl's text. native must not be empty, as substr(1) would throw.
std::string englishFormula(const std::string& native) { return "=" + formulaToXlsx(native.substr(1), nullptr); }

// The cell's value as openpyxl would give it; dates compared as serials.
void expectValue(const model::Cell& cell, const Json& expected, const std::string& where) {
    // The dump marks each value with a type letter: d, n, b or e; anything else is compared as
    // text. Failed ASSERT lines leave just this helper, and the calling test goes on to its next
    // cell.
    const std::string type = expected.get("type").asString();
    const Json& value = expected.get("value");
    if (type == "d") {
        const auto serial = core::parseIsoDateTime(value.asString());
        ASSERT_TRUE(serial) << where;
        EXPECT_EQ(cell.kind, model::CellKind::Date) << where;
        // The tolerance of 1e-6 of a day is just under a tenth of a second, enough for rounding in
        // the time part.
        EXPECT_NEAR(std::get<double>(cell.value), *serial, 1e-6) << where;
    } else if (type == "n") {
        ASSERT_TRUE(std::holds_alternative<double>(cell.value)) << where;
        // An expected value that is not a number becomes NAN, and since no comparison with NAN
        // holds, the check then fails.
        EXPECT_NEAR(std::get<double>(cell.value), value.asNumber(NAN), 1e-9) << where;
    } else if (type == "b") {
        EXPECT_EQ(cell.kind, model::CellKind::Boolean) << where;
        // Comparing whole CellValue objects checks the stored type as well as the value.
        EXPECT_EQ(cell.value, model::CellValue(value.asBool(false))) << where;
    } else if (type == "e") {
        EXPECT_EQ(cell.kind, model::CellKind::Error) << where;
        EXPECT_EQ(cell.value, model::CellValue(value.asString())) << where;
    } else {
        EXPECT_EQ(cell.kind, model::CellKind::String) << where;
        EXPECT_EQ(cell.value, model::CellValue(value.asString())) << where;
    }
}

std::string freezeCell(const model::Sheet& sheet) {
    if (sheet.freezeRows == 0 && sheet.freezeCols == 0) return "";
    // openpyxl names the first cell that scrolls: one frozen row and no frozen column give "A2".
    return model::columnLetters(sheet.freezeCols + 1) + std::to_string(sheet.freezeRows + 1);
}

// Each item's ranges become one text, such as "A1:A5 C1:C5", and the texts are sorted, so the
// order of items is not under test. texts() does not sort, so the dump must hold its lists in this
// same order.
std::vector<std::string> sortedRanges(const Json& items, std::string_view key) {
    std::vector<std::string> ranges;
    for (const Json& item : items.asArray()) {
        std::string joined;
        for (const Json& range : item.get(key).asArray()) joined += (joined.empty() ? "" : " ") + range.asString();
        ranges.push_back(std::move(joined));
    }
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

std::vector<std::string> texts(const Json& array) {
    std::vector<std::string> out;
    for (const Json& item : array.asArray()) out.push_back(item.asString());
    return out;
}

// Turns "$A$1:$C$9" into "A1:C9", the form in which the print area is compared.
std::string withoutMarkers(std::string text) {
    std::erase(text, '$');
    return text;
}

// Notes, rules, validations, autofilter, tables and page setup of one sheet.
void expectSheetFeatures(const model::Sheet& sheet, const Json& expected, const std::string& where) {
    const Json& notes = expected.get("notes");
    // Equal counts together with a lookup of each address in the dump rule out surplus notes on
    // our side.
    EXPECT_EQ(sheet.comments.size(), notes.size()) << where;
    for (const auto& [address, note] : notes.asObject()) {
        const Json& ours = sheet.comments.get(address);
        EXPECT_EQ(ours.get("author").asString(), note.get("author").asString()) << where << " " << address;
        EXPECT_EQ(ours.get("text").asString(), note.get("text").asString()) << where << " " << address;
    }
    EXPECT_EQ(sortedRanges(sheet.conditionalFormatting, "ranges"), texts(expected.get("rules"))) << where;
    EXPECT_EQ(sortedRanges(sheet.dataValidations, "ranges"), texts(expected.get("validations"))) << where;
    EXPECT_EQ(sheet.autofilter.get("range").asString(), expected.get("autofilter").asString()) << where;

    const Json& tables = expected.get("tables");
    EXPECT_EQ(sheet.tables.size(), tables.size()) << where;
    // Tables are paired by name, so their order may differ.
    for (const Json& table : sheet.tables.asArray())
        EXPECT_EQ(table.get("range").asString(), tables.get(table.get("name").asString()).asString()) << where;

    const Json setup = layout::normalisePageSetupJson(sheet.pageSetup);
    const Json& page = expected.get("page");
    const std::string orientation = page.get("orientation").asString();
    EXPECT_EQ(setup.get("orientation").asString(), orientation.empty() ? "portrait" : orientation) << where;
    // A sheet without a paper size counts as 9, expected as A4; any other number but 1 is expected
    // as A4 too.
    EXPECT_EQ(setup.get("paperSize").asString(), page.get("paperSize").asNumber(9) == 1 ? "letter" : "A4") << where;
    EXPECT_EQ(setup.get("gridlines").asBool(false), page.get("gridLines").asBool(false)) << where;
    EXPECT_EQ(setup.get("printArea").asString(), withoutMarkers(page.get("printArea").asString())) << where;
    const std::string titles = page.get("printTitleRows").asString();
    // The dump gives title rows as "1:2" and the model as "$1:$2", so a dollar goes before each
    // number.
    EXPECT_EQ(setup.get("titleRows").asString(), titles.empty() ? "" : "$" + titles.substr(0, titles.find(':')) + ":$" +
                                                                          titles.substr(titles.find(':') + 1))
        << where;
}

// Each workbook is read with its cells scanned and with expat alone.
class XlsxFixtureTest : public testing::TestWithParam<std::tuple<std::string_view, bool>> {};

TEST_P(XlsxFixtureTest, ImportAgreesWithOpenpyxl) {
    const std::string name(std::get<0>(GetParam()));
    XlsxReadOptions options;
    options.scanCells = std::get<1>(GetParam());
    const ImportResult result = readXlsx(fixturePath(name + ".xlsx"), options);
    // The message is evaluated on failure alone; std::get<std::string> would throw if the import
    // had succeeded.
    ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
    const ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
    EXPECT_EQ(book.workbook.name, name + ".xlsx");
    EXPECT_FALSE(book.incomplete);
    const Json dump = readDump(name + ".openpyxl.json");
    // The dump holds the workbook twice: formulas lists formula texts and plain values, while
    // values lists the cached results, found by the same sheet position and address.
    const Json& formulas = dump.get("formulas");
    const Json& values = dump.get("values");

    // The loop indexes both sides with the same s, so a different sheet count has to stop the test
    // here.
    ASSERT_EQ(book.workbook.ownedSheets.size(), formulas.get("sheets").size());
    for (std::size_t s = 0; s < book.workbook.ownedSheets.size(); ++s) {
        const model::Sheet& sheet = book.workbook.sheetAt(s);
        const Json& expected = formulas.get("sheets").at(s);
        const Json& cached = values.get("sheets").at(s).get("cells");
        EXPECT_EQ(sheet.name, expected.get("name").asString());
        EXPECT_EQ(model::visibilityName(sheet.state), expected.get("state").asString()) << sheet.name;
        EXPECT_EQ(freezeCell(sheet), expected.get("freeze").asString()) << sheet.name;
        std::vector<std::string> merged;
        for (const Json& range : expected.get("merged").asArray()) merged.push_back(range.asString());
        EXPECT_EQ(sheet.merged.items(), merged) << sheet.name;
        expectSheetFeatures(sheet, expected, name + " " + sheet.name);

        // Walks the dump's cells, so a cell that exists on our side alone is not compared.
        for (const auto& [address, cell] : expected.get("cells").asObject()) {
            const std::string where = name + " " + sheet.name + "!" + address;
            const model::Cell* ours = sheet.findCellAt(address);
            // Ends the whole test, unlike the ASSERT lines inside expectValue, since ours is
            // dereferenced next.
            ASSERT_NE(ours, nullptr) << where;
            if (cell.get("type").asString() == "f") {
                ASSERT_TRUE(ours->formula) << where;
                EXPECT_EQ(englishFormula(*ours->formula), cell.get("value").asString()) << where;
                // openpyxl writes no cached values; the peers do.
                if (const Json* value = cached.find(address)) expectValue(*ours, *value, where);
                else EXPECT_EQ(ours->kind, model::CellKind::Empty) << where;
            } else {
                EXPECT_FALSE(ours->formula) << where;
                expectValue(*ours, cell, where);
            }
        }
    }
    for (const auto& [definedName, written] : formulas.get("names").asObject()) {
        if (definedName.starts_with("_xlnm.")) continue;  // print names belong to the page setup
        const Json& local = written.get("sheet");
        // A number in "sheet" is the position of the sheet that owns the name; otherwise the name
        // belongs to the workbook.
        const Json& names = local.type() == Json::Type::Number
                                ? book.workbook.sheetAt(static_cast<std::size_t>(local.asNumber(0))).definedNames
                                : book.workbook.definedNames;
        const Json* ours = names.find(definedName);
        ASSERT_NE(ours, nullptr) << definedName;
        // Defined names are converted as stored; englishFormula is not used because it would cut
        // the first character.
        EXPECT_EQ(formulaToXlsx(ours->asString(), nullptr), written.get("text").asString()) << definedName;
    }
}

// Four workbooks times two read modes make eight runs. A name added here needs both its .xlsx and
// its .openpyxl.json in the fixture directory.
INSTANTIATE_TEST_SUITE_P(Writers, XlsxFixtureTest,
                         testing::Combine(testing::Values("source", "source1904", "libreoffice", "gnumeric"),
                                          testing::Bool()));

// Channels of two colour texts differ by at most one step.
void expectNearColor(const std::string& ours, const std::string& peer) {
    // The lengths are settled first, as substr or stoi below would throw on a text cut short.
    ASSERT_EQ(ours.size(), 7u);
    ASSERT_EQ(peer.size(), 7u);
    // Starts at 1 to pass the hash and takes two digits at a time; "#8EAADC" against "#8EA9DB"
    // passes, with differences of 0, 1 and 1.
    for (std::size_t at = 1; at < 7; at += 2)
        EXPECT_LE(std::abs(std::stoi(ours.substr(at, 2), nullptr, 16) - std::stoi(peer.substr(at, 2), nullptr, 16)), 1)
            << ours << " " << peer;
}

TEST(XlsxFixtureDetailsTest, StylesThemeColoursAndSizesOfTheSource) {
    const ImportResult result = readXlsx(fixturePath("source.xlsx"), {});
    const model::Sheet& sheet = std::get<ImportedWorkbook>(result).workbook.sheetAt(0);
    const Json& header = sheet.styleAt(1, 1);
    EXPECT_TRUE(header.get("font").get("bold").asBool(false));
    EXPECT_EQ(header.get("font").get("name").asString(), "Arial");
    EXPECT_EQ(header.get("font").get("size").asNumber(0), 14);
    // LibreOffice writes theme colours with their tints resolved to plain RGB.
    const ImportResult resolved = readXlsx(fixturePath("libreoffice.xlsx"), {});
    const Json& peer = std::get<ImportedWorkbook>(resolved).workbook.sheetAt(0).styleAt(1, 1);
    expectNearColor(header.get("font").get("color").asString(), peer.get("font").get("color").asString());
    expectNearColor(header.get("fill").get("color").asString(), peer.get("fill").get("color").asString());
    EXPECT_EQ(sheet.styleAt(1, 2).get("border").get("bottom").get("style").asString(), "thick");
    EXPECT_EQ(sheet.styleAt(1, 3).get("align").get("h").asString(), "center");
    EXPECT_TRUE(sheet.styleAt(1, 3).get("align").get("wrap").asBool(false));
    EXPECT_EQ(sheet.styleAt(2, 3).get("numFmt").asString(), "0,00");
    EXPECT_EQ(sheet.tabColor, "#FF0000");
    EXPECT_DOUBLE_EQ(sheet.zoom, 0.85);
    // Widths go by column letters and heights by row numbers as text, while the hidden sets hold
    // plain integers.
    EXPECT_EQ(sheet.colWidths.at("A"), 140);
    EXPECT_EQ(sheet.hiddenCols, (std::set<std::int32_t>{6}));
    EXPECT_EQ(sheet.hiddenRows, (std::set<std::int32_t>{9}));
    EXPECT_EQ(sheet.rowHeights.at("1"), 40);
    EXPECT_EQ(std::get<ImportedWorkbook>(result).workbook.activeSheetId, "s2");
    EXPECT_FALSE(std::get<ImportedWorkbook>(result).workbook.sheetAt(1).gridlines);
}

// Shared and array formulas as ECMA-376 writes them, without cached values:
// once imported and computed they give what LibreOffice computed of them.
// Each field of LibreOffice's CSV export of the fixture against the cell: numbers as numbers, the rest as text.
void expectCellsAsLibreOfficeExports(const model::Sheet& sheet, std::string_view csvName) {
    std::ifstream csv(fixturePath(csvName));
    std::string line;
    for (int row = 1; std::getline(csv, line); ++row) {
        // Rows and columns count from 1, in step with lines and fields. The split at commas knows
        // nothing of quotes, so a fixture's fields must hold no comma.
        std::stringstream fields(line);
        std::string field;
        for (int column = 1; std::getline(fields, field, ','); ++column) {
            if (field.empty()) continue;
            const std::string where = model::columnLetters(column) + std::to_string(row);
            const model::Cell* cell = sheet.findCell(row, column);
            ASSERT_NE(cell, nullptr) << where;
            // The cell's own type picks the comparison. EXPECT_DOUBLE_EQ allows four units in the
            // last place, so the CSV must hold numbers in full precision.
            if (const auto* number = std::get_if<double>(&cell->value)) {
                EXPECT_DOUBLE_EQ(*number, std::stod(field)) << where;
            } else {
                EXPECT_EQ(cell->value, model::CellValue(field)) << where;
            }
        }
    }
}

TEST(XlsxFixtureDetailsTest, SharedAndArrayFormulasComputeAsLibreOfficeDoes) {
    ImportResult result = readXlsx(fixturePath("shared.xlsx"), {});
    ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
    ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
    // The whole list is compared, so a second warning of any kind also fails.
    EXPECT_EQ(book.warnings, std::vector<std::string>{"Fórmulas de matriz importadas como fórmulas normales"});
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    // The text mixes a relative and a fixed reference: shifting a shared formula must move A3 and
    // leave $A$1 alone.
    EXPECT_EQ(sheet.findCellAt("C8")->formula, "=A3+$A$1");
    EXPECT_EQ(sheet.findCellAt("F2")->formula, "=B2*2");
    // Must come before the comparison, as the fixture holds no cached values; sheet refers into
    // the same workbook and sees the results.
    formula::Engine(book.workbook).recalculateAll();
    expectCellsAsLibreOfficeExports(sheet, "shared.libreoffice.csv");
}

// The workbook part sits at the package root, named by the root relationships; the
// parts are in UTF-16, most without a byte order mark, [Content_Types].xml among them.
TEST(XlsxFixtureDetailsTest, AWorkbookAtThePackageRootInUtf16ReadsAsLibreOfficeReadsIt) {
    ImportResult result = readXlsx(fixturePath("rooted-utf16.xlsx"), {});
    ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
    ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
    // warnings.front() is evaluated on failure alone, when the list has at least one entry.
    EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
    ASSERT_EQ(book.workbook.ownedSheets.size(), 1u);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    // Has a letter outside ASCII, so the name also checks the conversion from UTF-16.
    EXPECT_EQ(sheet.name, "Raíz");
    EXPECT_EQ(sheet.findCellAt("C2")->formula, "=B1*B2");
    formula::Engine(book.workbook).recalculateAll();
    expectCellsAsLibreOfficeExports(sheet, "rooted-utf16.libreoffice.csv");
}

}  // namespace
}  // namespace lumicel::io::xlsx
