/*
 * Makes text fit for XML by copying runs of ordinary bytes whole and rewriting or dropping, one at
 * a time, the bytes that need a decision. The escaping functions share one loop and differ in the
 * context, which decides just whether TAB and LF become references. Invalid UTF-8 is repaired
 * before the loop, so the loop can rely on complete sequences.
 */
#include "io/package/xml_escape.h"

#include "core/unicode.h"

namespace lumicel::io::xml {
namespace {

enum class Context { Content, Attribute };

// 0xEF leads the sequences of U+F000 to U+FFFF, so the run stops there to look for the two
// forbidden characters; other bytes above 0x7F pass with the run.
bool needsCare(unsigned char byte) {
    return byte < 0x20 || byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'' || byte == 0x7F ||
           byte == 0xEF;
}

void appendEscapedIn(std::string& out, std::string_view input, bool dropDel, Context context) {
    // Declared out here because `input` may view it for the whole loop.
    std::string repaired;
    if (!core::isValidUtf8(input)) {
        repaired = core::utf32ToUtf8(core::utf8ToUtf32(input));
        input = repaired;
    }
    const std::size_t size = input.size();
    std::size_t i = 0;
    while (i < size) {
        // Ordinary bytes go over in runs.
        std::size_t run = i;
        while (run < size && !needsCare(static_cast<unsigned char>(input[run]))) ++run;
        out.append(input.data() + i, run - i);
        i = run;
        if (i == size) break;
        // `i` now stands past the byte, so in the 0xEF case `input[i]` and `input[i + 1]` are the
        // second and third bytes.
        const auto byte = static_cast<unsigned char>(input[i++]);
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
                if (i + 1 < size && static_cast<unsigned char>(input[i]) == 0xBF &&
                    (static_cast<unsigned char>(input[i + 1]) & 0xFE) == 0xBE) {
                    i += 2;
                    continue;
                }
                // EF BF BD comes here, as 0xBD & 0xFE is 0xBC; its last two bytes follow with the
                // next run.
                out += static_cast<char>(byte);
                continue;
            default: continue;  // the other controls XML forbids
        }
    }
}

std::string escapeIn(std::string_view input, bool dropDel, Context context) {
    std::string out;
    out.reserve(input.size() + input.size() / 8);
    appendEscapedIn(out, input, dropDel, context);
    return out;
}

// NUL and VT count although escaping drops them; form feed does not.
bool isPreservedBlank(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\v' || c == '\r' || c == ' ';
}

}  // namespace

std::string escape(std::string_view text, bool dropDel) { return escapeIn(text, dropDel, Context::Content); }

// `text` must not view `out`, whose buffer may move as it grows.
void appendEscaped(std::string& out, std::string_view text, bool dropDel) {
    appendEscapedIn(out, text, dropDel, Context::Content);
}

std::string escapeAttribute(std::string_view text, bool dropDel) {
    return escapeIn(text, dropDel, Context::Attribute);
}

bool needsSpacePreserve(std::string_view text) {
    return !text.empty() && (isPreservedBlank(text.front()) || isPreservedBlank(text.back()));
}

}  // namespace lumicel::io::xml
