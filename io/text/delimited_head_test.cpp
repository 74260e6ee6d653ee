/*
 * Checks the head examination, the text conversions and the piecewise decoder against literal
 * bytes. Small helpers build UTF-16 input and unwrap the result variants, so that a test reads as
 * input and expected outcome. The decoder tests run the same bytes through several piece sizes and
 * expect one and the same text from each.
 */
#include "io/text/delimited_head.h"

#include <gtest/gtest.h>

#include "io/text/delimited_decoder.h"
#include "io/text/text_decoding.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

constexpr std::string_view kBinary =
    "El archivo no es un texto delimitado: contiene datos binarios. Si es un libro de Excel, ábrelo como .xlsx.";

// Throws on a refusal, so an input that should be accepted fails its test with the refusal's
// message.
DelimitedHead headOf(std::string_view bytes) {
    auto checked = checkDelimitedHead(bytes);
    if (auto* message = std::get_if<std::string>(&checked)) throw std::runtime_error(*message);
    return std::get<DelimitedHead>(checked);
}

// The variant's second alternative is the refusal; "<head>" stands for an accepted input.
std::string refusalOf(std::string_view bytes) {
    auto checked = checkDelimitedHead(bytes);
    return checked.index() == 1 ? std::get<1>(checked) : "<head>";
}

// Widens ASCII by putting a zero byte before each character for big-endian, or after it for
// little-endian.
std::string utf16(std::string_view ascii, bool bigEndian) {
    std::string bytes;
    for (char c : ascii) bytes += bigEndian ? "\0"s + c : std::string(1, c) + '\0';
    return bytes;
}

TEST(CheckDelimitedHead, RefusesEmptyBlankAndBinaryHeads) {
    EXPECT_EQ(refusalOf(""), "El archivo CSV está vacío");
    // The blanks fill the 65536 bytes of the head exactly, so the "a;b" after them is not seen.
    EXPECT_EQ(refusalOf(std::string(65536, ' ') + "a;b"), "El archivo CSV está vacío");
    // NULs are trimmed as blanks, so a head of nothing else is reported as empty, not binary.
    EXPECT_EQ(refusalOf(std::string(65536, '\0') + "a;b"), "El archivo CSV está vacío");
    EXPECT_EQ(refusalOf("\r\n\t\v"), "El archivo CSV está vacío");
    // One NUL in 47 bytes is under the quarter that suggests UTF-16, so it survives decoding as a
    // NUL and the input is refused as binary.
    EXPECT_EQ(refusalOf("a;b\n1;\0"s + std::string(40, 'x')), kBinary);
    // A NUL past the head is not looked at.
    EXPECT_EQ(headOf(std::string(65536, 'x') + '\0').encoding, TextEncoding::Utf8);
    // A form feed is not among the blanks trimmed, unlike the tab and vertical tab above.
    EXPECT_EQ(refusalOf("\f"), "<head>");
}

TEST(CheckDelimitedHead, EncodingsAndByteOrderMarks) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::size_t bom;
        char delimiter;
    };
    // The literals after some escapes are split because a hex escape takes in every hex digit that
    // follows, and 'a' is one. The unmarked UTF-16 cases are recognized by their NULs, which are
    // half of the bytes.
    const Case cases[] = {
        {"\xEF\xBB\xBF", TextEncoding::Utf8, 3, kNoDelimiter},
        {"\xEF\xBB\xBF" "a;b\n", TextEncoding::Utf8, 3, ';'},
        {"\xFF\xFE" + utf16("a;b\n1;2\n", false), TextEncoding::Utf16Le, 2, ';'},
        {"\xFE\xFF" + utf16("a|b\n1|2\n", true), TextEncoding::Utf16Be, 2, '|'},
        {utf16("a,b\n1,2\n", false), TextEncoding::Utf16Le, 0, ','},
        {utf16("a\tb\n1\t2\n", true), TextEncoding::Utf16Be, 0, '\t'},
        {"caf\xE9;t\xE9\n", TextEncoding::Windows1252, 0, ';'},
        {"caf\xC3\xA9;x\n", TextEncoding::Utf8, 0, ';'},
        // A character cut by the end of the head does not make it Windows-1252.
        {std::string(65535, 'a') + "\xE2\x82\xAC", TextEncoding::Utf8, 0, kNoDelimiter},
    };
    for (const Case& c : cases) {
        const DelimitedHead head = headOf(c.bytes);
        EXPECT_EQ(head.encoding, c.encoding) << textEncodingName(c.encoding);
        EXPECT_EQ(head.bomLength, c.bom);
        EXPECT_EQ(head.delimiter, c.delimiter);
    }
    // Here each CR stands alone; in the next input each is followed by its LF.
    EXPECT_TRUE(headOf("a;b\rc;d\r").hasBareCr);
    EXPECT_FALSE(headOf("a;b\r\nc;d\r\n").hasBareCr);
}

