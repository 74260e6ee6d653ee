// The cell and shared string scanners against expat's road: the same
// workbook, warnings and errors for any part, the scanners only ever declining.

#include "io/xlsx/read/scan/xlsx_sheet_data_scanner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "io/xlsx/read/xlsx_roads_test_support.h"
#include "io/xlsx/read/xlsx_shared_strings.h"
#include "io/xlsx/read/xlsx_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::sheetXml;

// Besides heading the parts built here, this is bound to the prefix `x` in the direct scanner
// test, so the prefixed samples there resolve to the same namespace as a real worksheet root.
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Three cell formats, so the valid `s` values in the samples are 0, 1 and 2. Index 1 carries
// number format 14, a built-in date format, which makes `s="1"` on 45000 a date case. Samples with
// `s="9"` or `s="-1"` point outside the list on purpose; adding formats here could turn them into
// ordinary cells.
const std::string kStyles = std::string(R"(<styleSheet xmlns=")") + std::string(kMain) +
                            R"("><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/>)"
                            R"(<xf numFmtId="0" fontId="0" applyFont="1"/></cellXfs></styleSheet>)";
// Three items, so `t="s"` cells may hold 0, 1 or 2: plain text, text whose outer spaces must be
// kept, and two runs that join to "tres". Values such as 9 and 99 in the samples rely on lying
// past the end of this list.
const std::string kStrings = std::string(R"(<sst xmlns=")") + std::string(kMain) +
                             R"(" count="3" uniqueCount="3"><si><t>uno</t></si><si><t xml:space="preserve"> dos </t></si>)"
                             R"(<si><r><t>tr</t></r><r><rPr><b/></rPr><t>es</t></r></si></sst>)";

// Every worksheet sample gets the same styles and strings, so the `s` and `t="s"` indices mean the
// same thing in all cases and only the worksheet part varies.
std::string packageOf(const std::string& worksheet) {
    auto parts = testsupport::workbookParts({{"Hoja1", worksheet}});
    parts.emplace_back("xl/styles.xml", kStyles);
    parts.emplace_back("xl/sharedStrings.xml", kStrings);
    return testsupport::package(parts);
}

// Row n holds the number n in column A, then `cell` pasted unchanged. Because the same text goes
// into every row, a caller's cell should carry no `r` of its own and take its place from the cell
// before it. With an empty `cell` the row count is also the cell count, which the limit cases use:
// 50 rows against a limit of 20.
std::string manyRows(int rows, const std::string& cell) {
    std::string xml;
    for (int r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c>" + cell + "</row>";
    }
    return xml;
}

// `worksheet` is the whole part, not just its rows, so a case can also vary the prolog, the root's
// namespaces or what follows the root. No expected result is stored, since a case passes when the
// roads agree, whatever they agree on.
struct RoadCase {
    std::string_view name;
    std::string worksheet;
    // High enough that ordinary samples stay far below it: the largest, 30000 rows of two cells,
    // makes 60000. The limit cases lower it, and so do the node budget cases, which have no other
    // setting to reach that budget by.
    std::int64_t maxCells = 3000000;
};

// Rows enough for more than one inflated block, so that the chunked road stores
// the first before it meets `last` in the second.
std::string blocksOfRows(const std::string& last) {
    // A row takes about 105 bytes, so the 6000 rows come to roughly 600 KB of markup. Shrinking
    // the rows or their number could let everything fit in one block, and the cases that decline
    // late would then no longer have stored rows behind them.
    std::string xml;
    for (int r = 1; r <= 6000; ++r) {
        const std::string n = std::to_string(r);
        // The attributes repeat with different periods so that neighbouring rows differ: every 7th
        // row is 30 high, every 11th is hidden, and row 77 is the first to be both. The string
        // index cycles through the three shared items, 1, 2, 0 for rows 1 to 3. The last cell has
        // a style but neither address nor value. Rows hold two valued cells each, 12000 in all,
        // which is what passes the limit of 9000 in one of the cases.
        xml += "<row r=\"" + n + "\" ht=\"" + (r % 7 == 0 ? "30" : "12.8") + "\"" + (r % 11 == 0 ? " hidden=\"1\"" : "") +
               "><c r=\"A" + n + "\" s=\"1\"><v>" + n + "</v></c><c r=\"C" + n + "\" t=\"s\"><v>" +
               std::to_string(r % 3) + "</v></c><c s=\"2\"/></row>";
    }
    // `last` lands after row 6000 and still inside the sheetData element, which the caller closes.
    // Markup that must be declined is therefore met only when thousands of rows are already in the
    // sheet, and a restart that kept or doubled them would show as a difference.
    return xml + last;
}

