#pragma once

// Package parts too large to hold as trees, read through expat callback by
// callback with the element tree parser's guards: a DOCTYPE anywhere refuses
// the part, nesting and node counts are bounded, invalid UTF-8 is repaired, a
// declared single-byte encoding is converted and a UTF-16 part is converted
// whole first, as the tree parser does.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <utility>

#include "io/package/xml_prescan.h"
#include "io/text/xml_encodings.h"
#include "io/xlsx/read/scan/xlsx_namespace_scopes.h"

namespace lumicel::io::xlsx {

// What a streamed reader is told; element names are qualified names as written,
// and the stream tells which of them are the spreadsheet's.
class StreamHandler {
public:
    virtual ~StreamHandler() = default;
    // `attributes` is expat's null-ended array of name, value pairs.
    virtual void startElement(const char* name, const char** attributes, bool selfClosing) = 0;
    virtual void endElement(const char* name) = 0;
    // One piece of character data; `reference` when it was written as a reference (never within CDATA).
    virtual void characters(std::string_view data, bool reference) = 0;
    virtual void comment() {}
    virtual void processingInstruction() {}
    virtual void cdataStart() {}
    virtual void cdataEnd() {}
};

// TooManyAttributes: a tag over xml::kMaxAttributesPerElement, refused before expat holds it.
// UnsupportedEncoding: a declared encoding the package readers do not take, named by `declaredEncoding()`.
enum class StreamStatus { Ok, Doctype, Malformed, Stopped, TooManyAttributes, UnsupportedEncoding };

class XmlStream {
public:
    // maxNodes 0 leaves the count unbounded.
    XmlStream(StreamHandler& handler, std::uint64_t maxDepth, std::uint64_t maxNodes);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // False once the part has failed or was stopped.
    bool feed(std::string_view bytes);
    StreamStatus finish();
    // From a handler: ends the parse with Stopped.
    void stop();
    // Counts a node the handler keeps besides the elements; false (and the part fails) past the budget.
    bool countNode();
    // For a handler, about the element it is told of: whether it is in a spreadsheet namespace.
    bool isSheetElement(const char* qualifiedName) const { return namespaces_.isSheet(qualifiedName); }
    std::uint64_t nodes() const { return nodes_; }
    const std::string& declaredEncoding() const { return encoding_; }

    struct Callbacks;

private:
    bool parse(std::string_view utf8, bool last);
    bool parseBuffered(std::size_t length);
    bool pump(std::string_view bytes, bool flush);
    void fail(StreamStatus status);
    bool refuseWideElement();
    // Once the head shows the encoding: false when the part is refused.
    bool startBody();

    struct Parser;
    std::unique_ptr<Parser> parser_;
    StreamHandler& handler_;
    std::uint64_t maxDepth_;
    std::uint64_t maxNodes_;
    std::uint64_t nodes_ = 0;
    std::uint64_t openDepth_ = 0;
    std::string openCounts_;  // per open element: 1 when it counts towards the depth
    StreamStatus status_ = StreamStatus::Ok;
    std::string head_;     // the first bytes, until the encoding is known
    bool headKnown_ = false;
    bool utf16_ = false;
    XmlEncodingFamily family_ = XmlEncodingFamily::Utf8;  // a single-byte one is converted block by block
    std::string encoding_;  // as declared
    std::string converted_;
    std::string whole_;    // a UTF-16 part, gathered for conversion
    xml::AttributeCounter attributes_;
    NamespaceScopes namespaces_;
    std::string doctypeTail_;  // the last bytes fed, so a declaration across two pieces is seen
    std::string held_;     // bytes not yet given to expat: the last few of the pieces fed
    bool inCdata_ = false;
    std::string repaired_;
};

// The local part of a qualified name.
std::string_view localPart(std::string_view qualifiedName);
// The same, in one pass over a name as expat hands it.
std::string_view localPart(const char* qualifiedName);

// The value of the first attribute of that name without a prefix: a prefixed
// one is of another namespace, not the element's own.
const char* findAttribute(const char** attributes, std::string_view name);

// The same for several names in one pass over the attributes: `values` gets each one's value, null where absent.
void findAttributes(const char** attributes, std::span<const std::string_view> names, std::span<const char*> values);

// Applies the tree parser's blank rule to the text gathered under one element:
// the reader points it at a target while inside that element. Each kept run
// counts as a node of the stream.
class TextRuns {
public:
    void attach(XmlStream& stream) { stream_ = &stream; }

    // Text goes to `target` until it is set to null; past `maxBytes` of it the rest is only counted.
    void capture(std::string* target, std::size_t maxBytes = std::numeric_limits<std::size_t>::max()) {
        target_ = target;
        maxBytes_ = maxBytes;
    }
    // Whether text was left out at a target's bound since the last call.
    bool takeCut() { return std::exchange(cut_, false); }
    // Where in the target the run ended by the last call began, when that run was kept.
    std::optional<std::size_t> takeKeptRun() { return std::exchange(keptRun_, std::nullopt); }
    bool capturing() const { return target_ != nullptr; }
    void startTag();
    void endTag();
    void characters(std::string_view data, bool reference);
    void comment();
    void processingInstruction() { endRun(false); }
    void cdataStart();
    void cdataEnd();

private:
    void endRun(bool atEndTag);

    XmlStream* stream_ = nullptr;
    std::string* target_ = nullptr;
    std::size_t maxBytes_ = std::numeric_limits<std::size_t>::max();
    bool cut_ = false;
    bool runCutText_ = false;  // the run left out more than blanks
    std::size_t runStart_ = 0;
    bool inRun_ = false;
    bool inCdata_ = false;
    bool runHasReference_ = false;
    bool runAfterStartTag_ = false;
    bool lastWasStartTag_ = false;
    std::optional<std::size_t> keptRun_;
};

}  // namespace lumicel::io::xlsx
