/*
 * Tests A1 notation: column letters, cell addresses, ranges, offsets and sheet-qualified
 * references, with accepted input as well as refused input and its exact Spanish message. Many
 * tests walk a table of cases and stream the case text into the assertion, so that a failure names
 * its case. An ASSERT on the index often precedes std::get, since opening the wrong alternative
 * would throw. Inputs that are wrong in two ways pin down which error is reported first.
 */
#include "model/cell_address.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::model {
namespace {

// The placeholder is not among the expected messages, so a call that wrongly succeeds fails its
// comparison instead of throwing. Testing the index also works for Checked<std::string>, whose two
// alternatives share one type.
template <typename T>
std::string messageOf(const Checked<T>& result) {
    return result.index() == 1 ? std::get<1>(result) : std::string("<no message>");
}

TEST(ColumnLetters, ConvertsBothWays) {
    // The pairs sit where the letters carry over: 26 to 27 adds a second letter, 702 to 703 a
    // third, and 16384 is the last column.
    const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [column, letters] : cases) {
        EXPECT_EQ(columnLetters(column), letters);
        auto back = columnFromLetters(letters);
        ASSERT_EQ(back.index(), 0u) << letters;
        EXPECT_EQ(std::get<0>(back), column);
    }
    EXPECT_EQ(std::get<0>(columnFromLetters("a")), 1);
    EXPECT_EQ(std::get<0>(columnFromLetters("Ab")), 28);
    EXPECT_EQ(std::get<0>(columnFromLetters("xfd")), 16384);
}

