/*
 * Turns a byte string into an element tree with namespaces resolved, or into a status and message.
 * parse decodes the bytes to UTF-8 and runs a markup scan, whose verdicts are answered before an
 * expat parser exists. tokenize then feeds the text to expat piece by piece, and static callbacks
 * forward the events to one TreeBuilder. The callbacks share a stack of open elements, a table of
 * current prefix bindings and a pending text run at the tail of the builder's pool; tags close
 * that run before they touch the stack. A callback that has to give up records a status and stops
 * expat, and tokenize looks at that status before expat's own error.
 */
#include "io/package/xml_parser.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "io/package/xml_declared_encoding.h"
#include "io/package/xml_document_index.h"
#include "io/package/xml_error_text.h"
#include "io/package/xml_prescan.h"

namespace lumicel::io::xml {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kOutsideMessage = "contenido fuera del elemento raíz";
constexpr std::string_view kInvalidStructure = "estructura no válida";
constexpr std::string_view kTooManyNodes = "too many nodes";
constexpr std::string_view kTooLarge = "document too large";
// expat copies its input into a buffer of its own: pieces of 1 MiB keep that
// buffer small and in cache, where one piece of a 40 MB text doubles the time.
constexpr std::size_t kFeedBytes = std::size_t{1} << 20;

// Document and root stay null, so a failing status does not come with a half-built tree.
ParseResult failure(ParseStatus status, std::string_view message = {}) {
    ParseResult result;
    result.status = status;
    result.message = std::string(message);
    return result;
}

// Testing single bytes is enough: the four blanks are ASCII, and no byte of a longer UTF-8
// sequence equals one of them. U+3000 or U+2003 therefore counts as text.
bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Builds the tree from expat's callbacks: resolves namespaces through a scope
// stack, gathers character data into runs and applies the blank rule.
class TreeBuilder {
public:
    TreeBuilder(XML_Parser parser, std::string_view text, const ParseOptions& options, const MarkupScan& scan)
        : parser_(parser), text_(text), options_(options) {
        builder_.reserve(scan.attributes, scan.attributeBytes, scan.textBytes, scan.nodes);
        xmlNamespace_ = builder_.internNamespace(kXmlNamespace);
        bindings_.push_back(0);             // prefix slot 0: the default namespace
        // Has to be the first prefix interned: its id 0 becomes slot 1, the number
        // attributeNamespace compares with. The call also grows bindings_, so index 1 exists for
        // the next line.
        prefixSlot("xml");                  // slot 1
        bindings_[1] = xmlNamespace_;
    }

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<TreeBuilder*>(self)->start(name, attributes);
    }
    static void XMLCALL onEnd(void* self, const XML_Char*) { static_cast<TreeBuilder*>(self)->end(); }
    static void XMLCALL onCharacters(void* self, const XML_Char* data, int length) {
        static_cast<TreeBuilder*>(self)->characters(data, static_cast<std::size_t>(length));
    }
    // The instruction leaves no node but splits the text around it: x<?p?>y becomes two text
    // nodes.
    static void XMLCALL onProcessingInstruction(void* self, const XML_Char*, const XML_Char*) {
        static_cast<TreeBuilder*>(self)->endRun(false);
    }
    static void XMLCALL onComment(void* self, const XML_Char*) { static_cast<TreeBuilder*>(self)->comment(); }
    static void XMLCALL onCdataStart(void* self) { static_cast<TreeBuilder*>(self)->cdataStart(); }
    static void XMLCALL onCdataEnd(void* self) { static_cast<TreeBuilder*>(self)->cdataEnd(); }
    static void XMLCALL onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<TreeBuilder*>(self)->stop(ParseStatus::Doctype, {});
    }
    static void XMLCALL onEntity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<TreeBuilder*>(self)->stop(ParseStatus::Doctype, {});
    }

    // Ok doubles as "still running", so stop must not be called with Ok.
    bool stopped() const { return stopStatus_ != ParseStatus::Ok; }
    ParseResult stoppedResult() const { return failure(stopStatus_, stopMessage_); }
    const Node* root() const { return root_; }
    std::unique_ptr<Document> finish() { return builder_.finish(); }

