/*
 * Builds an XML tree from element starts, texts and element ends, resolving namespace prefixes on
 * the way. Opening an element binds its declarations and logs the bindings they replace; closing
 * it restores them, so the calls must nest as the elements do. Each name as written is split once
 * and remembers its last resolution, which spares repeated tags the work. Once the builder refuses
 * an attribute or a text, nothing more is accepted and finishing yields no tree.
 */
#include "io/xlsx/read/scan/xlsx_gathered_tree.h"

#include <algorithm>
#include <cstring>

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::uint32_t kXmlSlot = 1;

}  // namespace

GatheredTree::GatheredTree() {
    xmlNamespace_ = builder_.internNamespace(kXmlNamespace);
    // Slot 0 is the default namespace, unbound at first. "xml" must be the first prefix interned,
    // so that it gets id 0 and thus slot kXmlSlot.
    bindings_.push_back(0);
    prefixSlot("xml");
    bindings_[kXmlSlot] = xmlNamespace_;
}

std::uint32_t GatheredTree::prefixSlot(std::string_view prefix) {
    if (prefix.empty()) return 0;
    const xml::StringIndex::Interned found = prefixes_.intern(prefix);
    // bindings_ grows with each new prefix, which keeps the slot, the id plus one, a valid index.
    if (found.added) bindings_.push_back(0);
    return found.id + 1;
}

GatheredTree::WrittenName& GatheredTree::written(const char* qualifiedName) {
    const std::string_view view(qualifiedName);
    const xml::StringIndex::Interned found = writtenIndex_.intern(view);
    if (found.added) {
        const std::size_t colon = view.find(':');
        WrittenName name{};
        // No prefix is kept apart from slot 0, because an unprefixed element takes the default
        // namespace while an unprefixed attribute takes none.
        name.prefixSlot = colon == std::string_view::npos ? xml::kNoIndex : prefixSlot(view.substr(0, colon));
        // Six skips "xmlns:", so "xmlns:r" declares the slot of "r". Plain "xmlns" has five
        // characters; the clamp leaves an empty prefix, which is slot 0.
        name.declaredSlot = xml::isNamespaceDeclarationName(view)
                                ? prefixSlot(view.substr(std::min<std::size_t>(6, view.size())))
                                : xml::kNoIndex;
        writtenNames_.push_back(name);
    }
    return writtenNames_[found.id];
}

// Only the last namespace is remembered. A name used both for an element in a default namespace
// and for an unprefixed attribute is interned again at each switch.
xml::NameId GatheredTree::resolve(WrittenName& name, const char* qualifiedName, xml::NamespaceId namespaceId) {
    if (name.resolvedNamespace != namespaceId) {
        name.resolvedNamespace = namespaceId;
        name.resolvedName = builder_.internName(namespaceId, qualifiedName);
    }
    return name.resolvedName;
}

bool GatheredTree::open(const char* qualifiedName, const char** attributes) {
    // A second root is refused: nothing is open, yet a root exists.
    if (overflowed_ || (open_.empty() && root_ != nullptr)) return false;
    const std::size_t mark = scope_.size();
    // Declarations are bound before any name is resolved, since an element may use a prefix that
    // it declares itself, in whatever order its attributes come.
    for (const char** attribute = attributes; *attribute != nullptr; attribute += 2) {
        if (std::strncmp(attribute[0], "xmlns", 5) != 0) continue;
        const std::uint32_t slot = written(attribute[0]).declaredSlot;
        if (slot == xml::kNoIndex) continue;
        scope_.push_back({slot, bindings_[slot]});
        bindings_[slot] = builder_.internNamespace(attribute[1]);
    }
    WrittenName& name = written(qualifiedName);
    const xml::NameId id = resolve(name, qualifiedName, bindings_[name.prefixSlot == xml::kNoIndex ? 0 : name.prefixSlot]);
    const xml::Node* element;
    if (open_.empty()) {
        element = root_ = builder_.appendElement(nullptr, id);
    } else {
        OpenElement& parent = open_.back();
        // The last child is passed along so that the new element follows it, and then becomes the
        // last child itself; it is null for a first child.
        element = parent.lastChild = builder_.appendElementAfter(parent.node, parent.lastChild, id);
    }
    for (const char** attribute = attributes; *attribute != nullptr; attribute += 2) {
        WrittenName& attributeName = written(attribute[0]);
        // Unprefixed attributes and declarations have no namespace; "xml:" always has its own.
        xml::NamespaceId space = 0;
        if (attributeName.prefixSlot == kXmlSlot) space = xmlNamespace_;
        else if (attributeName.prefixSlot != xml::kNoIndex && attributeName.declaredSlot == xml::kNoIndex)
            space = bindings_[attributeName.prefixSlot];
        if (!builder_.appendAttribute(element, resolve(attributeName, attribute[0], space), attribute[1])) {
            // The element is already in the tree without all its attributes, so the flag makes
            // finish withhold the whole tree.
            overflowed_ = true;
            return false;
        }
    }
    open_.push_back({element, nullptr, mark});
    return true;
}

void GatheredTree::close() {
    if (open_.empty()) return;
    const std::size_t mark = open_.back().scopeMark;
    open_.pop_back();
    // Undone newest first, so a slot logged twice ends with its oldest binding.
    for (std::size_t i = scope_.size(); i > mark; --i) bindings_[scope_[i - 1].slot] = scope_[i - 1].previous;
    scope_.resize(mark);
}

bool GatheredTree::appendText(std::size_t offset) {
    if (open_.empty() || overflowed_) return false;
    OpenElement& parent = open_.back();
    // Text shares the lastChild chain with elements, which keeps mixed content in document order.
    const xml::Node* text = builder_.appendPooledTextAfter(parent.node, parent.lastChild, offset);
    if (text == nullptr) {
        overflowed_ = true;
        return false;
    }
    parent.lastChild = text;
    return true;
}

xml::ParseResult GatheredTree::finish() {
    xml::ParseResult result;
    // The result goes back as constructed, without root or document, when nothing was opened or
    // the builder overflowed.
    if (root_ == nullptr || overflowed_) return result;
    result.root = root_;
    result.document = builder_.finish();
    result.status = xml::ParseStatus::Ok;
    return result;
}

}  // namespace lumicel::io::xlsx
