/*
 * Turns formula text into a tree by precedence climbing over a token list. parseFormula lexes and
 * hands the tokens to parseTokens, which sets the separators of the locale and starts
 * parseExpression; that calls parseOperand, which branches to calls, arrays and single-token
 * operands and comes back to parseExpression for nested parts. The steps share the parser's
 * position, depth and first error, and each caller has to test failed before it uses what was
 * built. Reference tokens are split into sheet, column and row by the free functions, which keep
 * no state.
 */
#include "formula/parser.h"

#include <utility>

#include "core/number_text.h"
#include "formula/function_names.h"
#include "model/cell_address.h"

namespace lumicel::formula {

namespace {

// Bounds the recursion of the parser: parentheses and non-empty argument lists each take one
// level.
constexpr std::int32_t kMaxDepth = 128;
// Bounds the finished tree, which can grow tall without any nesting: "1+1+1" is parsed in a loop,
// yet every operator adds a level.
constexpr std::int32_t kMaxHeight = 1024;
constexpr std::int32_t kMaxRow = model::kMaxRows;
constexpr std::int32_t kMaxColumn = model::kMaxColumns;
constexpr std::string_view kTooDeep = "Fórmula demasiado anidada";

// A higher number binds tighter. Comparisons share the lowest level, so "1&2=12" compares the
// joined text with 12.
int precedence(BinaryOp op) {
    switch (op) {
        case BinaryOp::Concat: return 1;
        case BinaryOp::Add:
        case BinaryOp::Subtract: return 2;
        case BinaryOp::Multiply:
        case BinaryOp::Divide: return 3;
        case BinaryOp::Power: return 4;
        default: return 0;  // comparisons
    }
}

bool isSign(const Token* token) {
    return token && token->kind == TokenKind::OP && (token->text == "+" || token->text == "-");
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Token positions count from 0 and messages count from 1; a null token means that the input ran
// out.
std::string positionSuffix(const Token* token) {
    return token ? " en la posición " + std::to_string(token->pos + 1) : " al final de la fórmula";
}

}  // namespace

// Expects the text of a CELLREF token; a column or row missing from it would come out as 0 and not
// as an error.
CellRefInfo cellFromToken(const Token& token) {
    auto [sheet, rest] = splitSheetPrefix(token.text);
    const ScannedReferencePart part = scanReferencePart(rest);
    return {std::move(sheet), part.row, part.column, part.rowAbsolute, part.columnAbsolute};
}

RangeRefInfo rangeFromToken(const Token& token) {
    auto [sheet, rest] = splitSheetPrefix(token.text);
    const std::size_t colon = rest.find(':');
    const ScannedReferencePart first = scanReferencePart(rest.substr(0, colon));
    // Without a colon the last corner is scanned from empty text and reads 0 on both axes.
    const ScannedReferencePart last =
        scanReferencePart(colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1));
    RangeRefInfo range;
    range.sheet = std::move(sheet);
    range.firstRow = first.row;
    range.firstRowAbsolute = first.rowAbsolute;
    range.lastRow = last.row;
    range.lastRowAbsolute = last.rowAbsolute;
    range.firstColumn = first.column;
    range.firstColumnAbsolute = first.columnAbsolute;
    range.lastColumn = last.column;
    range.lastColumnAbsolute = last.columnAbsolute;
    // Row 0 means that the corner had no digits, as in "A:A", so the range spans rows 1 to
    // kMaxRow. These bounds are marked absolute because the text names no row that could be
    // relative.
    if (first.row == 0) {
        range.wholeColumns = true;
        range.firstRow = 1;
        range.lastRow = kMaxRow;
        range.firstRowAbsolute = range.lastRowAbsolute = true;
    } else if (first.column == 0) {
        range.wholeRows = true;
        range.firstColumn = 1;
        range.lastColumn = kMaxColumn;
        range.firstColumnAbsolute = range.lastColumnAbsolute = true;
    }
    // Each "$" flag has to travel with its coordinate. "$B2:A$1" has rows 2 and $1 and columns $B
    // and A; after both swaps it is A$1:$B2.
    if (range.firstRow > range.lastRow) {
        std::swap(range.firstRow, range.lastRow);
        std::swap(range.firstRowAbsolute, range.lastRowAbsolute);
    }
    if (range.firstColumn > range.lastColumn) {
        std::swap(range.firstColumn, range.lastColumn);
        std::swap(range.firstColumnAbsolute, range.lastColumnAbsolute);
    }
    return range;
}

std::variant<Node, std::string> parseFormula(std::string_view text, FormulaLocale locale) {
    auto lexed = tokenize(text, locale);
    if (auto* message = std::get_if<std::string>(&lexed)) return std::move(*message);
    return parseTokens(std::get<std::vector<Token>>(lexed), locale);
}

std::variant<Node, std::string> parseTokens(const std::vector<Token>& tokens, FormulaLocale locale) {
    // Text of blanks alone ends up here too, as it lexes to no tokens.
    if (tokens.empty()) return std::string("Fórmula vacía");

    Parser parser;
    parser.tokens = &tokens;
    const bool english = locale == FormulaLocale::English;
    // In Spanish the comma is the decimal mark, so ";" parts arguments and array columns and "\"
    // parts array rows. In English ";" parts rows instead, so the same token changes its role with
    // the locale.
    parser.argumentSeparator = english ? "," : ";";
    parser.columnSeparator = english ? "," : ";";
    parser.rowSeparator = english ? ";" : "\\";

    Node root;
    parser.parseExpression(0, root);
    // The failure has to be tested before the leftovers: after an error the position stands
    // mid-formula and the root may be half built.
    if (parser.failed) return std::move(parser.message);
    // The expression ended before the tokens did, as in "1 2", where no operator links the second
    // number.
    if (parser.position < tokens.size()) {
        const Token& extra = tokens[parser.position];
        return "Token inesperado '" + tokenLiteralText(extra) + "'" + positionSuffix(&extra);
    }
    return root;
}

const Token* Parser::peek() const {
    return position < tokens->size() ? &(*tokens)[position] : nullptr;
}

bool Parser::nextIsSeparator(std::string_view separator) const {
    const Token* token = peek();
    return token && token->kind == TokenKind::SEP && token->text == separator;
}

// Later errors are dropped, since they tend to follow from the first. The Empty node returned
// carries no information; failed is what callers test.
Node Parser::errorAt(std::string_view text, const Token* token) {
    if (!failed) {
        failed = true;
        message = std::string(text) + positionSuffix(token);
    }
    return Node();
}

// On a mismatch the position stays at the offending token, which is also the one reported.
bool Parser::expect(TokenKind kind, std::string_view what) {
    const Token* token = peek();
    if (token && token->kind == kind) {
        ++position;
        return true;
    }
    errorAt("Se esperaba " + std::string(what), token);
    return false;
}

// The heights of the children must be settled already, so this runs after each wrap or completed
// operand, from the leaves up. The token only tells where to report the excess.
bool Parser::settleHeight(Node& node, const Token& token) {
    node.height = node.heightFromChildren();
    if (node.height <= kMaxHeight) return true;
    errorAt(kTooDeep, &token);
    return false;
}

// Fills out with the longest expression whose binary operators have at least minPrecedence. Signs
// belong to the operand and bind tighter than "^", so "-2^2" is (-2)^2.
void Parser::parseExpression(int minPrecedence, Node& out) {
    const std::uint64_t prefixStart = position;
    while (isSign(peek())) ++position;
    // The signs are only skipped here and applied after the percents, which makes "-50%" the
    // negation of 50%.
    const std::uint64_t prefixEnd = position;

    parseOperand(out);
    if (failed) return;

    while (const Token* percent = peek()) {
        if (percent->kind != TokenKind::PERCENT) break;
        ++position;
        out.wrapIn(NodeKind::Percent, UnaryOp::Plus);
        if (!settleHeight(out, *percent)) return;
    }
    // The sign nearest the operand wraps first.
    for (std::uint64_t k = prefixEnd; k > prefixStart; --k) {
        const Token& sign = (*tokens)[k - 1];
        out.wrapIn(NodeKind::Unary, sign.text == "-" ? UnaryOp::Minus : UnaryOp::Plus);
        if (!settleHeight(out, sign)) return;
    }

    while (const Token* token = peek()) {
        if (token->kind != TokenKind::OP) break;
        const std::optional<BinaryOp> op = binaryOpFromText(token->text);
        // A weaker operator is left unread for a caller further out. In "1*2+3" the right side of
        // "*" asks for level 4, stops at "+", and the outer loop then takes it.
        if (!op || precedence(*op) < minPrecedence) break;
        ++position;
        out.becomeBinary(*op);
        // Asking for one level more on the right makes equal operators group to the left: "1-2-3"
        // is (1-2)-3, and "2^3^2" is (2^3)^2 as well.
        parseExpression(precedence(*op) + 1, out.children[1]);
        if (failed || !settleHeight(out, *token)) return;
    }
}

void Parser::parseOperand(Node& out) {
    const Token* token = peek();
    if (!token) {
        errorAt("Se esperaba una expresión", nullptr);
        return;
    }
    switch (token->kind) {
        case TokenKind::LPAREN: {
            // The early return leaves depth raised, which does no harm because the error has
            // latched and the parse is over.
            if (++depth > kMaxDepth) {
                errorAt(kTooDeep, token);
                return;
            }
            ++position;
            // Parentheses leave no node of their own: the inner expression is written straight
            // into out, so "((1))" has height 1.
            parseExpression(0, out);
            --depth;
            if (!failed) expect(TokenKind::RPAREN, "')'");
            return;
        }
        case TokenKind::FUNC: return parseCall(out);
        case TokenKind::LBRACE: return parseArray(out);
        default: return parsePrimary(out);
    }
}

// The caller has already seen a FUNC token, so peek() is not null here. The reference stays valid
// because the token list does not change during the parse.
void Parser::parseCall(Node& out) {
    const Token& name = *peek();
    ++position;
    out.becomeCall(toEnglishFunctionName(name.text));
    if (!expect(TokenKind::LPAREN, "'(' tras '" + name.text + "'")) return;
    // An empty list returns before depth is raised, so "PI()" still parses inside 128 parentheses.
    if (const Token* next = peek(); next && next->kind == TokenKind::RPAREN) {
        ++position;
        return;
    }
    if (++depth > kMaxDepth) {
        errorAt(kTooDeep, &name);
        return;
    }
    out.children.reserve(countArguments());
    while (true) {
        // The slot is added before looking at what follows, so "SUMA(1;)" gets a second argument
        // that stays Empty.
        Node& argument = out.children.emplace_back();
        const Token* next = peek();
        const bool omitted = nextIsSeparator(argumentSeparator) || (next && next->kind == TokenKind::RPAREN);
        if (!omitted) parseExpression(0, argument);
        if (failed) return;
        if (!nextIsSeparator(argumentSeparator)) break;
        ++position;
    }
    const bool closed = expect(TokenKind::RPAREN, "')'");
    --depth;
    if (closed) settleHeight(out, name);
}

// Looks ahead without moving the position. For "SI(A1;MAX(1;2);3)" it starts at A1 and counts the
// two separators at nesting 0 but not the one inside MAX, giving 3.
std::size_t Parser::countArguments() const {
    std::size_t count = 1;
    int nesting = 0;
    for (std::uint64_t k = position; k < tokens->size(); ++k) {
        const Token& token = (*tokens)[k];
        if (token.kind == TokenKind::LPAREN || token.kind == TokenKind::LBRACE) {
            ++nesting;
        } else if (token.kind == TokenKind::RPAREN || token.kind == TokenKind::RBRACE) {
            // Only the bracket that closes the call itself is met at nesting 0; inner ones bring
            // the count back down.
            if (nesting-- == 0) break;
        } else if (nesting == 0 && token.kind == TokenKind::SEP && token.text == argumentSeparator) {
            ++count;
        }
    }
    return count;
}

std::optional<Value> Parser::parseArrayElement() {
    const Token* token = peek();
    if (!token) {
        errorAt("Fin inesperado en la constante de matriz", nullptr);
        return std::nullopt;
    }
    switch (token->kind) {
        case TokenKind::NUMBER: ++position; return Value(token->number);
        case TokenKind::STRING: ++position; return Value(token->text);
        case TokenKind::BOOL: ++position; return Value(token->boolValue);
        case TokenKind::ERROR: ++position; return Value(token->errorCode);
        default: break;
    }
    // What is left is a number with a single sign. References, names and nested expressions are
    // refused, so an array constant holds plain values only.
    if (!isSign(token)) {
        errorAt("Elemento no válido en la constante de matriz", token);
        return std::nullopt;
    }
    ++position;
    const Token* number = peek();
    if (!number || number->kind != TokenKind::NUMBER) {
        errorAt("Se esperaba un número en la constante de matriz", number);
        return std::nullopt;
    }
    ++position;
    return Value(token->text == "-" ? -number->number : number->number);
}

// Collects the rows first and builds the node once the closing brace and the shape are known to be
// right.
void Parser::parseArray(Node& out) {
    const Token& brace = *peek();
    ++position;
    if (const Token* next = peek(); next && next->kind == TokenKind::RBRACE) {
        errorAt("Constante de matriz vacía", next);
        return;
    }
    std::vector<std::vector<Value>> rows(1);
    while (true) {
        std::optional<Value> element = parseArrayElement();
        if (!element) return;
        rows.back().push_back(std::move(*element));
        // A separator must be followed by another element, so "{1;}" fails in parseArrayElement on
        // the next turn.
        if (nextIsSeparator(columnSeparator)) {
            ++position;
        } else if (nextIsSeparator(rowSeparator)) {
            ++position;
            rows.emplace_back();
        } else {
            break;
        }
    }
    if (!expect(TokenKind::RBRACE, "'}'")) return;
    // Reported at the opening brace, since no single element is to blame: "{1;2\3}" has rows of
    // two and one.
    for (const auto& row : rows) {
        if (row.size() != rows.front().size()) {
            errorAt("Las filas de la constante de matriz deben tener el mismo número de elementos", &brace);
            return;
        }
    }
    out = Node::makeArray(std::move(rows));
}

void Parser::parsePrimary(Node& out) {
    const Token* token = peek();
    if (!token) {
        errorAt("Se esperaba una expresión", nullptr);
        return;
    }
    switch (token->kind) {
        case TokenKind::NUMBER: out = Node::makeNumber(token->number); break;
        case TokenKind::STRING: out = Node::makeString(token->text); break;
        case TokenKind::BOOL: out = Node::makeBoolean(token->boolValue); break;
        case TokenKind::ERROR: out = Node::makeError(token->errorCode); break;
        case TokenKind::CELLREF: out = Node::makeCellRef(cellFromToken(*token)); break;
        case TokenKind::RANGE: out = Node::makeRangeRef(rangeFromToken(*token)); break;
        case TokenKind::NAME: out = Node::makeName(token->text); break;
        default:
            errorAt("Token inesperado '" + tokenLiteralText(*token) + "'", token);
            return;
    }
    // Reached only when a node was made; an unexpected token is not consumed.
    ++position;
}

// The sheet name is copied, but the rest is a view into the argument and must not outlive it.
std::pair<std::optional<std::string>, std::string_view> splitSheetPrefix(std::string_view referenceText) {
    if (referenceText.empty()) return {std::nullopt, referenceText};
    if (referenceText.front() == '\'') {
        std::string name;
        std::size_t k = 1;
        while (k < referenceText.size()) {
            if (referenceText[k] == '\'') {
                // A quote not followed by another ends the name. The rest starts two characters
                // on, past the quote and its "!"; the clamp matters because substr throws when the
                // start lies beyond the end.
                if (k + 1 >= referenceText.size() || referenceText[k + 1] != '\'') {
                    const std::size_t restStart = std::min(k + 2, referenceText.size());
                    return {std::move(name), referenceText.substr(restStart)};
                }
                ++k;  // a doubled quote stands for one
            }
            name += referenceText[k];
            ++k;
        }
        return {std::move(name), std::string_view{}};
    }
    const std::size_t bang = referenceText.find('!');
    if (bang == std::string_view::npos) return {std::nullopt, referenceText};
    return {std::string(referenceText.substr(0, bang)), referenceText.substr(bang + 1)};
}

// Reads an optional "$", letters, an optional "$" and digits, and ignores whatever follows.
// Letters count in base 26 from A = 1, so "ab$5" gives column 1*26+2 = 28 and an absolute row 5.
ScannedReferencePart scanReferencePart(std::string_view part) {
    ScannedReferencePart result;
    std::size_t at = 0;
    const bool leadingDollar = !part.empty() && part.front() == '$';
    if (leadingDollar) ++at;
    if (at >= part.size()) return result;

    std::int32_t column = 0;
    std::size_t letters = 0;
    while (at < part.size() && isAsciiLetter(part[at])) {
        // Letters past the sheet's width stop counting, so no text can overflow.
        if (column <= kMaxColumn) column = column * 26 + ((part[at] | 0x20) - 'a' + 1);
        ++at, ++letters;
    }
    // With no letters the leading "$" belongs to the row, as in "$3"; otherwise it marked the
    // column and the row needs its own.
    bool rowDollar = leadingDollar;
    if (letters > 0) {
        result.column = column;
        result.columnAbsolute = leadingDollar;
        rowDollar = at < part.size() && part[at] == '$';
        if (rowDollar) ++at;
    }
    std::int32_t row = 0;
    std::size_t digits = 0;
    while (at < part.size() && part[at] >= '0' && part[at] <= '9') {
        // Digits past the limit are skipped but not added, so the value stays at 10485769 or below
        // and still shows as out of range.
        if (row <= kMaxRow) row = row * 10 + (part[at] - '0');
        ++at, ++digits;
    }
    if (digits > 0) {
        result.row = row;
        result.rowAbsolute = rowDollar;
    }
    return result;
}

// The value is printed, not the source spelling: the Spanish "1,50" is quoted as 1.5 and "#N/D" as
// #N/A.
std::string tokenLiteralText(const Token& token) {
    switch (token.kind) {
        case TokenKind::NUMBER: return core::numberToString(token.number);
        case TokenKind::BOOL: return token.boolValue ? "true" : "false";
        case TokenKind::ERROR: return std::string(errorText(token.errorCode));
        default: return token.text;
    }
}

}  // namespace lumicel::formula