// Writers' forms, and markup the scanner must decline or expat must refuse.
std::vector<RoadCase> roadCases() {
    // Only the opening tag, for samples that need control of what surrounds the cells: whitespace
    // before sheetData, or no closing tag at all in the truncated case. Whoever uses it has to
    // close the root unless that is the point of the sample.
    const std::string root = std::string(R"(<worksheet xmlns=")") + std::string(kMain) + R"(">)";
    // The names appear only in failure messages. Several samples are the near neighbours of a
    // plain form, differing by one space, quote or attribute, because a fast path for plain cells
    // or rows must either give the same reading for them or leave them to the slower one. Tidying
    // such markup, for example `<c r="H2"r="I2">` or `</v >`, would remove the case.
    return {
        {"blocks_of_rows", sheetXml("<sheetData>" + blocksOfRows("") + "</sheetData>")},
        {"blocks_of_rows_then_formula",
         sheetXml("<sheetData>" + blocksOfRows(R"(<row r="6001"><c r="A6001"><f>A1+1</f><v>2</v></c></row>)") +
                  "</sheetData>")},
        {"blocks_of_rows_then_numberless_row",
         sheetXml("<sheetData>" + blocksOfRows(R"(<row><c><v>5</v></c></row><row r="7000"><c r="B7000" t="s"><v>9</v></c></row>)") +
                  "</sheetData>")},
        {"blocks_of_rows_past_the_cell_limit", sheetXml("<sheetData>" + blocksOfRows("") + "</sheetData>"), 9000},
        {"libreoffice_rows",
         sheetXml(R"(<sheetData><row r="1" spans="1:3" customFormat="false" ht="12.8" hidden="false" customHeight="false" )"
                  R"(outlineLevel="0" collapsed="false"><c r="A1" s="0" t="s"><v>0</v></c><c r="B1" s="1" t="n"><v>45000</v></c>)"
                  R"(<c r="C1" s="2" t="n"><v>1.5E-3</v></c></row><row r="3" customHeight="true" ht="30" hidden="true">)"
                  R"(<c r="A3" t="s"><v>2</v></c><c r="B3" s="2"/></row></sheetData>)")},
        {"gnumeric_indented",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + root +
             "\n  <sheetData>\n    <row r=\"1\">\n      <c r=\"A1\" t=\"inlineStr\">\n        <is>\n          <t>texto</t>\n"
             "        </is>\n      </c>\n\t  <c r=\"B1\">\n        <v>7</v>\n      </c>\n    </row>\r\n  </sheetData>\n</worksheet>"},
        {"inline_rich_runs",
         sheetXml(R"(<sheetData><row><c t="inlineStr"><is><r><rPr><b/><sz val="11"/><rFont val="Calibri"/></rPr><t>a </t></r>)"
                  R"(<r><t xml:space="preserve"> b</t></r><phoneticPr fontId="1"/></is></c><c t="inlineStr"><is/></c>)"
                  R"(<c t="inlineStr"><is><t>x_x000D_y</t><r><t>ignored</t></r></is></c></row></sheetData>)")},
        {"references",
         sheetXml(R"(<sheetData><row r='1'><c r='A1' t='str'><v>a &lt;&amp;&gt; &quot;&apos; &#233;&#x1F600;&#10;</v></c>)"
                  R"(<c r="B&#49;" t="s&#116;r"><v>&#32;</v></c><c r="C1" t="inlineStr"><is><t>&#x9;&#13;</t></is></c>)"
                  R"(<c r="D1" t="str"><v> </v></c><c r="E1" t="str"><v></v></c><c r="F1"><v/></c></row></sheetData>)")},
        {"formulas",
         sheetXml(R"(<sheetData><row r="1"><c r="A1"><f>1+2</f><v>3</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*2</f>)"
                  R"(<v>6</v></c><c r="C1"><f t="array" ref="C1" aca="false">SUM(A1:B1)</f><v>9</v></c>)"
                  R"(<c r="D1" t="str"><f ca="1">IF(A1&gt;1,"&lt;","x")</f><v>&lt;</v></c></row><row r="2">)"
                  R"(<c r="B2"><f t="shared" si="0"/><v>0</v></c><c r="C2"><f t="shared" si="7"/></c></row></sheetData>)")},
        {"kinds",
         sheetXml(R"(<sheetData><row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="e"><v>#DIV/0!</v></c>)"
                  R"(<c r="C1" t="d"><v>2024-02-29T12:00:00</v></c><c r="D1" t="d"><v>no es fecha</v></c><c r="E1" t="s"><v>99</v></c>)"
                  R"(<c r="F1"><v>abc</v></c><c r="G1" s="1"><v>1</v></c><c r="H1" s="9"><v>2</v></c></row></sheetData>)")},
        {"plain_cells_and_forms_beside_them",
         sheetXml(R"(<sheetData><row r="1"><c r="A1" s="1" t="n"><v>1234.5</v></c><c t="s" r="B1"><v>2</v></c>)"
                  R"(<c s="2" r="C1" t="n"><v>-0</v></c><c r="D1" t="str"><v> a b~&#127;</v></c><c r="E1"><v></v></c>)"
                  R"(<c r="F1" t="n"><v>1e3</v></c><c r="G1" t="n"><v> 12 </v></c><c r="H1" t="str"><v>a>b</v></c>)"
                  R"(<c r="I1" s="1"/><c r="J1" s="1"></c><c/><c><v>7</v></c><c r="$L$1"><v>8</v></c><c r="m1"><v>9</v></c>)"
                  R"(<c r="N1" s="-1"><v>1</v></c><c r="O1" s="1.9"><v>2</v></c><c r="P1" s="x"><v>3</v></c>)"
                  R"(<c r="Q1" t="inlineStr"><v>4</v></c><c r="R1" t="d"><v>2024-02-29</v></c><c r="S1" t="b"><v>1</v></c>)"
                  R"(<c r="T1" t="e"><v>#N/A</v></c><c r="U1" t="s"><v>9</v></c><c r="V1" t="n" ><v>5</v></c>)"
                  R"(<c r="W1"><v>6</v ></c><c r="X1"><v>7</v></c ><c r="Y1" t=""><v>8</v></c><c r=""><v>9</v></c>)"
                  R"(<c r="A1048577"><v>1</v></c><c r="XFE1"><v>2</v></c></row></sheetData>)")},
        {"plain_attribute_values_with_spaces_and_signs",
         sheetXml(R"(<sheetData><row r="1"><c r="A 1"><v>1</v></c><c r="B1" s=" 1 "><v>2</v></c><c r="C1" t=" s"><v>0</v></c>)"
                  R"(<c r="D1" t="s "><v>0</v></c><c r="E1" s="+1"><v>3</v></c><c r="F1" s="1e0"><v>4</v></c>)"
                  R"(<c r="G1" s="0001"><v>5</v></c><c r="H1" s="99999999999"><v>6</v></c><c r="I1" t='s'><v>0</v></c>)"
                  R"(<c r="J1" vm="1" cm="2"><v>7</v></c><c r="K1" t="s"><v> 0</v></c></row><row r="2">)"
                  R"(<c r="A2:B3"><v>1</v></c><c r="C2x"><v>2</v></c><c r="D12345678"><v>3</v></c><c r="E2" s="1x"><v>4</v></c>)"
                  R"(<c r="F2" t="sx"><v>0</v></c><c r="G2" t="1"><v>5</v></c><c r="H2"r="I2"><v>6</v></c></row></sheetData>)")},
        {"plain_rows_and_forms_beside_them",
         sheetXml(R"(<sheetData><row r="1" spans="1:2" ht="15.75" customHeight="1" hidden="0"><c r="A1"><v>1</v></c></row>)"
                  R"(<row r="2" s="2" customFormat="1" outlineLevel="1" collapsed="true"><c r="A2"><v>2</v></c></row>)"
                  R"(<row r="3" ht=" 20 " hidden="true" thickTop="1" thickBot="0" ph="1"/><row r="4" ht="1e1"><c r="A4"><v>4</v></c></row>)"
                  R"(<row r="5" ><c r="A5"><v>5</v></c></row><row r='6'><c r="A6"><v>6</v></c></row>)"
                  R"(<row r="7" ht="1&#46;5"><c r="A7"><v>7</v></c></row><row r="8" hidden="x" ht="-3"><c r="A8"><v>8</v></c></row>)"
                  R"(<row r=""><c><v>9</v></c></row><row r="10" customFormat="true" s="0" outlineLevel="0"><c><v>10</v></c></row>)"
                  R"(<row spans="1:1"><c><v>11</v></c></row><row r="12"/><row r="13"></row></sheetData>)")},
        {"plain_row_with_a_repeated_attribute",
         sheetXml(R"(<sheetData><row r="1" ht="3" ht="4"><c r="A1"><v>1</v></c></row></sheetData>)")},
        {"plain_row_with_an_unknown_attribute",
         sheetXml(R"(<sheetData><row r="1" height="3"><c r="A1"><v>1</v></c></row></sheetData>)")},
        {"plain_cell_with_a_repeated_attribute",
         sheetXml(R"(<sheetData><row r="1"><c r="A1" s="1" s="2"><v>1</v></c></row></sheetData>)")},
        {"bare_cells_among_kept",
         sheetXml(R"(<sheetData><row r="1"><c r="A1" s="9"/><c r="B1" s="0"/><c r="C1" s="1"/><c r="D1"><v>1</v></c></row>)"
                  R"(<row r="2"><c r="A2" s="9"/><c r="B2" t="s"><v>1</v></c></row><row r="3"><c r="A3"/></row></sheetData>)")},
        {"rows_sized_again",
         sheetXml(R"(<sheetData><row r="1" ht="20"><c r="A1"><v>1</v></c></row><row r="2" ht="25"><c r="A2"><v>2</v></c></row>)"
                  R"(<row r="3" ht="30" hidden="1"><c r="A3"><v>3</v></c></row><row r="2" ht="40"><c r="B2"><v>4</v></c></row>)"
                  R"(<row r="1" hidden="1"><c r="C1"><v>5</v></c></row></sheetData>)")},
        {"cells_out_of_order_and_again",
         sheetXml(R"(<sheetData><row r="2"><c r="C2"><v>1</v></c><c r="A2"><v>2</v></c><c r="C2" t="s"><v>0</v></c></row>)"
                  R"(<row r="1"><c r="B1"><v>3</v></c></row><row r="5"><c r="A5"><v>4</v></c></row></sheetData>)")},
        {"addresses",
         sheetXml(R"(<sheetData><row r="2"><c r="a2"><v>1</v></c><c r="$C$2"><v>2</v></c><c r="ZZZZ2"><v>3</v></c><c><v>4</v></c>)"
                  R"(<c r="XFD1048576"><v>5</v></c><c r="A01"><v>6</v></c><c r=" B2"><v>7</v></c></row><row><c><v>8</v></c></row>)"
                  R"(<row r="0"><c><v>9</v></c></row><row r="2000000"><c r="A3"><v>10</v></c></row></sheetData>)")},
        {"prefixed_names",
         std::string(R"(<x:worksheet xmlns:x=")") + std::string(kMain) +
             R"(" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:x14ac="urn:x14ac" )"
             R"(mc:Ignorable="x14ac"><x:sheetData><x:row r="1" x14ac:dyDescent="0.25"><x:c r="A1" t="inlineStr">)"
             R"(<x:is><x:t>p</x:t></x:is></x:c><x:c r="B1"><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>)"},
        {"prefix_of_another_namespace",
         sheetXml(R"(<sheetData xmlns:y="urn:other"><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)")},
        {"element_prefix_unknown_to_root",
         root + R"(<sheetData><row r="1"><y:c xmlns:y="urn:y" r="A1"><y:v>1</y:v></y:c></row></sheetData></worksheet>)"},
        {"default_namespace_elsewhere",
         R"(<worksheet xmlns="urn:elsewhere"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)"},
        {"no_namespace",
         R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)"},
        {"comment_in_cells", sheetXml(R"(<sheetData><row r="1"><!-- c --><c r="A1"><v>1<!--x-->2</v></c></row></sheetData>)")},
        {"instruction_in_cells", sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c><?p x?></row></sheetData>)")},
        {"cdata_value", sheetXml(R"(<sheetData><row r="1"><c r="A1" t="str"><v><![CDATA[<b>]]></v></c></row></sheetData>)")},
        {"doctype", "<!DOCTYPE worksheet>" + sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)")},
        {"entity_declared_in_cells",
         sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row><!ENTITY e "x"></sheetData>)")},
        {"undefined_entity", sheetXml(R"(<sheetData><row r="1"><c r="A1" t="str"><v>&nbsp;</v></c></row></sheetData>)")},
        {"bad_character_reference", sheetXml(R"(<sheetData><row r="1"><c r="A1" t="str"><v>&#1;</v></c></row></sheetData>)")},
        {"unknown_child", sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v><extLst/></c></row></sheetData>)")},
        {"unknown_cell_attribute", sheetXml(R"(<sheetData><row r="1"><c r="A1" ph="1"><v>1</v></c></row></sheetData>)")},
        {"second_value", sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v><v>2</v></c></row></sheetData>)")},
        {"duplicate_attribute", sheetXml(R"(<sheetData><row r="1"><c r="A1" r="B1"><v>1</v></c></row></sheetData>)")},
        {"mismatched_end_tag", sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v></row></c></sheetData>)")},
        {"truncated", root + R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row>)"},
        {"foreign_encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
             sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row></sheetData>")},
        {"invalid_utf8", sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\xC3(b</t></is></c></row></sheetData>")},
        {"control_character", sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\x01</v></c></row></sheetData>")},
        {"carriage_return_in_value", sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\r\nb</v></c></row></sheetData>")},
        {"cdata_end_in_text", sheetXml(R"(<sheetData><row r="1"><c r="A1" t="str"><v>a]]>b</v></c></row></sheetData>)")},
        {"tab_in_attribute", sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\t\"><v>a</v></c></row></sheetData>")},
        {"text_between_cells", sheetXml(R"(<sheetData><row r="1">x<c r="A1"><v>1</v></c></row></sheetData>)")},
        {"empty_sheet_data", sheetXml(R"(<sheetData/><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)")},
        {"second_sheet_data",
         sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><sheetData><row r="2"><c r="A2"><v>2</v></c></row></sheetData>)")},
        {"sheet_data_with_attribute", sheetXml(R"(<sheetData a="1"><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)")},
        {"content_after_root", sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)") + "<x/>"},
        {"layout_around_cells",
         sheetXml(R"(<sheetPr><tabColor rgb="FF00FF00"/></sheetPr><dimension ref="A1:B2"/><cols><col min="1" max="2" width="20" customWidth="1"/></cols>)"
                  R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>)"
                  R"(<dataValidations count="1"><dataValidation type="whole" sqref="A2"><formula1>1</formula1></dataValidation></dataValidations>)")},
        {"nested_too_deep",
         sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><rPr>" +
                  [] {
                      // The 600 elements are opened and closed in balance, so the markup is well
                      // formed and depth is the one unusual thing about it. Were the end tags
                      // missing, the roads could agree merely because both met broken markup.
                      std::string deep;
                      for (int i = 0; i < 600; ++i) deep += "<b>";
                      for (int i = 0; i < 600; ++i) deep += "</b>";
                      return deep;
                  }() + "</rPr><t>x</t></r></is></c></row></sheetData>")},
        {"long_text_cut", sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(40000, 'a') +
                                   "</t></is></c></row></sheetData>")},
        {"texts_cut_while_read",
         sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + std::string(240000, 'v') +
                  "</v></c><c r=\"B1\" t=\"inlineStr\"><is><r><t>" + std::string(200000, 'r') + "</t></r><r><t>" +
                  std::string(100000, 's') + "</t></r><r><t>more</t></r></is></c><c r=\"C1\"><f>" +
                  std::string(40000, '1') + "</f><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>short</t><r><t>" +
                  std::string(240000, 'x') + "</t></r></is></c></row></sheetData>")},
        {"rows_over_many_blocks", sheetXml("<sheetData>" + manyRows(30000, R"(<c t="s"><v>1</v></c>)") + "</sheetData>")},
        {"cell_limit", sheetXml("<sheetData>" + manyRows(50, "") + "</sheetData>"), 20},
        {"cell_limit_then_doctype",
         sheetXml("<sheetData>" + manyRows(50, "") + "</sheetData>") + "<!DOCTYPE x>", 20},
        {"node_budget",
         sheetXml(R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><r><rPr>)" + [] {
             // Here the 200 marks are siblings, so the count of nodes grows while the nesting
             // stays shallow. The sheet has a single cell, well under the limit of 20, which
             // leaves the nodes as the quantity under test.
             std::string marks;
             for (int i = 0; i < 200; ++i) marks += "<b/>";
             return marks;
         }() + "</rPr><t>x</t></r></is></c></row></sheetData>"), 20},
    };
}

