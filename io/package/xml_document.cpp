/*
 * Keeps an XML tree in aligned blocks of fixed-size nodes and builds it through DocumentBuilder. A
 * node's address gives its block, the block header gives the document and the node's index, and
 * 32-bit indices lead on to relatives, names, texts and attributes. The builder interns names,
 * appends nodes and fills the shared pools; finish() trims these and hands the document over,
 * while clear() empties it for another tree. Order in the pools carries meaning: an element's
 * attribute records are contiguous, and a value ends where the next record's value begins.
 */
#include "io/package/xml_document.h"

#include <cstdlib>
#include <limits>
#include <new>

#include "io/package/memory_advice.h"
#include "io/package/xml_document_index.h"

namespace lumicel::io::xml {
namespace {

// Nodes live in aligned blocks whose first slot names the document, so a node
// finds its document from its own address without a pointer of its own.
constexpr std::size_t kBlockBytes = 65536;
// 65536 / 20 gives 3276 slots with 16 bytes left over; the header takes slot 0, so a block holds
// 3275 nodes. The literal 20 has to match sizeof(Node), which is asserted below.
constexpr std::size_t kSlotsPerBlock = kBlockBytes / 20;
constexpr std::size_t kNodesPerBlock = kSlotsPerBlock - 1;
// 64 blocks of 64 KiB make a 4 MiB chunk, that is, two huge pages.
constexpr std::size_t kBlocksPerChunk = 64;
constexpr std::size_t kMaxKeptNameBytes = std::size_t{1} << 20;
constexpr std::size_t kChunkAlignment = std::size_t{2} << 20;  // lets huge pages back whole chunks
constexpr std::uint64_t kMaxPoolBytes = std::numeric_limits<std::uint32_t>::max();

constexpr std::string_view kXmlnsPrefix = "xmlns:";

}  // namespace

static_assert(sizeof(Node) == 20, "node records stay at five 32-bit words");

// The first slot of every node block.
struct Document::Block {
    // Blocks keep the document's address, so the Document object must stay where it was made;
    // ownership passes by moving the pointer to it.
    const Document* document;
    std::uint32_t firstIndex;
};

// The length separates the two forms: five bytes or fewer can match "xmlns" alone, and longer
// names need the colon, so "xmlnsx" is an ordinary name.
bool isNamespaceDeclarationName(std::string_view qualifiedName) {
    return qualifiedName.size() <= 5 ? qualifiedName == "xmlns" : qualifiedName.starts_with(kXmlnsPrefix);
}

// ---- Attribute ----

std::string_view Attribute::namespaceUri() const {
    const Document::NameRecord& name = document_->nameRecords_[document_->attributes_[index_].name];
    return document_->nameText(document_->namespaces_[name.namespaceId]);
}

std::string_view Attribute::qualifiedName() const {
    return document_->nameText(document_->nameRecords_[document_->attributes_[index_].name].qualifiedName);
}

std::string_view Attribute::localName() const {
    const Document::NameRecord& name = document_->nameRecords_[document_->attributes_[index_].name];
    // localStart is 0 for a name without a prefix; for "x:id" it is 2, which leaves "id".
    return document_->nameText(name.qualifiedName).substr(name.localStart);
}

std::string_view Attribute::value() const {
    const std::uint32_t begin = document_->attributes_[index_].valueOffset;
    return std::string_view(document_->values_.data() + begin, document_->valueEnd(index_) - begin);
}

// ---- ChildList ----

ChildList::iterator& ChildList::iterator::operator++() {
    node_ = node_->next();
    return *this;
}

// Walks the sibling links, so the cost grows with the number of children; better not called on
// each turn of a loop.
std::size_t ChildList::size() const {
    std::size_t count = 0;
    for (const Node* n = first_; n != nullptr; n = n->next()) ++count;
    return count;
}

// ---- Node ----

const Document& Node::document() const { return Document::owner(this); }

const Node* Node::next() const { return nextSibling_ == kNoIndex ? nullptr : document().node(nextSibling_); }

const Node* Node::firstChild() const {
    if ((bits_ & kHasChildrenBit) == 0) return nullptr;
    const Document& doc = document();
    const std::uint32_t index = Document::indexOf(this);
    // linkFirstChild sets the bit and the map entry together, so at() finds the entry.
    if ((bits_ & kDistantChildBit) != 0) return doc.node(doc.distantFirstChildren_.at(index));
    return doc.node(index + 1);
}

const Node* Node::parent() const { return parent_ == kNoIndex ? nullptr : document().node(parent_); }

std::string_view Node::text() const {
    return kind() == NodeKind::Text ? document().textAt(first_, second_) : std::string_view();
}

std::string_view Node::qualifiedName() const {
    if (kind() != NodeKind::Element) return {};
    const Document& doc = document();
    return doc.nameText(doc.nameRecords_[first_].qualifiedName);
}

std::string_view Node::localName() const {
    if (kind() != NodeKind::Element) return {};
    const Document& doc = document();
    const Document::NameRecord& name = doc.nameRecords_[first_];
    return doc.nameText(name.qualifiedName).substr(name.localStart);
}

std::string_view Node::namespaceUri() const {
    if (kind() != NodeKind::Element) return {};
    const Document& doc = document();
    return doc.nameText(doc.namespaces_[doc.nameRecords_[first_].namespaceId]);
}

AttributeList Node::attributes() const {
    // In a text node second_ is a length, which must not be taken for an attribute index.
    if (kind() != NodeKind::Element) return AttributeList(&document(), 0, 0);
    return AttributeList(&document(), second_, bits_ & Node::kCountMask);
}

ChildList Node::children() const { return ChildList(firstChild()); }

// ---- Document ----

Document::Document() { namespaces_.push_back(Span{0, 0}); }

// Nodes hold plain integers and need no destructor; the chunks come from aligned_alloc and so go
// back through free.
Document::~Document() {
    for (void* chunk : chunks_) std::free(chunk);
}

void deleteNode(const Node* root) noexcept {
    if (root == nullptr) return;
    const Document& document = Document::owner(root);
    if (document.root() == root) delete &document;
}

OwnedNode adoptRoot(std::unique_ptr<Document> document) {
    if (!document || document->root() == nullptr) return nullptr;
    // From here the root pointer is the sole owner; its deleter finds the document again through
    // the block header.
    return OwnedNode(document.release()->root());
}

// Clearing the low 16 bits of the address gives the block header, which holds because blocks are
// aligned to their size. A Node copied out of the arena has no such header, so nodes must be used
// in place.
const Document& Document::owner(const Node* node) {
    const auto base = reinterpret_cast<std::uintptr_t>(node) & ~(std::uintptr_t{kBlockBytes} - 1);
    return *reinterpret_cast<const Block*>(base)->document;
}

// The inverse of node(). Slot 5 of the second block is 3275 + 5 - 1 = 3279; node(3279) picks block
// 3279 / 3275 = 1 and slot 1 + 3279 % 3275 = 5.
std::uint32_t Document::indexOf(const Node* node) {
    const auto base = reinterpret_cast<std::uintptr_t>(node) & ~(std::uintptr_t{kBlockBytes} - 1);
    const auto* slots = reinterpret_cast<const Node*>(base);
    return reinterpret_cast<const Block*>(base)->firstIndex + static_cast<std::uint32_t>(node - slots - 1);
}

const Node* Document::node(std::uint32_t index) const {
    const auto* slots = reinterpret_cast<const Node*>(blocks_[index / kNodesPerBlock]);
    return slots + 1 + index % kNodesPerBlock;
}

Node* Document::newNode() {
    static_assert(sizeof(Block) <= sizeof(Node));
    // A new block is needed just when every block held is full. After clear() the count is back at
    // 0 while the blocks remain, so they are filled again in the same order and their firstIndex
    // values still hold.
    if (nodeCount_ == blocks_.size() * kNodesPerBlock) {
        if (blocksLeft_ == 0) {
            // Small documents take one block; larger ones grow by chunks of blocks.
            const std::size_t blocks = chunks_.empty() ? 1 : kBlocksPerChunk;
            // aligned_alloc wants a size that is a multiple of the alignment: 64 KiB on 64 KiB, or
            // 4 MiB on 2 MiB. Either one also puts each block on a 64 KiB boundary, which owner()
            // and indexOf() depend on.
            void* chunk = std::aligned_alloc(blocks == 1 ? kBlockBytes : kChunkAlignment, blocks * kBlockBytes);
            if (chunk == nullptr) throw std::bad_alloc();
            adviseHugePages(chunk, blocks * kBlockBytes);
            chunks_.push_back(chunk);
            nextBlock_ = static_cast<char*>(chunk);
            blocksLeft_ = blocks;
        }
        blocks_.push_back(new (nextBlock_) Block{this, static_cast<std::uint32_t>(nodeCount_)});
        nextBlock_ += kBlockBytes;
        --blocksLeft_;
    }
    auto* slots = reinterpret_cast<Node*>(blocks_[nodeCount_ / kNodesPerBlock]);
    // Constructing in place resets every field, which matters when the slot still holds a node
    // from before clear().
    Node* node = new (slots + 1 + nodeCount_ % kNodesPerBlock) Node();
    ++nodeCount_;
    return node;
}

const Node* Document::root() const { return nodeCount_ == 0 ? nullptr : node(0); }

std::size_t Document::ownedBytes() const {
    std::size_t bytes = sizeof(Document) + blocks_.capacity() * sizeof(Block*) + chunks_.capacity() * sizeof(void*);
    // The first chunk is a single block and later ones are 64 each: three chunks make 1 + 2 * 64 =
    // 129 blocks.
    bytes += (chunks_.empty() ? 0 : kBlockBytes + (chunks_.size() - 1) * kBlocksPerChunk * kBlockBytes);
    bytes += attributes_.capacity() * sizeof(AttributeRecord) + nameRecords_.capacity() * sizeof(NameRecord);
    bytes += namespaces_.capacity() * sizeof(Span) + names_.capacity() + text_.capacity() + values_.capacity();
    // The map's nodes hold a key, a value and a link (an estimate: they are allocated one by one).
    bytes += distantFirstChildren_.bucket_count() * sizeof(void*) + distantFirstChildren_.size() * 3 * sizeof(void*);
    return bytes;
}

// ---- DocumentBuilder ----

struct DocumentBuilder::Interning {
    StringIndex namespaces;  // an id plus one is the namespace's id
    StringIndex names;       // keyed by the namespace id's four bytes and the qualified name
    // Scratch space for internName, kept so that its memory is reused from call to call.
    std::string key;
};

DocumentBuilder::DocumentBuilder()
    : document_(std::make_unique<Document>()), interning_(std::make_unique<Interning>()) {}

DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::reserve(std::size_t attributes, std::size_t valueBytes, std::size_t textBytes,
                              std::size_t nodes) {
    Document& doc = *document_;
    // Reserves the block pointers alone; newNode() still allocates the blocks as they are needed.
    doc.blocks_.reserve(nodes / kNodesPerBlock + 1);
    doc.attributes_.reserve(attributes);
    doc.values_.reserve(valueBytes);
    doc.text_.reserve(textBytes);
    // The advice comes before the pools are filled, since the page faults it is meant to save
    // happen on first touch.
    adviseHugePages(doc.attributes_.data(), attributes * sizeof(Document::AttributeRecord));
    adviseHugePages(doc.values_.data(), valueBytes);
    adviseHugePages(doc.text_.data(), textBytes);
}

NamespaceId DocumentBuilder::internNamespace(std::string_view uri) {
    if (uri.empty()) return 0;
    const StringIndex::Interned found = interning_->namespaces.intern(uri);
    if (found.added) {
        Document& doc = *document_;
        // The id returned below doubles as the position in namespaces_, so a span is pushed
        // exactly when the index reports a new URI.
        doc.namespaces_.push_back({static_cast<std::uint32_t>(doc.names_.size()), static_cast<std::uint32_t>(uri.size())});
        doc.names_ += uri;
    }
    return found.id + 1;
}

NameId DocumentBuilder::internName(NamespaceId namespaceId, std::string_view qualifiedName) {
    std::string& key = interning_->key;
    // The namespace id leads the key as four fixed bytes, so "a:b" bound to two namespaces gets
    // two name ids, and the id cannot run into the name.
    key.assign(reinterpret_cast<const char*>(&namespaceId), sizeof namespaceId);
    key += qualifiedName;
    const StringIndex::Interned found = interning_->names.intern(key);
    if (found.added) {
        Document& doc = *document_;
        const std::size_t colon = qualifiedName.find(':');
        // The record takes the pool size as its offset, so it has to be made before the bytes are
        // added. For "x:row" the local name starts at 2.
        doc.nameRecords_.push_back(
            {{static_cast<std::uint32_t>(doc.names_.size()), static_cast<std::uint32_t>(qualifiedName.size())},
             colon == std::string_view::npos ? 0u : static_cast<std::uint32_t>(colon + 1), namespaceId});
        doc.names_ += qualifiedName;
    }
    return found.id;
}

Node* DocumentBuilder::attach(const Node* parent) {
    Document& doc = *document_;
    // A second root is refused before anything is changed.
    if (parent == nullptr && doc.nodeCount_ != 0) return nullptr;
    // Sizes differ once attachAfter() has added nodes, as it does not update this table. The
    // rebuild passes over all nodes, so switching often between the two ways of appending is
    // costly.
    if (lastChild_.size() != doc.nodeCount_) {
        lastChild_.assign(doc.nodeCount_, kNoIndex);
        // Siblings are made in order, so on this ascending walk the last index written for a
        // parent is its last child.
        for (std::uint32_t i = 0; i < doc.nodeCount_; ++i)
            if (const std::uint32_t up = doc.node(i)->parent_; up != kNoIndex) lastChild_[up] = i;
    }
    const std::uint32_t parentIndex = parent == nullptr ? kNoIndex : Document::indexOf(parent);
    Node* node = doc.newNode();
    const auto index = static_cast<std::uint32_t>(doc.nodeCount_ - 1);
    // Must come before `last` is bound below: growing the vector may move it and leave the
    // reference dangling.
    lastChild_.push_back(kNoIndex);
    if (parent != nullptr) {
        node->parent_ = parentIndex;
        std::uint32_t& last = lastChild_[parentIndex];
        if (last == kNoIndex) linkFirstChild(parent, parentIndex, index);
        else const_cast<Node*>(doc.node(last))->nextSibling_ = index;
        last = index;
    }
    return node;
}

// The sibling's link is overwritten, not spliced, so previousSibling has to be the current last
// child of parent, and null is right just for a parent without children.
Node* DocumentBuilder::attachAfter(const Node* parent, const Node* previousSibling) {
    Document& doc = *document_;
    const std::uint32_t parentIndex = Document::indexOf(parent);
    Node* node = doc.newNode();
    const auto index = static_cast<std::uint32_t>(doc.nodeCount_ - 1);
    node->parent_ = parentIndex;
    if (previousSibling == nullptr) linkFirstChild(parent, parentIndex, index);
    else const_cast<Node*>(previousSibling)->nextSibling_ = index;
    return node;
}

void DocumentBuilder::linkFirstChild(const Node* parent, std::uint32_t parentIndex, std::uint32_t index) {
    auto* target = const_cast<Node*>(parent);
    target->bits_ |= Node::kHasChildrenBit;
    // With nodes 0 (root), 1 and 2 (its children), a first child added to node 1 gets index 3, not
    // 2, and goes into the map under key 1. A parser working in document order stays on this early
    // return.
    if (index == parentIndex + 1) return;
    target->bits_ |= Node::kDistantChildBit;
    document_->distantFirstChildren_[parentIndex] = index;
}

// bits_ is still zero from construction, meaning an element with no attributes and no children.
// firstAttribute is the end of the record array, so attributes appended next land in place.
void DocumentBuilder::makeElement(Node* node, NameId name, std::size_t firstAttribute) {
    node->first_ = name;
    node->second_ = static_cast<std::uint32_t>(firstAttribute);
}

void DocumentBuilder::makeText(Node* node, std::size_t offset) {
    node->bits_ = Node::kTextBit;
    node->first_ = static_cast<std::uint32_t>(offset);
    // The text takes everything up to the end of the pool: offset 10 in a pool of 14 bytes gives
    // length 4. Later text must therefore not be pooled before this node is made.
    node->second_ = static_cast<std::uint32_t>(document_->text_.size() - offset);
}

const Node* DocumentBuilder::appendElement(const Node* parent, NameId name) {
    if (parent != nullptr && parent->kind() != NodeKind::Element) return nullptr;
    Node* node = attach(parent);
    if (node == nullptr) return nullptr;
    makeElement(node, name, document_->attributes_.size());
    return node;
}

// Unlike appendElement, this checks nothing: parent must be an element of this document and
// previousSibling its last child.
const Node* DocumentBuilder::appendElementAfter(const Node* parent, const Node* previousSibling, NameId name) {
    Node* node = attachAfter(parent, previousSibling);
    makeElement(node, name, document_->attributes_.size());
    return node;
}

const Node* DocumentBuilder::appendElement(const Node* parent, std::string_view namespaceUri,
                                           std::string_view qualifiedName) {
    return appendElement(parent, internName(internNamespace(namespaceUri), qualifiedName));
}

bool DocumentBuilder::appendAttribute(const Node* element, NameId name, std::string_view value) {
    Document& doc = *document_;
    if (element->kind() != NodeKind::Element) return false;
    auto* target = const_cast<Node*>(element);
    const std::uint32_t count = target->bits_ & Node::kCountMask;
    // One more would carry out of the count into kDistantChildBit.
    if (count == Node::kCountMask) return false;
    // An element's attributes stay contiguous: copy them, values too, to the end when others came after.
    if (target->second_ + count != doc.attributes_.size()) {
        const std::uint32_t first = target->second_;
        // With no attributes yet, `first` may be past the end or belong to another element, so it
        // is not read; moving second_ is enough.
        const std::size_t from = count == 0 ? 0 : doc.attributes_[first].valueOffset;
        const std::string moved = count == 0 ? std::string() : doc.values_.substr(from, doc.valueEnd(first + count - 1) - from);
        // Tested before anything is changed, so a refusal leaves the element as it was.
        if (doc.values_.size() + moved.size() + value.size() > kMaxPoolBytes) return false;
        target->second_ = static_cast<std::uint32_t>(doc.attributes_.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            // Taken by value, because push_back may move the array it is read from.
            const Document::AttributeRecord record = doc.attributes_[first + i];
            // Shifts each offset from the old run to the pool's end: with from 4, offset 7 and a
            // pool of 20 bytes it becomes 23. The pool must not grow during the loop, hence the
            // values are added after it.
            doc.attributes_.push_back({record.name, static_cast<std::uint32_t>(record.valueOffset - from + doc.values_.size())});
        }
        doc.values_ += moved;
    }
    if (doc.values_.size() + value.size() > kMaxPoolBytes) return false;
    // The record goes in first, so that its offset is the pool size before the value's bytes.
    doc.attributes_.push_back({name, static_cast<std::uint32_t>(doc.values_.size())});
    doc.values_ += value;
    // The count sits in the low bits, so a plain increment leaves the flags alone.
    ++target->bits_;
    return true;
}

bool DocumentBuilder::appendAttribute(const Node* element, std::string_view namespaceUri,
                                      std::string_view qualifiedName, std::string_view value) {
    return appendAttribute(element, internName(internNamespace(namespaceUri), qualifiedName), value);
}

std::string& DocumentBuilder::textPool() { return document_->text_; }

const Node* DocumentBuilder::appendPooledText(const Node* parent, std::size_t offset) {
    if (parent == nullptr || parent->kind() != NodeKind::Element || document_->text_.size() > kMaxPoolBytes)
        return nullptr;
    // With a parent given, attach() has no reason to return null, so the result is used directly.
    Node* node = attach(parent);
    makeText(node, offset);
    return node;
}

// Checks the pool size alone; parent and previousSibling are under the same conditions as in
// appendElementAfter.
const Node* DocumentBuilder::appendPooledTextAfter(const Node* parent, const Node* previousSibling,
                                                   std::size_t offset) {
    if (document_->text_.size() > kMaxPoolBytes) return nullptr;
    Node* node = attachAfter(parent, previousSibling);
    makeText(node, offset);
    return node;
}

const Node* DocumentBuilder::appendText(const Node* parent, std::string_view text) {
    const std::size_t offset = document_->text_.size();
    document_->text_ += text;
    const Node* node = appendPooledText(parent, offset);
    // A refused append leaves its bytes in the pool, so they are cut off again here.
    if (node == nullptr) document_->text_.resize(offset);
    return node;
}

std::size_t DocumentBuilder::nodeCount() const { return document_->nodeCount_; }

void DocumentBuilder::clear() {
    Document& doc = *document_;
    doc.nodeCount_ = 0;
    doc.attributes_.clear();
    doc.text_.clear();
    doc.values_.clear();
    doc.distantFirstChildren_.clear();
    lastChild_.clear();
    // Up to 1 MiB of names is kept, and name ids obtained earlier remain usable for the next tree.
    // Past that, records, bytes and index go together, because index ids are positions in the
    // records; ids held by a caller are then void.
    if (doc.names_.size() > kMaxKeptNameBytes) {
        doc.nameRecords_.clear();
        // Keeps entry 0, the empty namespace, which internNamespace returns without ever adding
        // it.
        doc.namespaces_.resize(1);
        doc.names_.clear();
        interning_ = std::make_unique<Interning>();
    }
}

std::unique_ptr<Document> DocumentBuilder::finish() {
    Document& doc = *document_;
    // Copying back costs a pass; worth it only for real slack.
    const auto trim = [](auto& pool) {
        // Slack above an eighth of the used size is given back: 800 used of 1000 shrinks, 900 of
        // 1000 stays. Shrinking may move the bytes, so views read while building can dangle
        // afterwards; node pointers hold, as blocks are not touched.
        if (pool.capacity() - pool.size() > pool.size() / 8) pool.shrink_to_fit();
    };
    trim(doc.attributes_);
    trim(doc.nameRecords_);
    trim(doc.namespaces_);
    trim(doc.names_);
    trim(doc.text_);
    trim(doc.values_);
    interning_ = std::make_unique<Interning>();
    lastChild_ = {};
    // A member is not moved implicitly on return. document_ is null from here on, and the other
    // methods dereference it.
    return std::move(document_);
}

}  // namespace lumicel::io::xml
