#pragma once

// A parsed XML document held in one arena: fixed-size node and attribute
// records linked by 32-bit indices and kept in the order they were made, every name and namespace URI interned once,
// and every text and value a slice of one pool of decoded bytes. Node is the
// record itself, reached by pointer; its accessors and queries return views
// into the document, valid while the document lives.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumicel::io::xml {

enum class NodeKind : std::uint8_t { Element = 0, Text = 1 };

class Document;
class Node;

using NamespaceId = std::uint32_t;
using NameId = std::uint32_t;
inline constexpr std::uint32_t kNoIndex = UINT32_MAX;

// A namespace declaration is an attribute named "xmlns" or "xmlns:" and a prefix.
bool isNamespaceDeclarationName(std::string_view qualifiedName);

class Attribute {
public:
    Attribute(const Document* document, std::uint32_t index) : document_(document), index_(index) {}
    std::string_view namespaceUri() const;
    std::string_view localName() const;
    std::string_view qualifiedName() const;
    std::string_view value() const;
    bool isNamespaceDeclaration() const { return isNamespaceDeclarationName(qualifiedName()); }

private:
    const Document* document_;
    std::uint32_t index_;
};

// The attributes of one element, in document order.
class AttributeList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Attribute;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Attribute;
        iterator() = default;
        iterator(const Document* document, std::uint32_t index) : document_(document), index_(index) {}
        Attribute operator*() const { return Attribute(document_, index_); }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        const Document* document_ = nullptr;
        std::uint32_t index_ = 0;
    };

    AttributeList(const Document* document, std::uint32_t first, std::uint32_t count)
        : document_(document), first_(first), count_(count) {}
    iterator begin() const { return iterator(document_, first_); }
    iterator end() const { return iterator(document_, first_ + count_); }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Attribute operator[](std::size_t i) const { return Attribute(document_, first_ + static_cast<std::uint32_t>(i)); }

private:
    const Document* document_;
    std::uint32_t first_;
    std::uint32_t count_;
};

// The children of one node, in document order, text and elements interleaved.
class ChildList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = const Node*;
        using reference = const Node&;
        iterator() = default;
        explicit iterator(const Node* node) : node_(node) {}
        const Node& operator*() const { return *node_; }
        const Node* operator->() const { return node_; }
        iterator& operator++();
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return node_ == other.node_; }

    private:
        const Node* node_ = nullptr;
    };

    explicit ChildList(const Node* first) : first_(first) {}
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(nullptr); }
    bool empty() const { return first_ == nullptr; }
    std::size_t size() const;

private:
    const Node* first_;
};

class Node {
public:
    NodeKind kind() const { return (bits_ & kTextBit) != 0 ? NodeKind::Text : NodeKind::Element; }
    // Character data of a text node; empty for an element.
    std::string_view text() const;
    // Resolved namespace, name after the first ':' and name as written; empty for a text node.
    std::string_view namespaceUri() const;
    std::string_view localName() const;
    std::string_view qualifiedName() const;
    // Namespace declarations included.
    AttributeList attributes() const;
    ChildList children() const;
    const Node* parent() const;

    // Queries. Matching is byte-wise on the whole name; the first match in document order wins.
    // Namespace declarations are skipped by the two attribute lookups, not by attributeByQualifiedName.
    std::optional<std::string_view> attribute(std::string_view namespaceUri, std::string_view localName) const;
    std::optional<std::string_view> attribute(std::string_view localName) const;
    std::optional<std::string_view> attributeByQualifiedName(std::string_view qualifiedName) const;
    std::string attributeValue(std::string_view localName) const;
    std::vector<const Node*> elementChildren() const;
    const Node* child(std::string_view localName) const;
    const Node* child(std::string_view namespaceUri, std::string_view localName) const;
    std::vector<const Node*> children(std::string_view localName) const;
    // Every element below this one (not itself), depth first in document order.
    std::vector<const Node*> descendants(std::string_view namespaceUri, std::string_view localName) const;
    // Every text below this node, concatenated.
    std::string textContent() const;

private:
    friend class Document;
    friend class DocumentBuilder;
    friend class ChildList;

    static constexpr std::uint32_t kTextBit = 0x80000000u;
    static constexpr std::uint32_t kHasChildrenBit = 0x40000000u;
    // The first child is not the next node; Document::distantFirstChildren_ holds it.
    static constexpr std::uint32_t kDistantChildBit = 0x20000000u;
    static constexpr std::uint32_t kCountMask = kDistantChildBit - 1;

    const Document& document() const;
    const Node* next() const;
    const Node* firstChild() const;
    // The node after this one in document order within the subtree of `top`, or null.
    const Node* nextInPreOrder(const Node* top) const;