// A part near the node budget, plain cells taking it over at one of their counts: each road
// must count their nodes as the other does.
std::vector<RoadCase> plainCellsNearTheNodeBudget() {
    // A fixed load of nodes inside the first cell, to which the loop below adds plain cells. It
    // brings the part close to the budget without using up cells: all 120 marks belong to A1.
    std::string marks;
    for (int i = 0; i < 120; ++i) marks += "<b/>";
    std::vector<RoadCase> cases;
    // Stepping by one cell lets the budget be crossed at some count in the range, so a road that
    // counts a node more or less per cell would give up at a different sample. The counts run from
    // 0 to 18, which with A1 makes at most 19 cells. That stays below the cell limit of 20, so the
    // cell limit cannot stop the read first. The addresses run from B1 to S1, one letter each; a
    // range past Z would need another way to build them.
    for (int count = 0; count < 19; ++count) {
        std::string cells;
        for (int i = 0; i < count; ++i)
            cells += "<c r=\"" + std::string(1, static_cast<char>('B' + i)) + "1\" s=\"1\"><v>" + std::to_string(i) + "</v></c>";
        // All 19 samples share this name, so a failure tells the group but not the count of cells.
        cases.push_back({"plain_cells_near_the_node_budget",
                         sheetXml(R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><r><rPr>)" + marks +
                                  "</rPr><t>x</t></r></is></c>" + cells + "</row></sheetData>"),
                         20});
    }
    // The order runs from fewest plain cells to most.
    return cases;
}

