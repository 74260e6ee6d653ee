#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formula/lexer.h"
#include "formula/node.h"

// Formula text (without its "=") to a tree, or to one Spanish message.
namespace lumicel::formula {

// The tree's root, or the first error with its position.
std::variant<Node, std::string> parseFormula(std::string_view text, FormulaLocale locale);
// The same for text already lexed in that convention.
std::variant<Node, std::string> parseTokens(const std::vector<Token>& tokens, FormulaLocale locale);

// What a CELLREF or RANGE token refers to, as the tree holds it (a range
// with first <= last on both axes).
CellRefInfo cellFromToken(const Token& token);
RangeRefInfo rangeFromToken(const Token& token);

// The state of one parse. Each step fills an Empty node in place so that no
// subtree is ever copied; the first error latches.
struct Parser {
    const std::vector<Token>* tokens = nullptr;
    std::string_view argumentSeparator;
    std::string_view columnSeparator;
    std::string_view rowSeparator;
    std::uint64_t position = 0;
    std::int32_t depth = 0;
    bool failed = false;
    std::string message;

    void parseExpression(int minPrecedence, Node& out);
    void parseOperand(Node& out);
    void parsePrimary(Node& out);
    bool expect(TokenKind kind, std::string_view what);
    Node errorAt(std::string_view text, const Token* token);

private:
    const Token* peek() const;
    bool nextIsSeparator(std::string_view separator) const;
    // Sets the height from the children; false (after reporting) above the limit.
    bool settleHeight(Node& node, const Token& token);
    void parseCall(Node& out);
    // Arguments of the call whose "(" was just read, so that they are allocated once.
    std::size_t countArguments() const;
    void parseArray(Node& out);
    std::optional<Value> parseArrayElement();
};

// The sheet of a reference's text (quotes removed) and the text after its "!".
std::pair<std::optional<std::string>, std::string_view> splitSheetPrefix(std::string_view referenceText);

struct ScannedReferencePart {
    std::int32_t column = 0;
    bool columnAbsolute = false;
    std::int32_t row = 0;
    bool rowAbsolute = false;
};

// One corner of a reference ("$A$1", "C", "$3"); a missing column or row reads 0.
ScannedReferencePart scanReferencePart(std::string_view part);

// How a token is quoted in a message: numbers and errors in English form.
std::string tokenLiteralText(const Token& token);

}  // namespace lumicel::formula
