/*
 * Checks the building of element trees from tokenizer events. `shape` writes a tree as one line,
 * and readRoot runs the tokenizer up to the root's start tag, reads the element and records the
 * next event. The expected strings thus show both what was kept and where reading stopped.
 */
#include "io/text/xml_stream_element.h"

#include <gtest/gtest.h>

#include "io/text/xml_tables.h"

namespace lumicel::io {
namespace {

// "name(child child text)" of an element tree.
std::string shape(const xml::Node& node) {
    // A text node is written as its bare text, so it stands among its element siblings in document
    // order.
    if (node.kind() == xml::NodeKind::Text) return std::string(node.text());
    std::string out(node.qualifiedName());
    for (const xml::Attribute attribute : node.attributes())
        out += " @" + std::string(attribute.qualifiedName()) + "=" + std::string(attribute.value());
    if (node.children().empty()) return out;
    out += "(";
    bool first = true;
    for (const xml::Node& child : node.children()) {
        if (!first) out += " ";
        out += shape(child);
        first = false;
    }
    return out + ")";
}

struct ReadElement {
    bool ok = false;
    bool truncated = false;
    std::string shape;
    XmlTokenizer::Event after = XmlTokenizer::Event::Error;
};

ReadElement readRoot(std::string_view document, std::size_t maxElements) {
    ViewSource source(document);
    XmlTokenizer tokenizer(&source);
    tokenizer.start();
    // readStreamElement takes over from a start tag that has already been returned, so the root's
    // tag is consumed here.
    EXPECT_EQ(tokenizer.next(), XmlTokenizer::Event::StartElement);
    xml::DocumentBuilder builder;
    const xml::Node* element = nullptr;
    ReadElement read;
    read.ok = readStreamElement(tokenizer, builder, nullptr, maxElements, element, read.truncated);
    auto document_ = builder.finish();
    // A root exists even when the read fails, because its node is added before any content is
    // read.
    read.shape = shape(*document_->root());
    // The event after the element shows whether its end tag was consumed.
    read.after = tokenizer.next();
    return read;
}

TEST(ReadStreamElement, KeepsElementsUpToTheLimitAndTheirText) {
    // `a` and `b` use up the limit of 2, so `c` and the `d` inside it are dropped; the text after
    // `c` belongs to the root and stays.
    const ReadElement cut = readRoot("<r><a/><b/><c><d/></c>t</r>", 2);
    EXPECT_TRUE(cut.ok);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.shape, "r(a b t)");
    EXPECT_EQ(cut.after, XmlTokenizer::Event::EndOfDocument);

    const ReadElement whole = readRoot("<x:r xmlns:x='u' x:k='1'><a>1<b/>2</a></x:r>", 10);
    EXPECT_TRUE(whole.ok);
    EXPECT_FALSE(whole.truncated);
    EXPECT_EQ(whole.shape, "x:r @xmlns:x=u @x:k=1(a(1 b 2))");

    // The input ends with both elements still open.
    EXPECT_FALSE(readRoot("<r><a>", 10).ok);
}

TEST(AppendStreamNode, LocalNamesOnlyDropsDeclarations) {
    ViewSource source("<x:r xmlns:x='u' xmlns='v' x:k='1'/>");
    XmlTokenizer tokenizer(&source);
    tokenizer.start();
    ASSERT_EQ(tokenizer.next(), XmlTokenizer::Event::StartElement);
    xml::DocumentBuilder builder;
    appendStreamNode(builder, nullptr, tokenizer, true);
    auto document = builder.finish();
    EXPECT_EQ(shape(*document->root()), "r @k=1");
    // An attribute alone makes an element structured.
    EXPECT_TRUE(isStructured(*document->root()));
}

}  // namespace
}  // namespace lumicel::io
