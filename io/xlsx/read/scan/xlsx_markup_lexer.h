#pragma once

// The pieces of markup the cell scanners read straight from the inflated
// bytes: names, attributes, character data with the predefined entities and
// character references. What they do not recognise they decline, so expat
// can read the part instead; they never guess.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io::xlsx::markup {

enum class Lex : std::uint8_t {
    Ok,
    More,     // the bytes end inside the piece
    Decline,  // markup this lexer does not read
};

struct Name {
    std::string_view qualified;
    std::string_view prefix;  // empty without one
    std::string_view local;
};

struct Attribute {
    Name name;
    std::string_view raw;  // as written, between the quotes
    bool hasReference = false;
};

// The transitional or the strict spreadsheet namespace.
bool isSheetNamespace(std::string_view uri);

// The root's namespace declarations: which names are the spreadsheet's own.
struct Namespaces {
    bool defaultIsSheet = true;              // no default declared counts as the spreadsheet's
    std::vector<std::string> sheetPrefixes;  // bound to the spreadsheet namespace
    std::vector<std::string> otherPrefixes;  // bound to another one

    bool isSheet(const Name& name) const;
    bool declares(std::string_view prefix) const;
    // False for a declaration that rebinds a prefix already seen.
    bool add(std::string_view prefix, std::string_view uri);
};

// Duplicate attributes make expat fail: names not known in advance are each compared with
// the others, up to a few; more are declined.
class SeenNames {
public:
    bool add(std::string_view name) {
        const auto seen = names_.begin() + static_cast<std::ptrdiff_t>(count_);
        if (count_ == names_.size() || std::find(names_.begin(), seen, name) != seen) return false;
        names_[count_++] = name;
        return true;
    }

private:
    std::array<std::string_view, 16> names_{};
    std::size_t count_ = 0;
};

// For elements that take no attributes.
inline bool noAttributes(const Attribute&) { return false; }

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Past blanks between elements, however many, eight spaces at a time where it can.
const char* pastBlanks(const char* p, const char* end);

// `p` just past "<": one qualified name, at most one colon, ASCII name characters only.
Lex readName(const char*& p, const char* end, Name& name);

// `p` just past the name: the attributes up to the end of the start tag, each given to
// `visit` (which declines with false). Values holding a tab, line end or non-ASCII byte
// are declined: expat would normalise them.
template <class Visit>
Lex readAttributes(const char*& p, const char* end, bool& selfClosing, Visit&& visit);

// `p` at character data: decoded up to the next "<" and appended to `out` (validated
// only when null; a carriage return is then allowed). `blank` tells whether it was
// whitespace without references.
Lex readText(const char*& p, const char* end, std::string* out, bool& blank);

// An attribute value with references, decoded; false for a bad reference.
bool decodeValue(std::string_view raw, std::string& out);

// `p` just past "</": the name, blanks and ">", which must close `open`.
Lex readEndTag(const char*& p, const char* end, std::string_view open);

namespace detail {
Lex readValue(const char*& p, const char* end, Attribute& attribute);
}

template <class Visit>
Lex readAttributes(const char*& p, const char* end, bool& selfClosing, Visit&& visit) {
    for (;;) {
        const char* before = p;
        while (p < end && isBlank(*p)) ++p;
        if (p == end) return Lex::More;
        if (*p == '>') {
            ++p;
            selfClosing = false;
            return Lex::Ok;
        }
        if (*p == '/') {
            if (p + 1 == end) return Lex::More;
            if (p[1] != '>') return Lex::Decline;
            p += 2;
            selfClosing = true;
            return Lex::Ok;
        }
        if (p == before) return Lex::Decline;  // attributes are set apart by blanks
        Attribute attribute;
        if (const Lex name = readName(p, end, attribute.name); name != Lex::Ok) return name;
        if (const Lex value = detail::readValue(p, end, attribute); value != Lex::Ok) return value;
        if (!visit(attribute)) return Lex::Decline;
    }
}

}  // namespace lumicel::io::xlsx::markup
