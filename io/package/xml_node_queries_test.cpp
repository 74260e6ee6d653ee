/*
 * Runs the node queries on small parsed documents and the builder on trees made by hand. The
 * fixture keeps the latest parse result, and the references its tests hold point into that tree.
 * The builder tests keep the pointers handed out to them, and check that these survive further
 * appends and `finish`, and that `clear` gives a fresh start.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/package/xml_document.h"
#include "io/package/xml_parser.h"
#include "io/package/xml_test_support.h"

namespace lumicel::io::xml {
namespace {

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

class XmlQueries : public ::testing::Test {
protected:
    const Node& parsed(const std::string& text) {
        // Replaces the tree of the previous call, so a reference from an earlier `parsed` in the
        // same test must not be used after it.
        result_ = parse(text, ParseOptions{512, true, 0});
        EXPECT_EQ(result_.status, ParseStatus::Ok) << result_.message;
        return *result_.root;
    }
    ParseResult result_;
};

std::vector<std::string> localNames(const std::vector<const Node*>& nodes) {
    std::vector<std::string> names;
    for (const Node* node : nodes) names.emplace_back(node->localName());
    return names;
}

TEST_F(XmlQueries, AttributesSkipNamespaceDeclarations) {
    const Node& sheet = parsed("<sheet xmlns:r='" + std::string(kRelationships) + "' r:id='rId1' id='plain' e=''/>");
    // The declaration is neither an attribute "r" nor "xmlns"; its qualified name finds it.
    EXPECT_EQ(sheet.attribute("r"), std::nullopt);
    EXPECT_EQ(sheet.attribute("xmlns"), std::nullopt);
    EXPECT_EQ(sheet.attributeValue("r"), "");
    EXPECT_EQ(sheet.attributeByQualifiedName("xmlns:r"), kRelationships);
    EXPECT_EQ(sheet.attribute("id"), "rId1");  // the first written wins
    EXPECT_EQ(sheet.attribute(kRelationships, "id"), "rId1");
    EXPECT_EQ(sheet.attribute("", "id"), "plain");
    EXPECT_EQ(sheet.attributeByQualifiedName("id"), "plain");
    EXPECT_EQ(sheet.attributeValue("missing"), "");
    // Present but empty, which differs from the `std::nullopt` of a missing attribute;
    // `attributeValue` gives "" for both.
    EXPECT_EQ(sheet.attribute("e"), "");
    EXPECT_EQ(sheet.attributeValue("e"), "");

    // The same two attributes the other way round. `sheet` is dead from here, its tree having been
    // replaced.
    const Node& swapped = parsed("<s xmlns:r='" + std::string(kRelationships) + "' id='plain' r:id='rId1'/>");
    EXPECT_EQ(swapped.attribute("id"), "plain");
    // `attributes()` lists declarations too, in written order, so xmlns:r is entry 0 and id entry
    // 1.
    EXPECT_TRUE(swapped.attributes()[0].isNamespaceDeclaration());
    EXPECT_FALSE(swapped.attributes()[1].isNamespaceDeclaration());
}

TEST_F(XmlQueries, ChildrenByLocalNameInAnyNamespace) {
    // Two sheetData elements, the first in kMain and the second in urn:o; the first holds text,
    // row, text, row.
    const Node& root = parsed("<x:worksheet xmlns:x='" + std::string(kMain) +
                              "'><x:sheetData>a<x:row/>b<x:row/></x:sheetData><sheetData xmlns='urn:o'/></x:worksheet>");
    const Node* data = root.child("sheetData");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->namespaceUri(), kMain);
    EXPECT_EQ(root.child("urn:o", "sheetData"), root.elementChildren().at(1));
    EXPECT_EQ(root.child("urn:none", "sheetData"), nullptr);
    EXPECT_EQ(root.children("sheetData").size(), 2u);
    EXPECT_EQ(data->child("Row"), nullptr);
    EXPECT_EQ(data->children().size(), 4u);  // with the texts between the rows
    EXPECT_EQ(localNames(data->children("row")), (std::vector<std::string>{"row", "row"}));
    EXPECT_EQ(data->elementChildren().size(), 2u);
    EXPECT_EQ(data->parent(), &root);
    EXPECT_EQ(root.parent(), nullptr);
}

TEST_F(XmlQueries, DescendantsInPreOrder) {
    // c 1 holds c 2 and so comes before it, c 3 lies under d, and c 4 is left out because its
    // namespace is urn:b.
    const Node& root = parsed("<r xmlns='urn:a'><c n='1'><c n='2'/></c><d><c n='3'/></d><c n='4' xmlns='urn:b'/></r>");
    std::vector<std::string> found;
    for (const Node* node : root.descendants("urn:a", "c")) found.push_back(node->attributeValue("n"));
    EXPECT_EQ(found, (std::vector<std::string>{"1", "2", "3"}));
    // The start node is not among its descendants.
    EXPECT_TRUE(root.descendants("urn:a", "r").empty());
}

TEST_F(XmlQueries, TextContentConcatenatesEveryTextBelow) {
    // a and b come from the t elements inside r, c stands directly under si, and document order
    // gives "abc".
    const Node& si = parsed("<si><r><t>a</t></r><r><rPr/><t>b</t></r>c</si>");
    EXPECT_EQ(si.textContent(), "abc");
    EXPECT_EQ(parsed("<t> </t>").textContent(), " ");
    EXPECT_EQ(parsed("<t/>").textContent(), "");
    const Node& text = *parsed("<t>x</t>").children().begin();
    EXPECT_EQ(text.kind(), NodeKind::Text);
    EXPECT_EQ(text.textContent(), "");
    EXPECT_EQ(text.localName(), "");
    EXPECT_TRUE(text.attributes().empty());
}

TEST(XmlDocumentBuilder, BuildsTreesByHand) {
    DocumentBuilder builder;
    const Node* root = builder.appendElement(nullptr, "", "tabla");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(builder.appendElement(nullptr, "", "otra"), nullptr);  // one root only
    const Node* first = builder.appendElement(root, "", "fila");
    const Node* second = builder.appendElement(root, "urn:x", "x:fila");
    EXPECT_NE(builder.appendText(first, "uno"), nullptr);
    // Attributes of an element may still be added after other nodes.
    EXPECT_TRUE(builder.appendAttribute(first, "", "n", "1"));
    EXPECT_TRUE(builder.appendAttribute(second, "", "n", "2"));
    // Goes back to `first` after `second` got an attribute; the dump must still list n and m
    // together under the first fila.
    EXPECT_TRUE(builder.appendAttribute(first, "", "m", "3"));
    const Node* text = builder.appendText(root, "fin");
    EXPECT_EQ(builder.appendText(text, "no"), nullptr);  // texts hold no children
    const std::unique_ptr<Document> document = builder.finish();
    EXPECT_EQ(document->root(), root);
    EXPECT_EQ(testsupport::dumpTree(*root),
              "E {}tabla tabla\n"
              "  E {}fila fila\n"
              "    A {}n n=1\n"
              "    A {}m m=3\n"
              "    T uno\n"
              "  E {urn:x}fila x:fila\n"
              "    A {}n n=2\n"
              "  T fin\n");
    EXPECT_GT(document->ownedBytes(), 0u);
}

TEST(XmlDocumentBuilder, NodesKeepTheirAddressesAcrossBlocks) {
    DocumentBuilder builder;
    const Node* root = builder.appendElement(nullptr, "", "r");
    std::vector<const Node*> rows;
    for (int i = 0; i < 20000; ++i) rows.push_back(builder.appendText(root, std::to_string(i)));
    const std::unique_ptr<Document> document = builder.finish();
    // Pointers taken while the tree grew are read after `finish`: had a node been moved to make
    // room, they would no longer lead to it.
    for (int i : {0, 2728, 2729, 19999}) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->text(), std::to_string(i));
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->parent(), root);
    }
    EXPECT_EQ(root->children().size(), 20000u);
}

TEST(XmlDocumentBuilder, ClearedBuilderBuildsAFreshTreeInTheSameBlocks) {
    DocumentBuilder builder;
    const Node* big = builder.appendElement(nullptr, "", "grande");
    // More nodes than the second tree has, under three names in turn, so that leftovers of the old
    // tree would show below. `big` must not be used once the builder is cleared.
    for (int i = 0; i < 6000; ++i) builder.appendElement(big, "", "e" + std::to_string(i % 3));
    builder.appendAttribute(big, "", "a", "1");
    builder.clear();
    EXPECT_EQ(builder.nodeCount(), 0u);
    const Node* root = builder.appendElement(nullptr, "", "r");
    ASSERT_NE(root, nullptr);
    std::vector<const Node*> children;
    for (int i = 0; i < 3000; ++i) children.push_back(builder.appendElement(root, "", "e" + std::to_string(i % 2)));
    builder.appendText(children.back(), "fin");
    EXPECT_EQ(root->localName(), "r");
    // The old root had an attribute a, which must not reappear on the new one.
    EXPECT_TRUE(root->attributes().empty());
    EXPECT_EQ(root->children().size(), 3000u);
    EXPECT_EQ(children[2999]->parent(), root);
    // 2999 % 2 is 1, hence e1.
    EXPECT_EQ(children[2999]->localName(), "e1");
    EXPECT_EQ(children[2999]->textContent(), "fin");
}

}  // namespace
}  // namespace lumicel::io::xml
