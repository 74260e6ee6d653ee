#include "io/xlsx/read/scan/xlsx_xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/unicode.h"
#include "io/package/xml_parser.h"
#include "io/package/xml_declared_encoding.h"
#include "io/package/xml_prescan.h"

namespace lumicel::io::xlsx {
namespace {

// The declarations are at most 9 bytes ("<!DOCTYPE"): 8 held back let the scan see one whole before expat does.
constexpr std::size_t kSeam = 8;
constexpr std::size_t kFeedBytes = std::size_t{1} << 20;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Where an incomplete UTF-8 sequence at the end of the bytes begins; the size when there is none.
std::size_t incompleteTail(std::string_view bytes) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, bytes.size()); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (isContinuation(c)) continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// A declaration begins "<!": the rare "!" is looked for first. One at the very start is the seam's to find.
bool holdsDeclaration(std::string_view bytes) {
    for (std::size_t bang = bytes.find('!', 1); bang != std::string_view::npos; bang = bytes.find('!', bang + 1))
        if (bytes[bang - 1] == '<' && xml::declaresDoctype(bytes.substr(bang - 1, kSeam + 1))) return true;
    return false;
}

}  // namespace

struct XmlStream::Parser {
    XML_Parser expat = nullptr;
    ~Parser() {
        if (expat != nullptr) XML_ParserFree(expat);
    }
};

struct XmlStream::Callbacks {
    static XmlStream& self(void* data) { return *static_cast<XmlStream*>(data); }
    static bool running(XmlStream& stream) { return stream.status_ == StreamStatus::Ok; }

    static bool selfClosingTag(XML_Parser parser) {
        int offset = 0;
        int size = 0;
        const char* context = XML_GetInputContext(parser, &offset, &size);
        const int count = XML_GetCurrentByteCount(parser);
        return context != nullptr && count >= 2 && offset + count <= size && context[offset + count - 2] == '/';
    }

    static bool atReference(XML_Parser parser) {
        int offset = 0;
        int size = 0;
        const char* context = XML_GetInputContext(parser, &offset, &size);
        return context != nullptr && offset < size && context[offset] == '&';
    }

    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attributes) {
        XmlStream& stream = self(data);
        if (!running(stream)) return;
        const bool selfClosing = selfClosingTag(stream.parser_->expat);
        if (!selfClosing && stream.openDepth_ + 1 > stream.maxDepth_) return stream.fail(StreamStatus::Malformed);
        if (!stream.countNode()) return;
        stream.openCounts_.push_back(selfClosing ? '\0' : '\1');
        if (!selfClosing) ++stream.openDepth_;
        stream.namespaces_.open(attributes);
        stream.handler_.startElement(name, attributes, selfClosing);
    }
    static void XMLCALL end(void* data, const XML_Char* name) {
        XmlStream& stream = self(data);
        if (!running(stream) || stream.openCounts_.empty()) return;
        if (stream.openCounts_.back() != '\0') --stream.openDepth_;
        stream.openCounts_.pop_back();
        stream.handler_.endElement(name);
        stream.namespaces_.close();
    }
    static void XMLCALL characters(void* data, const XML_Char* text, int length) {
        XmlStream& stream = self(data);
        if (!running(stream)) return;
        stream.handler_.characters(std::string_view(text, static_cast<std::size_t>(length)),
                                   !stream.inCdata_ && atReference(stream.parser_->expat));
    }
    static void XMLCALL comment(void* data, const XML_Char*) {
        if (running(self(data))) self(data).handler_.comment();
    }
    static void XMLCALL processingInstruction(void* data, const XML_Char*, const XML_Char*) {
        if (running(self(data))) self(data).handler_.processingInstruction();
    }
    static void XMLCALL cdataStart(void* data) {
        self(data).inCdata_ = true;
        if (running(self(data))) self(data).handler_.cdataStart();
    }
    static void XMLCALL cdataEnd(void* data) {
        self(data).inCdata_ = false;
        if (running(self(data))) self(data).handler_.cdataEnd();
    }
    static void XMLCALL doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        self(data).fail(StreamStatus::Doctype);
    }
    static void XMLCALL entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                               const XML_Char*, const XML_Char*) {
        self(data).fail(StreamStatus::Doctype);
    }
};

