#pragma once

// The parsed form of a number-format code: one Section per ";"-separated
// piece, each a list of tokens with its condition, colour and fill.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

enum class TokenKind : std::int32_t {
    Literal = 0,
    TextValue = 1,
    Percent = 2,
    DecimalPoint = 3,
    Grouping = 4,
    Digit = 5,
    Slash = 6,
    Exponent = 7,
    General = 8,
    AmPm = 9,
    DatePart = 10,
    Elapsed = 11,
};

struct Token {
    TokenKind kind = TokenKind::Literal;
    std::string text;        // Literal only
    char ch = 0;             // Digit, Exponent, DatePart, Elapsed
    char sign = 0;           // Exponent
    std::int32_t count = 0;  // DatePart, Elapsed
    bool upper = false;      // AmPm
    bool shortForm = false;  // AmPm "A/P"
    bool minutes = false;    // DatePart 'm' meaning minutes
};

enum class CompareOp : std::int32_t {
    Less = 0,
    Greater = 1,
    Equal = 2,
    LessEqual = 3,
    GreaterEqual = 4,
    NotEqual = 5,
};

struct Condition {
    CompareOp op = CompareOp::Less;
    double value = 0.0;
    bool present = false;

    bool matches(double x) const;
};

struct Fill {
    std::string text;          // one UTF-8 character
    std::size_t position = 0;  // tokens before the "*"
};

struct Section {
    std::vector<Token> tokens;
    Condition condition;
    std::optional<Rgb> color;
    std::optional<Fill> fill;
    bool isDateTime = false;
    bool isText = false;
    bool isGeneral = false;
};

}  // namespace lumicel::model::numfmt
