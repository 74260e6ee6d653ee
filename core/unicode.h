#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, UTF-16 and UTF-32 conversion, a small case mapping and the letter,
// numeral and white-space classes of code points. Invalid input never fails:
// undecodable bytes and unencodable code points become U+FFFD.
namespace lumicel::core {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Appends the UTF-8 form of the code point (U+FFFD for surrogates and values above U+10FFFF).
void appendUtf8(std::string& target, char32_t codePoint);

struct Utf8Sequence {
    char32_t codePoint;
    std::size_t length;  // 0 when the bytes at the position do not form a valid sequence
};

// Decodes the well-formed sequence starting at `pos`, which must be inside the
// text; otherwise U+FFFD with length 0.
Utf8Sequence decodeUtf8At(std::string_view text, std::size_t pos);

// Every malformed sequence yields one U+FFFD and decoding resumes at the next byte.
std::u32string utf8ToUtf32(std::string_view text);
std::string utf32ToUtf8(std::u32string_view text);
std::u16string utf32ToUtf16(std::u32string_view text);
// Lone surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// Lone surrogates are kept as they are.
std::u32string utf16ToUtf32(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);

// True exactly for well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The code points utf8ToUtf32 makes of the text, counted without decoding it.
std::size_t utf8Length(std::string_view text);
// Where the code point of that index (as utf8ToUtf32 counts) starts in the
// text; the text's size for an index at or past its end.
std::size_t utf8OffsetOf(std::string_view text, std::size_t index);

// The code point starting at the index; `units` (if given) receives how many
// units it took: 0 past the end, 2 for a surrogate pair, else 1.
char32_t decodeUtf16At(std::u16string_view text, std::size_t index, std::size_t* units);

// UTF-16 units the code points take: 2 above U+FFFF, else 1.
std::size_t utf16Length(std::u32string_view text);

// Number of code points covered once the given count of UTF-16 units is
// reached; a pair cut in the middle counts as covered.
std::size_t utf16OffsetToIndex(std::u32string_view text, std::size_t utf16Units);

// One-to-one case mapping of Latin, Greek and Cyrillic letters.
char32_t toLowerCodePoint(char32_t codePoint);
char32_t toUpperCodePoint(char32_t codePoint);
std::u32string toLower(std::u32string_view text);
std::u32string toUpper(std::u32string_view text);
// Surrogate units are copied unchanged.
std::u16string toLower(std::u16string_view text);
std::u16string toUpper(std::u16string_view text);

// Unicode general category L.
bool isLetter(char32_t codePoint);
// Unicode general category N.
bool isNumeric(char32_t codePoint);
bool isLetterOrNumeric(char32_t codePoint);
// ASCII white space, U+1680, U+2000..U+200A, U+2028, U+2029, U+205F and U+3000;
// no-break spaces are not spaces.
bool isSpace(char32_t codePoint);

// The base letter of an accented Latin-1 letter; anything else unchanged.
char32_t foldAccent(char32_t codePoint);

}  // namespace lumicel::core
