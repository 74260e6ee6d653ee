/*
 * Compares the writer's whole output with expected strings, covering the declaration, escaping,
 * the short form and calls made when nothing is open.
 */
#include "io/package/xml_writer.h"

#include <gtest/gtest.h>

namespace lumicel::io::xml {
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

TEST(XmlWriter, BuildsElementsWithEscapedAttributesAndTexts) {
    Writer writer(true);
    writer.startElement("a");
    writer.attribute("k", "1 < 2");
    // The empty value must still give a start and an end tag, unlike the element "e" in the next
    // test.
    writer.textElement("b", "");
    writer.endElement();
    EXPECT_EQ(writer.finish(), std::string(kDeclaration) + "<a k=\"1 &lt; 2\"><b></b></a>");
}

TEST(XmlWriter, ShortFormForEmptyElementAndFinishClosesAll) {
    Writer writer(false);
    writer.startElement("r");
    writer.startElement("e");
    writer.endElement();
    writer.startElement("x:y");
    writer.attribute("n", std::int64_t{-42});
    writer.text("p&q\n");
    EXPECT_EQ(writer.finish(), "<r><e/><x:y n=\"-42\">p&amp;q\n</x:y></r>");
    // The first call moved the text out and closed everything, so nothing is left to return.
    EXPECT_EQ(writer.finish(), "");
}

TEST(XmlWriter, AttributeValuesKeepLineBreaksAsReferences) {
    Writer writer(false);
    writer.startElement("v");
    // XML parsers turn a literal LF, TAB or CR in an attribute value into a space, so only
    // character references bring them back unchanged.
    writer.attribute("prompt", "uno\ndos\tfin\r");
    EXPECT_EQ(writer.finish(), "<v prompt=\"uno&#10;dos&#9;fin&#13;\"/>");
}

TEST(XmlWriter, AttributeAfterTheStartTagClosedWritesNothing) {
    Writer writer(false);
    writer.startElement("a");
    writer.text("t");
    // The text before it has closed the start tag, so this attribute must leave no trace.
    writer.attribute("k", "v");
    writer.raw("<z/>");
    writer.endElement();
    writer.endElement();  // nothing open: nothing written
    EXPECT_EQ(writer.finish(), "<a>t<z/></a>");
}

}  // namespace
}  // namespace lumicel::io::xml
