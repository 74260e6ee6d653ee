/*
 * Converts text between UTF-8, UTF-16 and UTF-32 and maps code point indexes to offsets and back.
 * Decoding goes through decodeUtf8At and decodeUtf16At, which read one code point and tell how
 * much input it took; UTF-8 is written by appendUtf8, and UTF-8 reaches UTF-16 by way of UTF-32.
 * The conversions do not fail on broken input: it becomes kReplacementCharacter, except that
 * utf16ToUtf32 keeps a lone surrogate. Only isValidUtf8 refuses a text.
 */
#include "core/unicode.h"

#include "core/byte_words.h"

#include <cstdint>

namespace lumicel::core {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

constexpr bool isSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }
constexpr bool isHighSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t value) { return value >= 0xDC00 && value <= 0xDFFF; }
constexpr bool isEncodable(char32_t value) { return value <= kMaxCodePoint && !isSurrogate(value); }
constexpr bool isContinuationByte(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

struct Utf8Position {
    std::size_t offset;
    std::size_t index;
};

// Steps over at most `count` code points from the text's start, as
// utf8ToUtf32 decodes them; runs of ASCII go eight bytes at a time.
Utf8Position skipUtf8(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    std::size_t index = 0;
    while (pos < text.size() && index < count) {
        // All three checks are needed: eight code points still wanted, eight bytes left to load,
        // and all of them ASCII, where one byte is one code point.
        if (count - index >= 8 && text.size() - pos >= 8 && isAsciiWord(loadWord(text.data() + pos))) {
            pos += 8;
            index += 8;
            continue;
        }
        const std::size_t length =
            static_cast<unsigned char>(text[pos]) < 0x80 ? 1 : decodeUtf8At(text, pos).length;
        // A broken byte counts as one code point, as in utf8ToUtf32; adding its length of 0 would
        // leave pos standing still.
        pos += length == 0 ? 1 : length;
        ++index;
    }
    return {pos, index};
}


// decodeUtf16At sets units to 1 or 2 while i is inside the text, so the loop moves on every time.
template <typename Units, typename Append>
void forEachUtf16CodePoint(Units text, Append append) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); i += units) {
        append(decodeUtf16At(text, i, &units));
    }
}

}  // namespace

// Needs pos inside the text. Length 0 marks a broken sequence and tells it from a
// kReplacementCharacter really present in the text. Example: E2 82 AC gives 2, then 0x82, then
// 0x20AC with length 3.
Utf8Sequence decodeUtf8At(std::string_view text, std::size_t pos) {
    constexpr Utf8Sequence invalid{kReplacementCharacter, 0};
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    if (lead < 0x80) return {lead, 1};

    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return invalid;
    }
    if (text.size() - pos < length) return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[pos + i]);
        if (!isContinuationByte(byte)) return invalid;
        value = (value << 6) | (byte & 0x3F);
    }
    // The minimum refuses overlong forms: C0 80 has length 2 but decodes to 0, below 0x80.
    if (value < minimum || !isEncodable(value)) return invalid;
    return {value, length};
}

// Surrogates and values past kMaxCodePoint are replaced first, so the branches below need not look
// for them.
void appendUtf8(std::string& target, char32_t codePoint) {
    if (!isEncodable(codePoint)) codePoint = kReplacementCharacter;
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (codePoint < 0x80) {
        target.push_back(byte(codePoint));
    } else if (codePoint < 0x800) {
        target.push_back(byte(0xC0 | (codePoint >> 6)));
        target.push_back(byte(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        target.push_back(byte(0xE0 | (codePoint >> 12)));
        target.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
        target.push_back(byte(0x80 | (codePoint & 0x3F)));
    } else {
        target.push_back(byte(0xF0 | (codePoint >> 18)));
        target.push_back(byte(0x80 | ((codePoint >> 12) & 0x3F)));
        target.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
        target.push_back(byte(0x80 | (codePoint & 0x3F)));
    }
}

std::u32string utf8ToUtf32(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Utf8Sequence sequence = decodeUtf8At(text, pos);
        result.push_back(sequence.codePoint);
        // A broken sequence skips its lead byte only.
        pos += sequence.length == 0 ? 1 : sequence.length;
    }
    return result;
}

// The bytes of a sequence checked against the ranges of the well-formed
// sequences, without decoding its code point: the lead byte fixes the range
// of the second byte, which rules out overlong forms, surrogates and code
// points past U+10FFFF.
bool isValidUtf8(std::string_view text) {
    const auto byteAt = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Most text is ASCII: those bytes need no checking, and eight at a time show it.
        while (text.size() - pos >= 8 && isAsciiWord(loadWord(text.data() + pos))) pos += 8;
        // The loop above can stop exactly at the end, where there is no lead byte to read.
        if (pos == text.size()) break;
        const std::uint8_t lead = byteAt(pos);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        std::size_t length = 0;
        std::uint8_t secondLow = 0x80;
        std::uint8_t secondHigh = 0xBF;
        // C0 and C1 could only begin overlong forms, and F5 and up would pass U+10FFFF, so they
        // are refused below along with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 A0 starts at U+0800, and ED 9F ends at U+D7FF, just below the surrogates.
            if (lead == 0xE0) secondLow = 0xA0;
            if (lead == 0xED) secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;
        } else {
            return false;
        }
        if (text.size() - pos < length) return false;
        const std::uint8_t second = byteAt(pos + 1);
        if (second < secondLow || second > secondHigh) return false;
        for (std::size_t i = 2; i < length; ++i)
            if (!isContinuationByte(byteAt(pos + i))) return false;
        pos += length;
    }
    return true;
}