// Each sample is packed into a workbook, read by every road, and the results compared. The roads
// are checked only against each other, so this shows that the scanner changes nothing, not that a
// given cell has a given value.
TEST(XlsxSheetDataScannerTest, BothRoadsReadTheSameWorkbook) {
    std::vector<RoadCase> cases = roadCases();
    // The samples are taken by non-const reference so that their large worksheet texts can be
    // moved. The temporary vector lives until the loop ends, which keeps those references valid.
    for (RoadCase& sample : plainCellsNearTheNodeBudget()) cases.push_back(std::move(sample));
    for (const RoadCase& sample : cases) {
        // Built afresh for each sample, so a lowered limit does not carry over to the next one.
        XlsxReadOptions options;
        options.maxCells = sample.maxCells;
        const testsupport::Roads roads = testsupport::readAllRoads(packageOf(sample.worksheet), options);
        // The comparison yields a text, empty when the roads agree, and a failure prints it. As an
        // expectation and not an assertion, it lets the remaining samples run after one has
        // failed.
        EXPECT_EQ(testsupport::roadsDiffer(roads), "") << sample.name;
    }
}

// The scanner itself, fed the content of a sheetData in pieces of every small size.
struct ScannerFixture {
    // The context is given the addresses of this object's own members, so a fixture must stay
    // where it was built: a copy's context would still point into the original. The body runs
    // after all members exist, so their order of declaration does not matter here. The pool holds
    // one string, which makes 0 the only valid index for `t="s"` in the samples scanned directly.
    ScannerFixture() {
        strings.add("uno");
        context.sharedStrings = &strings;
        context.styles = &styles;
        context.themeColors = &defaultThemeColors();
    }

