#pragma once

// Element trees built from a tokenizer's events: one tag as a node, or the
// element whose start tag was just read with its content, within a limit.

#include <cstddef>

#include "io/package/xml_document.h"
#include "io/text/xml_tokenizer.h"

namespace lumicel::io {

// The current start tag as an element under `parent` (the root without one).
// With `localNamesOnly` namespace declarations are left out and every name is
// its local part.
const xml::Node* appendStreamNode(xml::DocumentBuilder& builder, const xml::Node* parent, const XmlTokenizer& tokenizer,
                                  bool localNamesOnly);

// Reads the element whose start tag was just returned, keeping at most
// `maxElements` descendant elements in document order; `out` is the element.
// False when the document ends or fails first.
bool readStreamElement(XmlTokenizer& tokenizer, xml::DocumentBuilder& builder, const xml::Node* parent,
                       std::size_t maxElements, const xml::Node*& out, bool& truncated);

}  // namespace lumicel::io