XmlStream::XmlStream(StreamHandler& handler, std::uint64_t maxDepth, std::uint64_t maxNodes)
    : parser_(std::make_unique<Parser>()), handler_(handler), maxDepth_(maxDepth), maxNodes_(maxNodes) {
    XML_Parser expat = XML_ParserCreate("UTF-8");
    if (expat == nullptr) throw std::bad_alloc();
    parser_->expat = expat;
    XML_SetUserData(expat, this);
    XML_SetElementHandler(expat, Callbacks::start, Callbacks::end);
    XML_SetCharacterDataHandler(expat, Callbacks::characters);
    XML_SetCommentHandler(expat, Callbacks::comment);
    XML_SetProcessingInstructionHandler(expat, Callbacks::processingInstruction);
    XML_SetCdataSectionHandler(expat, Callbacks::cdataStart, Callbacks::cdataEnd);
    XML_SetStartDoctypeDeclHandler(expat, Callbacks::doctype);
    XML_SetEntityDeclHandler(expat, Callbacks::entity);
    XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream() = default;

void XmlStream::fail(StreamStatus status) {
    if (status_ != StreamStatus::Ok) return;
    status_ = status;
    XML_StopParser(parser_->expat, XML_FALSE);
}

void XmlStream::stop() { fail(StreamStatus::Stopped); }

bool XmlStream::refuseWideElement() {
    fail(StreamStatus::TooManyAttributes);
    status_ = StreamStatus::TooManyAttributes;
    return false;
}

bool XmlStream::countNode() {
    if (maxNodes_ != 0 && nodes_ >= maxNodes_) {
        fail(StreamStatus::Malformed);
        return false;
    }
    ++nodes_;
    return true;
}

bool XmlStream::parse(std::string_view utf8, bool last) {
    if (status_ != StreamStatus::Ok) return false;
    const XML_Status parsed =
        XML_Parse(parser_->expat, utf8.data(), static_cast<int>(utf8.size()), last ? XML_TRUE : XML_FALSE);
    if (status_ != StreamStatus::Ok) return false;
    if (parsed != XML_STATUS_OK) status_ = StreamStatus::Malformed;
    return status_ == StreamStatus::Ok;
}

bool XmlStream::parseBuffered(std::size_t length) {
    if (status_ != StreamStatus::Ok) return false;
    const XML_Status parsed = XML_ParseBuffer(parser_->expat, static_cast<int>(length), XML_FALSE);
    if (status_ != StreamStatus::Ok) return false;
    if (parsed != XML_STATUS_OK) status_ = StreamStatus::Malformed;
    return status_ == StreamStatus::Ok;
}

// Expat gets the bytes once the declaration scan has seen past them; invalid UTF-8 is
// repaired piece by piece, an incomplete sequence waiting for the next piece unless `flush`.
// The held bytes and the new ones are copied once, straight into expat's buffer.
bool XmlStream::pump(std::string_view bytes, bool flush) {
    if (bytes.size() < kSeam + 4) {
        held_.append(bytes);
        bytes = {};
    }
    std::size_t end = held_.size() + bytes.size();
    if (!flush) {
        end = end > kSeam ? end - kSeam : 0;
        end = bytes.empty() ? incompleteTail(std::string_view(held_).substr(0, end))
                            : held_.size() + incompleteTail(bytes.substr(0, end - held_.size()));
    }
    if (end == 0 || status_ != StreamStatus::Ok) return status_ == StreamStatus::Ok;
    char* buffer = static_cast<char*>(XML_GetBuffer(parser_->expat, static_cast<int>(end)));
    if (buffer == nullptr) throw std::bad_alloc();
    const std::size_t fromHeld = std::min(end, held_.size());
    const std::size_t fromBytes = end - fromHeld;
    std::memcpy(buffer, held_.data(), fromHeld);
    // An empty view may hold no pointer at all, which memcpy must not get.
    if (fromBytes != 0) std::memcpy(buffer + fromHeld, bytes.data(), fromBytes);
    held_.erase(0, fromHeld);
    held_.append(bytes.substr(fromBytes));
    const std::string_view piece(buffer, end);
    if (core::isValidUtf8(piece)) return parseBuffered(end);
    repaired_ = core::utf32ToUtf8(core::utf8ToUtf32(piece));
    return parse(repaired_, false);
}

// After a parse error the pieces are still scanned: a declaration anywhere refuses the part, as it does the tree's.
bool XmlStream::startBody() {
    headKnown_ = true;
    utf16_ = xml::detectUtf16(head_).utf16;
    std::string head = std::move(head_);
    head_.clear();
    if (!utf16_ && head.starts_with("\xEF\xBB\xBF")) {
        head.erase(0, 3);
    } else if (!utf16_) {
        xml::DeclaredTextEncoding declared = xml::declaredTextEncoding(head);
        if (declared.family == XmlEncodingFamily::Other) {
            encoding_ = std::move(declared.name);
            status_ = StreamStatus::UnsupportedEncoding;
            return false;
        }
        family_ = declared.family;
        encoding_ = std::move(declared.name);
    }
    return feed(head);
}

bool XmlStream::feed(std::string_view bytes) {
    if (status_ == StreamStatus::Stopped || status_ == StreamStatus::Doctype ||
        status_ == StreamStatus::TooManyAttributes || status_ == StreamStatus::UnsupportedEncoding)
        return false;
    if (!headKnown_) {
        head_.append(bytes);
        // The declaration is read whole before its encoding is taken.
        if (head_.size() < 4 || (!xml::detectUtf16(head_).utf16 && !xml::holdsDeclaration(head_))) return true;
        return startBody();
    }
    if (utf16_) {
        whole_.append(bytes);
        return true;
    }
    if (isSingleByteFamily(family_)) {
        converted_ = convertSingleByteFamily(bytes, family_);
        bytes = converted_;
    }
    if (xml::declaresDoctype(doctypeTail_ + std::string(bytes.substr(0, kSeam))) || holdsDeclaration(bytes)) {
        fail(StreamStatus::Doctype);
        status_ = StreamStatus::Doctype;
        return false;
    }
    if (!attributes_.feed(bytes)) return refuseWideElement();
    doctypeTail_ += bytes.substr(bytes.size() > kSeam ? bytes.size() - kSeam : 0);
    if (doctypeTail_.size() > kSeam) doctypeTail_.erase(0, doctypeTail_.size() - kSeam);
    if (status_ != StreamStatus::Ok) return false;
    return pump(bytes, false);
}

StreamStatus XmlStream::finish() {
    if (status_ != StreamStatus::Ok) return status_;
    if (!headKnown_ && !startBody()) return status_;
    if (utf16_) {
        std::string decoded;
        const std::string_view text = xml::decodeToUtf8(whole_, decoded);
        if (xml::declaresDoctype(text)) {
            fail(StreamStatus::Doctype);
            return status_;
        }
        if (!attributes_.feed(text)) {
            refuseWideElement();
            return status_;
        }
        for (std::size_t offset = 0; offset < text.size(); offset += kFeedBytes)
            if (!parse(text.substr(offset, kFeedBytes), false)) return status_;
    } else if (!pump({}, true)) {
        return status_;
    }
    parse({}, true);
    return status_;
}

std::string_view localPart(std::string_view qualifiedName) {
    const std::size_t colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::string_view localPart(const char* qualifiedName) {
    const char* local = qualifiedName;
    const char* end = qualifiedName;
    for (; *end != '\0'; ++end)
        if (*end == ':' && local == qualifiedName) local = end + 1;
    return std::string_view(local, static_cast<std::size_t>(end - local));
}

const char* findAttribute(const char** attributes, std::string_view name) {
    for (const char** attribute = attributes; *attribute != nullptr; attribute += 2)
        if (attribute[0] == name) return attribute[1];
    return nullptr;
}

void findAttributes(const char** attributes, std::span<const std::string_view> names, std::span<const char*> values) {
    std::fill(values.begin(), values.end(), nullptr);
    for (const char** attribute = attributes; *attribute != nullptr; attribute += 2) {
        const std::string_view written(attribute[0]);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (values[i] != nullptr || written != names[i]) continue;
            values[i] = attribute[1];
            break;
        }
    }
}

void TextRuns::startTag() {
    endRun(false);
    lastWasStartTag_ = true;
}

void TextRuns::endTag() { endRun(true); }

void TextRuns::characters(std::string_view data, bool reference) {
    if (target_ == nullptr) return;
    if (!inRun_) {
        inRun_ = true;
        runStart_ = target_->size();
        runHasReference_ = false;
        runCutText_ = false;
        runAfterStartTag_ = lastWasStartTag_;
    }
    if (!inCdata_ && reference) runHasReference_ = true;
    const std::size_t room = maxBytes_ - std::min(maxBytes_, target_->size());
    if (data.size() > room) {
        cut_ = true;
        runCutText_ = runCutText_ || data.find_first_not_of(" \t\r\n", room) != std::string_view::npos;
        data = data.substr(0, room);
    }
    target_->append(data);
}

// A comment continues the run around it, but blanks beside it are no longer an element's whole content.
void TextRuns::comment() {
    if (inRun_) runAfterStartTag_ = false;
    lastWasStartTag_ = false;
}

void TextRuns::cdataStart() {
    endRun(false);
    if (target_ == nullptr) return;
    inCdata_ = true;
    inRun_ = true;
    runCutText_ = false;
    runStart_ = target_->size();
}

void TextRuns::cdataEnd() {
    if (!inCdata_) return;
    inCdata_ = false;
    inRun_ = false;
    if (target_ == nullptr || target_->size() == runStart_) return;
    keptRun_ = runStart_;
    if (stream_ != nullptr) stream_->countNode();
}

void TextRuns::endRun(bool atEndTag) {
    lastWasStartTag_ = false;
    if (!inRun_) return;
    inRun_ = false;
    if (target_ == nullptr) return;
    const std::string_view run = std::string_view(*target_).substr(runStart_);
    if (!runCutText_ && !xml::keepsTextRun(run, true, runHasReference_, runAfterStartTag_ && atEndTag)) {
        target_->resize(runStart_);
        return;
    }
    keptRun_ = runStart_;
    if (stream_ != nullptr) stream_->countNode();
}

}  // namespace lumicel::io::xlsx
