#pragma once

// The small document of a streamed worksheet's other root children, built
// element by element from the stream's callbacks with namespaces resolved as
// the tree parser resolves them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/package/xml_document.h"
#include "io/package/xml_document_index.h"
#include "io/package/xml_parser.h"

namespace lumicel::io::xlsx {

class GatheredTree {
public:
    GatheredTree();

    // Under the element opened last, or as the root; false once the pools are full.
    bool open(const char* qualifiedName, const char** attributes);
    void close();
    // A text run gathered at the end of the pool, from `offset`, becomes a child of the open element.
    std::string& textPool() { return builder_.textPool(); }
    bool appendText(std::size_t offset);
    // Ok with the root, Malformed when nothing was opened or a pool overflowed.
    xml::ParseResult finish();

private:
    struct OpenElement {
        const xml::Node* node;
        const xml::Node* lastChild;
        std::size_t scopeMark;
    };
    struct WrittenName {
        std::uint32_t prefixSlot;    // kNoIndex when unprefixed
        std::uint32_t declaredSlot;  // the slot a namespace declaration binds, else kNoIndex
        xml::NamespaceId resolvedNamespace = xml::kNoIndex;
        xml::NameId resolvedName = 0;
    };
    struct ScopedBinding {
        std::uint32_t slot;
        xml::NamespaceId previous;
    };

    std::uint32_t prefixSlot(std::string_view prefix);
    WrittenName& written(const char* qualifiedName);
    xml::NameId resolve(WrittenName& name, const char* qualifiedName, xml::NamespaceId namespaceId);

    xml::DocumentBuilder builder_;
    const xml::Node* root_ = nullptr;
    bool overflowed_ = false;
    std::vector<OpenElement> open_;
    xml::NamespaceId xmlNamespace_ = 0;
    std::vector<xml::NamespaceId> bindings_;  // per prefix slot; slot 0 is the default namespace
    std::vector<ScopedBinding> scope_;
    xml::StringIndex prefixes_;  // an id plus one is the prefix's slot
    xml::StringIndex writtenIndex_;
    std::vector<WrittenName> writtenNames_;
};

}  // namespace lumicel::io::xlsx
