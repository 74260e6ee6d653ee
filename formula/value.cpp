#include "formula/value.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/unicode.h"

namespace lumicel::formula {

namespace {

struct ErrorTexts {
    std::string_view english;
    std::string_view spanish;
};

constexpr std::array<ErrorTexts, 8> kErrorTexts{{
    {"#NULL!", "#¡NULO!"},
    {"#DIV/0!", "#¡DIV/0!"},
    {"#VALUE!", "#¡VALOR!"},
    {"#REF!", "#¡REF!"},
    {"#NAME?", "#¿NOMBRE?"},
    {"#NUM!", "#¡NUM!"},
    {"#N/A", "#N/D"},
    {"#¡CIRCULAR!", "#¡CIRCULAR!"},
}};

struct ErrorLiteral {
    std::string_view text;
    ErrorCode code;
};

// No literal is a prefix of another, so the order never decides a match.
constexpr std::array<ErrorLiteral, 15> kErrorLiterals{{
    {"#¡CIRCULAR!", ErrorCode::Circular},
    {"#¿NOMBRE?", ErrorCode::Name},
    {"#¡DIV/0!", ErrorCode::Div0},
    {"#¡VALOR!", ErrorCode::Value},
    {"#DIV/0!", ErrorCode::Div0},
    {"#VALUE!", ErrorCode::Value},
    {"#¡NULO!", ErrorCode::Null},
    {"#¡REF!", ErrorCode::Ref},
    {"#¡NUM!", ErrorCode::Num},
    {"#NAME?", ErrorCode::Name},
    {"#NULL!", ErrorCode::Null},
    {"#REF!", ErrorCode::Ref},
    {"#NUM!", ErrorCode::Num},
    {"#N/D", ErrorCode::NA},
    {"#N/A", ErrorCode::NA},
}};

// U+0131 (dotless i) and U+017F (long s) upper-case to I and S.
constexpr std::string_view kDotlessI = "\xC4\xB1";
constexpr std::string_view kLongS = "\xC5\xBF";

// Bytes of `text` covered by `literal`, or 0 when it does not match.
std::size_t matchLength(std::string_view literal, std::string_view text) {
    std::size_t at = 0;
    for (char expected : literal) {
        if (at >= text.size()) return 0;
        const std::string_view rest = text.substr(at);
        if ((expected == 'I' && rest.starts_with(kDotlessI)) ||
            (expected == 'S' && rest.starts_with(kLongS))) {
            at += 2;
            continue;
        }
        char actual = text[at];
        if (actual >= 'a' && actual <= 'z') actual = static_cast<char>(actual - 'a' + 'A');
        if (actual != expected) return 0;
        ++at;
    }
    return at;
}

const std::vector<Value>& emptyCells() {
    static const std::vector<Value> empty;
    return empty;
}

}  // namespace

std::string_view errorText(ErrorCode code) {
    const auto index = static_cast<std::size_t>(code);
    return index < kErrorTexts.size() ? kErrorTexts[index].english : "#VALUE!";
}

std::string_view errorTextEs(ErrorCode code) {
    const auto index = static_cast<std::size_t>(code);
    return index < kErrorTexts.size() ? kErrorTexts[index].spanish : "#¡VALOR!";
}

int errorTypeNumber(ErrorCode code) {
    const auto index = static_cast<int>(code);
    return index <= static_cast<int>(ErrorCode::NA) ? index + 1 : 0;
}

std::optional<std::pair<ErrorCode, std::size_t>> matchErrorLiteral(std::string_view text) {
    for (const ErrorLiteral& literal : kErrorLiterals) {
        if (const std::size_t length = matchLength(literal.text, text); length > 0) {
            return std::pair{literal.code, length};
        }
    }
    return std::nullopt;
}

std::optional<ErrorCode> parseErrorCode(std::string_view text) {
    const auto match = matchErrorLiteral(text);
    if (!match || match->second != text.size()) return std::nullopt;
    return match->first;
}

std::size_t utf16Length(std::string_view text) { return core::utf8ToUtf16(text).size(); }

const Value& Range::at(std::size_t row, std::size_t col) const {
    if (row >= rows || col >= cols || !elements) {
        throw std::out_of_range("Range::at: offset outside the range");
    }
    return (*elements)[row * cols + col];
}

const std::vector<Value>& Range::cells() const { return elements ? *elements : emptyCells(); }

bool operator==(const Range& a, const Range& b) {
    if (a.rows != b.rows || a.cols != b.cols || a.sheet != b.sheet ||
        a.originRow != b.originRow || a.originCol != b.originCol) {
        return false;
    }
    return a.elements == b.elements || a.cells() == b.cells();
}

bool operator==(const Value& a, const Value& b) {
    return static_cast<const ValueVariant&>(a) == static_cast<const ValueVariant&>(b);
}

Range makeRangeValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells,
                     std::optional<std::string> sheet, std::int32_t originRow,
                     std::int32_t originCol) {
    std::uint64_t count = 0;
    if (__builtin_mul_overflow(rows, cols, &count) || count != cells.size()) {
        throw std::invalid_argument("Range: cell count does not match rows * cols");
    }
    for (Value& cell : cells) {
        if (std::holds_alternative<Range>(cell)) cell = ErrorCode::Value;
    }
    Range range;
    range.rows = rows;
    range.cols = cols;
    range.sheet = std::move(sheet);
    range.originRow = originRow;
    range.originCol = originCol;
    range.elements = std::make_shared<const std::vector<Value>>(std::move(cells));
    return range;
}

Range makeArrayValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells) {
    return makeRangeValue(rows, cols, std::move(cells), std::nullopt, 1, 1);
}

std::size_t valueTextLength(const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? utf16Length(*text) : 0;
}

ComputedValue toComputedCellValue(const Value& value) {
    ComputedValue result;
    switch (value.index()) {
        case 2: {
            const double number = std::get<double>(value);
            if (std::isfinite(number)) {
                result.number = number;
            } else {
                result.kind = ComputedKind::Error;
                result.error = ErrorCode::Num;
            }
            break;
        }
        case 3:
            result.kind = ComputedKind::Text;
            result.text = std::get<std::string>(value);
            break;
        case 4:
            result.kind = ComputedKind::Boolean;
            result.boolean = std::get<bool>(value);
            break;
        case 5:
            result.kind = ComputedKind::Error;
            result.error = std::get<ErrorCode>(value);
            break;
        case 6:
            result.kind = ComputedKind::Error;
            result.error = ErrorCode::Value;
            break;
        default:  // blank and omitted argument count as 0
            break;
    }
    return result;
}

}  // namespace lumicel::formula
