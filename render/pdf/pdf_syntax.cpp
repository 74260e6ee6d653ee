#include "render/pdf/pdf_syntax.h"

#include "core/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumicel::render {
namespace {

// Far beyond any page in pixels, and within every reader's number range.
constexpr double kLargestNumber = 1e9;

}  // namespace

void appendPdfNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    value = std::clamp(value, -kLargestNumber, kLargestNumber);
    char buffer[32];
    // Whole numbers, most coordinates and colour parts, need no rounding:
    // their digits are those of the fixed form with the zeros trimmed.
    if (value == std::trunc(value)) {
        const auto whole = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        out.append(buffer, whole.ptr);
        return;
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    const char* end = result.ptr;
    // Four decimals are always written, so the point is there to trim back to.
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.empty() || text == "-0") {
        out += '0';
        return;
    }
    out += text;
}

std::string pdfNumber(double value) {
    std::string text;
    appendPdfNumber(text, value);
    return text;
}

void appendPdfPoint(std::string& out, float x, float y) {
    appendPdfNumber(out, x);
    out += ' ';
    appendPdfNumber(out, y);
}

std::string pdfPoint(float x, float y) {
    std::string text;
    appendPdfPoint(text, x, y);
    return text;
}

void appendHex(std::string& out, std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[16];
    digits = std::clamp(digits, 0, 16);
    for (int i = 0; i < digits; ++i) text[i] = kDigits[(value >> ((digits - 1 - i) * 4)) & 0xF];
    out.append(text, static_cast<std::size_t>(digits));
}

std::string pdfTextString(std::string_view utf8) {
    const std::u16string units = core::utf8ToUtf16(utf8);
    std::string text = "<FEFF";
    text.reserve(text.size() + units.size() * 4 + 1);
    for (const char16_t unit : units) appendHex(text, unit, 4);
    text += '>';
    return text;
}

}  // namespace lumicel::render