// The byte count as limit never cuts the walk short, since a code point takes at least one byte.
std::size_t utf8Length(std::string_view text) { return skipUtf8(text, text.size()).index; }

// An index past the end gives the text's size. In "añb" index 2 gives offset 3, as ñ takes two
// bytes.
std::size_t utf8OffsetOf(std::string_view text, std::size_t index) { return skipUtf8(text, index).offset; }

std::string utf32ToUtf8(std::u32string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char32_t codePoint : text) appendUtf8(result, codePoint);
    return result;
}

std::u16string utf32ToUtf16(std::u32string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (const char32_t codePoint : text) {
        if (!isEncodable(codePoint)) {
            result.push_back(static_cast<char16_t>(kReplacementCharacter));
        } else if (codePoint <= 0xFFFF) {
            result.push_back(static_cast<char16_t>(codePoint));
        } else {
            // 0xD7C0 is 0xD800 less 0x10000 >> 10, so one addition also takes off the 0x10000:
            // U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 | 0x200 = 0xDE00.
            result.push_back(static_cast<char16_t>(0xD7C0 + (codePoint >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF)));
        }
    }
    return result;
}

// An index at or past the end gives 0 with no units taken. A surrogate without its partner is
// returned as it stands, as one unit. units may be null.
char32_t decodeUtf16At(std::u16string_view text, std::size_t index, std::size_t* units) {
    std::size_t taken = 0;
    char32_t value = 0;
    if (index < text.size()) {
        const char32_t unit = text[index];
        const bool pairFollows = isHighSurrogate(unit) && index + 1 < text.size() &&
                                 isLowSurrogate(text[index + 1]);
        if (pairFollows) {
            value = ((unit - 0xD800) << 10) + (text[index + 1] - 0xDC00) + 0x10000;
            taken = 2;
        } else {
            value = unit;
            taken = 1;
        }
    }
    if (units != nullptr) *units = taken;
    return value;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    forEachUtf16CodePoint(text, [&](char32_t codePoint) { appendUtf8(result, codePoint); });
    return result;
}

std::u32string utf16ToUtf32(std::u16string_view text) {
    std::u32string result;
    result.reserve(text.size());
    forEachUtf16CodePoint(text, [&](char32_t codePoint) { result.push_back(codePoint); });
    return result;
}

std::u16string utf8ToUtf16(std::string_view text) { return utf32ToUtf16(utf8ToUtf32(text)); }

std::size_t utf16Length(std::u32string_view text) {
    std::size_t units = 0;
    for (const char32_t codePoint : text) units += codePoint > 0xFFFF ? 2 : 1;
    return units;
}

// An offset inside a surrogate pair goes to the index after it: with U+1F600 then 'a', offsets 1
// and 2 give index 1, and 3 gives 2. Offsets past the end give the size.
std::size_t utf16OffsetToIndex(std::u32string_view text, std::size_t utf16Units) {
    // Without this, the first code point would already meet the test below and 0 would give 1.
    if (utf16Units == 0) return 0;
    std::size_t units = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        units += text[index] > 0xFFFF ? 2 : 1;
        if (units >= utf16Units) return index + 1;
    }
    return text.size();
}

}  // namespace lumicel::core
