/*
 * Pins down how formula text is cut into tokens in both locales, from whole streams to payloads,
 * byte spans and error positions. Table tests pass their inputs through describe, which flattens
 * the tokens or the error message into one line, so success and failure compare alike. Tests that
 * look inside a token use tokensOf, which reports a lexing error as a test failure.
 */
#include "formula/lexer.h"

#include <gtest/gtest.h>

namespace lumicel::formula {
namespace {

// "KIND text" per token, joined by " | "; or the error message.
std::string describe(std::string_view text, FormulaLocale locale = FormulaLocale::Spanish) {
    auto result = tokenize(text, locale);
    if (auto* message = std::get_if<std::string>(&result)) return "error: " + *message;
    std::string out;
    for (const Token& token : std::get<0>(result)) {
        if (!out.empty()) out += " | ";
        out += tokenKindName(token.kind);
        out += ' ';
        out += token.text;
    }
    return out;
}

// Uses EXPECT because gtest's fatal ASSERT macros need a function returning void. After a lexing
// error the list is empty, so callers check its size before indexing.
std::vector<Token> tokensOf(std::string_view text, FormulaLocale locale = FormulaLocale::Spanish) {
    auto result = tokenize(text, locale);
    EXPECT_EQ(result.index(), 0u) << text;
    return result.index() == 0 ? std::get<0>(std::move(result)) : std::vector<Token>{};
}

// Holds views, so rows must come from string literals or other text that outlives the table.
struct LexCase {
    std::string_view text;
    std::string_view expected;
};

// The comma is the decimal mark here, so "1,2,3" cannot be three arguments: the first number takes
// one comma and its digits, and ,3 starts a second number.
TEST(Lexer, SpanishTokenStreams) {
    // A word before a parenthesis is a FUNC even across a space and even if it looks like a cell,
    // as in "A1 (", but $ signs or a colon keep it a reference. XFD1048576 is the last cell, so
    // XFD1048577 falls back to NAME.
    const LexCase cases[] = {
        {"SUMA(A1:B2;1,5)", "FUNC SUMA | LPAREN ( | RANGE A1:B2 | SEP ; | NUMBER 1,5 | RPAREN )"},
        {"{1;2\\3;4}", "LBRACE { | NUMBER 1 | SEP ; | NUMBER 2 | SEP \\ | NUMBER 3 | SEP ; | NUMBER 4 | RBRACE }"},
        {"SUMA(1,2,3)", "FUNC SUMA | LPAREN ( | NUMBER 1,2 | NUMBER ,3 | RPAREN )"},
        {"1.5", "NUMBER 1 | NUMBER .5"},
        {"A1<>B1", "CELLREF A1 | OP <> | CELLREF B1"},
        {"A1=<B1", "CELLREF A1 | OP = | OP < | CELLREF B1"},
        {"1>=2", "NUMBER 1 | OP >= | NUMBER 2"},
        {"XFD1048576", "CELLREF XFD1048576"},
        {"XFD1048577", "NAME XFD1048577"},
        {"A0", "NAME A0"},
        {"ABCD1", "NAME ABCD1"},
        {"A:XFD", "RANGE A:XFD"},
        {"LOG10(2)", "FUNC LOG10 | LPAREN ( | NUMBER 2 | RPAREN )"},
        {"A1 (", "FUNC A1 | LPAREN ("},
        {"$A$1 (", "CELLREF $A$1 | LPAREN ("},
        {"A1:B2 (", "RANGE A1:B2 | LPAREN ("},
        {"TRUE (", "FUNC TRUE | LPAREN ("},
        {"verdadero", "BOOL verdadero"},
        {"FALSO", "BOOL FALSO"},
        {"VERDADERO1", "NAME VERDADERO1"},
        {"Falso()", "FUNC Falso | LPAREN ( | RPAREN )"},
        {"Hoja1!#REF!", "ERROR Hoja1!#REF!"},
        {"'Mi hoja'!#¡REF!", "ERROR 'Mi hoja'!#¡REF!"},
        {"'It''s'!B2:C3", "RANGE 'It''s'!B2:C3"},
        {"'Mi hoja'!$D4", "CELLREF 'Mi hoja'!$D4"},
        {"'Q1'!1:3", "RANGE 'Q1'!1:3"},
        {"Hoja1!A1:B2", "RANGE Hoja1!A1:B2"},
        {"Hoja1!A:A", "RANGE Hoja1!A:A"},
        {"A1!B2", "CELLREF A1!B2"},
        {"Hoja1!Total", "NAME Hoja1 | BANG ! | NAME Total"},
        {"Hoja1!#N/A", "NAME Hoja1 | BANG ! | ERROR #N/A"},
        {"2024!A1", "NUMBER 2024 | BANG ! | CELLREF A1"},
        {"$1:$3", "RANGE $1:$3"},
        {"$A:$C", "RANGE $A:$C"},
        {"3:1", "RANGE 3:1"},
        {"B2:A1", "RANGE B2:A1"},
        {"#¡valor!", "ERROR #¡valor!"},
        {"#DIV/0!x", "ERROR #DIV/0! | NAME x"},
        {"Año", "NAME Año"},
        {"_total.2", "NAME _total.2"},
        {"1E", "NUMBER 1 | NAME E"},
        {"2,5E-3", "NUMBER 2,5E-3"},
        {"1e+5%", "NUMBER 1e+5 | PERCENT %"},
        {"A1B", "NAME A1B"},
        {"a1", "CELLREF a1"},
        {"", ""},
        {" \t\r\n", ""},
    };
    for (const LexCase& c : cases) EXPECT_EQ(describe(c.text), c.expected) << c.text;
}

// With the comma freed as a separator, 1,5 gives three tokens where Spanish gives one. A decimal
// mark needs a digit after it: "1." fails at the point, position 2.
TEST(Lexer, EnglishTokenStreams) {
    const LexCase cases[] = {
        {"1,5", "NUMBER 1 | SEP , | NUMBER 5"},
        {"SUM(1.5,.5)", "FUNC SUM | LPAREN ( | NUMBER 1.5 | SEP , | NUMBER .5 | RPAREN )"},
        {"{1,2;3,4}", "LBRACE { | NUMBER 1 | SEP , | NUMBER 2 | SEP ; | NUMBER 3 | SEP , | NUMBER 4 | RBRACE }"},
        {"1.", "error: Carácter inesperado '.' en la posición 2"},
    };
    for (const LexCase& c : cases) EXPECT_EQ(describe(c.text, FormulaLocale::English), c.expected) << c.text;
    // Only locale 0 is Spanish.
    EXPECT_EQ(describe("1,5", static_cast<FormulaLocale>(7)), "NUMBER 1 | SEP , | NUMBER 5");
}

// Messages count code points from 1, while Token::pos counts from 0: the comma of "SUMA(1, 2)" has
// index 6 and is reported at 7. A broken sheet reference is reported where it starts, so "1+'abc"
// gives 3.
TEST(Lexer, ErrorsWithPositions) {
    // The lone byte FF is not valid UTF-8 and is shown as U+FFFD. The emoji row gives 6 because
    // its four bytes count as one position.
    const LexCase cases[] = {
        {"SUMA(1, 2)", "error: Carácter inesperado ',' en la posición 7"},
        {"1,", "error: Carácter inesperado ',' en la posición 2"},
        {"A1:B", "error: Carácter inesperado ':' en la posición 3"},
        {"A:XFE", "error: Columna fuera de límites: \"XFE\" (la última columna es XFD = 16384) en la posición 1"},
        {"A1:B2:C3", "error: Carácter inesperado ':' en la posición 6"},
        {"0:3", "error: Fila fuera de límites en el rango \"0:3\" (debe estar entre 1 y 1048576) en la posición 1"},
        {"'x'!#N/A", "error: Referencia de hoja inválida en la posición 1"},
        {"''!A1", "error: Referencia de hoja inválida en la posición 1"},
        {"'abc'", "error: Referencia de hoja inválida en la posición 1"},
        {"'abc'!Total", "error: Referencia de hoja inválida en la posición 1"},
        {"'abc'!A1x", "error: Referencia de hoja inválida en la posición 1"},
        {"1+'abc", "error: Referencia de hoja inválida en la posición 3"},
        {"$A", "error: Referencia inválida en la posición 1"},
        {"$1", "error: Referencia inválida en la posición 1"},
        {"x \"", "error: Cadena de texto sin cerrar en la posición 3"},
        {"#valor", "error: Código de error desconocido en la posición 1"},
        {"€", "error: Carácter inesperado '€' en la posición 1"},
        {"\xFF", "error: Carácter inesperado '\xEF\xBF\xBD' en la posición 1"},
        {"\"😀\"+1?", "error: Carácter inesperado '?' en la posición 6"},
        {"A1\x0B", "error: Carácter inesperado '\x0B' en la posición 3"},
        {"1 @", "error: Carácter inesperado '@' en la posición 3"},
    };
    for (const LexCase& c : cases) EXPECT_EQ(describe(c.text), c.expected) << c.text;
}

// When one end of a range lies off the sheet, the message names the limit instead of a stray
// colon. The position is where the range starts after its sheet prefix: 9 for "1+Hoja1!A1:XFE9",
// the place of A1 and not of XFE9.
TEST(Lexer, ARangePastTheSheetsEdgeNamesTheEdge) {
    const std::string column = "Columna fuera de límites: \"XFE\" (la última columna es XFD = 16384)";
    // Owns its strings, unlike LexCase, since messages joined at run time would leave views
    // dangling.
    const std::pair<std::string, std::string> cases[] = {
        {"SUMA(A1:XFE1)", "error: " + column + " en la posición 6"},
        {"$A$1:$XFE$1", "error: " + column + " en la posición 1"},
        {"1+Hoja1!A1:XFE9", "error: " + column + " en la posición 9"},
        {"'Mi hoja'!XFE:XFE", "error: " + column + " en la posición 11"},
        {"A1:A1048577", "error: Fila fuera de límites en \"A1048577\" (debe estar entre 1 y 1048576) en la posición 1"},
        {"1:1048577",
         "error: Fila fuera de límites en el rango \"1:1048577\" (debe estar entre 1 y 1048576) en la posición 1"},
        // A lone cell past the edge is a name, and a range to it ends where it does.
        {"XFE1+A1:XFD1", "NAME XFE1 | OP + | RANGE A1:XFD1"},
        {"A1:XFE1x", "error: Carácter inesperado ':' en la posición 3"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(describe(text), expected) << text;
}

TEST(Lexer, StringContentAndSpan) {
    auto tokens = tokensOf("\"a\"\"b\"");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].kind, TokenKind::STRING);
    EXPECT_EQ(tokens[0].text, "a\"b");
    EXPECT_EQ(tokens[0].byteStart, 0u);
    // Six source bytes: two outer quotes, a, b and the doubled quote, which text holds only once.
    EXPECT_EQ(tokens[0].byteEnd, 6u);

    tokens = tokensOf("\"\"");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].text, "");

