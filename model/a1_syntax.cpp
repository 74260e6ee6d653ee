/*
 * Splits A1-style text by consuming it from the front: an optional dollar sign, letters, then
 * digits to the end. The returned parts are views into the caller's text and live no longer than
 * it. A split that succeeds says nothing about limits, so "A0" passes.
 */
#include "model/a1_syntax.h"

namespace lumicel::model::a1 {

namespace {

// Up to three letters after an optional "$"; returns the letters and
// leaves `rest` on the byte after them.
std::optional<std::string_view> takeLetters(std::string_view& rest, bool& marker) {
    marker = !rest.empty() && rest.front() == '$';
    if (marker) rest.remove_prefix(1);
    // Counts on to a fourth letter so that a run too long is refused, not cut to three.
    std::size_t n = 0;
    while (n < rest.size() && n <= 3 && isAsciiLetter(rest[n])) ++n;
    if (n == 0 || n > 3) return std::nullopt;
    std::string_view letters = rest.substr(0, n);
    rest.remove_prefix(n);
    return letters;
}

std::optional<std::string_view> takeDigits(std::string_view rest, bool& marker) {
    marker = !rest.empty() && rest.front() == '$';
    if (marker) rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    for (char c : rest) {
        if (!isAsciiDigit(c)) return std::nullopt;
    }
    return rest;
}

}  // namespace

std::optional<AddressParts> splitCellAddress(std::string_view text) {
    AddressParts parts;
    std::string_view rest = text;
    auto letters = takeLetters(rest, parts.absCol);
    if (!letters) return std::nullopt;
    auto digits = takeDigits(rest, parts.absRow);
    if (!digits) return std::nullopt;
    parts.letters = *letters;
    parts.digits = *digits;
    return parts;
}

std::optional<std::string_view> splitColumnRef(std::string_view text) {
    bool marker = false;
    auto letters = takeLetters(text, marker);
    if (!letters || !text.empty()) return std::nullopt;
    return letters;
}

std::optional<std::string_view> splitRowRef(std::string_view text) {
    bool marker = false;
    return takeDigits(text, marker);
}

std::int64_t readBoundedNumber(std::string_view digits, std::int64_t cap) {
    std::int64_t value = 0;
    // The cap is tested after each digit, so with a cap of 100 "12345" stops at 123. The result is
    // then only known to be too large. Ten times the cap plus 9 has to fit in 64 bits, and the
    // input must hold digits only.
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > cap) break;
    }
    return value;
}

std::string quoteText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

}  // namespace lumicel::model::a1