    // No first-child link: a first child is nearly always the node made next.
    std::uint32_t parent_ = kNoIndex;
    std::uint32_t nextSibling_ = kNoIndex;
    std::uint32_t bits_ = 0;    // the bits above, and the element's attribute count
    std::uint32_t first_ = 0;   // element: name id; text: pool offset
    std::uint32_t second_ = 0;  // element: first attribute; text: length
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Node* root() const;
    std::size_t nodeCount() const { return nodeCount_; }
    // Every byte the document owns: node blocks, attribute and name records, pools, indexes.
    std::size_t ownedBytes() const;

private:
    friend class Node;
    friend class Attribute;
    friend class DocumentBuilder;
    friend void deleteNode(const Node* root) noexcept;

    struct Block;
    // A value runs to the next record's value: values are pooled in record order.
    struct AttributeRecord {
        NameId name;
        std::uint32_t valueOffset;
    };
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct NameRecord {
        Span qualifiedName;        // in the name pool
        std::uint32_t localStart;  // bytes before the local name
        NamespaceId namespaceId;
    };

    static const Document& owner(const Node* node);
    static std::uint32_t indexOf(const Node* node);
    const Node* node(std::uint32_t index) const;
    Node* newNode();
    std::string_view textAt(std::uint32_t offset, std::uint32_t length) const {
        return std::string_view(text_.data() + offset, length);
    }
    std::size_t valueEnd(std::uint32_t attribute) const {
        return attribute + 1 < attributes_.size() ? attributes_[attribute + 1].valueOffset : values_.size();
    }
    std::string_view nameText(Span span) const { return std::string_view(names_.data() + span.offset, span.length); }

    std::vector<Block*> blocks_;
    std::vector<void*> chunks_;
    char* nextBlock_ = nullptr;
    std::size_t blocksLeft_ = 0;
    std::size_t nodeCount_ = 0;
    std::vector<AttributeRecord> attributes_;
    std::vector<NameRecord> nameRecords_;
    std::vector<Span> namespaces_;  // id 0 is the empty namespace
    std::unordered_map<std::uint32_t, std::uint32_t> distantFirstChildren_;  // by parent index
    std::string names_;             // name and namespace bytes
    std::string text_;              // decoded texts
    std::string values_;            // decoded attribute values, in record order
};

// A tree held by its root alone. Nodes live in their document's arena, so
// the deleter frees the whole document; a node inside a tree is left to its
// root, and null is ignored.
void deleteNode(const Node* root) noexcept;
struct NodeDeleter {
    void operator()(const Node* root) const noexcept { deleteNode(root); }
};
using OwnedNode = std::unique_ptr<const Node, NodeDeleter>;
// The document handed over to its root; null, the document freed, when it has none.
OwnedNode adoptRoot(std::unique_ptr<Document> document);

// Builds a document node by node; the parser uses it and so can any reader
// that makes its own trees. Nodes keep their addresses while building.
class DocumentBuilder {
public:
    DocumentBuilder();
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    // Room for this many attributes, value bytes, text bytes and nodes, so
    // that the pools never move.
    void reserve(std::size_t attributes, std::size_t valueBytes, std::size_t textBytes, std::size_t nodes);

    NamespaceId internNamespace(std::string_view uri);
    NameId internName(NamespaceId namespaceId, std::string_view qualifiedName);

    // Without a parent the element becomes the root (there is one root).
    const Node* appendElement(const Node* parent, NameId name);
    const Node* appendElement(const Node* parent, std::string_view namespaceUri, std::string_view qualifiedName);
    // The appends of texts and values fail (false, null) once the pool would
    // pass 4 GiB, the reach of its 32-bit offsets.
    bool appendAttribute(const Node* element, NameId name, std::string_view value);
    bool appendAttribute(const Node* element, std::string_view namespaceUri, std::string_view qualifiedName,
                         std::string_view value);
    const Node* appendText(const Node* parent, std::string_view text);

    // Text bytes can be gathered at the end of the pool before they become a
    // node: the bytes from `offset` to the end form the text.
    std::string& textPool();
    const Node* appendPooledText(const Node* parent, std::size_t offset);

    // For readers that build in document order and keep each open element's
    // last child themselves: the node goes after `previousSibling` (null: it
    // becomes the first child), without the builder's per-node bookkeeping.
    const Node* appendElementAfter(const Node* parent, const Node* previousSibling, NameId name);
    const Node* appendPooledTextAfter(const Node* parent, const Node* previousSibling, std::size_t offset);

    std::size_t nodeCount() const;
    // Empties the document to build another in the same memory; every node
    // handed out before is gone. Interned names stay unless they grew large.
    void clear();
    // Releases the building state and hands the document over; the builder is spent.
    std::unique_ptr<Document> finish();

private:
    struct Interning;
    Node* attach(const Node* parent);
    Node* attachAfter(const Node* parent, const Node* previousSibling);
    void linkFirstChild(const Node* parent, std::uint32_t parentIndex, std::uint32_t index);
    static void makeElement(Node* node, NameId name, std::size_t firstAttribute);
    void makeText(Node* node, std::size_t offset);

    std::unique_ptr<Document> document_;
    std::unique_ptr<Interning> interning_;
    // Each node's last child, for appends under any parent; rebuilt when the
    // appends after a known sibling left it behind.
    std::vector<std::uint32_t> lastChild_;
};

}  // namespace lumicel::io::xml
