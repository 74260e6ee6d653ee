/*
 * Pins the escaping down with a table run through both the content and the attribute form, then
 * checks the DEL switch and the blanks at either end of a text. The two expected forms differ just
 * in the rows with TAB or LF.
 */
#include "io/package/xml_escape.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::io::xml {
namespace {

using namespace std::string_literals;

// The input is a `std::string` so that it can hold NUL, which needs the `s` suffix: a plain
// literal would be cut at it.
struct EscapeCase {
    std::string input;
    std::string content;    // escape(input, false)
    std::string attribute;  // escapeAttribute(input)
};

TEST(XmlEscape, ContentAndAttributeByteByByte) {
    const std::vector<EscapeCase> cases = {
        {"a<b & c>d", "a&lt;b &amp; c&gt;d", "a&lt;b &amp; c&gt;d"},
        {"\"'", "&quot;&apos;", "&quot;&apos;"},
        {"&amp;", "&amp;amp;", "&amp;amp;"},
        // TAB, BEL, LF, VT, CR: BEL and VT dropped, CR always a reference.
        {"\t\x07\n\x0B\r", "\t\n&#13;", "&#9;&#10;&#13;"},
        {"x\ny\tz\rw", "x\ny\tz&#13;w", "x&#10;y&#9;z&#13;w"},
        {"\r\n", "&#13;\n", "&#13;&#10;"},
        {"a\0b\x0C\x1F"s, "ab", "ab"},
        {"\x7F", "\x7F", "\x7F"},
        {"a\xC3", "a\xEF\xBF\xBD", "a\xEF\xBF\xBD"},
        {"a\xC3\xB1o", "a\xC3\xB1o", "a\xC3\xB1o"},
        // U+FFFE and U+FFFF go, U+FFFD and U+FEFF stay.
        {"a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c", "abc", "abc"},
        {"\xEF\xBF\xBD\xEF\xBB\xBF", "\xEF\xBF\xBD\xEF\xBB\xBF", "\xEF\xBF\xBD\xEF\xBB\xBF"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"", "", ""},
    };
    // A failed row prints its input and the loop goes on, so one run shows them all.
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(escape(c.input, false), c.content) << c.input;
        EXPECT_EQ(escapeAttribute(c.input), c.attribute) << c.input;
    }
}

TEST(XmlEscape, DelDroppedOnlyWhenAsked) {
    // The literal is split because in "\x7Fb" the escape would take the b as another hex digit.
    EXPECT_EQ(escape("a\x7F" "b", true), "ab");
    EXPECT_EQ(escapeAttribute("a\x7F" "b", true), "ab");
    EXPECT_EQ(escape("a\x7F" "b", false), "a\x7F" "b");
}

TEST(XmlEscape, NeedsSpacePreserve) {
    struct Case {
        std::string text;
        bool expected;
    };
    // Blanks inside the text do not count, as in "a b"; form feed is refused at both ends, while
    // VT counts.
    const std::vector<Case> cases = {
        {"", false},      {"a b", false},  {" a", true},       {"a ", true},       {"a\n", true},
        {"\ta", true},    {"\x0C" "a", false}, {"\x0B" "a", true}, {"a\r", true}, {"\0a"s, true},
        {"a\x0C", false},
    };
    for (const Case& c : cases) EXPECT_EQ(needsSpacePreserve(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace lumicel::io::xml
