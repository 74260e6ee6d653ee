/*
 * Computes the binary operators of a formula. applyBinaryOperator settles errors and ranges first,
 * then sends comparisons to compareValues, joins texts made by operandToText, and does arithmetic
 * on what operandToNumber makes of each side. Failures are returned as ErrorCode values, the left
 * operand's before the right one's. Texts are read and written with a decimal comma. Several
 * functions test the index of a Value, so they depend on the order of its alternatives.
 */
#include "formula/operators.h"

#include <cmath>
#include <limits>

#include "core/number_text.h"
#include "core/unicode.h"
#include "formula/text_result.h"

namespace lumicel::formula {

namespace {

// Indexes 0 and 1 are the two empty alternatives; operandToNumber and operandToText count on the
// same order.
bool isBlankOrOmitted(const Value& v) { return v.index() <= 1; }
bool isRange(const Value& v) { return std::holds_alternative<Range>(v); }
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Numbers 0, texts 1, booleans, errors and ranges 2.
int kindClass(const Value& v) {
    if (std::holds_alternative<double>(v)) return 0;
    if (std::holds_alternative<std::string>(v)) return 1;
    return 2;
}

// Inside the last class: true is 1; false, errors and ranges are 0.
int lastClassRank(const Value& v) {
    const bool* b = std::get_if<bool>(&v);
    return b && *b ? 1 : 0;
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

int compareTexts(const std::string& a, const std::string& b) {
    const std::u16string la = core::toLower(std::u16string_view(core::utf8ToUtf16(a)));
    const std::u16string lb = core::toLower(std::u16string_view(core::utf8ToUtf16(b)));
    // Code units are compared without any language's sorting rules, so ñ (U+00F1) comes after z.
    const int c = la.compare(lb);  // char16_t compares as unsigned
    return sign(c);
}

// The empty value of the other side's kind stands in for a blank side.
Value emptyOfKind(const Value& other) {
    if (std::holds_alternative<double>(other)) return 0.0;
    if (std::holds_alternative<std::string>(other)) return std::string();
    return false;
}

// Digits from `i`, moving past them.
std::size_t countDigits(std::u32string_view s, std::size_t& i) {
    const std::size_t start = i;
    while (i < s.size() && isAsciiDigit(s[i])) ++i;
    return i - start;
}

// True when an exponent starts at q and fills the rest of the text, as E+5 or e12 does.
bool exponentFrom(std::u32string_view s, std::size_t q) {
    if (q >= s.size() || (s[q] != 'E' && s[q] != 'e')) return false;
    ++q;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
    // countDigits moves q, so it has to run before q is compared with the end.
    return countDigits(s, q) > 0 && q == s.size();
}

// Accepts what may follow the integer digits: nothing, a comma with at least one digit, an
// exponent, or a comma part and then an exponent. A bare comma, as in "5,", is refused.
bool tailAccepts(std::u32string_view s, std::size_t q) {
    if (q == s.size()) return true;
    if (s[q] == ',') {
        std::size_t p = q + 1;
        if (countDigits(s, p) == 0) return false;
        return p == s.size() || exponentFrom(s, p);
    }
    return exponentFrom(s, q);
}

// Expects upper case; truth is written only when a word matches.
bool isBooleanWord(std::u32string_view upper, bool& truth) {
    if (upper == U"TRUE" || upper == U"VERDADERO") {
        truth = true;
        return true;
    }
    if (upper == U"FALSE" || upper == U"FALSO") {
        truth = false;
        return true;
    }
    return false;
}

Value arithmetic(BinaryOp op, double a, double b) {
    double r = 0;
    switch (op) {
        case BinaryOp::Add: r = a + b; break;
        case BinaryOp::Subtract: r = a - b; break;
        case BinaryOp::Multiply: r = a * b; break;
        case BinaryOp::Divide:
            if (b == 0) return ErrorCode::Div0;
            r = a / b;
            break;
        case BinaryOp::Power:
            // Zero to the power of zero is an error here, so it must be caught before std::pow,
            // which would return 1.
            if (a == 0 && b == 0) return ErrorCode::Num;
            if (a == 0 && b < 0) return ErrorCode::Div0;
            r = std::pow(a, b);
            break;
        default: return ErrorCode::Value;
    }
    // Written as a negated test so that NaN fails it as well as infinity: (-8)^0,5 and 10^400 both
    // end as Num.
    if (!(std::fabs(r) <= std::numeric_limits<double>::max())) return ErrorCode::Num;
    return r;
}

}  // namespace

bool isBlankCodePoint(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Returns a copy, so the result may be assigned over the text it was made from. A text of blanks
// only becomes empty.
std::u32string trimSpaces(std::u32string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlankCodePoint(text[begin])) ++begin;
    while (end > begin && isBlankCodePoint(text[end - 1])) --end;
    return std::u32string(text.substr(begin, end - begin));
}

Value applyBinaryOperator(BinaryOp op, const Value& left, const Value& right) {
    // Errors are looked at before ranges, so an error beside a range comes back as itself and not
    // as Value.
    if (const auto* e = std::get_if<ErrorCode>(&left)) return *e;
    if (const auto* e = std::get_if<ErrorCode>(&right)) return *e;
    if (isRange(left) || isRange(right)) return ErrorCode::Value;
    // Relies on BinaryOp declaring the six comparisons first, with GreaterEqual the last of them.
    if (op <= BinaryOp::GreaterEqual) {
        const int c = compareValues(left, right);
        switch (op) {
            case BinaryOp::Equal: return c == 0;
            case BinaryOp::NotEqual: return c != 0;
            case BinaryOp::Less: return c < 0;
            case BinaryOp::LessEqual: return c <= 0;
            case BinaryOp::Greater: return c > 0;
            default: return c >= 0;
        }
    }
    if (op == BinaryOp::Concat) {
        auto a = operandToText(left);
        if (const auto* e = std::get_if<ErrorCode>(&a)) return *e;
        auto b = operandToText(right);
        if (const auto* e = std::get_if<ErrorCode>(&b)) return *e;
        std::string joined = std::move(std::get<std::string>(a));
        joined += std::get<std::string>(b);
        return textResult(std::move(joined));
    }
    const auto a = operandToNumber(left);
    if (const auto* e = std::get_if<ErrorCode>(&a)) return *e;
    const auto b = operandToNumber(right);
    if (const auto* e = std::get_if<ErrorCode>(&b)) return *e;
    return arithmetic(op, std::get<double>(a), std::get<double>(b));
}

int compareValues(const Value& left, const Value& right) {
    const bool leftBlank = isBlankOrOmitted(left);
    const bool rightBlank = isBlankOrOmitted(right);
    if (leftBlank && rightBlank) return 0;
    // A blank takes the other side's kind: against 5 it counts as 0 and is less, against an empty
    // text or FALSE it is equal.
    if (leftBlank) return compareValues(emptyOfKind(right), right);
    if (rightBlank) return compareValues(left, emptyOfKind(left));
    const int classLeft = kindClass(left);
    const int classRight = kindClass(right);
    // Different kinds are ordered by class alone, so any number is less than any text, even 100
    // against "5".
    if (classLeft != classRight) return classLeft < classRight ? -1 : 1;
    if (classLeft == 0) {
        const double a = std::get<double>(left);
        const double b = std::get<double>(right);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (classLeft == 1) return compareTexts(std::get<std::string>(left), std::get<std::string>(right));
    return sign(lastClassRank(left) - lastClassRank(right));
}

OrError<double> operandToNumber(const Value& value) {
    switch (value.index()) {
        case 0:
        case 1: return 0.0;
        case 2: return std::get<double>(value);
        case 4: return std::get<bool>(value) ? 1.0 : 0.0;
        case 5: return std::get<ErrorCode>(value);
        case 6: return ErrorCode::Value;
        default: break;
    }
    const std::string& text = std::get<std::string>(value);
    // Only a text of length zero counts as 0; one made of blanks goes on, has no digit and ends as
    // Value.
    if (text.empty()) return 0.0;
    std::u32string trimmed = trimSpaces(core::utf8ToUtf32(text));
    bool percent = false;
    if (!trimmed.empty() && trimmed.back() == U'%') {
        trimmed.pop_back();
        // Trimmed again because blanks may stand before the sign: "50 %" becomes "50" and then
        // 0.5.
        trimmed = trimSpaces(trimmed);
        percent = true;
    }
    bool truth = false;
    if (isBooleanWord(core::toUpper(std::u32string_view(trimmed)), truth)) return truth ? 1.0 : 0.0;
    const auto number = parseSpanishNumber(core::utf32ToUtf8(trimmed));
    if (!number) return ErrorCode::Value;
    return percent ? *number / 100 : *number;
}

OrError<std::string> operandToText(const Value& value) {
    switch (value.index()) {
        case 0:
        case 1: return std::string();
        case 2: return numberToOperandText(std::get<double>(value));
        case 3: return std::get<std::string>(value);
        case 4: return std::string(std::get<bool>(value) ? "VERDADERO" : "FALSO");
        case 5: return std::get<ErrorCode>(value);
        default: return ErrorCode::Value;
    }
}

// Whole numbers below 1e15 in size have at most 15 digits and are written directly. Others are
// rounded to 15 significant digits and read back first, so 0.1 + 0.2 is written from the double
// nearest 0.3 and its stray last digits are gone.
std::string numberToOperandText(double x) {
    std::string text;
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15) {
        text = core::numberToString(x);
    } else {
        text = core::numberToString(core::stringToNumber(core::numberToPrecision(x, 15)));
    }
    if (const auto e = text.find('e'); e != std::string::npos) {
        const bool signed_ = e + 1 < text.size() && (text[e + 1] == '+' || text[e + 1] == '-');
        // The exponent mark becomes a capital and gets a plus when it has no sign: 1e21 turns into
        // 1E+21, while 1e-7 keeps its minus.
        text = text.substr(0, e) + (signed_ ? "E" : "E+") + text.substr(e + 1);
    }
    if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = ',';
    return text;
}

std::optional<double> parseSpanishNumber(std::string_view text) {
    const std::u32string s = trimSpaces(core::utf8ToUtf32(text));
    bool anyDigit = false;
    for (const char32_t c : s) anyDigit = anyDigit || isAsciiDigit(c);
    // This also rules out an empty text, so s[0] below exists.
    if (!anyDigit) return std::nullopt;
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const std::size_t integerDigits = countDigits(s, i);
    bool valid = false;
    // Grouping needs one to three leading digits. In "1.234.567" p goes from 1 to 5 to 9, the end,
    // with two groups counted.
    if (integerDigits >= 1 && integerDigits <= 3 && i < s.size()) {
        std::size_t p = i;
        std::size_t groups = 0;
        while (p < s.size() && s[p] == '.' && p + 1 < s.size()) {
            std::size_t q = p + 1;
            // Longer runs pass here but fail at the tail: in "1.2345" p stops at the last 5, which
            // is neither a comma nor an exponent. "1.23" breaks off with no group at all.
            if (countDigits(s, q) < 3) break;
            p += 4;
            ++groups;
        }
        valid = groups > 0 && tailAccepts(s, p);
    }
    // Second chance for texts without groups, such as "1234,5". A dot is never accepted here, so a
    // badly grouped number has no value.
    if (!valid && !tailAccepts(s, i)) return std::nullopt;
    std::string plain;
    plain.reserve(s.size());
    for (const char32_t c : s) {
        // Each dot left is a thousands mark, and what else got through is ASCII, so the cast to
        // char loses nothing: "1.234,5" becomes "1234.5".
        if (c == '.') continue;
        plain.push_back(c == ',' ? '.' : static_cast<char>(c));
    }
    const double result = core::stringToNumber(plain);
    if (!std::isfinite(result)) return std::nullopt;
    return result;
}

}  // namespace lumicel::formula
