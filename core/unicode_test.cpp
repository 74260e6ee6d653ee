/*
 * Checks the conversions, case mapping and character classes in two ways: tables of hand-picked
 * inputs with their expected results, and loops that compare functions with one another over whole
 * ranges of input. The table-driven tests set a trace for the row at hand, which gives a failure
 * its context. Decoding serves as the reference for validation, counting and offsets. The range
 * tables are checked for their shape and also supply the boundaries at which isLetter and
 * isNumeric are probed. The tests share no mutable state, so their order does not matter.
 */
#include "core/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unicode_tables.h"

namespace lumicel::core {
namespace {

constexpr char32_t kFFFD = kReplacementCharacter;

std::string label(char32_t codePoint) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // Digits are taken from the low end and put in front until the value is used up and at least
    // four stand: 0x41 gives U+0041, 0x1F600 gives U+1F600.
    for (char32_t rest = codePoint; rest != 0 || hex.size() < 4; rest >>= 4) {
        hex.insert(hex.begin(), kDigits[rest & 0xF]);
    }
    return "U+" + hex;
}

// `valid` is kept apart from `decoded` because the decoded text cannot tell: the bytes EF BF BD
// are a well-formed U+FFFD, while a lone 80 is repaired to the same code point.
struct Utf8Case {
    std::string bytes;
    std::u32string decoded;
    bool valid;
};

// A lead byte whose sequence fails gives up only itself, and the bytes after it are judged anew:
// E2 82 41 becomes U+FFFD for E2, U+FFFD for the stray 82, then A. Hence a wholly broken sequence
// expects as many U+FFFD as it has bytes.
TEST(Utf8Decoding, RepairsEachBrokenByteAndValidatesExactlyWellFormedText) {
    const std::vector<Utf8Case> cases = {
        {"", U"", true},
        {"A\x7F", U"A\x7F", true},
        {"\xC3\xB1", U"\u00F1", true},
        {"\xEF\xBF\xBD", {kFFFD}, true},
        {"\xF0\x9F\x98\x80", U"\U0001F600", true},
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
        {"\xE2\x82\x41", {kFFFD, kFFFD, U'A'}, false},        // missing continuation
        {"\xE2\x82", {kFFFD, kFFFD}, false},                  // truncated at the end
        {"\xC0\x80", {kFFFD, kFFFD}, false},                  // overlong NUL
        {"\xC1\xBF", {kFFFD, kFFFD}, false},                  // overlong 2-byte
        {"\xE0\x80\x80", {kFFFD, kFFFD, kFFFD}, false},       // overlong 3-byte
        {"\xF0\x80\x80\x80", {kFFFD, kFFFD, kFFFD, kFFFD}, false},  // overlong 4-byte
        {"\xED\xA0\x80", {kFFFD, kFFFD, kFFFD}, false},       // encoded surrogate
        {"\xF4\x90\x80\x80", {kFFFD, kFFFD, kFFFD, kFFFD}, false},  // above U+10FFFF
        {"\x80", {kFFFD}, false},
        {"\xF8\x88\x80\x80\x80", {kFFFD, kFFFD, kFFFD, kFFFD, kFFFD}, false},
        {"a\xFFz", {U'a', kFFFD, U'z'}, false},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(utf8ToUtf32(c.bytes), c.decoded);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

// Valid exactly when decoding takes every sequence whole.
bool decodesWhole(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = decodeUtf8At(text, pos).length;
        // Returning here also keeps the loop finite, since a length of 0 would leave `pos` where
        // it is.
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

// Every text of up to three bytes, and four-byte ones around each range's
// edges, after ASCII and before it, so that the word-at-a-time path runs too.
TEST(Utf8Decoding, ValidationAgreesWithDecodingOnEveryShortSequence) {
    // Eight ASCII bytes put the tested bytes right after a full 64-bit word. The z added behind
    // them means that a sequence cut short meets a byte that cannot continue it.
    const std::string before = "abcdefgh";
    std::size_t disagreements = 0;
    std::string text;
    const auto check = [&](std::string_view bytes) {
        text = before;
        text += bytes;
        text += 'z';
        // The count goes up only on a mismatch, and just the first five are printed; later ones
        // still fail the test through the total compared at the end.
        if (isValidUtf8(text) != decodesWhole(text) && ++disagreements <= 5) ADD_FAILURE() << testing::PrintToString(text);
    };
    // The 24 bits are three bytes, the first one highest. Shorter texts are taken only when the
    // unused low bits are zero, so the 256 single bytes and 65,536 pairs are checked once each
    // instead of again for every value of the bytes they lack.
    for (std::uint32_t bits = 0; bits < (1u << 24); ++bits) {
        const char bytes[] = {static_cast<char>(bits >> 16), static_cast<char>(bits >> 8), static_cast<char>(bits)};
        check(std::string_view(bytes, 3));
        if ((bits & 0xFFFF) == 0) check(std::string_view(bytes, 1));
        if ((bits & 0xFF) == 0) check(std::string_view(bytes, 2));
    }
    // Trying all 2^32 four-byte texts would take too long, so the third and fourth bytes come from
    // this list, giving 16 * 256 * 10 * 10 = 409,600 texts. It holds both ends of the continuation
    // range 80..BF and the values next to it, 7F and C0.
    const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (unsigned lead = 0xF0; lead <= 0xFF; ++lead)
        for (unsigned second = 0; second <= 0xFF; ++second)
            for (const unsigned char third : edges)
                for (const unsigned char fourth : edges) {
                    const char bytes[] = {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                                          static_cast<char>(fourth)};
                    check(std::string_view(bytes, 4));
                }
    EXPECT_EQ(disagreements, 0u);
}

// Counting and offsets agree with decoding, broken bytes and runs of eight ASCII bytes included.
TEST(Utf8Offsets, CountAndFindCodePointsAsDecodingDoes) {
    const std::string ascii = "abcdefghijklmnopqrstu";
    // Broken and multi-byte parts interrupt the ASCII at different offsets. In the sixth text FF
    // is the eighth byte, spoiling the first run of eight, and exactly eight ASCII bytes follow
    // it.
    const std::vector<std::string> texts = {
        "",
        "A",
        ascii,
        ascii + "\xC3\xB1" + ascii.substr(0, 9) + "\xF0\x9F\x98\x80" + ascii,
        "\xE2\x82\x41" + ascii + "\xE2\x82",
        ascii.substr(0, 7) + "\xFF" + ascii.substr(0, 8) + "\x80\x80" + ascii.substr(0, 16),
        "a\r\nb\xED\xA0\x80\xF4\x90\x80\x80" + ascii + "\xC3",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::u32string decoded = utf8ToUtf32(text);
        EXPECT_EQ(utf8Length(text), decoded.size());
        // Goes two past the end, where the offset has to be the size of the text: the part before
        // it must decode to everything and the part after it to nothing.
        for (std::size_t index = 0; index <= decoded.size() + 2; ++index) {
            const std::size_t offset = utf8OffsetOf(text, index);
            // Ends the test on failure, because substr on the view below throws for a start beyond
            // its size.
            ASSERT_LE(offset, text.size()) << index;
            EXPECT_EQ(utf8ToUtf32(std::string_view(text).substr(0, offset)), decoded.substr(0, index)) << index;
            // The start is clamped because substr throws when it lies beyond the size; a count
            // that is too large, as in the prefix check, is simply cut.
            EXPECT_EQ(utf8ToUtf32(std::string_view(text).substr(offset)), decoded.substr(std::min(index, decoded.size())))
                << index;
        }
    }
}

TEST(Utf8Encoding, ReplacesUnencodableCodePoints) {
    // Rows sit on both sides of the points where the encoded length grows: U+007F takes one byte,
    // U+0080 two, U+0800 three and U+10000 four. The NUL row gives its length explicitly, since a
    // string made from a literal would end at the NUL and be empty.
    const std::vector<std::pair<char32_t, std::string>> cases = {
        {0x0000, std::string(1, '\0')},
        {0x007F, "\x7F"},
        {0x0080, "\xC2\x80"},
        {0x07FF, "\xDF\xBF"},
        {0x0800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const auto& [codePoint, bytes] : cases) {
        SCOPED_TRACE(label(codePoint));
        // A target that is not empty shows that the bytes are appended and the earlier content is
        // kept.
        std::string target = "x";
        appendUtf8(target, codePoint);
        EXPECT_EQ(target, "x" + bytes);
    }
    EXPECT_EQ(utf32ToUtf8(U"a\u00F1\U0001F600"), "a\xC3\xB1\xF0\x9F\x98\x80");
}

TEST(UnicodeConversion, EveryScalarValueRoundTripsThroughAllEncodings) {
    std::u32string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates would come back as U+FFFD and break the round trip. Without them 0x110000 -
        // 0x800 = 1,112,064 code points remain.
        if (c < 0xD800 || c > 0xDFFF) all.push_back(c);
    }
    const std::string utf8 = utf32ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(utf8ToUtf32(utf8), all);
    const std::u16string utf16 = utf32ToUtf16(all);
    // 63,488 code points take one unit and 1,048,576 take two, so both sides are 2,160,640.
    EXPECT_EQ(utf16.size(), utf16Length(all));
    EXPECT_EQ(utf16ToUtf32(utf16), all);
    EXPECT_EQ(utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(utf8ToUtf16(utf8), utf16);
}

TEST(Utf16Encoding, SplitsSupplementaryCodePointsAndReplacesInvalidOnes) {
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, are added to D800 and its lower
    // ten, 0x200, to DC00. The expected string is in parentheses because the preprocessor would
    // otherwise split the macro arguments at the comma inside the braces.
    EXPECT_EQ(utf32ToUtf16(U"\U0001F600"), (std::u16string{0xD83D, 0xDE00}));
    // The first and last code points that need a pair give the lowest and highest value of both
    // halves.
    EXPECT_EQ(utf32ToUtf16(U"\U00010000\U0010FFFF"),
              (std::u16string{0xD800, 0xDC00, 0xDBFF, 0xDFFF}));
    EXPECT_EQ(utf32ToUtf16(std::u32string{0x110000, 0xD800, U'a'}),
              (std::u16string{0xFFFD, 0xFFFD, u'a'}));
}

// `index` counts units, not code points, so it may point at the second half of a pair. `consumed`
// tells the 0 returned past the end, which takes no unit, from a real U+0000, which takes one.
struct Utf16DecodeCase {
    std::u16string units;
    std::size_t index;
    char32_t codePoint;
    std::size_t consumed;
};

TEST(Utf16Decoding, DecodesPairsAndPassesLoneSurrogatesThrough) {
    const std::vector<Utf16DecodeCase> cases = {
        {{u'a', 0xD83D, 0xDE00}, 0, U'a', 1},
        {{u'a', 0xD83D, 0xDE00}, 1, 0x1F600, 2},
        {{u'a', 0xD83D, 0xDE00}, 2, 0xDE00, 1},  // low half on its own
        {{0xD83D}, 0, 0xD83D, 1},                 // high surrogate as the last unit
        {{0xD83D, u'x'}, 0, 0xD83D, 1},
        {{0xDE00, 0xD83D}, 0, 0xDE00, 1},         // reversed pair
        {{u'a'}, 1, 0, 0},
        {{}, 0, 0, 0},
    };
    for (const Utf16DecodeCase& c : cases) {
        SCOPED_TRACE(c.index);
        // No row expects 99, so a count that was not written shows up, even where 0 is expected.
        std::size_t consumed = 99;
        EXPECT_EQ(decodeUtf16At(c.units, c.index, &consumed), c.codePoint);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(decodeUtf16At(c.units, c.index, nullptr), c.codePoint);
    }
}

TEST(Utf16Decoding, LoneSurrogateBecomesReplacementInUtf8OnlyAndKeptInUtf32) {
    const std::u16string lone{u'a', 0xD800, u'b'};
    // The literal is split before the b, which is a hex digit and would otherwise be read as part
    // of the last escape.
    EXPECT_EQ(utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16ToUtf32(lone), (std::u32string{U'a', 0xD800, U'b'}));
    // A complete pair becomes one four-byte sequence, not two replacements.
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
}

TEST(Utf16Index, CountsUnitsAndMapsUnitOffsetsToCodePointIndices) {
    EXPECT_EQ(utf16Length(U""), 0u);
    EXPECT_EQ(utf16Length(U"A\U0001F600"), 3u);

    const std::u32string text = U"\U0001F600A";
    // Offsets 1 and 2 both give index 1, since a cut inside the pair already counts its code
    // point. Offset 9 lies past the three units of the text and stays at the code point count, 2.
    const std::vector<std::pair<std::size_t, std::size_t>> offsets = {
        {0, 0}, {1, 1}, {2, 1}, {3, 2}, {9, 2}};
    for (const auto& [offset, index] : offsets) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(utf16OffsetToIndex(text, offset), index);
    }
    EXPECT_EQ(utf16OffsetToIndex(U"", 5), 0u);
    EXPECT_EQ(utf16OffsetToIndex(U"abc", 2), 2u);
}

struct CaseMappingCase {
    char32_t codePoint;
    char32_t lower;
    char32_t upper;
};

TEST(CaseMapping, MapsLatinGreekAndCyrillicOneToOne) {
    // Many rows test the edges of the mapped blocks and the gaps between them, such as U+00D7,
    // U+0138 and U+03A2, which map to themselves. In the alternating blocks parity decides: U+0100
    // is an even capital and goes up to U+0101, while U+0139 is a capital in a block of odd ones
    // and goes to U+013A.
    const std::vector<CaseMappingCase> cases = {
        {U'A', U'a', U'A'},       {U'z', U'z', U'Z'},       {U'@', U'@', U'@'},
        {0x00C0, 0x00E0, 0x00C0}, {0x00D6, 0x00F6, 0x00D6}, {0x00D7, 0x00D7, 0x00D7},
        {0x00F7, 0x00F7, 0x00F7}, {0x00DE, 0x00FE, 0x00DE}, {0x00DF, 0x00DF, 0x00DF},
        {0x00B5, 0x00B5, 0x00B5}, {0x00FF, 0x00FF, 0x0178}, {0x0178, 0x00FF, 0x0178},
        {0x0100, 0x0101, 0x0100}, {0x0101, 0x0101, 0x0100}, {0x012F, 0x012F, 0x012E},
        {0x0130, 0x0069, 0x0130}, {0x0131, 0x0131, 0x0049}, {0x0132, 0x0133, 0x0132},
        {0x0138, 0x0138, 0x0138}, {0x0139, 0x013A, 0x0139}, {0x0148, 0x0148, 0x0147},
        {0x0149, 0x0149, 0x0149}, {0x014A, 0x014B, 0x014A}, {0x0177, 0x0177, 0x0176},
        {0x0179, 0x017A, 0x0179}, {0x017E, 0x017E, 0x017D}, {0x017F, 0x017F, 0x017F},
        {0x0391, 0x03B1, 0x0391}, {0x03A2, 0x03A2, 0x03A2}, {0x03A3, 0x03C3, 0x03A3},
        {0x03C2, 0x03C2, 0x03A3}, {0x03AB, 0x03CB, 0x03AB}, {0x0386, 0x0386, 0x0386},
        {0x0400, 0x0450, 0x0400}, {0x040F, 0x045F, 0x040F}, {0x0450, 0x0450, 0x0400},
        {0x0410, 0x0430, 0x0410}, {0x044F, 0x044F, 0x042F}, {0x0460, 0x0460, 0x0460},
    };
    for (const CaseMappingCase& c : cases) {
        SCOPED_TRACE(label(c.codePoint));
        EXPECT_EQ(toLowerCodePoint(c.codePoint), c.lower);
        EXPECT_EQ(toUpperCodePoint(c.codePoint), c.upper);
    }
    // Both small sigmas share one capital, so going through it turns the final form into the
    // ordinary one.
    EXPECT_EQ(toLowerCodePoint(toUpperCodePoint(0x03C2)), 0x03C3u);
}

TEST(CaseMapping, CapitalsAndSmallLettersOfTheMappedBlocksRoundTrip) {
    // The highest small letter that is mapped is U+045F, so this bound takes in all the mapped
    // blocks.
    for (char32_t c = 0; c < 0x0460; ++c) {
        const char32_t lower = toLowerCodePoint(c);
        // A changed value means that `c` is a capital. U+0130 is left out because it lowers to i,
        // whose capital is U+0049.
        if (lower != c && c != 0x0130) {
            SCOPED_TRACE(label(c));
            EXPECT_EQ(toUpperCodePoint(lower), c);
        }
    }
}

TEST(CaseMapping, StringFormsMapEveryElementAndKeepSurrogates) {
    EXPECT_EQ(toLower(U"Árbol ÑANDÚ Σ \U0001F600"), U"árbol ñandú σ \U0001F600");
    // The sharp s has no one-to-one capital here and stays, so the length of the text does not
    // change.
    EXPECT_EQ(toUpper(U"straße ς"), U"STRAßE Σ");
    const std::u16string mixed = u"Año \U0001F600 Δ";
    EXPECT_EQ(toUpper(mixed), u"AÑO \U0001F600 Δ");
    EXPECT_EQ(toLower(mixed), u"año \U0001F600 δ");
    // A surrogate without its partner is copied too, and the letter after it is still mapped.
    EXPECT_EQ(toLower(std::u16string{0xDC00, u'A'}), (std::u16string{0xDC00, u'a'}));
}

struct ClassCase {
    char32_t codePoint;
    bool letter;
    bool numeric;
    bool space;
};

TEST(CharacterClasses, FollowTheUnicodeCategoriesAndTheSpaceList) {
    // Numerals here go beyond decimal digits, as U+00BD and U+2167 show. Pairs such as U+200A and
    // U+200B or U+33479 and U+3347A straddle the end of a range, and U+110000 shows that a value
    // above the Unicode range belongs to no class.
    const std::vector<ClassCase> cases = {
        {U'A', true, false, false},     {U'z', true, false, false},
        {U'[', false, false, false},    {U'0', false, true, false},
        {U'9', false, true, false},     {U'.', false, false, false},
        {U'_', false, false, false},    {0x00AA, true, false, false},
        {0x00B5, true, false, false},   {0x00D7, false, false, false},
        {0x00F1, true, false, false},   {0x00B2, false, true, false},
        {0x00BD, false, true, false},   {0x0661, false, true, false},
        {0x2167, false, true, false},   {0x2460, false, true, false},
        {0x4E00, true, false, false},   {0x3400, true, false, false},
        {0x0378, false, false, false},  {0x1FBF9, false, true, false},
        {0x1FBFA, false, false, false}, {0x31350, true, false, false},
        {0x33479, true, false, false},  {0x3347A, false, false, false},
        {0x10FFFF, false, false, false}, {0x110000, false, false, false},
        {0x0009, false, false, true},   {0x000D, false, false, true},
        {0x000E, false, false, false},  {0x0020, false, false, true},
        {0x0085, false, false, false},  {0x00A0, false, false, false},
        {0x1680, false, false, true},   {0x2000, false, false, true},
        {0x200A, false, false, true},   {0x200B, false, false, false},
        {0x2028, false, false, true},   {0x2029, false, false, true},
        {0x202F, false, false, false},  {0x205F, false, false, true},
        {0x3000, false, false, true},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(label(c.codePoint));
        EXPECT_EQ(isLetter(c.codePoint), c.letter);
        EXPECT_EQ(isNumeric(c.codePoint), c.numeric);
        EXPECT_EQ(isLetterOrNumeric(c.codePoint), c.letter || c.numeric);
        EXPECT_EQ(isSpace(c.codePoint), c.space);
    }
}

// `first` and `last` are the whole entries expected at the two ends of the table, not single code
// points; `ranges` only refers to the table and does not own it.
struct TableShape {
    const char* name;
    std::span<const CodePointRange> ranges;
    std::size_t count;
    CodePointRange first;
    CodePointRange last;
};

TEST(CharacterClasses, RangeTablesAreSortedMaximalRunsOfUnicode17) {
    const std::vector<TableShape> tables = {
        {"letters", letterRanges(), 684, {0x41, 0x5A}, {0x31350, 0x33479}},
        {"numerals", numeralRanges(), 146, {0x30, 0x39}, {0x1FBF0, 0x1FBF9}},
    };
    for (const TableShape& table : tables) {
        SCOPED_TRACE(table.name);
        // Has to come before the checks below and end the test on failure, since front() and
        // back() are undefined on an empty span.
        ASSERT_EQ(table.ranges.size(), table.count);
        EXPECT_EQ(table.ranges.front().first, table.first.first);
        EXPECT_EQ(table.ranges.front().last, table.first.last);
        EXPECT_EQ(table.ranges.back().first, table.last.first);
        EXPECT_EQ(table.ranges.back().last, table.last.last);
        for (std::size_t i = 0; i < table.ranges.size(); ++i) {
            EXPECT_LE(table.ranges[i].first, table.ranges[i].last) << i;
            if (i > 0) {
                // Asks for more than sorted order: at least one code point must lie between two
                // ranges. After U+0041..U+005A the next may start at U+005C at the earliest,
                // because one starting at U+005B should have been merged.
                EXPECT_GT(table.ranges[i].first, table.ranges[i - 1].last + 1) << i;
            }
        }
    }
}

TEST(CharacterClasses, EveryTableBoundaryIsInsideAndItsNeighboursOutside) {
    // For ranges below U+0080 this also checks that the direct ASCII comparisons agree with the
    // table. The neighbours can be expected outside only because the ranges never touch, and the
    // first range starts above 0, so subtracting 1 does not wrap.
    for (const CodePointRange& range : letterRanges()) {
        EXPECT_TRUE(isLetter(range.first)) << range.first;
        EXPECT_TRUE(isLetter(range.last)) << range.last;
        EXPECT_FALSE(isLetter(range.first - 1)) << range.first - 1;
        EXPECT_FALSE(isLetter(range.last + 1)) << range.last + 1;
    }
    for (const CodePointRange& range : numeralRanges()) {
        EXPECT_TRUE(isNumeric(range.first)) << range.first;
        EXPECT_TRUE(isNumeric(range.last)) << range.last;
        EXPECT_FALSE(isNumeric(range.first - 1)) << range.first - 1;
        EXPECT_FALSE(isNumeric(range.last + 1)) << range.last + 1;
    }
}

TEST(AccentFold, FoldsDecomposableLatin1LettersOnly) {
    // U+00BF and U+0100 lie just outside the 64-entry table and must come back unchanged. Inside
    // it the index is the distance from U+00C0: U+00F1 is entry 49, which holds n. Letters such as
    // U+00C6 and U+00D8 hold themselves there.
    const std::vector<std::pair<char32_t, char32_t>> cases = {
        {0x00C0, U'A'}, {0x00C5, U'A'}, {0x00C6, 0x00C6}, {0x00C7, U'C'}, {0x00CB, U'E'},
        {0x00CF, U'I'}, {0x00D0, 0x00D0}, {0x00D1, U'N'}, {0x00D6, U'O'}, {0x00D7, 0x00D7},
        {0x00D8, 0x00D8}, {0x00DC, U'U'}, {0x00DD, U'Y'}, {0x00DE, 0x00DE}, {0x00DF, 0x00DF},
        {0x00E1, U'a'}, {0x00E6, 0x00E6}, {0x00E7, U'c'}, {0x00E9, U'e'}, {0x00ED, U'i'},
        {0x00F0, 0x00F0}, {0x00F1, U'n'}, {0x00F3, U'o'}, {0x00F7, 0x00F7}, {0x00F8, 0x00F8},
        {0x00FA, U'u'}, {0x00FD, U'y'}, {0x00FE, 0x00FE}, {0x00FF, U'y'}, {0x00BF, 0x00BF},
        {U'a', U'a'}, {0x0100, 0x0100},
    };
    for (const auto& [codePoint, folded] : cases) {
        SCOPED_TRACE(label(codePoint));
        EXPECT_EQ(foldAccent(codePoint), folded);
    }
}

}  // namespace
}  // namespace lumicel::core