private:
    struct OpenElement {
        const Node* node;
        // Null until the first child; the builder gets it as the node to append after.
        const Node* lastChild;
        std::size_t bindingMark;  // scope stack size before this element's declarations
        bool countsTowardsDepth;  // self-closing elements do not
    };
    // An undo record: what a slot was bound to before a declaration replaced it. end() puts it
    // back.
    struct ScopedBinding {
        std::uint32_t slot;
        NamespaceId previous;
    };
    // A qualified name as written, with its prefix slot and the name id last
    // resolved for it (names keep their namespace almost always).
    struct WrittenName {
        std::uint32_t prefixSlot;   // kNoIndex when unprefixed
        std::uint32_t declaredSlot; // for "xmlns" and "xmlns:...": the slot they bind; otherwise kNoIndex
        // Starts as kNoIndex and not 0, because 0 is a real value meaning no namespace: the first
        // resolve would otherwise return name id 0 without looking the name up.
        NamespaceId resolvedNamespace = kNoIndex;
        NameId resolvedName = 0;
    };

    // The first reason wins. expat may still deliver a callback after it has been stopped, such as
    // the end of a self-closing element, which is why the handlers test stopped() before they
    // change the tree.
    void stop(ParseStatus status, std::string_view message) {
        if (stopped()) return;
        stopStatus_ = status;
        stopMessage_ = std::string(message);
        XML_StopParser(parser_, XML_FALSE);
    }

    // Each new prefix adds one entry to bindings_, which keeps every slot a valid index. With
    // "xml" at id 0 and slot 1, the next prefix gets id 1 and slot 2. The entry starts at 0, so a
    // prefix that was never declared resolves to no namespace instead of failing.
    std::uint32_t prefixSlot(std::string_view prefix) {
        if (prefix.empty()) return 0;
        const StringIndex::Interned found = prefixSlots_.intern(prefix);
        if (found.added) bindings_.push_back(0);
        return found.id + 1;
    }

    static bool sameName(const char* name, std::string_view key) {
        for (const char c : key)
            if (*name++ != c) return false;  // a shorter name stops at its NUL: keys hold none
        // The whole key matched, but the name must end here too, or "ab" would pass for the key
        // "a".
        return *name == '\0';
    }

    // expat hands the same name at the same address again and again (attribute
    // names always, element names mostly): the cache is keyed by address and
    // checked against the bytes, so a reused address only costs a miss.
    WrittenName& writtenName(const char* name) {
        const auto address = reinterpret_cast<std::uintptr_t>(name);
        // The shift binds before the exclusive or. Folding in the higher bits spreads addresses
        // that agree in their low bits over the 256 entries.
        RecentName& recent = recent_[(address ^ address >> 9) % recent_.size()];
        // An unused entry holds a null address, which no name has, so its id 0 is not looked up
        // while the index is still empty.
        if (recent.address == name && sameName(name, writtenNameIndex_.key(recent.id))) return writtenNames_[recent.id];
        const std::string_view view(name);
        const StringIndex::Interned found = writtenNameIndex_.intern(view);
        // An id is also the position in writtenNames_, so an entry is pushed exactly when the
        // index has added a name.
        if (found.added) {
            const std::size_t colon = view.find(':');
            WrittenName written{};
            written.prefixSlot = colon == std::string_view::npos ? kNoIndex : prefixSlot(view.substr(0, colon));
            // For "xmlns:p" the text from position 6 is "p". "xmlns" has five characters, and min
            // makes that an empty prefix, slot 0; substr(6) on it would throw.
            written.declaredSlot = isNamespaceDeclarationName(view)
                                       ? prefixSlot(view.substr(std::min<std::size_t>(6, view.size())))
                                       : kNoIndex;
            writtenNames_.push_back(written);
        }
        recent = {name, found.id};
        // The reference lasts until the next new name grows the vector, so start finishes with the
        // element's entry before it asks for those of the attributes.
        return writtenNames_[found.id];
    }

    // Remembers one result per written name. While p stays bound to the same namespace, p:d is
    // interned once; after p is bound to another one, the next p:d is interned again and replaces
    // the remembered id.
    NameId resolve(WrittenName& written, std::string_view qualifiedName, NamespaceId namespaceId) {
        if (written.resolvedNamespace != namespaceId) {
            written.resolvedNamespace = namespaceId;
            written.resolvedName = builder_.internName(namespaceId, qualifiedName);
        }
        return written.resolvedName;
    }

    // The default namespace does not reach unprefixed attributes: in <root xmlns='urn:a' c='1'>
    // the element is in urn:a and c is in none. Declarations such as xmlns:p get none either,
    // although they are written with a colon.
    NamespaceId attributeNamespace(const WrittenName& written) const {
        if (written.prefixSlot == kNoIndex || written.declaredSlot != kNoIndex) return 0;
        if (written.prefixSlot == 1) return xmlNamespace_;
        return bindings_[written.prefixSlot];
    }

    // Asked before a node is appended. With maxNodes 3, the fourth node finds a count of 3 and
    // stops the parse.
    bool countNode() {
        if (options_.maxNodes != 0 && builder_.nodeCount() >= options_.maxNodes) {
            stop(ParseStatus::Malformed, kTooManyNodes);
            return false;
        }
        return true;
    }

    // expat does not say how an element was written, so the last byte but one of the tag decides.
    // <b/> has four bytes and a slash at offset 2; in <b c='/'> that position holds the closing
    // quote, not the slash of the value.
    bool isSelfClosingTag() const {
        const auto at = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser_));
        const auto count = static_cast<std::size_t>(XML_GetCurrentByteCount(parser_));
        return count >= 2 && at + count <= text_.size() && text_[at + count - 2] == '/';
    }

    void start(const XML_Char* name, const XML_Char** attributes) {
        // Text before the tag belongs to the parent, so it is stored before anything is pushed.
        // Storing it can exceed the node limit, hence the test that follows.
        endRun(false);
        if (stopped()) return;
        const bool countsTowardsDepth = !isSelfClosingTag();
        // With a limit of 2 and two elements open, <c> gives 3 and is refused, while <c/> is let
        // through.
        if (countsTowardsDepth && openDepth_ + 1 > options_.maxDepth) return stop(ParseStatus::TooDeep, {});
        if (!countNode()) return;

        // Declarations are applied in a pass of their own, before any name is resolved, since an
        // element or attribute may use a prefix that is declared further on in the same tag.
        const std::size_t mark = scope_.size();
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            // A quick filter: a longer name that merely begins with "xmlns" also gets through, and
            // its missing declaredSlot then rules it out.
            if (attribute[0][0] != 'x' || std::strncmp(attribute[0], "xmlns", 5) != 0) continue;
            const std::uint32_t slot = writtenName(attribute[0]).declaredSlot;
            if (slot == kNoIndex) continue;
            scope_.push_back({slot, bindings_[slot]});
            bindings_[slot] = builder_.internNamespace(attribute[1]);
        }

        WrittenName& elementName = writtenName(name);
        // Unlike an attribute, an unprefixed element takes the default namespace, from slot 0.
        const NamespaceId elementNamespace = bindings_[elementName.prefixSlot == kNoIndex ? 0 : elementName.prefixSlot];
        const NameId id = resolve(elementName, name, elementNamespace);
        const Node* element;
        if (open_.empty()) {
            element = builder_.appendElement(nullptr, id);
            if (element == nullptr) return stop(ParseStatus::Malformed, kInvalidStructure);
            root_ = element;
        } else {
            // This reference is used up before open_ grows below, because push_back may move the
            // stack.
            OpenElement& parent = open_.back();
            element = builder_.appendElementAfter(parent.node, parent.lastChild, id);
            parent.lastChild = element;
        }

        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            WrittenName& written = writtenName(attribute[0]);
            const NameId id = resolve(written, attribute[0], attributeNamespace(written));
            if (!builder_.appendAttribute(element, id, attribute[1])) return stop(ParseStatus::Malformed, kTooLarge);
        }
        open_.push_back({element, nullptr, mark, countsTowardsDepth});
        if (countsTowardsDepth) ++openDepth_;
        // Set last, because endRun cleared it at the top. Characters that come next may turn out
        // to be the element's whole content.
        lastWasStartTag_ = true;
    }

    void end() {
        // Must precede the pop: appendText attaches the run to the top of the stack, still the
        // element being closed.
        endRun(true);
        if (stopped() || open_.empty()) return;
        const OpenElement closing = open_.back();
        open_.pop_back();
        // Going back from the newest record leaves each slot as it was before the start tag. If p
        // meant urn:p and this element bound it to urn:other, the next sibling sees urn:p again.
        for (std::size_t i = scope_.size(); i > closing.bindingMark; --i)
            bindings_[scope_[i - 1].slot] = scope_[i - 1].previous;
        scope_.resize(closing.bindingMark);
        if (closing.countsTowardsDepth) --openDepth_;
        lastWasStartTag_ = false;
    }

    // expat may deliver one stretch of text in several calls, so the bytes collect in the pool and
    // become a node only when the run ends.
    void characters(const char* data, std::size_t length) {
        if (stopped() || open_.empty()) return;
        std::string& pool = builder_.textPool();
        if (!inRun_) {
            inRun_ = true;
            // An offset and not a pointer, since appending can move the pool.
            runStart_ = pool.size();
            runHasReference_ = false;
            runAfterStartTag_ = lastWasStartTag_;
        }
        // A reference arrives as a call of its own whose source position is the ampersand, so
        // &#32; is told from a typed blank by that byte. Inside CDATA an ampersand is plain data
        // and is not looked at.
        if (!inCdata_) {
            const auto at = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser_));
            if (at < text_.size() && text_[at] == '&') runHasReference_ = true;
        }
        pool.append(data, length);
    }

    // A comment continues the run around it, but blanks beside it are no longer an element's whole content.
    void comment() {
        // In <t> <!--c--> </t> the run has already begun and loses its mark here; in <t><!--c-->
        // </t> it begins later and finds lastWasStartTag_ cleared below.
        if (inRun_) runAfterStartTag_ = false;
        lastWasStartTag_ = false;
    }

    // A run ends at every tag, CDATA boundary and processing instruction; comments do not end it.
    void endRun(bool atEndTag) {
        // Cleared even when no run is open, so in <t><?p?> </t> the blank does not pass for the
        // whole content.
        lastWasStartTag_ = false;
        if (!inRun_) return;
        inRun_ = false;
        if (stopped()) return;
        std::string& pool = builder_.textPool();
        const std::string_view run(pool.data() + runStart_, pool.size() - runStart_);
        if (!keepsTextRun(run, options_.keepBlankText, runHasReference_, runAfterStartTag_ && atEndTag)) {
            // The run is the tail of the pool, so cutting the pool back to its start discards it
            // without a trace.
            pool.resize(runStart_);
            return;
        }
        appendText(runStart_);
    }

    void appendText(std::size_t offset) {
        if (!countNode()) return;
        // The stack cannot be empty: both characters and cdataStart open a run only inside an
        // element.
        OpenElement& parent = open_.back();
        const Node* text = builder_.appendPooledTextAfter(parent.node, parent.lastChild, offset);
        if (text == nullptr) return stop(ParseStatus::Malformed, kTooLarge);
        parent.lastChild = text;
    }

    // A CDATA section becomes a text node of its own, so the run before it is closed first. The
    // reference and start-tag marks are left alone because cdataEnd does not consult the blank
    // rule.
    void cdataStart() {
        endRun(false);
        if (stopped() || open_.empty()) return;
        inCdata_ = true;
        inRun_ = true;
        runStart_ = builder_.textPool().size();
    }

    void cdataEnd() {
        if (!inCdata_) return;
        inCdata_ = false;
        inRun_ = false;
        if (stopped()) return;
        // Blanks in CDATA are kept whatever keepBlankText says, while an empty section adds no
        // node.
        if (builder_.textPool().size() > runStart_) appendText(runStart_);
    }

    XML_Parser parser_;
    // Must be the very text fed to the parser from its first byte on, because expat's byte indexes
    // are used as positions in it.
    std::string_view text_;
    const ParseOptions& options_;
    DocumentBuilder builder_;
    NamespaceId xmlNamespace_ = 0;
    const Node* root_ = nullptr;

    std::vector<OpenElement> open_;
    // Can be lower than open_.size(): a self-closing element is on the stack between its two
    // events without counting here.
    std::uint64_t openDepth_ = 0;
    std::vector<NamespaceId> bindings_;  // current namespace per prefix slot
    std::vector<ScopedBinding> scope_;
    StringIndex prefixSlots_;  // an id plus one is the prefix's slot
    StringIndex writtenNameIndex_;
    std::vector<WrittenName> writtenNames_;
    struct RecentName {
        const char* address = nullptr;
        std::uint32_t id = 0;
    };
    std::array<RecentName, 256> recent_{};

    bool inRun_ = false;
    bool inCdata_ = false;
    bool runHasReference_ = false;
    bool runAfterStartTag_ = false;
    bool lastWasStartTag_ = false;
    std::size_t runStart_ = 0;

    ParseStatus stopStatus_ = ParseStatus::Ok;
    std::string stopMessage_;
};

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Has to run while the parser still exists and stands at the error, since code and position are
// read from it.
std::string expatMessage(XML_Parser parser) {
    return xmlErrorText(XML_GetErrorCode(parser), XML_GetCurrentLineNumber(parser), XML_GetCurrentColumnNumber(parser));
}

