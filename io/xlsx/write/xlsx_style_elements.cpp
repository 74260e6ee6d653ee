/*
 * Turns style values held as Json into the font, fill, border and alignment elements of the styles
 * part. The element builders read members through jsonTruthy, jsonText and jsonNumber, which
 * accept loosely typed input, and format colours with argbColor. Names of alignments and line
 * styles are matched against fixed lists, so unknown words do not reach the XML. The functions
 * share no state, and unusable input gives a default, a zero or an omitted attribute rather than
 * an error.
 */
#include "io/xlsx/write/xlsx_style_elements.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "io/package/xml_escape.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {
namespace {

// isxdigit is undefined for a negative char, which a byte of UTF-8 text can be, hence the cast.
bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True for empty text too, so argbColor still has to check the length.
bool allHex(std::string_view text) {
    for (char c : text) {
        if (!isHexDigit(c)) return false;
    }
    return true;
}

// "%.0f" and "%.6f" without the locale's decimal separator.
std::string fixedText(double value, int decimals) {
    // The largest double has 309 digits before the point, so 400 characters also hold its sign,
    // the point and six decimals.
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string withoutNegativeZero(std::string text) { return text == "-0" ? "0" : text; }

// The ECMA-376 names; values the model stores in its own words map onto them.
std::string_view horizontalName(std::string_view h) {
    static constexpr std::array<std::string_view, 8> kNames = {"general", "left",  "center",           "right",
                                                                "fill",    "justify", "centerContinuous", "distributed"};
    // Returns the entry of the static list, not the argument: alignmentXml passes a temporary
    // string, and a view into it would dangle.
    for (std::string_view name : kNames) {
        if (h == name) return name;
    }
    return {};
}

std::string_view verticalName(std::string_view v) {
    if (v == "middle") return "center";
    static constexpr std::array<std::string_view, 5> kNames = {"top", "center", "bottom", "justify", "distributed"};
    for (std::string_view name : kNames) {
        if (v == name) return name;
    }
    return {};
}

// "none" means no line; any other style outside the line styles draws thin.
std::string_view borderStyleName(std::string_view style) {
    static constexpr std::array<std::string_view, 13> kNames = {
        "thin",         "medium",        "dashed",     "dotted",           "thick",
        "double",       "hair",          "mediumDashed", "dashDot",        "mediumDashDot",
        "dashDotDot",   "mediumDashDotDot", "slantDashDot"};
    if (style == "none") return {};
    for (std::string_view name : kNames) {
        if (style == name) return name;
    }
    return "thin";
}

// Null alone takes the fallback; an empty text stays empty.
std::string textOr(const core::Json& value, std::string_view fallback) {
    return value.isNull() ? std::string(fallback) : jsonText(value);
}

}  // namespace

double jsonNumber(const core::Json& value, double fallback) {
    switch (value.type()) {
        case core::Json::Type::Number: return value.asNumber(0);
        case core::Json::Type::Bool: return value.asBool(false) ? 1 : 0;
        case core::Json::Type::String: {
            std::string_view text = value.asString();
            std::size_t i = 0;
            while (i < text.size() && std::string_view(" \t\n\r\v\f").find(text[i]) != std::string_view::npos) ++i;
            bool negative = false;
            // The sign is read by hand because from_chars accepts no leading plus. A blank after
            // the sign fails the digit check, so "- 5" gives 0.
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
            if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) return 0;
            double number = 0;
            // Reading stops at the first character outside the number, so "12pt" gives 12. A
            // number beyond the range of double, such as "1e999", reports an error and gives 0,
            // not the fallback.
            auto result = std::from_chars(text.data() + i, text.data() + text.size(), number, std::chars_format::general);
            if (result.ec != std::errc()) return 0;
            return negative ? -number : number;
        }
        default: return fallback;
    }
}

bool jsonTruthy(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::Bool: return value.asBool(false);
        case core::Json::Type::Number: return value.asNumber(0) != 0 || std::isnan(value.asNumber(0));
        case core::Json::Type::String: return !value.asString().empty() && value.asString() != "0";
        case core::Json::Type::Array:
        case core::Json::Type::Object: return value.size() > 0;
        default: return false;
    }
}

std::string jsonText(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::Number: return numberText(value.asNumber(0));
        case core::Json::Type::String: return value.asString();
        case core::Json::Type::Bool: return value.asBool(false) ? "1" : "";
        default: return {};
    }
}

std::string numberText(double value) {
    if (!std::isfinite(value)) return "0";
    if (value == std::floor(value) && std::fabs(value) < 1e15) return withoutNegativeZero(fixedText(value, 0));
    // 14.25 becomes "14.250000" and is trimmed to "14.25". The point stops the loop before it can
    // reach zeros of the whole part, so it may be removed only afterwards.
    std::string text = fixedText(value, 6);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // -4e-7 is rounded to "-0.000000" and trimmed to "-0", which still has to lose its sign.
    return withoutNegativeZero(std::move(text));
}

