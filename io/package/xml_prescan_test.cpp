#include "io/package/xml_prescan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::io::xml {
namespace {

TEST(XmlPrescan, DeclaresDoctypeNeedsTheWholeWord) {
    EXPECT_TRUE(declaresDoctype("<!DOCTYPE"));
    EXPECT_TRUE(declaresDoctype("x<!eNtItY"));
    EXPECT_FALSE(declaresDoctype("<!DOCTYP"));
    EXPECT_FALSE(declaresDoctype("<! DOCTYPE a>"));
    EXPECT_FALSE(declaresDoctype("<DOCTYPE/>"));
}

TEST(XmlPrescan, ReferencesWithinAStretch) {
    const std::string text = "a&amp;b&#x1F600;c&lt";
    EXPECT_FALSE(checkEntityReferences(text, 0, 16));
    EXPECT_TRUE(checkEntityReferences(text, 0, 100));  // clamped: "&lt" has no ";"
    EXPECT_TRUE(checkEntityReferences(text, 0, 5));    // the stretch cuts "&amp;"
    EXPECT_FALSE(checkEntityReferences(text, 2, 1));   // empty stretch
    EXPECT_FALSE(checkEntityReferences("&#x10FFFF;&#9;&#xa;&#13;", 0, 100));
    EXPECT_TRUE(checkEntityReferences("&#x8;", 0, 100));
    EXPECT_TRUE(checkEntityReferences("&AMP;", 0, 100));
}

TEST(XmlPrescan, SplitsQualifiedNamesAtTheFirstColon) {
    struct Case {
        std::string name, prefix, local;
    };
    const std::vector<Case> cases = {{"r:id", "r", "id"}, {"ref", "", "ref"}, {"a:b:c", "a", "b:c"}, {":x", "", "x"}};
    for (const Case& c : cases) {
        std::string prefix = "stale", local = "stale";
        splitQualifiedName(c.name, prefix, local);
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(local, c.local) << c.name;
    }
}

}  // namespace
}  // namespace lumicel::io::xml