TEST(CheckDelimitedHead, SepLine) {
    struct Case {
        std::string text;
        bool sepLine;
        char delimiter;
    };
    // The é case fails on its first byte, 0xC3, and detection then finds the ';' in the text. The
    // last case shows that the line needs no line end.
    const Case cases[] = {
        {"SEP=;\na,b,c\n", true, ';'},
        {"sep=;  \r\na,b\n", true, ';'},
        {"  sEp=|\t\na,b\n", true, '|'},
        // Not a "sep=" line, but a line of the data without the delimiter.
        {"sep=\t\na;b\n", false, kNoDelimiter},
        {"sep=ab\na;b\n", false, kNoDelimiter},
        {"sep=\xC3\xA9;\na;b\n", false, ';'},
        {"sep=;", true, ';'},
    };
    for (const Case& c : cases) {
        const DelimitedHead head = headOf(c.text);
        EXPECT_EQ(head.hasSepLine, c.sepLine) << c.text;
        EXPECT_EQ(head.delimiter, c.delimiter) << c.text;
    }
}

TEST(TextDecoding, Windows1252AndUtf16Units) {
    EXPECT_EQ(windows1252ToUtf8("\x80\x81\x9F\xA0\xFF"), "\u20AC\u0081\u0178\u00A0\u00FF");
    bool fallback = false;
    EXPECT_EQ(fieldToUtf8("caf\xC3\xA9", fallback), "café");
    EXPECT_FALSE(fallback);
    // The byte 0xE9 is "é" in Windows-1252 but an unfinished sequence in UTF-8, which brings in
    // the fallback.
    EXPECT_EQ(fieldToUtf8("caf\xE9", fallback), "café");
    EXPECT_TRUE(fallback);

    std::u16string units;
    // Three bytes hold one whole unit, so two are consumed and the odd one is left to the caller.
    EXPECT_EQ(decodeUtf16Bytes("a\0b"s, false, units), 2u);
    EXPECT_EQ(units, u"a");
    EXPECT_EQ(decodeUtf16Bytes("\x3D\xD8"s, false, units), 0u);  // a lone high surrogate waits
    EXPECT_EQ(decodeUtf16Bytes("\xD8\x3D\xDE\x00"s, true, units), 4u);
    // Only the pair is there, without the earlier "a": each call replaces the contents of `units`.
    EXPECT_EQ(units, u"\U0001F600");
    // A final CR becomes an LF at once, which is why the decoder holds one back between pieces.
    EXPECT_EQ(normalizeLineEndings("a\r\nb\rc\n\r"), "a\nb\nc\n\n");
    EXPECT_EQ(completeUtf8Length("ab\xE2\x82"), 2u);
    EXPECT_EQ(completeUtf8Length("ab\xF0\x9F\x98"), 2u);
    EXPECT_EQ(completeUtf8Length("ab\xC3"), 2u);
    EXPECT_EQ(completeUtf8Length("ab\xE2\x82\xAC"), 5u);
    // A stray continuation byte is not the start of a cut character, so it is kept and left to the
    // validity check.
    EXPECT_EQ(completeUtf8Length("\x82"), 1u);
}

// The head is taken from the whole input, so the piece size affects the decoder alone.
std::string decodeInPieces(const std::string& bytes, std::size_t pieceSize) {
    const DelimitedHead head = headOf(bytes);
    DelimitedDecoder decoder(head);
    std::string out;
    for (std::size_t pos = 0; pos < bytes.size(); pos += pieceSize) decoder.decode(std::string_view(bytes).substr(pos, pieceSize), out);
    decoder.finish(out);
    return out;
}

TEST(DelimitedDecoder, CarriesAcrossPieces) {
    // The surrogate pair lies at bytes 16 to 19, after the mark and seven characters, so pieces of
    // 3 bytes part it at byte 18. Odd sizes also cut units in half. The closing CR comes out only
    // in finish, as an LF.
    const std::string le = "\xFF\xFE" + utf16("a;b\r\nc;", false) + "\x3D\xD8\x00\xDE"s + utf16("\r", false);
    for (std::size_t piece : {1u, 2u, 3u, 5u, 1000u}) {
        EXPECT_EQ(decodeInPieces(le, piece), "a;b\nc;\U0001F600\n") << piece;
        // Small pieces split both the "sep=" line and its CR LF. The later "\r\r\n" is two line
        // ends, a bare CR and a CR LF.
        EXPECT_EQ(decodeInPieces("sep=;\r\na;b\r\r\nc", piece), "a;b\n\nc") << piece;
        EXPECT_EQ(decodeInPieces("\xEF\xBB\xBFx\ry", piece), "x\ny") << piece;
    }
    // An odd last byte and an unpaired high surrogate each end as one U+FFFD.
    EXPECT_EQ(decodeInPieces(utf16("a;b\n", false) + "c", 4), "a;b\n\uFFFD");
    // The high surrogate waits in `carry` for a partner, and finish turns its two bytes into one
    // replacement character.
    EXPECT_EQ(decodeInPieces(utf16("a;b\n", false) + "\x3D\xD8"s, 4), "a;b\n\uFFFD");
    auto whole = decodeDelimitedText("a;b\r\n");
    ASSERT_EQ(whole.index(), 0u);
    EXPECT_EQ(std::get<0>(whole).second, "a;b\n");
    EXPECT_EQ(std::get<1>(decodeDelimitedText("")), "El archivo CSV está vacío");
}

}  // namespace
}  // namespace lumicel::io
