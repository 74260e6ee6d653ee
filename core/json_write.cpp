/*
 * Turns a Json tree into text. dump starts an empty string and hands it to write, which recurses
 * through arrays and objects and appends to that same string. Numbers go through appendNumber.
 * String values and object keys share appendJsonQuoted, which copies runs of unchanged bytes in
 * one piece and stops for those that need an escape or a replacement.
 */
#include "core/json.h"

#include "core/byte_words.h"
#include "core/unicode.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace lumicel::core {

namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53

// JSON has no spelling for NaN or the infinities, so they become null. Whole numbers below 2^53 in
// size take the integer form: 1e15 is written "1000000000000000", where the shortest form would be
// "1e+15".
void appendNumber(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    std::array<char, 32> buffer{};
    std::to_chars_result result{};
    if (std::fabs(number) < kExactIntegerLimit && std::trunc(number) == number) {
        // Integer formatting also turns negative zero into "0".
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<std::int64_t>(number));
    } else {
        // Shortest round-trip text, plain or exponent form, plain on a tie.
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    }
    out.append(buffer.data(), result.ptr);
}

// `indent` must not be negative, as the cast would turn it into a huge count; write calls this
// only when indent >= 0. An indent of 0 still breaks lines, with no spaces after them.
void appendLineBreak(std::string& out, int indent, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

const char* shortEscape(unsigned char byte) {
    switch (byte) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        return nullptr;
    }
}

bool needsEscape(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\';
}

// True when none of the eight bytes at `at` is a control byte, a quote, a
// backslash or part of a multibyte sequence: such runs are copied unread.
bool plainEightBytes(const char* at) {
    const std::uint64_t word = loadWord(at);
    // Taking 0x20 from a byte below it borrows and sets its high bit: 0x1F gives 0xFF, 0x20 gives
    // 0. The borrow may also flag the next byte, but only after a real hit, so the yes or no for
    // the whole word stays right.
    const std::uint64_t below0x20 = (word - kEveryByte * 0x20) & ~word & kHighBits;
    return ((word & kHighBits) | below0x20 | equalByteFlags(word, '"') | equalByteFlags(word, '\\')) == 0;
}

} // namespace

void appendJsonQuoted(std::string& out, std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    out += '"';
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // The length test comes first so that eight bytes are there to load. Nothing is copied
        // here; the pending run just grows.
        if (text.size() - i >= 8 && plainEightBytes(text.data() + i)) {
            i += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // Whatever is written must parse again: a byte that starts no
            // well-formed sequence becomes U+FFFD.
            const std::size_t length = decodeUtf8At(text, i).length;
            if (length > 0) {
                i += length;
                continue;
            }
            // The run before the bad byte goes out first to keep the order. Just one byte is
            // skipped, so FF FE yields two replacement characters.
            out.append(text.substr(runStart, i - runStart));
            appendUtf8(out, kReplacementCharacter);
            runStart = ++i;
            continue;
        }
        if (!needsEscape(byte)) {
            ++i;
            continue;
        }
        out.append(text.substr(runStart, i - runStart));
        if (const char* escape = shortEscape(byte)) {
            out += escape;
        } else {
            out += "\\u00";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        }
        runStart = ++i;
    }
    // The tail since the last escape; it may be empty, as runStart can equal the size.
    out.append(text.substr(runStart));
    out += '"';
}

// `depth` is the nesting level of this value. Children are indented one level deeper, while the
// closing bracket returns to `depth`. Empty containers stay "[]" or "{}" even when indenting.
void Json::write(std::string& out, int indent, int depth) const {
    const bool indented = indent >= 0;
    switch (type_) {
    case Type::Null:
        out += "null";
        return;
    case Type::Bool:
        out += boolean_ ? "true" : "false";
        return;
    case Type::Number:
        appendNumber(out, number_);
        return;
    case Type::String:
        appendJsonQuoted(out, text_);
        return;
    case Type::Array:
        if (elements_.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            if (indented) {
                appendLineBreak(out, indent, depth + 1);
            }
            elements_[i].write(out, indent, depth + 1);
        }
        if (indented) {
            appendLineBreak(out, indent, depth);
        }
        out += ']';
        return;
    case Type::Object:
        if (members_.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            if (indented) {
                appendLineBreak(out, indent, depth + 1);
            }
            appendJsonQuoted(out, members_[i].first);
            out += indented ? ": " : ":";
            members_[i].second.write(out, indent, depth + 1);
        }
        if (indented) {
            appendLineBreak(out, indent, depth);
        }
        out += '}';
        return;
    }
}

// A negative indent gives compact text on one line.
std::string Json::dump(int indent) const {
    std::string out;
    write(out, indent, 0);
    return out;
}

} // namespace lumicel::core
