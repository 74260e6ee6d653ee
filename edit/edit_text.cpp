/*
 * Converts JSON values to numbers and trims, compares and lower-cases text. The ASCII helpers map
 * single bytes without consulting the locale, and lowerText is the one function here that decodes
 * UTF-8, when a byte of 0x80 or above occurs.
 */
#include "edit/edit_text.h"

#include <limits>

#include "core/number_text.h"
#include "core/unicode.h"

namespace lumicel::edit {

namespace {

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isPlainAscii(std::string_view text) {
    for (char c : text) {
        // The cast matters where char is signed: there the byte 0xC3 is negative and would pass as
        // ASCII.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

double jsonToNumber(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::Null: return 0.0;
        case core::Json::Type::Bool: return value.asBool(false) ? 1.0 : 0.0;
        case core::Json::Type::Number: return value.asNumber(0.0);
        case core::Json::Type::String: return core::stringToNumber(value.asString());
        case core::Json::Type::Array:
        case core::Json::Type::Object: break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The result points into the caller's buffer and is valid just as long as that buffer.
std::string_view trimAsciiSpace(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Bytes outside A..Z must match exactly, so "É" and "é" differ here.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

std::string lowerText(std::string_view text) {
    // Most cell texts are ASCII: map the bytes without decoding them.
    if (isPlainAscii(text)) {
        std::string lowered(text);
        for (char& c : lowered) c = asciiLower(c);
        return lowered;
    }
    return core::utf32ToUtf8(core::toLower(core::utf8ToUtf32(text)));
}

}  // namespace lumicel::edit
