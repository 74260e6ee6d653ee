/*
 * Builds element nodes from the events of an XmlTokenizer. appendStreamNode copies the current
 * start tag, and readStreamElement uses it for the element and its kept descendants, following the
 * nesting with a stack of open parents. The tokenizer must stand on a start tag when either is
 * called.
 */
#include "io/text/xml_stream_element.h"

#include <vector>

namespace lumicel::io {

const xml::Node* appendStreamNode(xml::DocumentBuilder& builder, const xml::Node* parent, const XmlTokenizer& tokenizer,
                                  bool localNamesOnly) {
    const xml::Node* element =
        builder.appendElement(parent, "", localNamesOnly ? tokenizer.localName : tokenizer.name);
    for (const StreamAttribute& attribute : tokenizer.attributes) {
        // With local names only, "xmlns:x" would otherwise turn into an ordinary attribute "x".
        if (localNamesOnly && xml::isNamespaceDeclarationName(attribute.qualifiedName)) continue;
        builder.appendAttribute(element, "", localNamesOnly ? attribute.localName() : attribute.qualifiedName,
                                attribute.value);
    }
    return element;
}

bool readStreamElement(XmlTokenizer& tokenizer, xml::DocumentBuilder& builder, const xml::Node* parent,
                       std::size_t maxElements, const xml::Node*& out, bool& truncated) {
    out = appendStreamNode(builder, parent, tokenizer, false);
    truncated = false;
    // An empty element has no content to read and no end event to wait for.
    if (tokenizer.emptyElement) return true;
    const std::size_t ownDepth = tokenizer.depth;
    std::vector<const xml::Node*> parents{out};
    std::size_t skipping = 0;
    std::size_t kept = 0;
    for (;;) {
        switch (tokenizer.next()) {
            case XmlTokenizer::Event::Text:
                if (skipping == 0) builder.appendText(parents.back(), tokenizer.text);
                break;
            case XmlTokenizer::Event::StartElement:
                // `skipping` counts the open elements of a dropped branch. `kept` never goes down,
                // so once the limit is passed each later element is dropped too, while text
                // directly inside kept elements is still added.
                if (skipping > 0 || ++kept > maxElements) {
                    truncated = true;
                    if (!tokenizer.emptyElement) ++skipping;
                } else {
                    const xml::Node* child = appendStreamNode(builder, parents.back(), tokenizer, false);
                    if (!tokenizer.emptyElement) parents.push_back(child);
                }
                break;
            case XmlTokenizer::Event::EndElement:
                // The end tag of the element itself is recognised by depth before any parent is
                // popped.
                if (tokenizer.depth == ownDepth) return true;
                if (skipping > 0) --skipping;
                else parents.pop_back();
                break;
            case XmlTokenizer::Event::EndOfDocument:
            case XmlTokenizer::Event::Error: return false;
        }
    }
}

}  // namespace lumicel::io