    // An invalid byte inside a string stays as it was.
    tokens = tokensOf("\"\xFFz\"");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].text, "\xFFz");
}

TEST(Lexer, PositionsCountCodePoints) {
    // The no-break space is two bytes but one code point, and is skipped like the tab. So + has
    // index 2 but starts at byte 3.
    const auto tokens = tokensOf("1\xC2\xA0+\t2");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].pos, 2u);
    EXPECT_EQ(tokens[1].byteStart, 3u);
    EXPECT_EQ(tokens[1].byteEnd, 4u);
    EXPECT_EQ(tokens[2].pos, 4u);

    const auto name = tokensOf("Año");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].byteEnd, 4u);
}

TEST(Lexer, TokenPayloads) {
    const auto tokens = tokensOf("1,5 VERDADERO falso #N/D Hoja1!#REF! 2,5E-3");
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].number, 1.5);
    EXPECT_TRUE(tokens[1].boolValue);
    EXPECT_FALSE(tokens[2].boolValue);
    EXPECT_EQ(tokens[3].errorCode, ErrorCode::NA);
    EXPECT_EQ(tokens[4].errorCode, ErrorCode::Ref);
    EXPECT_DOUBLE_EQ(tokens[5].number, 0.0025);
    // Fields of another kind keep their defaults, so a number also carries ErrorCode::Value: check
    // kind before reading a payload.
    EXPECT_EQ(tokens[0].errorCode, ErrorCode::Value);

    // A dotless i inside an error literal: the token ends after the literal's bytes.
    const auto dotless = tokensOf("#d\xC4\xB1v/0!+1");
    ASSERT_EQ(dotless.size(), 3u);
    // The dotless i takes two bytes: the literal is seven characters but eight bytes, so the +
    // after it has index 7.
    EXPECT_EQ(dotless[0].byteEnd, 8u);
    EXPECT_EQ(dotless[1].pos, 7u);
}

// The locale code is compared with case, so en-us is Spanish. BANG is kind 15, the last, so 16 is
// the first value without a name.
TEST(Lexer, LocaleCodesAndKindNames) {
    EXPECT_EQ(localeFromCode("en-US"), FormulaLocale::English);
    EXPECT_EQ(localeFromCode("en-us"), FormulaLocale::Spanish);
    EXPECT_EQ(localeFromCode("es-ES"), FormulaLocale::Spanish);
    EXPECT_EQ(tokenKindName(TokenKind::BANG), "BANG");
    EXPECT_EQ(tokenKindName(TokenKind::NUMBER), "NUMBER");
    EXPECT_EQ(tokenKindName(static_cast<TokenKind>(16)), "?");
}

}  // namespace
}  // namespace lumicel::formula
