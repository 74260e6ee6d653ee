/*
 * Tests the prescan helpers on short literals whose expected results can be read off the text:
 * declarations, references, the attribute cap and name splitting. The cap is tested with generated
 * tags that hold exactly the permitted number of attributes or one more, so moving the limit by
 * one in either direction fails a case.
 */
#include "io/package/xml_prescan.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::io::xml {
namespace {

TEST(XmlPrescan, DeclaresDoctypeNeedsTheWholeWord) {
    EXPECT_TRUE(declaresDoctype("<!DOCTYPE"));
    EXPECT_TRUE(declaresDoctype("x<!eNtItY"));
    EXPECT_FALSE(declaresDoctype("<!DOCTYP"));
    // The word has to follow "!" directly; a blank between them makes it something else.
    EXPECT_FALSE(declaresDoctype("<! DOCTYPE a>"));
    EXPECT_FALSE(declaresDoctype("<DOCTYPE/>"));
}

TEST(XmlPrescan, ReferencesWithinAStretch) {
    const std::string text = "a&amp;b&#x1F600;c&lt";
    // Offset 16 lies just past the ";" of "&#x1F600;", so both references are whole and the open
    // "&lt" stays outside.
    EXPECT_FALSE(checkEntityReferences(text, 0, 16));
    EXPECT_TRUE(checkEntityReferences(text, 0, 100));  // clamped: "&lt" has no ";"
    EXPECT_TRUE(checkEntityReferences(text, 0, 5));    // the stretch cuts "&amp;"
    EXPECT_FALSE(checkEntityReferences(text, 2, 1));   // empty stretch
    EXPECT_FALSE(checkEntityReferences("&#x10FFFF;&#9;&#xa;&#13;", 0, 100));
    // The number is well formed, but 0x8 is a control character XML does not allow.
    EXPECT_TRUE(checkEntityReferences("&#x8;", 0, 100));
    EXPECT_TRUE(checkEntityReferences("&AMP;", 0, 100));
}

// Every text fed whole and cut in two at every place of its opening markup.
TEST(XmlPrescan, AttributeCounterFindsTheTagOverTheCap) {
    std::string wide;
    // Each copy has 5 bytes, the shortest form an attribute takes here, so 10000 of them come to
    // exactly kWideTagBytes and, together with the tag's name, are enough to start the counting.
    for (std::uint64_t i = 0; i < kMaxAttributesPerElement; ++i) wide += " a=''";
    struct Case {
        std::string text;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"<r" + wide + "/>", false},
        {"<r" + wide + " b='1'/>", true},
        {"<r" + wide + "><c b='1'/></r>", false},  // counts start again at each tag
        {"<r" + wide + " b='>'/>", true},           // a quoted ">" does not end the tag
        {"<r" + wide + " b=\"'\" c='\"'/>", true},
        {"<r><!--<x'--><y" + wide + " b='1'/></r>", true},  // a quote in a comment opens nothing
        {"<r><![CDATA[<x' ]]]><y" + wide + " b='1'/></r>", true},
        {"<?p a='?><y" + wide + " b='1'/>", true},
        {"<!--" + wide + " b='1' -->", false},  // no tag in a comment
        {"<![CDATA[" + wide + " b='1']]>", false},
        {"<?pi" + wide + " b='1'?>", false},
        {"<!---->", false},
    };
    for (const Case& c : cases) {
        AttributeCounter whole;
        EXPECT_EQ(!whole.feed(c.text), c.refused) << c.text.substr(0, 40);
        // Cuts run from 1 to 23, which takes in the longest markup before the attributes, the 22
        // bytes of the CDATA case. Shorter texts stop one byte before their end, so neither piece
        // is empty.
        for (std::size_t cut = 1; cut < std::min<std::size_t>(c.text.size(), 24); ++cut) {
            AttributeCounter pieces;
            const bool kept = pieces.feed(std::string_view(c.text).substr(0, cut)) &&
                              pieces.feed(std::string_view(c.text).substr(cut));
            EXPECT_EQ(!kept, c.refused) << c.text.substr(0, 40) << " cut at " << cut;
        }
    }
}

TEST(XmlPrescan, SplitsQualifiedNamesAtTheFirstColon) {
    struct Case {
        std::string name, prefix, local;
    };
    const std::vector<Case> cases = {{"r:id", "r", "id"}, {"ref", "", "ref"}, {"a:b:c", "a", "b:c"}, {":x", "", "x"}};
    for (const Case& c : cases) {
        // The stale values show that both outputs are overwritten, including a prefix that has to
        // become empty.
        std::string prefix = "stale", local = "stale";
        splitQualifiedName(c.name, prefix, local);
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(local, c.local) << c.name;
    }
}

}  // namespace
}  // namespace lumicel::io::xml
