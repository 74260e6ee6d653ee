/*
 * Reads names, attribute values, character data and end tags straight from a byte range, answering
 * Ok, More or Decline. The names and raw values handed back are views into those bytes, so they
 * hold only while the bytes stay in place. Except in readText, `p` may have moved part-way when
 * the answer is not Ok, so a caller that tries again needs its own copy of the start. References
 * all pass through passReference: readValue only checks them, decodeValue decodes them later, and
 * readText does either, depending on `out`.
 */
#include "io/xlsx/read/scan/xlsx_markup_lexer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumicel::io::xlsx::markup {
namespace {

constexpr std::string_view kTransitionalSheet = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kStrictSheet = "http://purl.oclc.org/ooxml/spreadsheetml/main";
// "&#x10FFFF;" and "&quot;" fit; a longer reference, leading zeros and all, is left to expat.
constexpr std::ptrdiff_t kLongestReference = 12;

// What an ASCII byte may be in a name: 1 anywhere, 2 only after the first.
constexpr std::array<std::uint8_t, 256> kNameBytes = [] {
    // Every byte not set below stays 0, the colon and all bytes from 0x80 included: they stop the
    // scan in readName, which then decides what each means.
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 'a'; c <= 'z'; ++c) bytes[static_cast<std::size_t>(c)] = 1;
    for (int c = 'A'; c <= 'Z'; ++c) bytes[static_cast<std::size_t>(c)] = 1;
    bytes['_'] = 1;
    for (int c = '0'; c <= '9'; ++c) bytes[static_cast<std::size_t>(c)] = 2;
    bytes['.'] = bytes['-'] = 2;
    return bytes;
}();

bool isNameStart(unsigned char c) { return kNameBytes[c] == 1; }
bool isNameChar(unsigned char c) { return kNameBytes[c] != 0; }
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A character XML allows: expat refuses a reference to any other.
bool isXmlChar(char32_t c) {
    // Leaves out the control characters but tab, line feed and carriage return, the surrogates
    // 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Does not check `c`; appendReference has passed it through isXmlChar first. For example 0x20AC
// takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The bytes of one well-formed UTF-8 character of XML at `q`, 0 for anything else.
std::size_t utf8Length(const char* q, const char* end) {
    const auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(q[i]); };
    const unsigned char lead = at(0);
    // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms,
    // and from 0xF5 on the value would pass 0x10FFFF.
    const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    // Must come before the reads of later bytes, which would otherwise run past `end`.
    if (length == 0 || static_cast<std::size_t>(end - q) < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuation(at(static_cast<std::ptrdiff_t>(i)))) return 0;
    if (lead == 0xE0 && at(1) < 0xA0) return 0;                // overlong
    if (lead == 0xED && at(1) >= 0xA0) return 0;               // surrogate
    if (lead == 0xEF && at(1) == 0xBF && at(2) >= 0xBE) return 0;  // U+FFFE, U+FFFF
    if (lead == 0xF0 && at(1) < 0x90) return 0;                // overlong
    if (lead == 0xF4 && at(1) >= 0x90) return 0;               // past U+10FFFF
    return length;
}

// The reference between "&" and ";", appended decoded when `out` is given.
bool appendReference(std::string_view body, std::string* out) {
    // NUL marks "no predefined entity matched"; it cannot clash with a result, as none of the five
    // decodes to it.
    char single = '\0';
    if (body == "lt") single = '<';
    else if (body == "gt") single = '>';
    else if (body == "amp") single = '&';
    else if (body == "quot") single = '"';
    else if (body == "apos") single = '\'';
    if (single != '\0') {
        if (out != nullptr) *out += single;
        return true;
    }
    if (body.size() < 2 || body[0] != '#') return false;
    const bool hex = body[1] == 'x';
    // Only a lowercase "x" means hexadecimal: "#x41" leaves "41", which gives 4 * 16 + 1 = 65,
    // while "#X41" leaves "X41" and fails at its first digit.
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    char32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Tested after each digit, so `code` is at most 0x10FFFF before the next multiplication
        // and cannot overflow 32 bits, however many digits follow.
        if (code > 0x10FFFF) return false;
    }
    if (!isXmlChar(code)) return false;
    if (out != nullptr) appendUtf8(code, *out);
    return true;
}

