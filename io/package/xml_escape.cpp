#include "io/package/xml_escape.h"

#include "core/unicode.h"

namespace lumicel::io::xml {
namespace {

enum class Context { Content, Attribute };

std::string escapeIn(std::string_view input, bool dropDel, Context context) {
    std::string repaired;
    if (!core::isValidUtf8(input)) {
        repaired = core::utf32ToUtf8(core::utf8ToUtf32(input));
        input = repaired;
    }
    std::string out;
    out.reserve(input.size() + input.size() / 8);
    const std::size_t size = input.size();
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        switch (byte) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            case '\'': out += "&apos;"; continue;
            case '\r': out += "&#13;"; continue;
            case '\t':
                if (context == Context::Attribute) out += "&#9;"; else out += '\t';
                continue;
            case '\n':
                if (context == Context::Attribute) out += "&#10;"; else out += '\n';
                continue;
            case 0x7F:
                if (!dropDel) out += '\x7F';
                continue;
            case 0xEF:
                // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not XML characters.
                if (i + 2 < size && static_cast<unsigned char>(input[i + 1]) == 0xBF &&
                    (static_cast<unsigned char>(input[i + 2]) & 0xFE) == 0xBE) {
                    i += 2;
                    continue;
                }
                break;
            default:
                if (byte < 0x20) continue;
                break;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

bool isPreservedBlank(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\v' || c == '\r' || c == ' ';
}

}  // namespace

std::string escape(std::string_view text, bool dropDel) { return escapeIn(text, dropDel, Context::Content); }

std::string escapeAttribute(std::string_view text, bool dropDel) {
    return escapeIn(text, dropDel, Context::Attribute);
}

bool needsSpacePreserve(std::string_view text) {
    return !text.empty() && (isPreservedBlank(text.front()) || isPreservedBlank(text.back()));
}

}  // namespace lumicel::io::xml
