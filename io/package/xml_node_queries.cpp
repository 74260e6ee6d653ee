/*
 * Looks things up in a tree by scanning: attributes in written order, direct children one by one,
 * and whole subtrees by stepping `nextInPreOrder` until it gives null. Nothing is indexed or
 * changed, so a lookup costs as much as the nodes it passes. The node pointers handed back lead
 * into the tree and last no longer than it does.
 */
#include "io/package/xml_document.h"

namespace lumicel::io::xml {

// Without recursion, so deep trees cannot exhaust the stack.
const Node* Node::nextInPreOrder(const Node* top) const {
    if (const Node* first = firstChild()) return first;
    // In r with children a and d, where a holds b: b has no child or sibling, so the climb stops
    // at a and gives d; from d it reaches r, the `top`, and gives null. `top` must be this node,
    // one of its ancestors, or null to walk on to the end of the tree; with another node the climb
    // would run off the root.
    const Node* node = this;
    while (node != top && node->next() == nullptr) node = node->parent();
    return node == top ? nullptr : node->next();
}

std::optional<std::string_view> Node::attribute(std::string_view namespaceUri, std::string_view localName) const {
    // An empty `namespaceUri` asks for attributes in no namespace; it is not a wildcard.
    for (const Attribute attribute : attributes())
        if (!attribute.isNamespaceDeclaration() && attribute.localName() == localName &&
            attribute.namespaceUri() == namespaceUri)
            return attribute.value();
    return std::nullopt;
}

std::optional<std::string_view> Node::attribute(std::string_view localName) const {
    // With r:id written before id, asking for "id" gives r:id: the first match wins whatever its
    // prefix.
    for (const Attribute attribute : attributes())
        if (attribute.localName() == localName && !attribute.isNamespaceDeclaration()) return attribute.value();
    return std::nullopt;
}

std::optional<std::string_view> Node::attributeByQualifiedName(std::string_view qualifiedName) const {
    // Namespace declarations are included here, so "xmlns:r" can be found.
    for (const Attribute attribute : attributes())
        if (attribute.qualifiedName() == qualifiedName) return attribute.value();
    return std::nullopt;
}

std::string Node::attributeValue(std::string_view localName) const {
    // Missing and empty give the same result; `attribute` tells them apart.
    return std::string(attribute(localName).value_or(std::string_view()));
}

std::vector<const Node*> Node::elementChildren() const {
    std::vector<const Node*> elements;
    for (const Node& node : children())
        if (node.kind() == NodeKind::Element) elements.push_back(&node);
    return elements;
}

const Node* Node::child(std::string_view localName) const {
    for (const Node& node : children())
        if (node.kind() == NodeKind::Element && node.localName() == localName) return &node;
    return nullptr;
}

const Node* Node::child(std::string_view namespaceUri, std::string_view localName) const {
    for (const Node& node : children())
        if (node.kind() == NodeKind::Element && node.localName() == localName && node.namespaceUri() == namespaceUri)
            return &node;
    return nullptr;
}

std::vector<const Node*> Node::children(std::string_view localName) const {
    std::vector<const Node*> matches;
    for (const Node& node : children())
        if (node.kind() == NodeKind::Element && node.localName() == localName) matches.push_back(&node);
    return matches;
}

std::vector<const Node*> Node::descendants(std::string_view namespaceUri, std::string_view localName) const {
    std::vector<const Node*> matches;
    // Starting below this node leaves it out of its own descendants.
    const Node* node = firstChild();
    while (node != nullptr) {
        if (node->kind() == NodeKind::Element && node->localName() == localName && node->namespaceUri() == namespaceUri)
            matches.push_back(node);
        node = node->nextInPreOrder(this);
    }
    return matches;
}

std::string Node::textContent() const {
    std::string text;
    // A text node has no children and so gives an empty string; its own characters are in
    // `text()`.
    const Node* node = firstChild();
    while (node != nullptr) {
        if (node->kind() == NodeKind::Text) text += node->text();
        node = node->nextInPreOrder(this);
    }
    return text;
}

}  // namespace lumicel::io::xml