// `q` at "&": past the reference, or null when it is not one this lexer knows.
const char* passReference(const char* q, const char* end, std::string* out) {
    // The span counts both "&" and ";" and never passes `end`, so a reference cut off by the
    // closing quote or the next "<" is refused. Nothing is appended to `out` for a refused
    // reference.
    const auto span = std::min(end - q, kLongestReference);
    const auto* semi = static_cast<const char*>(std::memchr(q, ';', static_cast<std::size_t>(span)));
    if (semi == nullptr || !appendReference(std::string_view(q + 1, static_cast<std::size_t>(semi - q - 1)), out))
        return nullptr;
    return semi + 1;
}

bool holds(const std::vector<std::string>& prefixes, std::string_view prefix) {
    return std::find(prefixes.begin(), prefixes.end(), prefix) != prefixes.end();
}

}  // namespace

bool isSheetNamespace(std::string_view uri) { return uri == kTransitionalSheet || uri == kStrictSheet; }

bool Namespaces::isSheet(const Name& name) const {
    // A prefix that was never declared is in neither list and so is not the spreadsheet's.
    return name.prefix.empty() ? defaultIsSheet : holds(sheetPrefixes, name.prefix);
}

bool Namespaces::declares(std::string_view prefix) const {
    return holds(sheetPrefixes, prefix) || holds(otherPrefixes, prefix);
}

bool Namespaces::add(std::string_view prefix, std::string_view uri) {
    if (prefix.empty()) {
        defaultIsSheet = isSheetNamespace(uri);
        return true;
    }
    // Only prefixed declarations are refused when repeated; a second default simply replaces the
    // first.
    if (declares(prefix)) return false;
    (isSheetNamespace(uri) ? sheetPrefixes : otherPrefixes).emplace_back(prefix);
    return true;
}

const char* pastBlanks(const char* p, const char* end) {
    // The length test comes before memcmp so that it never reads past `end`; the loop by single
    // bytes then takes the remainder, tabs and line ends included.
    static constexpr char kSpaces[] = "        ";
    while (end - p >= 8 && std::memcmp(p, kSpaces, 8) == 0) p += 8;
    while (p < end && isBlank(*p)) ++p;
    return p;
}

// Splits at the colon: "x:row" gives prefix "x" and local "row", while "row" gives an empty prefix
// and a local equal to the qualified name. A leading colon fails the first-byte test and is
// declined.
Lex readName(const char*& p, const char* end, Name& name) {
    const char* start = p;
    const char* colon = nullptr;
    if (p == end) return Lex::More;
    if (!isNameStart(static_cast<unsigned char>(*p))) return Lex::Decline;
    for (++p; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (isNameChar(c)) continue;
        if (c != ':') break;
        // With the colon as the last byte, what follows is unknown, so More wins over Decline even
        // for a second colon.
        if (colon != nullptr || p + 1 == end) return p + 1 == end ? Lex::More : Lex::Decline;
        if (!isNameStart(static_cast<unsigned char>(p[1]))) return Lex::Decline;
        colon = p;
    }
    // A name that touches the end may go on in the next bytes: "ro" could yet become "row". Only a
    // byte after the name proves it complete.
    if (p == end) return Lex::More;
    // A byte from 0x80 on could belong to a longer name, so ending the name before it would split
    // it.
    if (static_cast<unsigned char>(*p) >= 0x80) return Lex::Decline;
    const std::string_view qualified(start, static_cast<std::size_t>(p - start));
    if (colon == nullptr) {
        name = Name{qualified, {}, qualified};
    } else {
        const auto prefix = static_cast<std::size_t>(colon - start);
        name = Name{qualified, qualified.substr(0, prefix), qualified.substr(prefix + 1)};
    }
    return Lex::Ok;
}