    // Turns all that a scan left behind, cells first and then warnings, into one text, so that two
    // scans can be compared with a single string check. A line holds the row and column, the kind
    // as a number, the style, the value and the formula.
    std::string cells() const {
        std::ostringstream out;
        // Sorted keys make the text independent of how the sheet stores its cells. The lookup can
        // be dereferenced without a check because each key comes from the same, unchanged sheet.
        for (const model::CellKey key : sheet.sortedCellKeys()) {
            const model::Cell& cell = *sheet.findCell(key.row, key.col);
            out << key.row << ',' << key.col << ' ' << static_cast<int>(cell.kind) << ' ' << cell.style << ' ';
            // The branch has to be chosen at compile time: `std::monostate` has no stream
            // operator, so an ordinary `if` would not compile for a cell without a value. Such a
            // cell prints "-", which keeps it apart from one holding an empty string.
            std::visit([&](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) out << '-';
                else out << value;
            }, cell.value);
            // A cell without a formula prints nothing in this place, so its line ends in a space.
            out << ' ' << cell.formula.value_or("") << '\n';
        }
        // Warnings keep the order in which they were given, so a scan that warns twice, or in
        // another order, differs as well.
        for (const std::string& warning : warnings.texts()) out << warning << '\n';
        return out.str();
    }

    const StyleSheet styles;
    // Filled in the constructor before any scan, and reached by the reader through the context.
    SharedStringPool strings;
    WorksheetContext context;
    model::Sheet sheet{"s1", "Hoja"};
    // Belongs to one fixture, so cells counted in one scan do not weigh on the next.
    ImportTotals totals;
    WarningList warnings;
};

