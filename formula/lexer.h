#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formula/value.h"

// Formula text (without its "=") to a flat token list.
namespace lumicel::formula {

enum class FormulaLocale { Spanish = 0, English = 1 };

// "en-US" exactly is English; anything else Spanish.
FormulaLocale localeFromCode(std::string_view code);

enum class TokenKind : std::int32_t {
    NUMBER, STRING, BOOL, ERROR, CELLREF, RANGE, NAME, FUNC,
    OP, PERCENT, LPAREN, RPAREN, LBRACE, RBRACE, SEP, BANG,
};

std::string_view tokenKindName(TokenKind kind);

struct Token {
    TokenKind kind = TokenKind::NAME;
    // The source slice, except for STRING: its unquoted content.
    std::string text;
    double number = 0;
    bool boolValue = false;
    ErrorCode errorCode = ErrorCode::Value;
    // 0-based code-point index of the first character.
    std::uint64_t pos = 0;
    // UTF-8 byte span in the lexed text (for STRING, quotes included).
    std::uint64_t byteStart = 0;
    std::uint64_t byteEnd = 0;
};

// The tokens in text order, or the first error as a Spanish message with its position.
std::variant<std::vector<Token>, std::string> tokenize(std::string_view text, FormulaLocale locale);
// The same into a list that is reused from call to call, so that lexing many
// formulas allocates little; the tokens are left unspecified after an error.
std::optional<std::string> tokenizeInto(std::string_view text, FormulaLocale locale, std::vector<Token>& tokens);

}  // namespace lumicel::formula