ParseResult tokenize(std::string_view text, const ParseOptions& options, const MarkupScan& scan) {
    // Naming the encoding overrides the one in the XML declaration, which may still say UTF-16
    // although the text is UTF-8 by now. This form of the call leaves namespaces alone, so names
    // arrive as written and xmlns attributes are reported like others.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) throw std::bad_alloc();
    TreeBuilder tree(parser.get(), text, options, scan);
    XML_SetUserData(parser.get(), &tree);
    XML_SetElementHandler(parser.get(), TreeBuilder::onStart, TreeBuilder::onEnd);
    XML_SetCharacterDataHandler(parser.get(), TreeBuilder::onCharacters);
    XML_SetProcessingInstructionHandler(parser.get(), TreeBuilder::onProcessingInstruction);
    XML_SetCdataSectionHandler(parser.get(), TreeBuilder::onCdataStart, TreeBuilder::onCdataEnd);
    XML_SetCommentHandler(parser.get(), TreeBuilder::onComment);
    XML_SetStartDoctypeDeclHandler(parser.get(), TreeBuilder::onDoctype);
    XML_SetEntityDeclHandler(parser.get(), TreeBuilder::onEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    std::size_t offset = 0;
    // If more than half a piece is still untokenized after a round, the next piece doubles: over
    // 512 KiB pending after 1 MiB makes it 2 MiB.
    std::size_t piece = kFeedBytes;
    do {
        const std::size_t chunk = std::min(piece, text.size() - offset);
        // Tells expat that nothing follows, so that elements still open are reported as an error.
        const bool last = offset + chunk == text.size();
        // Fill expat's buffer directly.
        void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(chunk));
        if (buffer == nullptr) throw std::bad_alloc();
        std::memcpy(buffer, text.data() + offset, chunk);
        const XML_Status status = XML_ParseBuffer(parser.get(), static_cast<int>(chunk), last ? XML_TRUE : XML_FALSE);
        // Comes before the status test: stopping makes expat return an error too, and its message
        // would hide the recorded reason.
        if (tree.stopped()) return tree.stoppedResult();
        if (status != XML_STATUS_OK) return failure(ParseStatus::Malformed, expatMessage(parser.get()));
        offset += chunk;
        // expat tokenizes an unfinished token again with every piece: doubling
        // the pieces while one is pending keeps a token of any length linear.
        if (offset - static_cast<std::size_t>(XML_GetCurrentByteIndex(parser.get())) > piece / 2) piece *= 2;
    } while (offset < text.size());
    if (tree.root() == nullptr) return failure(ParseStatus::Malformed, kInvalidStructure);

    ParseResult result;
    result.root = tree.root();
    result.document = tree.finish();
    result.status = ParseStatus::Ok;
    return result;
}

}  // namespace

