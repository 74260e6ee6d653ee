/*
 * Works out from the start of a file how to read the rest. checkDelimitedHead refuses blank input,
 * finds the encoding, decodes the head and refuses it if a NUL remains, then takes the delimiter
 * from a "sep=" line or else from the text. The order matters, because each step relies on the one
 * before: NULs mean binary data only after UTF-16 has been decoded, and bare CRs can be seen only
 * before line ends are normalized.
 */
#include "io/text/delimited_head.h"

#include <optional>
#include <tuple>

#include "core/unicode.h"
#include "io/text/import_values.h"
#include "io/text/text_decoding.h"

namespace lumicel::io {
namespace {

constexpr std::string_view kEmptyMessage = "El archivo CSV está vacío";
constexpr std::string_view kBinaryMessage =
    "El archivo no es un texto delimitado: contiene datos binarios. Si es un libro de Excel, ábrelo como .xlsx.";

bool isSepLineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isAsciiLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

std::string decodeHead(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            std::u16string units;
            decodeUtf16Bytes(bytes, encoding == TextEncoding::Utf16Be, units);
            return core::utf16ToUtf8(units);
        }
        case TextEncoding::Windows1252: return windows1252ToUtf8(bytes);
        case TextEncoding::Utf8: break;
    }
    // The head may end inside a character, whose first bytes are left off.
    return std::string(bytes.substr(0, completeUtf8Length(bytes)));
}

bool hasBareCarriageReturn(std::string_view text) {
    for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1)) {
        // A CR at the very end counts as bare, as no LF follows it in this text.
        if (i + 1 == text.size() || text[i + 1] != '\n') return true;
    }
    return false;
}

// The delimiter a first line "sep=X" names, if it is one.
std::optional<char> sepLineDelimiter(std::string_view text) {
    // Without an LF the whole text is the line, so a lone "sep=;" counts. Trimming also removes a
    // tab named as the delimiter, which leaves "sep=" too short to match.
    const std::string_view line = trimBlanks(text.substr(0, text.find('\n')));
    if (line.size() < 5 || !isAsciiLetter(line[0], 's') || !isAsciiLetter(line[1], 'e') ||
        !isAsciiLetter(line[2], 'p') || line[3] != '=') {
        return std::nullopt;
    }
    const char named = line[4];
    // The delimiter is a single char, and a byte from 0x80 up is only part of a UTF-8 character.
    if (static_cast<unsigned char>(named) >= 0x80 || named == '\0') return std::nullopt;
    for (char c : line.substr(5)) {
        if (!isSepLineSpace(c)) return std::nullopt;
    }
    return named;
}

}  // namespace

std::string_view textEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8: return "UTF-8";
        case TextEncoding::Utf16Le: return "UTF-16LE";
        case TextEncoding::Utf16Be: return "UTF-16BE";
        case TextEncoding::Windows1252: return "Windows-1252";
    }
    return "UTF-8";
}

std::pair<TextEncoding, std::size_t> detectTextEncoding(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
    if (head.starts_with("\xFF\xFE")) return {TextEncoding::Utf16Le, 2};
    if (head.starts_with("\xFE\xFF")) return {TextEncoding::Utf16Be, 2};
    if (head.empty()) return {TextEncoding::Utf8, 0};
    std::size_t nuls = 0;
    std::size_t evenNuls = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] != '\0') continue;
        ++nuls;
        if (i % 2 == 0) ++evenNuls;
    }
    // More than a quarter of NULs means UTF-16. ASCII text has its zero bytes at even offsets in
    // big-endian order and at odd ones in little-endian: "a,b\n" as UTF-16LE has 4 NULs in 8
    // bytes, none at an even offset. A tie goes to little-endian.
    if (4 * nuls > head.size()) return {nuls < 2 * evenNuls ? TextEncoding::Utf16Be : TextEncoding::Utf16Le, 0};
    // A character cut by the end of the head is left out of the check, or it would turn valid
    // UTF-8 into Windows-1252.
    if (core::isValidUtf8(head.substr(0, completeUtf8Length(head)))) return {TextEncoding::Utf8, 0};
    return {TextEncoding::Windows1252, 0};
}

std::variant<DelimitedHead, std::string> checkDelimitedHead(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, kDelimitedHeadSize);
    // Tested on the raw bytes, so a file with only a byte-order mark is not blank and is accepted.
    if (trimBlanks(head).empty()) return std::string(kEmptyMessage);

    DelimitedHead result;
    std::tie(result.encoding, result.bomLength) = detectTextEncoding(head);
    const std::string decoded = decodeHead(head.substr(result.bomLength), result.encoding);
    if (decoded.find('\0') != std::string::npos) return std::string(kBinaryMessage);
    result.hasBareCr = hasBareCarriageReturn(decoded);

    const std::string text = normalizeLineEndings(decoded);
    // A named delimiter wins over what the data suggests: "SEP=;" above "a,b,c" gives ';'.
    if (std::optional<char> named = sepLineDelimiter(text)) {
        result.delimiter = *named;
        result.hasSepLine = true;
    } else {
        result.delimiter = detectDelimiter(text);
    }
    return result;
}

}  // namespace lumicel::io
