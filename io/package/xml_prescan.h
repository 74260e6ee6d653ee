#pragma once

// What the XML parser checks before tokenizing untrusted text: its encoding,
// declarations, references, nesting and content outside the document element.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumicel::io::xml {

// An element with more attributes than this is refused by every reader, before
// the tokenizer has to hold them.
inline constexpr std::uint64_t kMaxAttributesPerElement = 10000;
inline constexpr std::string_view kTooManyAttributesText =
    "Elemento con más de 10.000 atributos; el archivo no se puede leer";

// Refuses a text fed in pieces once one of its tags has more than
// kMaxAttributesPerElement attributes, counted by their "=" outside quoted
// values; comments, CDATA sections, processing instructions and declarations
// are stepped over. Such a tag is at least kWideTagBytes long, so only a
// stretch that long between two "<" is counted; finding the stretches costs
// two searches per block of the text. A stretch that begins at a "<" inside a
// comment or CDATA section is counted as a tag.
class AttributeCounter {
public:
    static constexpr std::size_t kWideTagBytes = 5 * kMaxAttributesPerElement;

    bool feed(std::string_view bytes);

private:
    enum class State : std::uint8_t { Text, Open, Tag, Quoted, Bang, Comment, Cdata, Instruction, Declaration };

    // Adds bytes without "<" to the stretch; false once it holds a tag over the cap.
    bool extend(std::string_view bytes);
    bool count(std::string_view bytes);
    void startStretch(std::string_view fromOpen);

    std::string stretch_;  // from the last "<", until it is long enough to count
    bool counting_ = false;
    State state_ = State::Text;
    char quote_ = 0;
    std::string opener_;  // what follows "<!", until it tells a comment, a CDATA section or a declaration
    int closing_ = 0;     // how much of the end of a comment, CDATA section or instruction was seen
    std::uint64_t attributes_ = 0;
};

// True when the text contains "<!DOCTYPE" or "<!ENTITY" in any letter case, wherever it stands.
bool declaresDoctype(std::string_view text);

// True when the stretch [from, to) holds an "&" that does not begin one of the
// five predefined entities or a character reference to an XML character.
bool checkEntityReferences(std::string_view text, std::size_t from, std::size_t to);

// Splits at the first ':'; without one the prefix is empty.
void splitQualifiedName(const std::string& qualifiedName, std::string& prefix, std::string& localName);

// How a UTF-16 text shows itself in its first four bytes: a byte order mark,
// or, without one, "<?" in either byte order.
struct Utf16Start {
    bool utf16 = false;
    bool littleEndian = false;
    std::size_t markBytes = 0;  // the byte order mark's, 0 without one
};
Utf16Start detectUtf16(std::string_view head);

// The text as UTF-8: a UTF-8 byte order mark dropped, UTF-16 (see
// detectUtf16) and a declared single-byte encoding converted, invalid UTF-8
// repaired to U+FFFD. `storage` receives
// the text when it had to change; otherwise the result views the input.
std::string_view decodeToUtf8(std::string_view text, std::string& storage);

// True when the text is empty or only space, TAB, CR and LF.
bool isBlankText(std::string_view text);

enum class MarkupVerdict {
    Ok,
    BadReference,
    TooDeep,
    ContentOutsideRoot,
    InvalidStructure,  // a tag holding "<", or an end tag holding a quote
    Doctype,           // what declaresDoctype finds, which outranks every other verdict
    TooManyAttributes,  // a tag with more than kMaxAttributesPerElement
};

struct MarkupScan {
    MarkupVerdict verdict = MarkupVerdict::Ok;
    // Upper bounds of what a tree of the text holds, for reserving it.
    std::uint64_t attributes = 0;
    std::uint64_t attributeBytes = 0;  // attribute values
    std::uint64_t textBytes = 0;       // texts and CDATA sections
    std::uint64_t nodes = 0;  // elements and stretches of text
};

// One walk over the markup: declarations, references in texts and tags, the
// deepest nesting of non-self-closing elements against `maxDepth`, and content
// outside the document element. A construct left open ends the walk without a
// verdict of its own.
MarkupScan scanMarkup(std::string_view text, std::uint64_t maxDepth);

}  // namespace lumicel::io::xml