// What remains of a scan once its fixture is gone: all three members are owned values, none a view
// into the scanner or the sheet. It is a separate type from the protected `Scanned` of
// `UnitScanner`.
struct Scanned {
    SheetDataScanner::Step step;
    // Empty unless the scan ended, because only `End` gives the scanner a tail to hand over.
    std::string tail;
    std::string cells;
};

// Feeds the content in order, `piece` bytes at a time, to a new scanner with a new sheet. `piece`
// must be at least 1, since the loop advances by it. Empty content is never fed and returns
// `More`.
Scanned scanInPieces(std::string_view content, const markup::Namespaces& namespaces, std::size_t piece) {
    // Declared before the reader and the scanner, which work on its members, and so destroyed
    // after them.
    ScannerFixture fixture;
    CellReader reader(fixture.sheet, fixture.context, fixture.totals, fixture.warnings);
    SheetDataScanner scanner(reader, namespaces);
    SheetDataScanner::Step step = SheetDataScanner::Step::More;
    // The last piece may be shorter: 30 bytes in pieces of 11 are fed as 11, 11 and 8, as `substr`
    // stops at the end of the content. The loop also stops at the first step other than `More`, so
    // the bytes behind the piece that held the end tag are never fed, and the tail is then shorter
    // than in a scan of the whole.
    for (std::size_t at = 0; at < content.size() && step == SheetDataScanner::Step::More; at += piece)
        step = scanner.feed(content.substr(at, piece));
    // For a declined sample the cells are those stored before the markup that was refused, so they
    // are a partial result.
    return {step, step == SheetDataScanner::Step::End ? scanner.tail() : "", fixture.cells()};
}

