#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/value.h"

// The criteria of SUMIF, COUNTIF and their kin, wildcard patterns and the
// order lookups search sorted data in. Texts compare upper-cased, as UTF-16.
namespace lumicel::formula {

enum class CriterionKind : std::uint8_t { Number, Boolean, Empty, Text, Error };

struct Criterion {
    CriterionKind kind = CriterionKind::Empty;
    double number = 0;
    bool boolean = false;
    std::string text;
    ErrorCode error = ErrorCode::Value;
};

enum class CriterionOp : std::uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct WildcardToken {
    enum class Kind : std::uint8_t { Star, One, Literal } kind = Kind::Literal;
    char16_t unit = 0;
};

// A criterion read once, to be tested against many cells.
struct ParsedCriterion {
    enum class Mode : std::uint8_t { MatchesNothing, SameError, Compare };
    Mode mode = Mode::Compare;
    CriterionOp op = CriterionOp::Equal;
    Criterion criterion;
    // Upper-cased criterion text; for Text criteria without wildcards, unescaped.
    std::u16string upperText;
    bool wildcards = false;
    std::vector<WildcardToken> pattern;
};

// The text as UTF-16 in upper case: the form criteria and lookups compare.
std::u16string upperUnits(std::string_view text);

ParsedCriterion parseCriterion(const Value& criterion);
bool matchesParsedCriterion(const Value& cell, const ParsedCriterion& criterion);
bool matchesCriterion(const Value& cell, const Value& criterion);
bool criterionEquals(const Value& cell, const Criterion& criterion);

// How many of `total` numbers match the criterion, as matchesParsedCriterion
// would answer for each, given below(n, orEqual): how many of them are less
// than n (not greater than n, with orEqual). None for a criterion number
// that does not order.
template <typename Below>
std::optional<std::uint64_t> countNumbersMatching(const ParsedCriterion& p, std::uint64_t total, Below below) {
    if (p.mode != ParsedCriterion::Mode::Compare) return 0;
    // A number equals no criterion of another kind and orders against none.
    if (p.criterion.kind != CriterionKind::Number) return p.op == CriterionOp::NotEqual ? total : 0;
    const double n = p.criterion.number;
    if (n != n) return std::nullopt;
    const std::uint64_t less = below(n, false);
    const std::uint64_t notGreater = below(n, true);
    switch (p.op) {
        case CriterionOp::Equal: return notGreater - less;
        case CriterionOp::NotEqual: return total - (notGreater - less);
        case CriterionOp::Less: return less;
        case CriterionOp::LessEqual: return notGreater;
        case CriterionOp::Greater: return total - notGreater;
        case CriterionOp::GreaterEqual: return total - less;
    }
    return std::nullopt;
}

bool hasWildcards(std::string_view pattern);
std::string unescapeWildcards(std::string_view pattern);
// The whole text against the whole pattern, ignoring case.
bool wildcardMatch(std::string_view pattern, std::string_view text);
std::vector<WildcardToken> compileWildcards(std::u16string_view upperPattern);
bool wildcardMatchUnits(const std::vector<WildcardToken>& pattern, std::u16string_view upperText);

// Negative, 0 or positive: numbers, then texts, then booleans, then the rest.
double lookupOrder(const Value& a, const Value& b);

}  // namespace lumicel::formula