std::string argbColor(std::string_view text) {
    // The explicit length of 6 keeps the zero byte in the set; a plain literal would end before
    // it.
    constexpr std::string_view kBlanks(" \t\n\r\v\0", 6);
    while (!text.empty() && kBlanks.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
    while (!text.empty() && kBlanks.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::string digits(text);
    // Each digit of the short form is doubled, so "#abc" gives "AABBCC" and then "FFAABBCC".
    // Blanks are trimmed before the hash is removed, so "# abc" keeps its blank and ends up black.
    if (digits.size() == 3 && allHex(digits)) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (!allHex(digits)) return "FF000000";
    if (digits.size() == 8) return toUpperAscii(digits);
    if (digits.size() == 6) return "FF" + toUpperAscii(digits);
    return "FF000000";
}

std::string fontXml(const core::Json& font) {
    std::string out = "<font>";
    if (jsonTruthy(font.get("bold"))) out += "<b/>";
    if (jsonTruthy(font.get("italic"))) out += "<i/>";
    if (jsonTruthy(font.get("strike"))) out += "<strike/>";
    if (jsonTruthy(font.get("underline"))) out += "<u/>";
    // The 11 serves a missing size; a text without a number, such as "big", gives 0.
    out += "<sz val=\"" + numberText(jsonNumber(font.get("size"), 11)) + "\"/>";
    out += "<color rgb=\"" + argbColor(textOr(font.get("color"), "#000000")) + "\"/>";
    out += "<name val=\"" + xml::escapeAttribute(textOr(font.get("name"), "Aptos")) + "\"/>";
    out += "<family val=\"2\"/></font>";
    return out;
}

std::string solidFillXml(const core::Json& color) {
    // A solid pattern is drawn in its foreground colour, so the fill's colour goes there.
    return "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + argbColor(jsonText(color)) +
           "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
}

std::string borderXml(const core::Json& border) {
    std::string out = "<border>";
    // The schema fixes this order, and a side without a line is still written, as an empty
    // element.
    for (std::string_view side : {"left", "right", "top", "bottom", "diagonal"}) {
        const core::Json& value = border.get(side);
        std::string_view style;
        std::string stored;
        if (value.isObject() && jsonTruthy(value.get("style"))) {
            stored = jsonText(value.get("style"));
            style = borderStyleName(stored);
        }
        if (style.empty()) {
            out += "<" + std::string(side) + "/>";
            continue;
        }
        out += "<" + std::string(side) + " style=\"" + std::string(style) + "\">";
        const core::Json& color = value.get("color");
        // A missing colour is left to the application, while an unreadable one becomes black
        // through argbColor.
        out += color.isNull() ? std::string("<color auto=\"1\"/>") : "<color rgb=\"" + argbColor(jsonText(color)) + "\"/>";
        out += "</" + std::string(side) + ">";
    }
    return out + "</border>";
}

std::string alignmentXml(const core::Json& align) {
    std::string attributes;
    // "general" and "bottom" are the format's defaults and are left out, so a style made of
    // defaults gives an empty text, which addCellXf takes as no alignment.
    std::string_view h = horizontalName(textOr(align.get("h"), "general"));
    if (!h.empty() && h != "general") attributes += " horizontal=\"" + std::string(h) + "\"";
    std::string_view v = verticalName(textOr(align.get("v"), "bottom"));
    if (!v.empty() && v != "bottom") attributes += " vertical=\"" + std::string(v) + "\"";
    if (jsonTruthy(align.get("wrap"))) attributes += " wrapText=\"1\"";
    if (jsonTruthy(align.get("shrink"))) attributes += " shrinkToFit=\"1\"";
    if (jsonTruthy(align.get("indent"))) {
        double n = jsonNumber(align.get("indent"), 0);
        // Casting a double outside the range of int64 is undefined, hence the bound. Fractions are
        // cut, so 2.7 gives 2.
        const std::int64_t indent = std::isfinite(n) && std::fabs(n) <= 9e18 ? static_cast<std::int64_t>(n) : 0;
        attributes += " indent=\"" + std::to_string(indent) + "\"";
    }
    if (jsonTruthy(align.get("rotate"))) {
        double r = jsonNumber(align.get("rotate"), 0);
        if (std::isfinite(r) && std::fabs(r) <= 9e18) {
            const std::int64_t t = static_cast<std::int64_t>(r);
            std::int64_t written = -1;
            // The format stores downward angles as 91 to 180, so -45 becomes 90 + 45 = 135. 255
            // means stacked text. Other values, such as 270, or 0.5 cut to 0, leave -1 and write
            // no attribute.
            if (t >= -90 && t <= -1) written = 90 - t;
            else if ((t >= 1 && t <= 180) || t == 255) written = t;
            if (written >= 0) attributes += " textRotation=\"" + std::to_string(written) + "\"";
        }
    }
    return attributes.empty() ? std::string() : "<alignment" + attributes + "/>";
}

}  // namespace lumicel::io::xlsx
