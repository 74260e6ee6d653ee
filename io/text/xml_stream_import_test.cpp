/*
 * Exercises the streamed XML import through what it yields: sheet texts, full cell dumps, warnings
 * and error messages. Literal documents mostly enter through streamed(), while RepeatedRowsSource
 * produces very long ones piece by piece and can start over, because the import reads its input
 * twice. Several tests give the same input to the in-memory import and demand the same workbook or
 * the same refusal. Others pin the row, column, cell and sheet limits at their exact edges, with
 * the warning each one causes. Two stream buffers near the end stand in for inputs that cannot be
 * rewound or that fail while being read.
 */
#include "io/text/xml_stream_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

#include "core/unicode.h"
#include "io/test_files.h"
#include "io/text/xml_import_test_support.h"
#include "io/text/xml_sheets.h"

namespace lumicel::io {
namespace {

using testsupport::importOf;
using testsupport::sheetTexts;
using testsupport::valueText;

// Expected word for word wherever a DOCTYPE is refused: by the check of the head, by the tokenizer
// further on, and by the in-memory road.
const std::string kDoctype =
    "El XML declara un DOCTYPE: por seguridad (entidades externas, XXE) no se procesa. Quita la declaración "
    "<!DOCTYPE …> y vuelve a intentarlo";

// The final 0 is the size threshold, so even a document of a few bytes takes the streaming road
// instead of being read whole.
XmlDataResult streamed(std::string_view text, const DataImportLimits& limits = {}) {
    return importXmlText(text, "datos.xml", limits, 0);
}

// Index 1 of the variant is the error text. A successful import gives a fixed marker instead of
// throwing, so a test that expected a refusal fails with a readable difference.
std::string errorOf(const XmlDataResult& result) {
    return result.index() == 1 ? std::get<1>(result) : std::string("(imported)");
}

// Everything a sheet holds that either road decides: cells with kind and
// style, widths, frozen rows.
std::string workbookDump(const XmlDataImport& imported) {
    std::string out = imported.workbook.name + " active " + imported.workbook.activeSheetId.value_or("-");
    for (const model::Sheet* sheet : imported.workbook.sheets()) {
        out += "\n[" + sheet->id + " " + sheet->name + " frozen " + std::to_string(sheet->freezeRows) + "]";
        for (const auto& [column, width] : sheet->colWidths) out += " " + column + "=" + std::to_string(width);
        const auto used = sheet->usedRange();
        if (!used) continue;
        // Positions without a cell add no line, so a cell stored empty on one road and absent on
        // the other shows up as a difference. Plain value comparisons could miss that.
        for (int row = used->row1; row <= used->row2; ++row)
            for (int col = used->col1; col <= used->col2; ++col)
                if (const model::Cell* cell = sheet->findCell(row, col))
                    out += "\n" + std::to_string(row) + "," + std::to_string(col) + " " +
                           std::to_string(static_cast<int>(cell->kind)) + "/" + std::to_string(cell->style) + " " +
                           valueText(cell->value);
    }
    return out;
}

// Takes its argument by value because the callers pass const vectors, which must stay in their own
// order.
std::vector<std::string> sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Puts the byte order mark first, then two bytes per UTF-16 unit: "<" becomes 00 3C in big-endian
// and 3C 00 in little-endian. A character outside the basic plane arrives as two units, whose
// order stays the same in both forms; just the bytes inside each unit swap.
std::string utf16Of(std::string_view utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : core::utf8ToUtf16(utf8)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        // The braces build a string of exactly two characters, so the zero byte of an ASCII
        // character is kept. Appending through a C string would stop at it.
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// Each document runs through both roads, whose workbooks must match down to cell kinds, styles and
// widths. A new XML shape that could be flattened differently in two passes belongs in this list.
TEST(XmlStreamImport, AgreesWithTheInMemoryRoad) {
    const std::string documents[] = {
        "<lista><item>a</item><item>b</item></lista>",
        "<r><a>1</a><b>2</b></r>",
        "<doc><datos><fila><x>1</x></fila><fila><x>2</x></fila></datos></doc>",
        "<r><p n='1'><tel>1</tel></p><p n='2'><tel>2</tel><tel>3</tel></p></r>",
        "<r xmlns:a='urn:a' xmlns:b='urn:b'><a:item a:id='1'/><b:item xmlns='urn:c' id='2'/></r>",
        "<r><x/><x/></r>",
        "<r><p k='a'><nota>n1</nota><item v='1'/><item v='2'/></p><p k='b'><item v='3'/><item v='4'/></p></r>",
        "<r><a><b>x</b></a><c id='1'/><c id='2'/></r>",
        "<r a='1'><s b='2'><t><u>x</u></t></s></r>",
        "<r><g><A x='1'/><A x='2'/></g><g><a y='1'/><a y='2'/></g></r>",
        "<?xml version='1.0' encoding='ISO-8859-15'?><r><i n='\xA4'>caf\xE9</i><i n='b'>t</i></r>",
        "\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><r><?pi x?><i><![CDATA[<a&b>]]></i><i>2024-01-15</i></r>",
        "<r><i d='2024-01-15' n='1,5' t='VERDADERO'>x &amp; y &#65;</i><i d='2024-01-15T10:30:00' n='12' t='z'/></r>",
        "<r><i><m>a\nb</m><n a='x\ty'>  s  </n></i><i><m>c</m><n a='w'/></i></r>",
        "<r><i><x_x0020_y>1</x_x0020_y></i><i><x_x0020_y>2</x_x0020_y></i></r>",
    };
    for (const std::string& xml : documents) {
        for (const bool utf16 : {false, true}) {
            // Documents that open with an XML declaration or a UTF-8 mark stay out of the UTF-16
            // round, since their declared encoding or mark would contradict the converted bytes.
            // The test on "<r" also leaves out the few whose root has another name.
            if (utf16 && !xml.starts_with("<r")) continue;
            // The parity of the length picks the byte order, so both orders occur without a third
            // loop: the 15 characters of "<r><x/><x/></r>" give little-endian, while the 44 of the
            // document with <c id='1'/> give big-endian.
            const std::string input = utf16 ? utf16Of(xml, utf16 && xml.size() % 2 == 0) : xml;
            const XmlDataImport whole = importOf(importXmlInMemory(input, "datos.xml", {}));
            const XmlDataImport parts = importOf(streamed(input));
            EXPECT_EQ(workbookDump(parts), workbookDump(whole)) << xml << (utf16 ? " (UTF-16)" : "");
            // Warnings are compared as sorted lists because the two roads may come upon the same
            // problems in a different order.
            EXPECT_EQ(sorted(parts.warnings), sorted(whole.warnings)) << xml;
        }
    }
}

// Guards the decoder's carry-over between reads: half a surrogate pair at the end of one block has
// to wait for its other half in the next.
TEST(XmlStreamImport, Utf16PairsSplitBetweenReads) {
    // 14 bytes of mark and tags put the 65,536-byte boundary between the two
    // halves of a pair; the text runs on over several reads.
    std::string text;
    // Each of these characters takes four bytes in UTF-16. After the 14 leading bytes, 65,522
    // remain before the boundary, which is 16,380 whole pairs and one half. Changing the tags
    // before the text could move the boundary off the middle of a pair and leave the test without
    // its purpose.
    for (int i = 0; i < 40000; ++i) text += "\xF0\x9F\x98\x80";
    for (const bool bigEndian : {false, true}) {
        const std::string wide = utf16Of("<r><i>" + text + "</i><i>\xC3\xB1</i></r>", bigEndian);
        const XmlDataImport imported = importOf(streamed(wide));
        EXPECT_EQ(sheetTexts(imported), sheetTexts(importOf(importXmlInMemory(wide, "datos.xml", {}))));
        // Row 1 holds the header, so the first item is in row 2. The text must come back whole,
        // all 40,000 characters.
        EXPECT_EQ(valueText(imported.workbook.sheets().front()->valueAt(2, 1)), text);
    }
}

TEST(XmlStreamImport, HeadChecks) {
    // The 70,000 spaces exceed one 65,536-byte read, so a first block of nothing but white space
    // must not be taken for an empty file. The 200,000 line breaks below are the opposite case:
    // blank to the very end, hence empty.
    const std::string padded = std::string(70000, ' ') + "<r><i>1</i><i>2</i></r>";
    EXPECT_EQ(sheetTexts(importOf(streamed(padded))), std::vector<std::string>{"i: i / 1 / 2"});
    EXPECT_EQ(errorOf(streamed(std::string(200000, '\n'))), "El archivo XML está vacío");
    EXPECT_EQ(errorOf(streamed("\xEF\xBB\xBF \t\r\n")), "El archivo XML está vacío");
    EXPECT_EQ(errorOf(streamed("")), "El archivo XML está vacío");
    // The marker is refused in any mix of upper and lower case, and even inside a comment, where
    // XML itself would give it no meaning.
    EXPECT_EQ(errorOf(streamed("<r><!-- <!DocType x> --><i/></r>")), kDoctype);
    // Past the head the tokenizer refuses it.
    EXPECT_EQ(errorOf(streamed("<r>" + std::string(70000, ' ') + "<!DOCTYPE r></r>")), kDoctype);
    // Errors of form must come out as the import's result with the offending tags named, not as a
    // partly filled workbook.
    EXPECT_EQ(errorOf(streamed("<r><i></r>")), "El archivo no es XML bien formado: la etiqueta de cierre </r> no corresponde a <i>");
    EXPECT_EQ(errorOf(streamed("<r><i>&bogus;</i><i/></r>")), "El archivo no es XML bien formado: entidad no definida");
}

TEST(XmlStreamImport, BillionLaughsIsRefusedOnBothRoads) {
    const std::string laughs = testsupport::billionLaughs();
    EXPECT_EQ(errorOf(importXmlInMemory(laughs, "x.xml", {})), kDoctype);
    EXPECT_EQ(errorOf(streamed(laughs)), kDoctype);
}

// The cap is tested on both sides: 10,000 attributes are accepted, and the extra b makes 10,001,
// which is refused. It is tried on a row element and on the root, as the root's attributes are
// read outside of any row.
TEST(XmlStreamImport, AnElementOverTheAttributeCapIsRefusedOnBothRoads) {
    std::string attributes;
    for (int i = 0; i < 10000; ++i) attributes += " a" + std::to_string(i) + "='" + std::to_string(i % 10) + "'";
    const std::string tooWide = "Elemento con más de 10.000 atributos; el archivo no se puede leer";
    for (const std::string& xml : {"<r><i" + attributes + " b='1'/><i/></r>", "<r" + attributes + " b='1'><i/></r>"}) {
        EXPECT_EQ(errorOf(importXmlInMemory(xml, "x.xml", {})), tooWide);
        EXPECT_EQ(errorOf(streamed(xml)), tooWide);
    }
    const std::string widest = "<r><i" + attributes + "/><i/></r>";
    EXPECT_TRUE(std::holds_alternative<XmlDataImport>(importXmlInMemory(widest, "x.xml", {})));
    EXPECT_TRUE(std::holds_alternative<XmlDataImport>(streamed(widest)));
}

// Shows that the columns found in the first pass are not final: a title can still change after
// rows have been written under it.
TEST(XmlStreamImport, ColumnsArriseFromTheWrittenRows) {
    // Only three of a name are sampled: the tenth record's second telephone
    // is first seen while writing and retitles the first column.
    std::string xml = "<agenda>";
    // Record 5 has an empty telephone, to check that an empty field leaves no cell behind. Record
    // i lands in sheet row i + 1, below the header, so record 5 is row 6 and record 10 is row 11.
    for (int i = 1; i <= 9; ++i)
        xml += "<contacto><nombre>n" + std::to_string(i) + "</nombre><telefono>" + (i == 5 ? "" : std::to_string(i)) +
               "</telefono></contacto>";
    xml += "<contacto><nombre>n10</nombre><telefono>10</telefono><telefono>11</telefono></contacto></agenda>";
    const XmlDataImport imported = importOf(streamed(xml));
    const model::Sheet& sheet = *imported.workbook.sheets().front();
    EXPECT_EQ(valueText(sheet.valueAt(1, 2)), "telefono[1]");
    EXPECT_EQ(valueText(sheet.valueAt(1, 3)), "telefono[2]");
    EXPECT_EQ(valueText(sheet.valueAt(11, 2)), "10");
    EXPECT_EQ(valueText(sheet.valueAt(11, 3)), "11");
    EXPECT_EQ(sheet.findCell(6, 2), nullptr);
    EXPECT_EQ(valueText(sheet.valueAt(10, 2)), "9");
}

// Rows are written as they are met, so a row carries just those fields of its enclosing element
// that came before it. In group b, row 3 precedes <nombre> and has a blank there, while row 4 has
// "dos". The namespace declaration on the first group must not become a column.
TEST(XmlStreamImport, EnclosingElementsPassTheirFieldsToRows) {
    const std::string xml =
        "<r><g k='a' xmlns:p='urn:p'><nombre>uno</nombre><i v='1'/><i v='2'/></g>"
        "<g k='b'><i v='3'/><nombre>dos</nombre><i v='4'/></g></r>";
    const XmlDataImport imported = importOf(streamed(xml));
    EXPECT_EQ(sheetTexts(imported), std::vector<std::string>{"i: g/@k|g/nombre|@v / a|uno|1 / a|uno|2 / b||3 / b|dos|4"});

    // With 65 children, <otro> is too large a branch to be handed down to the rows. It is dropped
    // with a warning, yet the rows and the group's own attribute k still arrive.
    std::string big = "<r><g k='a'><otro>";
    for (int i = 0; i < 65; ++i) big += "<e/>";
    big += "</otro><i v='1'/><i v='2'/></g><g k='b'><i v='3'/></g></r>";
    const XmlDataImport cut = importOf(streamed(big));
    EXPECT_EQ(sheetTexts(cut), std::vector<std::string>{"i: g/@k|@v / a|1 / a|2 / b|3"});
    EXPECT_EQ(cut.warnings,
              std::vector<std::string>{"Se ha omitido una rama grande fuera de las tablas detectadas (<otro>)"});
}

TEST(XmlStreamImport, CapsAndTheirWarnings) {
    std::string rows = "<r>";
    for (int i = 0; i < 5; ++i) rows += "<f a='" + std::to_string(i) + "' b='x' c='y' d='z'/>";
    rows += "</r>";
    DataImportLimits cells;
    // The limit is checked before a row starts, not within it. With four cells a row, rows begin
    // at 0, 4 and 8 cells written, all below 9, and the next would begin at 12. So three whole
    // rows result, 12 cells in all, and the header is not counted.
    cells.maxCellsPerSheet = 9;
    EXPECT_EQ(sheetTexts(importOf(streamed(rows, cells))),
              std::vector<std::string>{"f: @a|@b|@c|@d / 0|x|y|z / 1|x|y|z / 2|x|y|z"});
    EXPECT_EQ(importOf(streamed(rows, cells)).warnings,
              std::vector<std::string>{"La tabla «f» supera el límite de la hoja: se han importado las primeras 3 filas"});

    DataImportLimits narrow;
    narrow.maxColumnsPerSheet = 2;
    // The row limit counts data rows: two are kept in addition to the header.
    narrow.maxRowsPerSheet = 2;
    const XmlDataImport capped = importOf(streamed(rows, narrow));
    EXPECT_EQ(sheetTexts(capped), std::vector<std::string>{"f: @a|@b / 0|x / 1|x"});
    EXPECT_EQ(capped.warnings,
              (std::vector<std::string>{"Alguna tabla supera las 2 columnas: las sobrantes se han descartado",
                                        "La tabla «f» supera el límite de la hoja: se han importado las primeras 2 filas"}));

    std::string tables = "<r>";
    // Each name appears twice because repetition is what makes an element a table. Sixty names
    // therefore offer ten tables more than the default limits accept.
    for (int t = 0; t < 60; ++t) tables += "<t" + std::to_string(t) + " v='1'/><t" + std::to_string(t) + " v='2'/>";
    tables += "</r>";
    const XmlDataImport many = importOf(streamed(tables));
    ASSERT_EQ(many.workbook.sheets().size(), 50u);
    EXPECT_EQ(many.workbook.sheets().back()->id, "s50");
    EXPECT_EQ(many.warnings, std::vector<std::string>{"El XML contiene más de 50 tablas: solo se importan las primeras"});

    DataImportLimits noSheets;
    noSheets.maxSheetsPerBook = 0;
    // A limit of zero sheets is not an error: the import succeeds with an empty workbook. The
    // threshold test at the end relies on this to tell the two roads apart.
    EXPECT_TRUE(importOf(streamed(rows, noSheets)).workbook.sheets().empty());
}

// Calls importXmlSource directly in order to look into the import's tables afterwards, which
// streamed() does not expose.
TEST(XmlStreamImport, EachTableKeepsItsColumnKeysAndItsOwnColumnWarning) {
    const std::string text =
        "<r><p a='1' b='2' c='3'/><p a='4' b='5' c='6'/>"
        "<q><x>1</x><x>2</x><y>3</y></q><q><x>4</x><x>5</x><y>6</y></q>"
        "<s z='1'/><s z='2'/></r>";
    DataImportLimits narrow;
    narrow.maxColumnsPerSheet = 2;
    ViewSource source(text);
    XmlStreamImport import;
    import.source = &source;
    import.limits = &narrow;
    const XmlDataImport imported = importOf(importXmlSource(import, "d.xml"));
    ASSERT_EQ(import.tables.size(), 3u);
    // A repeated child makes its first occurrence "x[1]"; the column key drops the "[1]".
    const std::vector<std::pair<std::vector<std::string>, bool>> expected = {
        {{"@a", "@b"}, true}, {{"x", "x[2]"}, true}, {{"@z"}, false}};
    // The first two tables each lose a third column and carry their own flag; the last has one
    // column and stays unflagged. Keys are compared with the start of their titles because "x" is
    // the key under the title "x[1]".
    for (std::size_t t = 0; t < expected.size(); ++t) {
        const StreamTable& table = import.tables[t];
        std::vector<std::string> keys;
        for (const auto& [key, column] : table.columnIndex) {
            keys.push_back(key);
            EXPECT_EQ(table.columns.at(static_cast<std::size_t>(column)).find(key), 0u) << key;
        }
        EXPECT_EQ(sorted(keys), sorted(expected[t].first)) << table.name;
        EXPECT_EQ(table.columnLimitWarned, expected[t].second) << table.name;
    }
    // Two tables exceeded the limit, but the text names no table, so it must reach the user once.
    EXPECT_EQ(std::count(imported.warnings.begin(), imported.warnings.end(),
                         "Alguna tabla supera las 2 columnas: las sobrantes se han descartado"),
              1);
}

// Rows generated on demand, so that a document of a million rows never exists whole.
class RepeatedRowsSource : public ByteSource {
public:
    // The document served is the head, then the row text repeated the given number of times, then
    // the tail. With zero rows the tail follows the head directly.
    RepeatedRowsSource(std::string head, std::string row, std::size_t rows, std::string tail)
        : parts_{std::move(head), std::move(row), std::move(tail)}, rows_(rows) {}

    // Fills the whole buffer unless the document ends, so a short count, and finally 0, means the
    // end. A row may be split between two calls: offset_ remembers how much of it has gone out,
    // and the row counts as done when its last byte is copied.
    std::size_t read(char* destination, std::size_t count) override {
        std::size_t written = 0;
        while (written < count) {
            if (part_ == 1 && rowsDone_ == rows_) part_ = 2, offset_ = 0;
            // Has to come before the array access below, since part_ is 3 once the tail is
            // finished.
            if (part_ > 2) break;
            const std::string& text = parts_[part_];
            const std::size_t size = std::min(count - written, text.size() - offset_);
            std::copy_n(text.data() + offset_, size, destination + written);
            written += size;
            offset_ += size;
            if (offset_ < text.size()) continue;
            offset_ = 0;
            if (part_ == 1) ++rowsDone_;
            else ++part_;
        }
        return written;
    }
    // The second pass must see the same bytes as the first, so all three counters go back to zero,
    // whatever point the previous pass had reached.
    bool rewind() override {
        part_ = 0;
        offset_ = 0;
        rowsDone_ = 0;
        return true;
    }

private:
    std::string parts_[3];
    std::size_t rows_;
    std::size_t part_ = 0, offset_ = 0, rowsDone_ = 0;
};

// The import holds plain pointers to the source and the limits. Both outlive this call, even
// limits written as {} by the caller, which last until the end of the caller's full expression.
XmlDataResult importGenerated(RepeatedRowsSource& source, const DataImportLimits& limits) {
    XmlStreamImport import;
    import.source = &source;
    import.limits = &limits;
    return importXmlSource(import, "g.xml");
}

TEST(XmlStreamImport, RowsStopAtTheLastSheetRow) {
    // The header takes row 1 of 1,048,576, leaving room for 1,048,575 data rows. Two rows too many
    // are generated.
    RepeatedRowsSource source("<r>", "<i v='1'/>", 1048577, "</r>");
    const XmlDataImport imported = importOf(importGenerated(source, {}));
    const model::Sheet& sheet = *imported.workbook.sheets().front();
    EXPECT_EQ(sheet.usedRange()->row2, 1048576);
    EXPECT_EQ(imported.warnings, std::vector<std::string>{"La tabla «i» supera el límite de la hoja: se han importado "
                                                          "las primeras 1.048.575 filas"});
}

TEST(XmlStreamImport, HugeRowIsCut) {
    // The first row is small and complete; the second exceeds the 65,536 elements allowed in a
    // row. The <z> after them must not become a column, and the <x> before them must survive.
    RepeatedRowsSource source("<r><i><x>1</x></i><i><x>2</x>", "<y/>", 70000, "<z>3</z></i></r>");
    const XmlDataImport imported = importOf(importGenerated(source, {}));
    // What follows the first element over the limit is left out with it.
    EXPECT_EQ(sheetTexts(imported), std::vector<std::string>{"i: x / 1 / 2"});
    EXPECT_EQ(imported.warnings,
              (std::vector<std::string>{
                  "Una fila de la tabla «i» tiene más de 65.536 elementos: se han omitido los sobrantes",
                  "El elemento <y> se repite más de 100 veces dentro de una fila: se han omitido las repeticiones "
                  "sobrantes"}));
}

TEST(XmlStreamImport, SharedContextIsNotCopiedPerRow) {
    // The second group has 1,000 attributes that all its 400,000 rows share. Copied out for each
    // row they would be 400 million values, so the import must hold them once and stop at the cell
    // limit.
    std::string head = "<r><g b='0'><i v='0'/><i v='0'/></g><g";
    for (int a = 0; a < 1000; ++a) head += " a" + std::to_string(a) + "='" + std::to_string(a) + "'";
    head += ">";
    RepeatedRowsSource source(head, "<i v='1'/>", 400000, "</g></r>");
    DataImportLimits limits;
    limits.maxCellsPerSheet = 100000;
    const XmlDataImport imported = importOf(importGenerated(source, limits));
    const model::Sheet& sheet = *imported.workbook.sheets().front();
    EXPECT_EQ(valueText(sheet.valueAt(1, 1)), "g/@b");
    EXPECT_EQ(valueText(sheet.valueAt(1, 3)), "g/@a0");
    EXPECT_EQ(valueText(sheet.valueAt(4, 1002)), "999");
    // The first group's b must not linger in the rows of the second, which does not have it.
    EXPECT_EQ(sheet.findCell(4, 1), nullptr);
    // Two small rows, then rows of 1,001 cells while fewer than 100,000 are written.
    EXPECT_EQ(sheet.usedRange()->row2, 1 + 2 + 100);
}

// Bytes that cannot be read again from the start, as from a pipe.
class UnseekableBuffer : public std::streambuf {
public:
    // The read pointers aim into bytes_, so the string must not change afterwards. Seeking is not
    // overridden, and the default of std::streambuf reports failure for it.
    explicit UnseekableBuffer(std::string bytes) : bytes_(std::move(bytes)) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

private:
    std::string bytes_;
};

// Serves a few bytes, then breaks the way a failing disk does.
class BrokenBuffer : public UnseekableBuffer {
public:
    using UnseekableBuffer::UnseekableBuffer;

protected:
    // Called once the bytes given to the constructor are used up. Where std::istream does the
    // reading, it catches the exception and sets badbit, so the failure shows in the stream's
    // state.
    int_type underflow() override { throw std::ios_base::failure("read error"); }
};

TEST(XmlStreamImport, ReadFailuresAreReadErrors) {
    // The text stops before </r>, so an import that took the failure for the end of the file would
    // complain of malformed XML instead.
    BrokenBuffer broken("<r><i>1</i><i>2</i>");
    std::istream stream(&broken);
    EXPECT_EQ(errorOf(importXmlStream(stream, "roto.xml", {})), "No se pudo leer el archivo: roto.xml");

    // This document is complete and well-formed; being unable to return to the start is what must
    // be reported, with the same message as a failed read.
    UnseekableBuffer pipe("<r><i>1</i><i>2</i></r>");
    std::istream unseekable(&pipe);
    EXPECT_EQ(errorOf(importXmlStream(unseekable, "x.xml", {})), "No se pudo leer el archivo: x.xml");
}

TEST(ReadXmlData, FilesAboveTheThresholdAreStreamed) {
    // With no sheet allowed, only the in-memory road still makes one.
    testsupport::ScratchDir dir;
    const std::string xml = "<r><i>1</i><i>2</i></r>";
    const auto file = dir.write("t.xml", xml);
    DataImportLimits noSheets;
    noSheets.maxSheetsPerBook = 0;
    // A file exactly as large as the threshold is still read whole; with the threshold one byte
    // lower it is streamed.
    EXPECT_EQ(importOf(readXmlData(file, noSheets, xml.size())).workbook.sheets().size(), 1u);
    EXPECT_EQ(importOf(readXmlData(file, noSheets, xml.size() - 1)).workbook.sheets().size(), 0u);
    EXPECT_EQ(sheetTexts(importOf(readXmlData(file, {}, 0))), std::vector<std::string>{"i: i / 1 / 2"});

    const auto wide = dir.write("u.xml", utf16Of(xml, false));
    EXPECT_EQ(importOf(readXmlData(wide, noSheets, 4)).workbook.sheets().size(), 0u);
    EXPECT_EQ(sheetTexts(importOf(readXmlData(wide, {}, 4))), std::vector<std::string>{"i: i / 1 / 2"});
}

}  // namespace
}  // namespace lumicel::io
