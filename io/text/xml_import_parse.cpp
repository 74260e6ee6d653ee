/*
 * Turns raw bytes into a parsed document or a Spanish error text. parseXmlForImport drops a UTF-8
 * byte order mark, turns away blank input and doctypes, converts declared single-byte encodings to
 * UTF-8, evens out the blanks in attribute values and then runs the parser. Input with a UTF-16
 * byte order mark goes to the parser as it came, because the steps in between read ASCII bytes.
 * Parser failures are worded by statusText.
 */
#include "io/text/xml_import_parse.h"

#include "io/package/xml_prescan.h"

#include "core/unicode.h"
#include "io/package/xml_parser.h"
#include "io/text/xml_encodings.h"
#include "io/text/xml_tables.h"

namespace lumicel::io {
namespace {

// Passed to the parser as its depth limit; its TooDeep status comes back as a malformed-document
// message.
constexpr std::uint64_t kImportDepth = 512;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isDeclarationBlank(char c) { return isXmlSpace(c) || c == '\v' || c == '\f'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string malformed(std::string_view message) { return std::string(kXmlMalformedPrefix) + std::string(message); }

// Copies from `pos` up to and including `terminator`, or to the end; returns the position after it.
std::size_t copyThrough(std::string_view text, std::size_t pos, std::string_view terminator, std::string& out) {
    const std::size_t found = text.find(terminator, pos);
    const std::size_t end = found == std::string_view::npos ? text.size() : found + terminator.size();
    out.append(text.substr(pos, end - pos));
    return end;
}

// Copies one tag through its closing '>', which does not count inside quotes. Within a value a tab
// or line break becomes a space, and CR LF becomes a single one, so a value of x, CR, LF, y>z is
// copied as "x y>z". Blanks between attributes are left alone. An unclosed tag or quote runs to
// the end of the text.
std::size_t copyTag(std::string_view text, std::size_t pos, std::string& out) {
    char quote = 0;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quote == 0) {
            out.push_back(c);
            if (c == '"' || c == '\'') quote = c;
            else if (c == '>') break;
            continue;
        }
        if (c == quote) {
            quote = 0;
            out.push_back(c);
        } else if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            out.push_back(' ');
            ++pos;
        } else {
            out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
        }
    }
    return pos;
}

std::string statusText(const xml::ParseResult& result, std::string_view text) {
    switch (result.status) {
        case xml::ParseStatus::Empty: return std::string(kXmlEmptyText);
        case xml::ParseStatus::Doctype:
            return containsAsciiNoCase(text, "<!entity") ? malformed("nombre de elemento no válido")
                                                         : std::string(kXmlDoctypeText);
        case xml::ParseStatus::BadReference: return malformed("entidad no definida");
        case xml::ParseStatus::TooDeep: return malformed("anidamiento demasiado profundo");
        case xml::ParseStatus::TooManyAttributes: return std::string(xml::kTooManyAttributesText);
        // Any other status uses the parser's own message, or a general one when that is blank.
        default: {
            const std::string_view message = trimXmlBlanks(result.message);
            return malformed(message.empty() ? "estructura no válida" : message);
        }
    }
}

}  // namespace

// The needle must already be lower case, as only the text is folded. An empty needle matches
// everything; a text shorter than the needle returns early, which also keeps the subtraction below
// from wrapping around.
bool containsAsciiNoCase(std::string_view text, std::string_view lowerNeedle) {
    if (lowerNeedle.empty() || text.size() < lowerNeedle.size()) return lowerNeedle.empty();
    const std::size_t last = text.size() - lowerNeedle.size();
    for (std::size_t pos = 0; pos <= last; ++pos) {
        std::size_t i = 0;
        while (i < lowerNeedle.size() && lowerAscii(text[pos + i]) == lowerNeedle[i]) ++i;
        if (i == lowerNeedle.size()) return true;
    }
    return false;
}

// Gives the encoding name in lower case and its offset in the text, so the caller can replace it
// there. For <?xml version="1.0" encoding="ISO-8859-1"?> that is iso-8859-1 at 30. The blank
// required after "<?xml" keeps out other instructions such as xml-stylesheet, and an incomplete
// declaration gives an empty result.
DeclaredEncoding declaredEncoding(std::string_view text) {
    if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !isDeclarationBlank(text[5])) return {};
    const std::size_t close = text.find("?>");
    if (close == std::string_view::npos) return {};
    // Cut at the closing mark so that the word "encoding" further down the document is never
    // picked up.
    const std::string_view declaration = text.substr(0, close);
    std::size_t pos = declaration.find("encoding");
    if (pos == std::string_view::npos) return {};
    pos += 8;
    while (pos < declaration.size() && (declaration[pos] == '=' || isDeclarationBlank(declaration[pos]))) ++pos;
    if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\'')) return {};
    const std::size_t start = pos + 1;
    const std::size_t end = declaration.find(declaration[pos], start);
    if (end == std::string_view::npos) return {};
    return {asciiLower(declaration.substr(start, end - start)), start};
}

std::string normalizeAttributeBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        const std::string_view rest = text.substr(open);
        // Comments, CDATA sections and instructions are copied unchanged before tags are
        // considered: an apostrophe inside one would otherwise open a quote in copyTag and swallow
        // the markup after it.
        if (rest.starts_with("<!--")) pos = copyThrough(text, open, "-->", out);
        else if (rest.starts_with("<![CDATA[")) pos = copyThrough(text, open, "]]>", out);
        else if (rest.starts_with("<?")) pos = copyThrough(text, open, "?>", out);
        else pos = copyTag(text, open, out);
    }
    return out;
}

std::variant<ParsedXml, std::string> parseXmlForImport(std::string_view bytes) {
    if (bytes.size() > 2 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (trimXmlBlanks(bytes).empty()) return std::string(kXmlEmptyText);
    // Searches the raw bytes from end to end, so the letters count even within a comment. UTF-16
    // puts a zero byte beside each ASCII letter and cannot match here; statusText handles a
    // doctype the parser reports.
    if (containsAsciiNoCase(bytes, "<!doctype")) return std::string(kXmlDoctypeText);

    std::string text(bytes);
    const bool utf16 = text.size() >= 2 && (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"));
    if (!utf16) {
        const DeclaredEncoding declared = declaredEncoding(text);
        const XmlEncodingFamily family = xmlEncodingFamily(declared.lowerName);
        if (isSingleByteFamily(family)) {
            text = convertSingleByteFamily(text, family);
            // The bytes are UTF-8 from here on, so the declaration has to say the same before the
            // parser reads it.
            text.replace(declared.position, declared.lowerName.size(), "UTF-8");
        } else if (!core::isValidUtf8(text)) {
            // Reached only for bytes that are not valid UTF-8; valid ones pass even under an
            // unfamiliar encoding name. A document declared as UTF-16 but lacking its byte order
            // mark also gets the not-UTF-8 cause.
            if (family == XmlEncodingFamily::Utf8 || declared.lowerName.starts_with("utf-16")) return malformed(notUtf8Cause(text));
            return unsupportedEncodingText(declared.lowerName);
        }
        text = normalizeAttributeBlanks(text);
    }

    xml::ParseOptions options;
    options.maxDepth = kImportDepth;
    options.keepBlankText = false;
    xml::ParseResult result = xml::parse(text, options);
    // An Ok status without a root element is a failure too and ends in the default branch of
    // statusText.
    if (result.status == xml::ParseStatus::Ok && result.root != nullptr)
        return ParsedXml{std::move(result.document), result.root};
    return statusText(result, text);
}

}  // namespace lumicel::io
