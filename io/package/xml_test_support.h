/*
 * Turns an element tree into text, so that a test can compare a whole tree with one string.
 * dumpTree starts the recursion in dumpInto, which writes a node's own line, then its attributes,
 * then its children one level deeper.
 */
#pragma once

// A plain-text dump of an element tree for the XML tests: one line per
// element, attribute and text, indented by depth.

#include <string>

#include "io/package/xml_document.h"

namespace lumicel::io::xml::testsupport {

// Line breaks and tabs are written as escapes to keep each value on one line. The backslash is
// doubled so that a literal "\n" in the text differs from a real LF.
inline std::string quoted(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

inline void dumpInto(std::string& out, const Node& node, int depth) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    if (node.kind() == NodeKind::Text) {
        out += "T " + quoted(node.text()) + "\n";
        return;
    }
    out += "E {" + std::string(node.namespaceUri()) + "}" + std::string(node.localName()) + " " +
           std::string(node.qualifiedName()) + "\n";
    // Attributes are indented like children: at depth 1 an element without a namespace gives "  E
    // {}r r", and its attribute "    A {}k k=v".
    for (const Attribute attribute : node.attributes()) {
        out.append(static_cast<std::size_t>(depth) * 2 + 2, ' ');
        out += "A {" + std::string(attribute.namespaceUri()) + "}" + std::string(attribute.localName()) + " " +
               std::string(attribute.qualifiedName()) + "=" + quoted(attribute.value()) + "\n";
    }
    for (const Node& child : node.children()) dumpInto(out, child, depth + 1);
}

inline std::string dumpTree(const Node& root) {
    std::string out;
    dumpInto(out, root, 0);
    return out;
}

}  // namespace lumicel::io::xml::testsupport