// Two things are checked: which markup the scanner takes on, and that its result does not depend
// on where the input is divided. Here the expected step is written down, unlike in the comparison
// of the roads, where a scanner that declined everything would still pass.
TEST(XlsxSheetDataScannerTest, WritersFormsAreReadWhateverThePiecesAndOddFormsDeclined) {
    using Step = SheetDataScanner::Step;
    // Stands for the prefixes a worksheet root would have declared. `y` is left out, so the sample
    // with `y:v` has a prefix the scanner cannot resolve and must be declined.
    markup::Namespaces namespaces;
    namespaces.add("x", kMain);
    // Knowing the prefix is not enough for an attribute to be accepted: the samples expect
    // `x14ac:dyDescent` on a row to be read, but `x14ac:ht` on a row and `x14ac:r` on a cell to be
    // declined.
    namespaces.add("x14ac", "urn:x14ac");
    // `content` is what stands between the sheetData tags; the loop adds the closing ones. A
    // sample marked `End` must also leave at least one cell or warning, as the loop checks for
    // that.
    const struct {
        std::string_view content;
        Step step;
    } cases[] = {
        {R"(<row r="1" spans="1:2" x14ac:dyDescent="0.2"><c r="A1" t="s"><v>0</v></c><c r="B1" s="0"><v>2.5</v></c></row>)", Step::End},
        {"\n <row>\r\n\t<c><f t=\"shared\" ref=\"A1:A2\" si=\"0\">1+1</f><v>2</v></c></row>\n<row/>", Step::End},
        {R"(<x:row r='4'><x:c r='C4' t='inlineStr'><x:is><x:r><x:rPr><x:b val='1'/></x:rPr><x:t xml:space='preserve'>a&amp;b</x:t></x:r></x:is></x:c></x:row>)", Step::End},
        {R"(<row><c r="A1"><v>&#x41;&lt;</v></c><c r="B1"/></row>)", Step::End},
        {R"(<row><c r="A1"><v>1</v></c></row><!-- note -->)", Step::Decline},
        {R"(<row><c r="A1" x14ac:r="B1"><v>1</v></c></row>)", Step::Decline},
        {R"(<row x14ac:ht="3"><c r="A1"><v>1</v></c></row>)", Step::Decline},
        {R"(<row><c r="A1"><v>1</v></c><row/></row>)", Step::Decline},
        {R"(<c r="A1"><v>1</v></c>)", Step::Decline},
        {R"(<row><c r="A1"><is><rPh sb="0"><t>x</t></rPh></is></c></row>)", Step::Decline},
        {R"(<row><c r="A1"><is><t>a</t><t>b</t></is></c></row>)", Step::Decline},
        {R"(<row><c r="A1"><v>1</v></c></row >)", Step::End},
        {R"(<row r="2"><c r="A2" s="1" t="n"><v>0.103940837966068</v></c><c r="B2" t="s"><v>0</v></c><c r="C2" s="2"/></row>)", Step::End},
        {R"(<row><c r="A1" t="n" t="s"><v>1</v></c></row>)", Step::Decline},
        {"<row r=\"1\"><c r=\"A1\" s=\"1\">\n <v>1</v>\n</c><c r=\"B1\"><f>A1</f><v>1</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>x</t></is></c><c r=\"D1\"></c></row>", Step::End},
        {R"(<row><c r="A1"><v>1</v><v>2</v></c></row>)", Step::Decline},
        {R"(<row r="3" customFormat="false" ht="12.8" hidden="false" customHeight="false" outlineLevel="0" collapsed="false"><c r="A3" s="1" t="n"><v>45523</v></c></row><row r="4" spans="1:1"/>)", Step::End},
        {R"(<row r="1" r="2"><c r="A1"><v>1</v></c></row>)", Step::Decline},
        {R"(<rows r="1"><c r="A1"><v>1</v></c></rows>)", Step::Decline},
        {R"(<row><c r="A1" cm="1"><v>1</v></c></row>)", Step::End},
        {R"(<row><c r="A1"><v>1</v></c></rows>)", Step::Decline},
        {R"(<row><c r="A1"s="1"><v>1</v></c></row>)", Step::Decline},
        {R"(<row><c r="A1"><y:v>1</y:v></c></row>)", Step::Decline},
    };
    for (const auto& sample : cases) {
        // The scanner reports `End` only on reaching the end tag of its element, so without this
        // suffix a good sample would stay at `More`. The worksheet's own end tag follows so that
        // the tail has something behind the first tag.
        const std::string content = std::string(sample.content) + "</sheetData></worksheet>";
        // One piece as long as the content means a single feed, and that result is the reference
        // for the divided scans.
        const Scanned whole = scanInPieces(content, namespaces, content.size());
        EXPECT_EQ(whole.step, sample.step) << sample.content;
        // A scan that declined has no tail, and its partial cells are not meant for use, so the
        // remaining checks apply to finished scans alone.
        if (sample.step != Step::End) continue;
        // The tail starts at the end tag itself, not after it, so whoever continues from there
        // still sees the element being closed.
        EXPECT_EQ(whole.tail, "</sheetData></worksheet>") << sample.content;
        // Without this, a scanner that reached the end but stored nothing would pass below, where
        // one empty text would equal another.
        EXPECT_NE(whole.cells, "") << sample.content;
        // Sizes 1 to 11 place the cuts inside tag names, attribute values, references such as
        // `&amp;` and the end tag. A cell cut this way must be held and stored once: if its
        // effects happened on each new attempt, warnings could repeat; if held bytes were lost,
        // cells would go missing.
        for (std::size_t piece = 1; piece < 12; ++piece) {
            const Scanned pieces = scanInPieces(content, namespaces, piece);
            EXPECT_EQ(pieces.step, Step::End) << sample.content << " in pieces of " << piece;
            // How much of the closing markup has arrived when the end is recognised depends on the
            // piece size, so only its first two characters are compared. They show that the tail
            // still begins at the end tag.
            EXPECT_EQ(pieces.tail.substr(0, 2), "</") << sample.content << " in pieces of " << piece;
            EXPECT_EQ(pieces.cells, whole.cells) << sample.content << " in pieces of " << piece;
        }
    }
}


// The shared strings by both roads, seen through cells that show each item.
std::string packageWithStrings(const std::string& strings) {
    // Eight cells show the items 0 to 7. A part with fewer items leaves some cells pointing past
    // its end, so the handling of a missing string is compared too: with the six items of
    // `writers_forms`, indices 6 and 7 have none. In a longer part the items after the eighth are
    // not shown by any cell.
    std::string cells;
    for (int i = 0; i < 8; ++i)
        cells += "<c r=\"A" + std::to_string(i + 1) + "\" t=\"s\"><v>" + std::to_string(i) + "</v></c>";
    auto parts = testsupport::workbookParts({{"Hoja1", testsupport::rowsXml("<row r=\"1\">" + cells + "</row>")}});
    parts.emplace_back("xl/sharedStrings.xml", strings);
    return testsupport::package(parts);
}

