/*
 * Implements the worksheet functions that format, parse, recase, repeat, filter and join text, and
 * registers them under their English names. Each function converts its arguments through shared
 * helpers that throw when a value cannot be converted, so the bodies deal with converted values.
 * Text travels as UTF-8 and is widened to UTF-16 or UTF-32 where case or code points matter.
 * Number and date formats follow Spanish conventions, and the results of REPT and TEXTJOIN are
 * capped in UTF-16 units.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "core/unicode.h"
#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/function_registry.h"
#include "formula/functions/date_text.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"
#include "formula/functions/whole_number.h"
#include "formula/functions/windows1252.h"
#include "model/model_dates.h"
#include "model/numfmt/formatter.h"

namespace lumicel::formula {

namespace {

constexpr std::size_t kMaxJoinedUnits = 32767;

std::string formatted(double x, const std::string& code) {
    return model::numfmt::formatNumber(x, code, model::numfmt::esES()).text;
}

// The value is resolved before the format code is read, so when both are errors the value's error
// is the result. Booleans ignore the code, and a blank or omitted value is formatted as 0.
Value text(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value value = valueOrThrow(toScalar(argumentAt(args, count, 0)));
    if (const auto* error = std::get_if<ErrorCode>(&value)) return *error;
    const std::string code = toTextOrThrow(argumentAt(args, count, 1));
    if (const auto* x = std::get_if<double>(&value)) return formatted(*x, code);
    if (const auto* flag = std::get_if<bool>(&value)) return std::string(*flag ? "VERDADERO" : "FALSO");
    if (const auto* textValue = std::get_if<std::string>(&value)) {
        // Text that reads as a number is formatted as one: "1234,5" with "#.##0,00" gives
        // "1.234,50". Other text goes through the format's text section.
        if (const auto number = parseNumber(*textValue)) return formatted(*number, code);
        return model::numfmt::formatText(*textValue, code, model::numfmt::esES()).text;
    }
    return formatted(0, code);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// 1 or 2 digits; their value, or -1.
int shortNumber(std::string_view digits) {
    // Rejecting other lengths first makes both the first and last characters valid to read, and
    // together they are the whole text.
    if (digits.empty() || digits.size() > 2 || !isDigit(digits[0]) || !isDigit(digits.back())) return -1;
    return digits.size() == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
}


// yyyy-m-d with 1 or 2 digits of month and day.
std::optional<double> isoDateSerial(std::string_view text) {
    // The shortest form, such as 2024-3-5, has 8 characters, so the length test also guards the
    // indexed reads after it.
    if (text.size() < 8 || !isDigit(text[0]) || !isDigit(text[1]) || !isDigit(text[2]) || !isDigit(text[3]) ||
        text[4] != '-') {
        return std::nullopt;
    }
    const std::size_t dash = text.find('-', 5);
    if (dash == std::string_view::npos) return std::nullopt;
    // A part with stray characters or a trailing time comes back as -1 and fails the range check
    // below.
    const int month = shortNumber(text.substr(5, dash - 5));
    const int day = shortNumber(text.substr(dash + 1));
    const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    // The month is checked before it is passed to serialDaysInMonth. February 1900 is taken to
    // have 29 days, so 1900-02-29 is accepted and becomes serial 60.
    if (month < 1 || month > 12 || day < 1 || year < 1900 || day > serialDaysInMonth(year, month)) return std::nullopt;
    return model::serialFromDateTime(year, month, day, 0, 0, 0);
}

// Tries a plain number first, then an ISO date, then a Spanish date or time. The order matters for
// text that more than one reader could accept. Numbers and errors pass through unchanged, while
// booleans and blanks give #VALUE!.
Value value(const Value* args, std::uint64_t count, FunctionContext& context) {
    const Value scalar = valueOrThrow(toScalar(argumentAt(args, count, 0)));
    if (std::holds_alternative<double>(scalar) || std::holds_alternative<ErrorCode>(scalar)) return scalar;
    const auto* textValue = std::get_if<std::string>(&scalar);
    if (!textValue) return ErrorCode::Value;
    if (const auto number = parseNumber(*textValue)) return *number;
    // A view into the string held by scalar, which has to stay alive while the view is used.
    std::string_view trimmed(*textValue);
    while (!trimmed.empty() && isAsciiBlank(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && isAsciiBlank(trimmed.back())) trimmed.remove_suffix(1);
    if (trimmed.empty()) return ErrorCode::Value;
    if (const auto serial = isoDateSerial(trimmed)) return *serial;
    std::string dateText(trimmed);
    // Dots become slashes when no other date separator is present, so 15.03.2024 is read as
    // 15/03/2024.
    if (dateText.find_first_of("/-") == std::string::npos) {
        for (char& c : dateText) {
            if (c == '.') c = '/';
        }
    }
    // The clock supplies what the text leaves out: 15/3 takes the current year.
    if (const auto serial = model::parseDateText(dateText, "es-ES", context.clock())) return *serial;
    return ErrorCode::Value;
}

Value upper(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::u16string units = core::utf8ToUtf16(toTextOrThrow(argumentAt(args, count, 0)));
    return core::utf16ToUtf8(core::toUpper(std::u16string_view(units)));
}

Value lower(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::u16string units = core::utf8ToUtf16(toTextOrThrow(argumentAt(args, count, 0)));
    return core::utf16ToUtf8(core::toLower(std::u16string_view(units)));
}

// Lowercases the whole text first, then raises each letter that does not follow another letter. A
// digit or apostrophe therefore starts a new word: "2nd" becomes "2Nd" and "rock'n" becomes
// "Rock'N".
Value proper(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::u32string points = core::utf8ToUtf32(toTextOrThrow(argumentAt(args, count, 0)));
    std::u32string result = core::toLower(std::u32string_view(points));
    bool afterLetter = false;
    for (char32_t& c : result) {
        const bool letter = core::isLetter(c);
        if (letter && !afterLetter) c = core::toUpperCodePoint(c);
        afterLetter = letter;
    }
    return core::utf32ToUtf8(result);
}

// Works on bytes, which is possible because the space byte never occurs inside a multi-byte UTF-8
// character. Tabs and non-breaking spaces are kept.
Value trim(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::string source = toTextOrThrow(argumentAt(args, count, 0));
    std::string result;
    result.reserve(source.size());
    for (const char c : source) {
        if (c == ' ' && (result.empty() || result.back() == ' ')) continue;
        result += c;
    }
    // Runs were already reduced to one space, so at most one is left at the end.
    if (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

Value rept(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::string piece = toTextOrThrow(argumentAt(args, count, 0));
    const double times = wholeArgument(argumentAt(args, count, 1));
    if (times < 0) return ErrorCode::Value;
    // An empty piece would pass the length check for any count, and a count of 1E+9 would then
    // loop that many times for nothing.
    if (times == 0 || piece.empty()) return std::string();
    // The product is taken in double, so a huge count cannot overflow. "ab" repeated 16384 times
    // is 32768 units, one too many. Passing this check also bounds the count by the limit, which
    // makes the cast below valid.
    if (static_cast<double>(utf16Length(piece)) * times > kMaxJoinedUnits) return ErrorCode::Value;
    std::string result;
    const auto n = static_cast<std::size_t>(times);
    result.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) result += piece;
    return result;
}

Value clean(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::string source = toTextOrThrow(argumentAt(args, count, 0));
    std::string result;
    result.reserve(source.size());
    for (const char c : source) {
        // Where char is signed, the bytes of multi-byte characters are negative, and without the
        // cast they would be dropped as control characters.
        if (static_cast<unsigned char>(c) >= 32) result += c;
    }
    return result;
}

Value codePointText(char32_t codePoint) {
    std::string result;
    core::appendUtf8(result, codePoint);
    return result;
}

Value charFunction(const Value* args, std::uint64_t count, FunctionContext&) {
    const double byte = wholeArgument(argumentAt(args, count, 0));
    // Tested after the fraction is gone, so 255.9 counts as 255 and 0.5 as 0, which is refused.
    if (byte < 1 || byte > 255) return ErrorCode::Value;
    return codePointText(windows1252ToCodePoint(static_cast<unsigned>(byte)));
}

// Looks at the first code point alone. A character in the Windows-1252 table gives its byte there,
// so the euro sign is 128; others give their Unicode value, such as 256 for U+0100.
Value code(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::u32string points = core::utf8ToUtf32(toTextOrThrow(argumentAt(args, count, 0)));
    if (points.empty()) return ErrorCode::Value;
    if (const auto byte = windows1252ByteOf(points[0])) return static_cast<double>(*byte);
    return static_cast<double>(points[0]);
}

Value unichar(const Value* args, std::uint64_t count, FunctionContext&) {
    const double codePoint = wholeArgument(argumentAt(args, count, 0));
    // Surrogates are refused because they are not characters and have no valid UTF-8 form.
    if (codePoint < 1 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return ErrorCode::Value;
    }
    return codePointText(static_cast<char32_t>(codePoint));
}

// TEXTJOIN's pieces. Past the limit nothing more is appended, but the walk
// goes on, since an error further on is still the result.
class Joiner {
public:
    // The parameter has been moved from by the time the length is taken, so the member is read
    // through this. That needs delimiter to stay declared before delimiterUnits, since members are
    // initialized in declaration order.
    Joiner(std::string delimiter, bool ignoreEmpty)
        : delimiter(std::move(delimiter)), delimiterUnits(utf16Length(this->delimiter)), ignoreEmpty(ignoreEmpty) {}

    void add(const Value& piece) {
        // Errors and conversion come before the limit test, which is what lets a late error win
        // over an overlong result.
        if (const auto* error = std::get_if<ErrorCode>(&piece)) throwErrorSignal(*error);
        const std::string text = toTextOrThrow(piece);
        if (ignoreEmpty && text.empty()) return;
        if (overLimit()) return;
        // A flag is used and not a test for empty text, because an empty first piece still calls
        // for a delimiter before the next one.
        if (appended) {
            joined += delimiter;
            units += delimiterUnits;
        }
        joined += text;
        units += utf16Length(text);
        appended = true;
    }
    bool overLimit() const { return units > kMaxJoinedUnits; }
    // Empties the joiner, so it has to be the last call, after the limit has been checked.
    std::string take() { return std::move(joined); }

private:
    std::string delimiter;
    std::size_t delimiterUnits;
    bool ignoreEmpty;
    bool appended = false;
    std::size_t units = 0;
    std::string joined;
};

Value textJoin(const Value* args, std::uint64_t count, FunctionContext&) {
    std::string delimiter = toTextOrThrow(argumentAt(args, count, 0));
    const bool ignoreEmpty = toBooleanOrThrow(argumentAt(args, count, 1));
    Joiner joiner(std::move(delimiter), ignoreEmpty);
    for (std::uint64_t i = 2; i < count; ++i) {
        // An omitted argument adds no piece at all, while a blank cell is an empty piece: "a";;"b"
        // joins to a-b, but "a";Z9;"b" to a--b when empties are kept.
        if (std::holds_alternative<Omitted>(args[i])) continue;
        if (const auto* range = std::get_if<Range>(&args[i])) {
            for (const Value& cell : range->cells()) joiner.add(cell);
        } else {
            joiner.add(args[i]);
        }
    }
    if (joiner.overLimit()) return ErrorCode::Value;
    return joiner.take();
}

}  // namespace

// The numbers are the least and greatest argument counts, with -1 leaving the upper end open for
// TEXTJOIN, which loops up to count.
void registerTextConversionFunctions(FunctionRegistry& registry) {
    registry.registerFunction("TEXT", 2, 2, text);
    registry.registerFunction("VALUE", 1, 1, value);
    registry.registerFunction("UPPER", 1, 1, upper);
    registry.registerFunction("LOWER", 1, 1, lower);
    registry.registerFunction("PROPER", 1, 1, proper);
    registry.registerFunction("TRIM", 1, 1, trim);
    registry.registerFunction("REPT", 2, 2, rept);
    registry.registerFunction("CLEAN", 1, 1, clean);
    registry.registerFunction("CHAR", 1, 1, charFunction);
    registry.registerFunction("CODE", 1, 1, code);
    registry.registerFunction("UNICHAR", 1, 1, unichar);
    registry.registerFunction("TEXTJOIN", 3, -1, textJoin);
}

}  // namespace lumicel::formula
