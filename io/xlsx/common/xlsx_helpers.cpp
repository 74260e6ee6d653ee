/*
 * Turns the raw text of attributes, cells and rule formulas into numbers, booleans, strings and
 * JSON values. The number parsers strip XML blanks first, then either take a leading number
 * leniently or give none unless the whole text is used up. The operand reader tries the decimal
 * and quoted-literal parsers in turn and falls back to formula text, while the inline string
 * reader joins its pieces before undoing their escapes. No state is kept between calls.
 */
#include "io/xlsx/common/xlsx_helpers.h"

#include "core/hex_digit.h"
#include "core/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace lumicel::io::xlsx {
namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }


}  // namespace

// The list is scanned for an equal text on each call, so the cost grows with the warnings held; a
// null list drops the text.
void addWarningOnce(std::vector<std::string>* warnings, std::string text) {
    if (warnings == nullptr) return;
    for (const std::string& held : *warnings)
        if (held == text) return;
    warnings->push_back(std::move(text));
}

std::string_view trimXmlSpace(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of reading past its end.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

int parseIntAttribute(std::string_view text) {
    text = trimXmlSpace(text);
    // Indexes and counts are nearly always plain digits, well within an int.
    if (!text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Nine digits reach at most 999999999, so the sum cannot overflow an int.
        int digits = 0;
        for (const char c : text) digits = digits * 10 + (c - '0');
        return digits;
    }
    // Signs, fractions, exponents and longer digit runs come here. from_chars stops at the first
    // byte that does not fit, so "12abc" gives 12, and it takes no leading "+", so "+3" gives 0.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // from_chars reads "inf" and "nan" as numbers, so the finite test is what turns them into 0.
    if (error != std::errc() || !std::isfinite(value)) return 0;
    const double truncated = std::trunc(value);
    // Saturation has to come before the cast: converting a double outside int's range is
    // undefined. "1e12" stops at the largest int.
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}

// A missing attribute gives 0 just as a written "0" does; callers that must tell them apart have
// to ask the element.
int intAttribute(const xml::Node& element, std::string_view localName) {
    const auto value = element.attribute(localName);
    return value ? parseIntAttribute(*value) : 0;
}

std::optional<double> parseNumberAttribute(std::string_view text) {
    text = trimXmlSpace(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached as well: for "7px" from_chars succeeds with 7 but stops at the "p".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseIntegerText(std::string_view text) {
    text = trimXmlSpace(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value beyond 64 bits is an error here and gives none; it is not saturated as in
    // parseIntAttribute.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Copies the accepted characters into a plain form with "." as the mark, since from_chars knows no
// other. With "," as the mark, "-,5e1" becomes "-.5e1" and gives -5.
std::optional<double> parseDecimalText(std::string_view text, char decimalMark) {
    text = trimXmlSpace(text);
    std::string plain;
    std::size_t i = 0;
    // Copies a run of digits and returns its length, so that an empty run can be told from a real
    // one.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') plain += text[i++];
        return i - start;
    };
    if (i < text.size() && text[i] == '-') plain += text[i++];
    std::size_t count = digits();
    if (i < text.size() && text[i] == decimalMark) {
        plain += '.';
        ++i;
        count += digits();
    }
    // One digit on either side of the mark is enough: ",5" and "5," pass, a lone "," does not.
    if (count == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::string> unquoteStringLiteral(std::string_view text) {
    text = trimXmlSpace(text);
    // The length test matters for a lone quote, which is both first and last character and would
    // otherwise pass as an empty literal.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    const std::string_view inside = text.substr(1, text.size() - 2);
    std::string content;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '"') {
            content += inside[i];
            continue;
        }
        // A quote inside must be followed by its twin; in "a"b" the middle one is not, so the text
        // is no single literal.
        if (i + 1 >= inside.size() || inside[i + 1] != '"') return std::nullopt;
        content += '"';
        ++i;
    }
    return content;
}

core::Json valueFromFormulaText(std::string_view text) {
    text = trimXmlSpace(text);
    if (!text.empty() && text.front() == '=') text = trimXmlSpace(text.substr(1));
    // The mark is a comma: "1,5" is the number 1.5, while "1.5" matches no case and ends as the
    // formula "=1.5".
    if (const auto number = parseDecimalText(text, ',')) return core::Json(*number);
    // Content that starts with "=" is left to the formula case, quotes included, because as a
    // plain String it would look like a formula.
    if (auto content = unquoteStringLiteral(text); content && (content->empty() || content->front() != '='))
        return core::Json(std::move(*content));
    const std::string upper = toUpperAscii(text);
    if (upper == "VERDADERO" || upper == "TRUE") return core::Json(true);
    if (upper == "FALSO" || upper == "FALSE") return core::Json(false);
    return core::Json("=" + std::string(text));
}

core::Json rangesFromSqref(std::string_view text) {
    core::Json ranges(core::Json::Type::Array);
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isXmlSpace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isXmlSpace(text[i])) ++i;
        if (i > start) ranges.push(core::Json(toUpperAscii(text.substr(start, i - start))));
    }
    return ranges;
}

bool parseBoolAttribute(const std::optional<std::string_view>& value) {
    return value && (*value == "1" || *value == "true");
}

bool attributeFlag(const xml::Node& element, std::string_view localName) {
    return parseBoolAttribute(element.attribute(localName));
}

std::string decodeEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // An escape is seven bytes, so the last one read is at i + 6. The "x" must be lower case.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned code = 0;
            bool hex = true;
            // Stops at the first digit that is not hexadecimal; the code is then wrong but never
            // used.
            for (std::size_t k = 2; k < 6 && hex; ++k) {
                const int digit = core::hexDigitValue(text[i + k]);
                hex = digit >= 0;
                code = code * 16 + static_cast<unsigned>(digit);
            }
            if (hex) {
                // TAB, LF, CR and codes from 32 up are written, except surrogates, which have no
                // UTF-8 form. Other escapes vanish from the text.
                const bool kept = code == 9 || code == 10 || code == 13 || (code >= 32 && (code < 0xD800 || code > 0xDFFF));
                if (kept) core::appendUtf8(out, code);
                // Skips the whole escape, so what it produced is not decoded again:
                // "_x005F_x0041_" gives "_x0041_".
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string inlineStringText(const xml::Node& element) {
    if (const xml::Node* t = element.child("t")) return decodeEscapes(t->textContent());
    std::string joined;
    for (const xml::Node* run : element.children("r"))
        if (const xml::Node* t = run->child("t")) joined += t->textContent();
    // Decoding waits until the runs are joined, so an escape split between two runs is still
    // recognised.
    return decodeEscapes(joined);
}




}  // namespace lumicel::io::xlsx
