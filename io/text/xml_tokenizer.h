#pragma once

// A pull reader of XML documents too large to hold whole: start tags, end
// tags and texts one at a time over a window of the input. Comments and
// processing instructions are skipped; a document type is refused.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/package/xml_document_index.h"
#include "io/text/byte_source.h"

namespace lumicel::io {

struct StreamAttribute {
    std::string qualifiedName;
    std::string value;
    std::size_t localStart = 0;  // the local name follows the first ':'

    std::string_view localName() const { return std::string_view(qualifiedName).substr(localStart); }
};

class XmlTokenizer {
public:
    enum class Event { StartElement = 0, EndElement = 1, Text = 2, EndOfDocument = 3, Error = 4 };
    enum class Encoding { Utf8 = 0, Latin1 = 1, Latin9 = 2, Windows1252 = 3 };

    explicit XmlTokenizer(ByteSource* source);

    // Reads the head and settles the encoding; once, before the first next().
    void start();
    Event next();
    // Decoded bytes read past so far, for estimates of what is left.
    std::size_t consumed() const { return released_ + position_; }

    std::string name;
    std::string localName;
    std::vector<StreamAttribute> attributes;
    bool emptyElement = false;
    std::string text;
    std::size_t depth = 0;
    std::string error;

private:
    Event fail(std::string_view message);
    bool fill();
    std::size_t find(std::string_view literal, std::size_t from);
    void ensureAvailable(std::size_t count);
    void setName(std::string_view qualifiedName);
    bool decodeText(std::string_view raw, std::string& out, bool attribute);
    bool decodeReference(std::string_view raw, std::size_t& pos, std::string& out);
    bool validUtf8(std::string_view bytes);
    Event markup();
    Event endTag();
    Event startTag();
    Event textRun();

    ByteSource* source_;
    std::string buffer_;
    std::string readBuffer_;
    std::size_t position_ = 0;
    std::size_t released_ = 0;  // bytes dropped from the front of buffer_
    bool atEnd_ = false;
    Encoding encoding_ = Encoding::Utf8;
    std::string encodingError_;
    std::vector<std::string> openElements_;
    xml::StringIndex attributeNames_;  // the names of a start tag with many attributes
    bool rootSeen_ = false;
    bool failed_ = false;
};

}  // namespace lumicel::io