// The integer form gives an empty text where the checked form explains itself. The double
// parameter lets fractions, NaN and infinity reach the check.
TEST(ColumnLetters, RefusesNumbersOutsideTheSheet) {
    for (int column : {0, 16385, -1}) EXPECT_EQ(columnLetters(column), "") << column;
    const std::pair<double, const char*> refused[] = {
        {0, "0"}, {16385, "16385"}, {1.5, "1.5"}, {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"}, {-1, "-1"}, {-0.0, "0"}};
    for (const auto& [column, text] : refused) {
        EXPECT_EQ(messageOf(columnLettersChecked(column)),
                  std::string("Número de columna inválido: ") + text + " (debe ser un entero entre 1 y 16384)");
    }
}

TEST(ColumnLetters, RefusesBadLetters) {
    // XFE is 16385, one past the last column; ZZZ is 18278, the most that three letters can spell.
    EXPECT_EQ(messageOf(columnFromLetters("XFE")), "Columna fuera de límites: \"XFE\" (la última columna es XFD = 16384)");
    EXPECT_EQ(messageOf(columnFromLetters("ZZZ")), "Columna fuera de límites: \"ZZZ\" (la última columna es XFD = 16384)");
    // These fail on form, not on size: no letters, more than three, or a character that is not an
    // ASCII letter. The message holds them as a JSON string, so quotes, backslashes and control
    // characters come back escaped.
    const std::pair<std::string_view, const char*> bad[] = {
        {"", "\"\""},       {"AAAA", "\"AAAA\""}, {"A1", "\"A1\""},         {"$A", "\"$A\""},
        {"é", "\"é\""},     {"A\"", "\"A\\\"\""}, {"\x01", "\"\\u0001\""}, {"\\", "\"\\\\\""}};
    for (const auto& [letters, literal] : bad) {
        EXPECT_EQ(messageOf(columnFromLetters(letters)), std::string("Letra de columna inválida: ") + literal);
    }
}

// Leading zeros do not change the row, and lower case reads like capitals. The last case is the
// bottom right cell of the sheet.
TEST(CellAddressParse, AcceptsMarkersCaseAndLeadingZeros) {
    struct Case {
        std::string_view text;
        int row, col;
        bool absRow, absCol;
    };
    const Case cases[] = {{"A1", 1, 1, false, false},  {"$A$1", 1, 1, true, true},  {"A$1", 1, 1, true, false},
                          {"$A1", 1, 1, false, true},  {"a1", 1, 1, false, false},  {"A01", 1, 1, false, false},
                          {"A007", 7, 1, false, false}, {"xfd1048576", 1048576, 16384, false, false}};
    for (const auto& c : cases) {
        auto result = parseCellAddressChecked(c.text);
        ASSERT_EQ(result.index(), 0u) << c.text;
        const auto& a = std::get<0>(result);
        EXPECT_EQ(a.row, c.row) << c.text;
        EXPECT_EQ(a.col, c.col) << c.text;
        EXPECT_EQ(a.absRow, c.absRow) << c.text;
        EXPECT_EQ(a.absCol, c.absCol) << c.text;
    }
}

// A well-formed address outside the sheet names the offending part, while a malformed one is
// quoted whole. "ZZZ0" is wrong in both parts and reports the column.
TEST(CellAddressParse, ReportsWhatIsWrong) {
    // 12345678901234567890 is above the largest signed 64-bit integer, so the row has to come out
    // as too large rather than wrap.
    const std::pair<std::string_view, std::string> cases[] = {
        {"A0", "Fila fuera de límites en \"A0\" (debe estar entre 1 y 1048576)"},
        {"A1048577", "Fila fuera de límites en \"A1048577\" (debe estar entre 1 y 1048576)"},
        {"A12345678901234567890", "Fila fuera de límites en \"A12345678901234567890\" (debe estar entre 1 y 1048576)"},
        {"XFE1", "Columna fuera de límites: \"XFE\" (la última columna es XFD = 16384)"},
        {"ZZZ0", "Columna fuera de límites: \"ZZZ\" (la última columna es XFD = 16384)"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(messageOf(parseCellAddressChecked(text)), message);
    // Blanks make an address malformed because the checked form does not trim. Four letters fail
    // here too, before a column is worked out.
    for (std::string_view text : {" A1", "A1 ", "AAAA1", "A1B", "A-1", "$$A1", "A$$1", "$", "", "A", "12"}) {
        EXPECT_EQ(messageOf(parseCellAddressChecked(text)), "Dirección inválida: \"" + std::string(text) + "\"");
    }
}

// The optional form strips blanks, tabs and line ends, and returns nothing where the checked form
// has a message.
TEST(CellAddressParse, UncheckedFormTrims) {
    ASSERT_TRUE(parseCellAddress(" A1 "));
    auto b2 = parseCellAddress("\tB$2\n");
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->row, 2);
    EXPECT_TRUE(b2->absRow);
    EXPECT_FALSE(parseCellAddress("A0"));
}

TEST(CellAddressFormat, WritesMarkersAndChecksRowFirst) {
    EXPECT_EQ(std::get<0>(formatCellAddressChecked(1, 1, false, false)), "A1");
    EXPECT_EQ(std::get<0>(formatCellAddressChecked(1, 1, true, true)), "$A$1");
    // Arguments go row first and column second, the reverse of the written order, and so do the
    // two markers: absRow alone gives C$5.
    EXPECT_EQ(std::get<0>(formatCellAddressChecked(5, 3, true, false)), "C$5");
    EXPECT_EQ(std::get<0>(formatCellAddressChecked(5, 3, false, true)), "$C5");
    EXPECT_EQ(std::get<0>(formatCellAddress({1048576, 16384, false, false})), "XFD1048576");
    EXPECT_EQ(messageOf(formatCellAddressChecked(0, 1, false, false)),
              "Fila inválida: 0 (debe ser un entero entre 1 y 1048576)");
    EXPECT_EQ(messageOf(formatCellAddressChecked(1, 0, false, false)),
              "Número de columna inválido: 0 (debe ser un entero entre 1 y 16384)");
    // Both numbers are out of range, and the row is checked first.
    EXPECT_EQ(messageOf(formatCellAddressChecked(0, 0, false, false)),
              "Fila inválida: 0 (debe ser un entero entre 1 y 1048576)");
    EXPECT_EQ(messageOf(formatCellAddressChecked(2.5, 1, false, false)),
              "Fila inválida: 2.5 (debe ser un entero entre 1 y 1048576)");
}

// Whole columns become rows 1 to 1048576, and whole rows become columns 1 to 16384. Reversed
// corners give the same normalised range, and "$" markers are accepted but not kept. The last
// cases surround the text with typographic spaces that have to be stripped.
TEST(RangeParse, AcceptsCellsColumnsAndRows) {
    const std::pair<std::string_view, CellRange> cases[] = {
        {"A1:B2", {1, 1, 2, 2}},          {"B2:A1", {1, 1, 2, 2}},
        {"A1", {1, 1, 1, 1}},             {"A:C", {1, 1, 1048576, 3}},
        {"C:A", {1, 1, 1048576, 3}},      {"1:3", {1, 1, 3, 16384}},
        {"3:1", {1, 1, 3, 16384}},        {"$A$1:$B$2", {1, 1, 2, 2}},
        {"a1:b2", {1, 1, 2, 2}},          {"A$1:B$2", {1, 1, 2, 2}},
        {"$A:$C", {1, 1, 1048576, 3}},    {"$1:3", {1, 1, 3, 16384}},
        {"01:03", {1, 1, 3, 16384}},      {"xfd:xfd", {1, 16384, 1048576, 16384}},
        {"1048576:1048576", {1048576, 1, 1048576, 16384}},
        {" A1 ", {1, 1, 1, 1}},           {"\tA1", {1, 1, 1, 1}},
        {"\u3000A1:B2\u00A0", {1, 1, 2, 2}}, {"\uFEFFA1\u2028", {1, 1, 1, 1}},
        {"\u1680A1", {1, 1, 1, 1}},       {" \u3000\r\u2029A1 \u00A0\v", {1, 1, 1, 1}},
    };
    for (const auto& [text, expected] : cases) {
        auto result = parseRangeChecked(text);
        ASSERT_EQ(result.index(), 0u) << text << ": " << messageOf(result);
        EXPECT_EQ(std::get<0>(result), expected) << text;
    }
}

TEST(RangeParse, ReportsWhatIsWrong) {
    // 4294967297 is 2^32 + 1 and would turn into row 1 if it were cut to 32 bits. For " A0 " the
    // message quotes the trimmed cell, for " A1: " the whole text as passed.
    const std::pair<std::string_view, std::string> cases[] = {
        {"", "Rango inválido: cadena vacía"},
        {"  ", "Rango inválido: cadena vacía"},
        {"A1:B2:C3", "Rango inválido: \"A1:B2:C3\" (demasiados \":\")"},
        {"1:2:", "Rango inválido: \"1:2:\" (demasiados \":\")"},
        {"::", "Rango inválido: \"::\" (demasiados \":\")"},
        {"0:3", "Fila fuera de límites en el rango \"0:3\" (debe estar entre 1 y 1048576)"},
        {"1:0", "Fila fuera de límites en el rango \"1:0\" (debe estar entre 1 y 1048576)"},
        {"1:4294967297", "Fila fuera de límites en el rango \"1:4294967297\" (debe estar entre 1 y 1048576)"},
        {"A:XFE", "Columna fuera de límites: \"XFE\" (la última columna es XFD = 16384)"},
        {"XFE:ZZZ", "Columna fuera de límites: \"XFE\" (la última columna es XFD = 16384)"},
        {"A1:B0", "Fila fuera de límites en \"B0\" (debe estar entre 1 y 1048576)"},
        {" A0 ", "Fila fuera de límites en \"A0\" (debe estar entre 1 y 1048576)"},
        {" A1: ", "Rango inválido: \" A1: \""},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(messageOf(parseRangeChecked(text)), message) << text;
    // Forms cannot be mixed across the colon, a lone column or row is not a range, and blanks next
    // to the colon are not trimmed. The last three hold U+200B, U+180E and U+0085, which are
    // outside the stripped set.
    for (std::string_view text : {"A1:", ":A1", ":", "A1:C", "A:C3", "A1:3", "A1: B2", "A1 : B2", "-1:3", "$1", "A",
                                  "1", "AAAA:B", "A$:B", "\u200BA1", "A1\u180E", "\u0085A1"}) {
        EXPECT_EQ(messageOf(parseRangeChecked(text)), "Rango inválido: \"" + std::string(text) + "\"") << text;
    }
    EXPECT_FALSE(parseRange("A1:"));
}

// The full sheet counts as whole columns rather than whole rows, giving A:XFD. Rows 2 to 1048576
// are not whole columns, so that range keeps its cell form either way.
TEST(RangeFormat, WholeColumnAndRowFormsUnlessCellFormOnly) {
    struct Case {
        CellRange range;
        const char* loose;
        const char* cellForm;
    };
    const Case cases[] = {
        {{1, 1, 2, 2}, "A1:B2", "A1:B2"},
        {{2, 2, 1, 1}, "A1:B2", "A1:B2"},
        {{5, 3, 5, 3}, "C5", "C5"},
        {{1, 1, 1048576, 3}, "A:C", "A1:C1048576"},
        {{3, 1, 3, 16384}, "3:3", "A3:XFD3"},
        {{1, 1, 1048576, 16384}, "A:XFD", "A1:XFD1048576"},
        {{2, 1, 1048576, 3}, "A2:C1048576", "A2:C1048576"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::get<0>(formatRangeChecked(c.range, false)), c.loose);
        EXPECT_EQ(std::get<0>(formatRangeChecked(c.range, true)), c.cellForm);
    }
    EXPECT_EQ(messageOf(formatRangeChecked({0, 1, 1, 1}, false)), "Rango inválido: filas fuera de límites (1..1048576)");
    EXPECT_EQ(messageOf(formatRangeChecked({1, 1, 1, 16385}, false)),
              "Rango inválido: columnas fuera de límites (1..16384)");
    EXPECT_EQ(formatRange({1, 1, 1048576, 3}), "A:C");
    EXPECT_FALSE(formatRange({0, 1, 1, 1}));
}

// Parsing and then formatting drops the markers, raises the case, orders the corners and shortens
// a full-height range to its column form.
TEST(RangeFormat, NormalizesText) {
    EXPECT_EQ(normalizeRangeText(" $A$1:$B$2 "), "A1:B2");
    EXPECT_EQ(normalizeRangeText("c:a"), "A:C");
    EXPECT_EQ(normalizeRangeText("A1:XFD1048576"), "A:XFD");
    EXPECT_FALSE(normalizeRangeText("A1:B"));
}

TEST(RangeValidate, NormalisesAndChecksRowsFirst) {
    EXPECT_EQ(std::get<0>(validateRange({5, 1, 3, 9})), (CellRange{3, 1, 5, 9}));
    EXPECT_EQ(messageOf(validateRange({-1, 1, 1, 1})), "Rango inválido: filas fuera de límites (1..1048576)");
    // Rows and columns both break their limits here, and the rows must be the ones reported.
    EXPECT_EQ(messageOf(validateRange({0, 0, 0, 0})), "Rango inválido: filas fuera de límites (1..1048576)");
    EXPECT_EQ(messageOf(validateRange({1, 0, 1, 1})), "Rango inválido: columnas fuera de límites (1..16384)");
}

TEST(RangeContains, IncludesBoundsOfTheNormalisedRange) {
    EXPECT_TRUE(std::get<0>(rangeContainsChecked(2, 2, {1, 1, 3, 3})));
    EXPECT_FALSE(std::get<0>(rangeContainsChecked(4, 2, {1, 1, 3, 3})));
    EXPECT_TRUE(std::get<0>(rangeContainsChecked(1, 1, {3, 3, 1, 1})));
    EXPECT_TRUE(std::get<0>(rangeContainsChecked(3, 3, {1, 1, 3, 3})));
    // An invalid range yields a message and not false, so a caller can tell it from a cell that
    // lies outside.
    EXPECT_EQ(messageOf(rangeContainsChecked(1, 1, {0, 1, 3, 3})), "Rango inválido: filas fuera de límites (1..1048576)");
}

// An expected nullopt means that the moved cell left the sheet, which is a result and not an
// error. From A1, 1048575 rows reach the last row and one more falls off; 5e9 does nothing to a
// fully marked address.
TEST(TranslateAddress, MovesRelativePartsOnly) {
    struct Case {
        std::string_view text;
        double rows, cols;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"A1", 1, 1, "B2"},       {"$A1", 1, 1, "$A2"},       {"A$1", 1, 1, "B$1"},
        {"$A$1", 1, 1, "$A$1"},   {"B2", -1, -1, "A1"},       {"B2", -2, 0, std::nullopt},
        {"A1", 1048575, 16383, "XFD1048576"}, {"A1", 1048576, 0, std::nullopt},
        {"XFD1", 0, 1, std::nullopt}, {"a1", 0, 0, "A1"},     {"$A$1", 5e9, 5e9, "$A$1"},
    };
    for (const auto& c : cases) {
        auto result = translateCellAddress(c.text, c.rows, c.cols);
        ASSERT_EQ(result.index(), 0u) << c.text << ": " << messageOf(result);
        EXPECT_EQ(std::get<0>(result), c.expected) << c.text;
    }
}

TEST(TranslateAddress, RefusesFractionalOffsetsAndBadAddresses) {
    EXPECT_EQ(messageOf(translateCellAddress("A1", 0.5, 0)),
              "Desplazamiento inválido: (0.5, 0) \u2014 se esperaban enteros");
    EXPECT_EQ(messageOf(translateCellAddress("A1", 0, std::nan(""))),
              "Desplazamiento inválido: (0, NaN) \u2014 se esperaban enteros");
    EXPECT_EQ(messageOf(translateCellAddress("bad", 1, 1)), "Dirección inválida: \"bad\"");
}

// A1 and R1C1 pass although they read like references. Besides spaces, symbols and a leading ASCII
// digit or dot, the refused names include a leading U+0661 digit, a combining accent and a byte
// that is not UTF-8.
TEST(BareSheetName, LettersDigitsDotsAndUnderscores) {
    for (std::string_view name : {"Hoja1", "hoja_1", "_x", "_", "Hoja.1", "a.", "Año", "Ñandú", "Σ1",
                                  "\u8868\u683C", "A1", "R1C1"}) {
        EXPECT_TRUE(isBareSheetName(name)) << name;
    }
    for (std::string_view name : {"1Hoja", "Hoja 1", "Hoja-1", "", ".a", "a$b", "x!y", "It's", "\u0661x",
                                  "e\u0301", "a\xff"}) {
        EXPECT_FALSE(isBareSheetName(name)) << name;
    }
}

// Inside quotes a doubled quote stands for one, and "!" and ":" are plain characters, so 'x!y'!A1
// names the sheet x!y. Blanks are dropped around the whole text and after the "!".
TEST(QualifiedRange, ReadsBareAndQuotedSheetNames) {
    struct Case {
        std::string_view text;
        std::optional<std::string> sheet;
        CellRange range;
    };
    const Case cases[] = {
        {"Hoja1!A1:B2", "Hoja1", {1, 1, 2, 2}}, {"A1:B2", std::nullopt, {1, 1, 2, 2}},
        {"'Mi hoja'!A1", "Mi hoja", {1, 1, 1, 1}}, {"'x!y'!A1", "x!y", {1, 1, 1, 1}},
        {"'It''s'!B2:C3", "It's", {2, 2, 3, 3}}, {"''''!A1", "'", {1, 1, 1, 1}},
        {" Hoja1!A1 ", "Hoja1", {1, 1, 1, 1}}, {"Hoja1! A1", "Hoja1", {1, 1, 1, 1}},
        {"'a:b'!C:C", "a:b", {1, 3, 1048576, 3}},
    };
    for (const auto& c : cases) {
        auto result = parseQualifiedRange(c.text);
        ASSERT_EQ(result.index(), 0u) << c.text << ": " << messageOf(result);
        EXPECT_EQ(std::get<0>(result).sheet, c.sheet) << c.text;
        EXPECT_EQ(std::get<0>(result).range, c.range) << c.text;
    }
}

// A quoted name needs "!" directly after its closing quote. An unquoted name ends at the first
// "!", so "x!y!A1" leaves "y!A1" to be refused as a range, and errors behind the prefix keep the
// range parser's wording.
TEST(QualifiedRange, ReportsWhatIsWrong) {
    auto missingBang = [](std::string_view t) {
        return "Referencia inválida: falta \"!\" tras el nombre de hoja en \"" + std::string(t) + "\"";
    };
    auto badName = [](std::string_view n) {
        return "Nombre de hoja inválido: \"" + std::string(n) + "\" (use comillas simples si contiene espacios o símbolos)";
    };
    const std::pair<std::string_view, std::string> cases[] = {
        {"", "Referencia inválida: cadena vacía"},
        {" \t", "Referencia inválida: cadena vacía"},
        {"'Hoja1'A1", missingBang("'Hoja1'A1")},
        {"'Hoja1'", missingBang("'Hoja1'")},
        {"'h'  !A1", missingBang("'h'  !A1")},
        {"'Hoja 1!A1", "Referencia inválida: comilla simple sin cerrar en \"'Hoja 1!A1\""},
        {"'", "Referencia inválida: comilla simple sin cerrar en \"'\""},
        {"''!A1", "Referencia inválida: nombre de hoja vacío en \"''!A1\""},
        {"''", "Referencia inválida: nombre de hoja vacío en \"''\""},
        {"Hoja 1!A1", badName("Hoja 1")},
        {"1h!A1", badName("1h")},
        {"Hoja-1!A1", badName("Hoja-1")},
        {"!A1", badName("")},
        {"Hoja1!", "Rango inválido: cadena vacía"},
        {"'h'!", "Rango inválido: cadena vacía"},
        {"x!y!A1", "Rango inválido: \"y!A1\""},
        {"Hoja1!A0", "Fila fuera de límites en \"A0\" (debe estar entre 1 y 1048576)"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(messageOf(parseQualifiedRange(text)), message) << text;
}

}  // namespace
}  // namespace lumicel::model
