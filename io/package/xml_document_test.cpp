/*
 * Checks who frees a parsed tree once its root has been adopted as an `OwnedNode`: the root must
 * keep the tree alive by itself, an absent tree must give null, and deleting anything but the root
 * must change nothing.
 */
#include "io/package/xml_document.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"

namespace lumicel::io::xml {
namespace {

OwnedNode parsedRoot(std::string_view text) {
    // `parsed` dies on return, so the caller's root has nothing but its own ownership to keep the
    // tree.
    ParseResult parsed = parse(text, ParseOptions{});
    return adoptRoot(std::move(parsed.document));
}

TEST(OwnedNode, TheRootKeepsItsTreeAfterTheParseResultIsGone) {
    const OwnedNode root = parsedRoot(R"(<sheetData><row r="1"><c r="A1"><v>7</v></c></row></sheetData>)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->localName(), "sheetData");
    const Node* cell = root->child("row")->child("c");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->attributeValue("r"), "A1");
    EXPECT_EQ(cell->textContent(), "7");
}

TEST(OwnedNode, NothingToOwnGivesNull) {
    EXPECT_EQ(adoptRoot(nullptr), nullptr);
    EXPECT_EQ(adoptRoot(DocumentBuilder().finish()), nullptr);
    // A failed parse hands over no document.
    EXPECT_EQ(parsedRoot("<a><b></a>"), nullptr);
}

TEST(OwnedNode, DeletingANullOrInnerNodeLeavesTheTreeWhole) {
    OwnedNode root = parsedRoot("<a><b>texto</b></a>");
    ASSERT_NE(root, nullptr);
    deleteNode(nullptr);
    const Node* inner = root->child("b");
    ASSERT_NE(inner, nullptr);
    deleteNode(inner);
    // The text node under `b`, reached through the iterator, must be spared just like the element.
    deleteNode(inner->children().begin().operator->());
    EXPECT_EQ(root->child("b")->textContent(), "texto");
    // Freed when the root goes: a second free or a leak shows under the sanitizers.
}

}  // namespace
}  // namespace lumicel::io::xml