Lex detail::readValue(const char*& p, const char* end, Attribute& attribute) {
    while (p < end && isBlank(*p)) ++p;
    if (p == end) return Lex::More;
    if (*p != '=') return Lex::Decline;
    ++p;
    while (p < end && isBlank(*p)) ++p;
    if (p == end) return Lex::More;
    const char quote = *p;
    if (quote != '"' && quote != '\'') return Lex::Decline;
    const char* start = ++p;
    // The closing quote is sought first, so an unfinished value is More whatever it holds, and the
    // checks below run only on a complete one. The other kind of quote may stand inside.
    const auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<std::size_t>(end - p)));
    if (close == nullptr) return Lex::More;
    for (const char* q = start; q < close;) {
        const auto c = static_cast<unsigned char>(*q);
        if (c == '&') {
            q = passReference(q, close, nullptr);
            if (q == nullptr) return Lex::Decline;
            // Tells the caller that `raw` still needs decodeValue; without the flag, `raw` is
            // already the value.
            attribute.hasReference = true;
            continue;
        }
        if (c < 0x20 || c >= 0x80 || c == '<') return Lex::Decline;
        ++q;
    }
    attribute.raw = std::string_view(start, static_cast<std::size_t>(close - start));
    p = close + 1;
    return Lex::Ok;
}

Lex readText(const char*& p, const char* end, std::string* out, bool& blank) {
    // Without a "<" the text may go on, so nothing is checked or appended yet and the same bytes
    // can be offered again from `p`.
    const auto* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
    if (lt == nullptr) return Lex::More;
    blank = true;
    // Plain bytes are appended in whole runs, flushed at each reference and at the end: "a &lt; b"
    // appends "a ", then the decoded "<", then " b". On Decline `p` has not moved, but `out` may
    // already hold the earlier runs.
    const char* run = p;  // copied as written from here
    for (const char* q = p; q < lt;) {
        const auto c = static_cast<unsigned char>(*q);
        if (c >= 0x20 && c < 0x80 && c != '&' && c != '>') {
            blank = blank && c == ' ';
            ++q;
        } else if (c == '\t' || c == '\n' || (c == '\r' && out == nullptr)) {
            ++q;
        } else if (c == '>') {
            // XML forbids "]]>" in character data. The distance test keeps the look back inside
            // this text.
            if (q - p >= 2 && q[-1] == ']' && q[-2] == ']') return Lex::Decline;
            blank = false;
            ++q;
        } else if (c == '&') {
            if (out != nullptr) out->append(run, q);
            q = passReference(q, lt, out);
            if (q == nullptr) return Lex::Decline;
            // Even a reference to a space counts as content, so "&#32;" is not blank.
            blank = false;
            run = q;
        } else if (c < 0x80) {
            return Lex::Decline;  // a control character, or a carriage return expat would fold into kept text
        } else {
            // Bounded by `lt`, so a character cut short by the next "<" is declined.
            const std::size_t length = utf8Length(q, lt);
            if (length == 0) return Lex::Decline;
            blank = false;
            q += length;
        }
    }
    if (out != nullptr) out->append(run, lt);
    p = lt;
    return Lex::Ok;
}

bool decodeValue(std::string_view raw, std::string& out) {
    // Replaces what `out` held, unlike readText, which appends. After false, `out` may hold the
    // part decoded before the bad reference.
    out.clear();
    const char* q = raw.data();
    const char* end = q + raw.size();
    while (q < end) {
        const auto* amp = static_cast<const char*>(std::memchr(q, '&', static_cast<std::size_t>(end - q)));
        if (amp == nullptr) {
            out.append(q, end);
            break;
        }
        out.append(q, amp);
        q = passReference(amp, end, &out);
        if (q == nullptr) return false;
    }
    return true;
}

// Compares the name as written, so `open` must be the qualified name, prefix included.
Lex readEndTag(const char*& p, const char* end, std::string_view open) {
    if (static_cast<std::size_t>(end - p) < open.size()) return Lex::More;
    if (std::string_view(p, open.size()) != open) return Lex::Decline;
    p += open.size();
    while (p < end && isBlank(*p)) ++p;
    if (p == end) return Lex::More;
    // Also refuses a longer name that merely begins with `open`: for "row", the bytes "rows>"
    // match three characters and then stop at "s".
    if (*p != '>') return Lex::Decline;
    ++p;
    return Lex::Ok;
}

}  // namespace lumicel::io::xlsx::markup