// An empty run counts as blank, as all_of holds for no bytes. With keepBlankText set, the blank in
// <a> <b/></a> is still dropped: it is neither a reference nor the whole content.
bool keepsTextRun(std::string_view run, bool keepBlankText, bool hasReference, bool wholeContent) {
    if (!std::all_of(run.begin(), run.end(), isBlankByte)) return true;
    return keepBlankText && (hasReference || wholeContent);
}

ParseResult parse(std::string_view input, const ParseOptions& options) {
    // Storage the returned view may point into, so it must live until tokenize is done with text.
    std::string decoded;
    const std::string_view text = decodeToUtf8(input, decoded);
    if (isBlankText(text)) return failure(ParseStatus::Empty);
    // Comes before the markup scan, so a refused encoding is reported even if the text also holds
    // a doctype.
    if (options.refuseOtherEncodings)
        if (const DeclaredTextEncoding declared = declaredTextEncoding(text); declared.family == XmlEncodingFamily::Other)
            return failure(ParseStatus::Malformed, "codificación no admitida: " + declared.name);
    const MarkupScan scan = scanMarkup(text, options.maxDepth);
    switch (scan.verdict) {
        case MarkupVerdict::Doctype: return failure(ParseStatus::Doctype);
        case MarkupVerdict::BadReference: return failure(ParseStatus::BadReference);
        case MarkupVerdict::InvalidStructure: return failure(ParseStatus::Malformed, kInvalidStructure);
        case MarkupVerdict::TooDeep: return failure(ParseStatus::TooDeep);
        case MarkupVerdict::TooManyAttributes: return failure(ParseStatus::TooManyAttributes);
        case MarkupVerdict::ContentOutsideRoot: return failure(ParseStatus::Malformed, kOutsideMessage);
        case MarkupVerdict::Ok: break;
    }
    // A length of 4294967295 bytes still passes and one more fails. Faults found by the scan are
    // reported ahead of this one.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return failure(ParseStatus::Malformed, kTooLarge);
    return tokenize(text, options, scan);
}

}  // namespace lumicel::io::xml