// Compares the roads as the worksheet test does, but varies the shared strings part and keeps the
// worksheet fixed.
TEST(XlsxSharedStringsScannerTest, BothRoadsReadTheSameItems) {
    // The counts are declared as 9 whatever follows, and no sample with this tag holds nine items,
    // so neither road may take its number of strings from these attributes.
    const std::string sst = std::string("<sst xmlns=\"") + std::string(kMain) + "\" count=\"9\" uniqueCount=\"9\">";
    // Six items: kept outer spaces, references beside an `_x000A_` escape, two formatted runs,
    // text followed by phonetic properties, an item with no content, and one with an empty text.
    // The last two matter for position, since an empty item that was skipped would shift the index
    // of each one after it.
    const std::string items = R"(<si><t xml:space="preserve"> uno </t></si><si><t>a&amp;b&#233;_x000A_</t></si>)"
                              R"(<si><r><rPr><b/><sz val="11"/></rPr><t>ri</t></r><r><t xml:space="preserve">co </t></r></si>)"
                              R"(<si><t>fon</t><phoneticPr fontId="1" type="noConversion"/></si><si/><si><t/></si>)";
    const struct {
        std::string_view name;
        std::string part;
    } cases[] = {
        {"writers_forms", sst + items + "</sst>"},
        {"indented", sst + "\n  <si>\n    <t>x</t>\n  </si>\r\n  " + items + "\n</sst>\n"},
        {"declaration_and_prefix",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<x:sst xmlns:x=\"") +
             std::string(kMain) + "\"><x:si><x:t>p</x:t></x:si><x:si><x:r><x:t>q</x:t></x:r></x:si></x:sst>"},
        {"no_namespace", "<sst><si><t>n</t></si></sst>"},
        {"comment_between_items", sst + "<si><t>a</t></si><!-- c --><si><t>b</t></si></sst>"},
        {"phonetic_run", sst + "<si><t>k</t><rPh sb=\"0\" eb=\"1\"><t>h</t></rPh></si></sst>"},
        {"extension_after_items", sst + items + "<extLst><ext uri=\"x\"/></extLst></sst>"},
        {"two_texts", sst + "<si><t>a</t><t>b</t></si><si><t>c</t></si></sst>"},
        {"doctype", "<!DOCTYPE sst>" + sst + items + "</sst>"},
        {"truncated", sst + items},
        {"malformed_after_items", sst + items + "</sst><x>"},
        {"item_cut_while_read", sst + "<si><t>" + std::string(240000, 'y') + "</t></si>" + items + "</sst>"},
        {"many_items", sst + [] {
             // Numbered texts make an item lost or doubled among the first eight visible in the
             // cells. The 20000 items come to about half a megabyte of markup, so the part is long
             // as well as regular.
             std::string many;
             for (int i = 0; i < 20000; ++i) many += "<si><t>item " + std::to_string(i) + "</t></si>";
             return many;
         }() + "</sst>"},
    };
    for (const auto& sample : cases) {
        // Default options, so the limits are the same for every sample here.
        const testsupport::Roads roads = testsupport::readAllRoads(packageWithStrings(sample.part));
        EXPECT_EQ(testsupport::roadsDiffer(roads), "") << sample.name;
    }
}

// Calls the reader directly with room for two strings while the part holds three. The outcome and
// the number of strings kept must match, though the test does not name the outcome expected.
TEST(XlsxSharedStringsScannerTest, ItemsPastTheBudgetAreRefusedOnBothRoads) {
    const std::string sst = "<sst><si><t>a</t></si><si><t>b</t></si><si><t>c</t></si></sst>";
    // The second part adds a declaration where XML does not allow one, after the root. The third
    // item comes before it, so the budget is already passed by the time that markup is reached,
    // and the two roads must still report alike.
    for (const std::string& part : {sst, sst + "<!DOCTYPE x>"}) {
        const std::string bytes = testsupport::package({{"s.xml", part}});
        const auto archive = zip::openArchive(bytes, zip::Limits{1u << 20, 1u << 30, 0, 0});
        // An assertion, because the archive is dereferenced just below and the test cannot go on
        // without it.
        ASSERT_NE(archive, nullptr);
        // The two calls differ only in the last argument, which lets the scanner be used or keeps
        // the part to expat. The 2 is the budget of items.
        const SharedStrings scanned = readSharedStrings(*archive, "s.xml", 2, true);
        const SharedStrings expat = readSharedStrings(*archive, "s.xml", 2, false);
        EXPECT_EQ(scanned.outcome, expat.outcome) << part;
        // Compared as well as the outcome, since the roads could both refuse the part and yet
        // leave different numbers of strings behind.
        EXPECT_EQ(scanned.strings.size(), expat.strings.size()) << part;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
