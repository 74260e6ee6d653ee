/*
 * Reads XML from a byte source piece by piece and hands it out as start, end and text events, one
 * for each call of next(). start() has to run first: it skips a byte order mark and settles the
 * encoding. From then on fill() appends input to a window, buffer_, and position_ marks how far it
 * is consumed. markup() and textRun() look ahead for the end of a construct, filling as needed,
 * and decode it into the result fields, which later events overwrite. The first error is final:
 * failed_ stays set and next() repeats Event::Error.
 */
#include "io/text/xml_tokenizer.h"

#include "io/package/xml_prescan.h"

#include <array>

#include "core/unicode.h"
#include "io/package/xml_prescan.h"
#include "io/text/text_decoding.h"
#include "io/text/xml_encodings.h"
#include "io/text/xml_import_parse.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kReadSize = 65536;
// Consumed bytes are erased after more than 1 MiB, not at each event, since an erase moves the
// rest of the buffer to the front.
constexpr std::size_t kReleaseAfter = 1048576;
constexpr std::size_t kMaxOpenElements = 512;
// Counted from '&' to ';', so at most 11 characters may stand between them; "&#x10FFFF;" has 8.
constexpr std::size_t kMaxReferenceLength = 12;

// The C classification of white space, used inside tags.
bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Narrower than the set for tags: a vertical tab or form feed in text is content, not blank.
bool isTextBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameDelimiter(char c) {
    return isTagSpace(c) || c == '"' || c == '\'' || c == '/' || c == '<' || c == '=' || c == '>';
}

std::size_t nameEnd(std::string_view body, std::size_t pos) {
    while (pos < body.size() && !isNameDelimiter(body[pos])) ++pos;
    return pos;
}

// Cuts at the first colon: "xlink:href" gives "href".
std::string_view localPart(std::string_view qualifiedName) {
    const std::size_t colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

constexpr std::array<bool, 256> specialBytes(std::string_view bytes) {
    std::array<bool, 256> table{};
    for (char c : bytes) table[static_cast<unsigned char>(c)] = true;
    return table;
}

// The bytes that a text or an attribute value does not keep as they are.
constexpr std::array<bool, 256> kTextSpecial = specialBytes("\r&");
// '<' is listed because it is an error inside a value, whereas a text run ends before it. Tab and
// newline are listed because values turn them into spaces.
constexpr std::array<bool, 256> kAttributeSpecial = specialBytes("\r\t\n<&");

int digitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Other families fall to Utf8: their bytes are read as UTF-8, and the first checked piece that is
// not valid reports encodingError_.
XmlTokenizer::Encoding encodingOf(XmlEncodingFamily family) {
    switch (family) {
        case XmlEncodingFamily::Latin1: return XmlTokenizer::Encoding::Latin1;
        case XmlEncodingFamily::Latin9: return XmlTokenizer::Encoding::Latin9;
        case XmlEncodingFamily::Windows1252: return XmlTokenizer::Encoding::Windows1252;
        default: return XmlTokenizer::Encoding::Utf8;
    }
}

XmlEncodingFamily familyOf(XmlTokenizer::Encoding encoding) {
    switch (encoding) {
        case XmlTokenizer::Encoding::Latin1: return XmlEncodingFamily::Latin1;
        case XmlTokenizer::Encoding::Latin9: return XmlEncodingFamily::Latin9;
        case XmlTokenizer::Encoding::Windows1252: return XmlEncodingFamily::Windows1252;
        default: return XmlEncodingFamily::Utf8;
    }
}

}  // namespace

// The source is kept as a pointer and read by later fills, so it must stay alive while events are
// drawn.
XmlTokenizer::XmlTokenizer(ByteSource* source) : source_(source), readBuffer_(kReadSize, '\0') {}

// Returns Event::Error so that event methods can write `return fail(...)`; the bool helpers drop
// the value and return false.
XmlTokenizer::Event XmlTokenizer::fail(std::string_view message) {
    failed_ = true;
    error = std::string(kXmlMalformedPrefix) + std::string(message);
    return Event::Error;
}

// Appending may reallocate buffer_, so views into it taken before a call are invalid afterwards,
// while offsets stay good.
bool XmlTokenizer::fill() {
    if (atEnd_) return false;
    const std::size_t count = source_->read(readBuffer_.data(), readBuffer_.size());
    if (count == 0) {
        atEnd_ = true;
        return false;
    }
    const std::string_view piece(readBuffer_.data(), count);
    // A read may cut a UTF-8 sequence in two, so nothing is checked here; validUtf8() sees whole
    // pieces later. Single-byte text can be converted wherever it is cut.
    if (encoding_ == Encoding::Utf8) buffer_.append(piece);
    else buffer_ += convertSingleByteFamily(piece, familyOf(encoding_));
    return true;
}

std::size_t XmlTokenizer::find(std::string_view literal, std::size_t from) {
    for (;;) {
        const std::size_t found = buffer_.find(literal, from);
        if (found != std::string::npos) return found;
        const std::size_t before = buffer_.size();
        if (!fill()) return std::string::npos;
        // Resumes where a match could straddle the old end: for "-->" with 100 bytes before the
        // fill, at 98, so a buffered "--" and a new '>' are found without searching the rest
        // again.
        if (before + 1 > literal.size()) from = std::max(from, before + 1 - literal.size());
    }
}

// At the end of the input fewer than `count` bytes may be there, so callers still have to check
// lengths.
void XmlTokenizer::ensureAvailable(std::size_t count) {
    while (buffer_.size() - position_ < count && fill()) {
    }
}

void XmlTokenizer::setName(std::string_view qualifiedName) {
    name.assign(qualifiedName);
    localName.assign(localPart(qualifiedName));
}

bool XmlTokenizer::validUtf8(std::string_view bytes) {
    if (encoding_ != Encoding::Utf8 || core::isValidUtf8(bytes)) return true;
    // The refusal is whole: no cause of a malformed document.
    failed_ = true;
    error = encodingError_;
    return false;
}

void XmlTokenizer::start() {
    // Reads at least four bytes, unless the input is shorter, so that a byte order mark is seen
    // even when reads are small.
    while (buffer_.size() <= 3 && fill()) {
    }
    if (buffer_.starts_with("\xEF\xBB\xBF")) position_ = 3;
    const std::string_view head = std::string_view(buffer_).substr(position_);
    const DeclaredEncoding declared = declaredEncoding(head.size() > 5 ? head : std::string_view());
    const XmlEncodingFamily family = xmlEncodingFamily(declared.lowerName);
    encoding_ = encodingOf(family);
    // A declared UTF-16 gets the message for bytes that are not UTF-8, not the one for an
    // unsupported encoding.
    if (family == XmlEncodingFamily::Utf8 || declared.lowerName.starts_with("utf-16"))
        encodingError_ = std::string(kXmlMalformedPrefix) + notUtf8Cause();
    else
        encodingError_ = unsupportedEncodingText(declared.lowerName);
    // The bytes buffered before the encoding was known are converted here, without a byte order
    // mark; fill() converts those that follow.
    if (encoding_ != Encoding::Utf8) {
        buffer_ = convertSingleByteFamily(std::string_view(buffer_).substr(position_), family);
        position_ = 0;
    }
}

XmlTokenizer::Event XmlTokenizer::next() {
    if (failed_) return Event::Error;
    // Done between events, because the methods below hold offsets into buffer_ that an erase would
    // shift. released_ sums the bytes dropped.
    if (position_ > kReleaseAfter) {
        buffer_.erase(0, position_);
        released_ += position_;
        position_ = 0;
    }
    for (;;) {
        if (position_ >= buffer_.size() && !fill()) {
            if (!openElements_.empty()) return fail("el documento termina antes de cerrar <" + openElements_.back() + ">");
            if (rootSeen_) return Event::EndOfDocument;
            return fail("falta el elemento raíz");
        }
        const Event event = buffer_[position_] == '<' ? markup() : textRun();
        // Blank runs between tags and empty CDATA sections are passed over here too, without
        // ending the call.
        if (event == Event::Text && text.empty()) continue;
        return event;
    }
}

// A skipped construct reports an empty Text, which next() passes over.
XmlTokenizer::Event XmlTokenizer::markup() {
    // Nine is the length of the longest openers told apart below, "<![CDATA[" and "<!doctype".
    ensureAvailable(9);
    // find() may move buffer_ and leave `rest` dangling, so the branches that call it return
    // without using `rest` again.
    const std::string_view rest = std::string_view(buffer_).substr(position_);
    text.clear();
    if (rest.starts_with("<!--")) {
        // Searching after the four opening characters keeps "<!-->" from closing itself.
        const std::size_t end = find("-->", position_ + 4);
        if (end == std::string::npos) return fail("comentario sin cerrar");
        position_ = end + 3;
        return Event::Text;
    }
    if (rest.starts_with("<![CDATA[")) {
        const std::size_t end = find("]]>", position_ + 9);
        if (end == std::string::npos) return fail("sección CDATA sin cerrar");
        if (openElements_.empty()) return fail("contenido después del elemento raíz");
        // The content is kept as written: no references are decoded and no line ends changed.
        const std::string_view raw = std::string_view(buffer_).substr(position_ + 9, end - position_ - 9);
        if (!validUtf8(raw)) return Event::Error;
        text.assign(raw);
        position_ = end + 3;
        depth = openElements_.size();
        return Event::Text;
    }
    if (rest.starts_with("<?")) {
        const std::size_t end = find("?>", position_ + 2);
        if (end == std::string::npos) return fail("instrucción de proceso sin cerrar");
        position_ = end + 2;
        return Event::Text;
    }
    if (rest.starts_with("<!")) {
        // A DOCTYPE is refused in any letter case. So no entity can be declared, and
        // decodeReference() gets by with the five built-in names.
        if (rest.size() >= 9 && containsAsciiNoCase(rest.substr(0, 9), "<!doctype")) {
            failed_ = true;
            error = std::string(kXmlDoctypeText);
            return Event::Error;
        }
        return fail("nombre de elemento no válido");
    }
    if (rest.starts_with("</")) return endTag();
    return startTag();
}

XmlTokenizer::Event XmlTokenizer::endTag() {
    const std::size_t end = find(">", position_ + 2);
    if (end == std::string::npos) return fail("etiqueta sin terminar");
    std::string_view tagName = std::string_view(buffer_).substr(position_ + 2, end - position_ - 2);
    while (!tagName.empty() && isTagSpace(tagName.back())) tagName.remove_suffix(1);
    // Names must match byte for byte, prefix included. That also makes a UTF-8 check needless,
    // since the open name passed it in startTag().
    if (openElements_.empty() || openElements_.back() != tagName) {
        const std::string closing = "la etiqueta de cierre </" + std::string(tagName) + ">";
        if (openElements_.empty()) return fail(closing + " no cierra ningún elemento");
        return fail(closing + " no corresponde a <" + openElements_.back() + ">");
    }
    setName(tagName);
    openElements_.pop_back();
    position_ = end + 1;
    attributes.clear();
    emptyElement = false;
    // Taken after the pop, as startTag() takes it before the push, so both tags of an element
    // report the same depth: 0 for the root, while text directly in it has 1.
    depth = openElements_.size();
    return Event::EndElement;
}

XmlTokenizer::Event XmlTokenizer::startTag() {
    // The scan keeps its place and quote state across fills.
    std::size_t scan = position_ + 1;
    // Holds 0 outside a value, else the quote that will close it, so the '>' in b="x>y" does not
    // end the tag.
    char quote = 0;
    std::uint64_t equals = 0;
    for (;;) {
        while (scan < buffer_.size()) {
            const char c = buffer_[scan];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '=' && ++equals > xml::kMaxAttributesPerElement) {
                // Refused before the window has to hold the whole tag.
                failed_ = true;
                error = std::string(xml::kTooManyAttributesText);
                return Event::Error;
            }
            ++scan;
        }
        if (scan < buffer_.size()) break;
        if (!fill()) return fail("etiqueta sin terminar");
    }
    // Nothing fills buffer_ from here to the return, so the views into it stay valid.
    std::string_view body = std::string_view(buffer_).substr(position_ + 1, scan - position_ - 1);
    emptyElement = !body.empty() && body.back() == '/';
    if (emptyElement) body.remove_suffix(1);

    const std::size_t nameLength = nameEnd(body, 0);
    const std::string_view tagName = body.substr(0, nameLength);
    if (tagName.empty() || (tagName[0] >= '0' && tagName[0] <= '9') || tagName[0] == '-' || tagName[0] == '.')
        return fail("nombre de elemento no válido");
    if (!validUtf8(tagName)) return Event::Error;
    // The stack is empty again once the root has closed, so a further start tag would be a second
    // root.
    if (rootSeen_ && openElements_.empty()) return fail("contenido después del elemento raíz");
    setName(tagName);
    attributes.clear();

    // A few attribute names are checked for repeats by a scan, more through an index.
    constexpr std::size_t kScannedAttributes = 8;
    attributeNames_.clear();
    std::size_t pos = nameLength;
    while (pos < body.size()) {
        const std::size_t spaceStart = pos;
        while (pos < body.size() && isTagSpace(body[pos])) ++pos;
        if (pos == body.size()) break;
        // No progress means a missing space: in a="1"b="2" the second name follows the quote
        // directly.
        if (pos == spaceStart) return fail("atributos mal escritos");
        const std::size_t attributeEnd = nameEnd(body, pos);
        const std::string_view attributeName = body.substr(pos, attributeEnd - pos);
        if (attributeName.empty()) return fail("atributos mal escritos");
        if (!validUtf8(attributeName)) return Event::Error;
        pos = attributeEnd;
        while (pos < body.size() && isTagSpace(body[pos])) ++pos;
        if (pos == body.size() || body[pos] != '=')
            return fail("el atributo " + std::string(attributeName) + " no tiene valor");
        ++pos;
        while (pos < body.size() && isTagSpace(body[pos])) ++pos;
        if (pos == body.size() || (body[pos] != '"' && body[pos] != '\'')) return fail("el valor de un atributo va entre comillas");
        // Looks for the same kind of quote that opened the value, so the other kind may stand
        // inside, as in "it's".
        const std::size_t close = body.find(body[pos], pos + 1);
        if (close == std::string_view::npos) return fail("valor de atributo sin cerrar");
        // The last field is where the local part begins: "xlink:href" has 10 characters and "href"
        // 4, which gives 6.
        StreamAttribute attribute{std::string(attributeName), {}, attributeName.size() - localPart(attributeName).size()};
        if (!decodeText(body.substr(pos + 1, close - pos - 1), attribute.value, true)) return Event::Error;
        bool repeated = false;
        if (attributes.size() < kScannedAttributes) {
            for (const StreamAttribute& earlier : attributes) repeated = repeated || earlier.qualifiedName == attributeName;
        } else {
            // At the ninth attribute the eight earlier names enter the index; from then on
            // intern() tests and adds in one step. Qualified names are compared, so a:id and b:id
            // may stand together.
            if (attributes.size() == kScannedAttributes)
                for (const StreamAttribute& earlier : attributes) attributeNames_.intern(earlier.qualifiedName);
            repeated = !attributeNames_.intern(attributeName).added;
        }
        if (repeated) return fail("atributo repetido: " + std::string(attributeName));
        attributes.push_back(std::move(attribute));
        pos = close + 1;
    }

    depth = openElements_.size();
    // Up to 512 elements may be open; one inside the 512th is refused, even an empty one.
    if (openElements_.size() >= kMaxOpenElements) return fail("anidamiento demasiado profundo");
    // An empty element is not pushed, since no EndElement event follows it; emptyElement tells the
    // caller instead.
    if (!emptyElement) openElements_.push_back(name);
    rootSeen_ = true;
    position_ = scan + 1;
    text.clear();
    return Event::StartElement;
}

XmlTokenizer::Event XmlTokenizer::textRun() {
    // The run is buffered whole, up to the next '<' or the end of the input, so decodeText() does
    // not meet a "\r\n" or a reference cut by a read.
    std::size_t end = find("<", position_);
    if (end == std::string::npos) end = buffer_.size();
    const std::string_view raw = std::string_view(buffer_).substr(position_, end - position_);
    // Judged before decoding, so "&#32;" counts as content and is reported as a space, while
    // literal blanks between tags are dropped.
    bool blank = true;
    for (char c : raw)
        if (!isTextBlank(c)) {
            blank = false;
            break;
        }
    text.clear();
    if (openElements_.empty() && !blank)
        return fail(rootSeen_ ? "contenido después del elemento raíz" : "falta el elemento raíz");
    if (blank) {
        position_ = end;
        return Event::Text;
    }
    if (!decodeText(raw, text, false)) return Event::Error;
    position_ = end;
    depth = openElements_.size();
    return Event::Text;
}

bool XmlTokenizer::decodeText(std::string_view raw, std::string& out, bool attribute) {
    if (!validUtf8(raw)) return false;
    out.reserve(out.size() + raw.size());
    const std::array<bool, 256>& special = attribute ? kAttributeSpecial : kTextSpecial;
    std::size_t pos = 0;
    for (;;) {
        // Stretches without special bytes are copied at once. The cast keeps bytes from 0x80 up
        // inside the table where char is signed.
        std::size_t run = pos;
        while (run < raw.size() && !special[static_cast<unsigned char>(raw[run])]) ++run;
        out.append(raw.substr(pos, run - pos));
        if (run == raw.size()) return true;
        pos = run;
        const char c = raw[pos];
        if (c == '\r') {
            // "\r\n" counts as one line end: "a\r\nb" becomes "a\nb" in text and "a b" in an
            // attribute.
            if (pos + 1 < raw.size() && raw[pos + 1] == '\n') ++pos;
            out.push_back(attribute ? ' ' : '\n');
        } else if (c == '\t' || c == '\n') {
            // Just the attribute table marks these two; in text they are copied as part of a
            // stretch.
            out.push_back(' ');
        } else if (c == '<') {
            fail("'<' sin escapar en el valor de un atributo");
            return false;
        } else if (!decodeReference(raw, pos, out)) {
            return false;
        }
        // Steps over the last byte handled, which after decodeReference() is the ';'.
        ++pos;
    }
}

// Expects `pos` on '&' and leaves it on ';' when it succeeds. The character goes straight to
// `out`, so "&#10;" in an attribute stays a newline where a literal one becomes a space.
bool XmlTokenizer::decodeReference(std::string_view raw, std::size_t& pos, std::string& out) {
    const std::size_t semicolon = raw.find(';', pos + 1);
    if (semicolon == std::string_view::npos || semicolon - pos > kMaxReferenceLength) {
        fail("entidad no definida");
        return false;
    }
    const std::string_view entity = raw.substr(pos + 1, semicolon - pos - 1);
    pos = semicolon;
    if (entity == "amp") out.push_back('&');
    else if (entity == "lt") out.push_back('<');
    else if (entity == "gt") out.push_back('>');
    else if (entity == "quot") out.push_back('"');
    else if (entity == "apos") out.push_back('\'');
    else if (entity.size() < 2 || entity[0] != '#') {
        fail("entidad no definida");
        return false;
    } else {
        // Only a small x marks hexadecimal: "&#X41;" is read as decimal and fails at 'X'.
        const bool hex = entity[1] == 'x';
        const int base = hex ? 16 : 10;
        std::uint64_t value = 0;
        for (std::size_t i = hex ? 2 : 1; i < entity.size(); ++i) {
            value *= static_cast<std::uint64_t>(base);
            const int digit = digitValue(entity[i], base);
            if (digit < 0) {
                fail("referencia a un carácter no válido: " + std::to_string(value));
                return false;
            }
            value += static_cast<std::uint64_t>(digit);
            // Checked after each digit, so the next multiplication starts from at most 0x10FFFF
            // and cannot overflow, however many digits come. "&#x41;" goes 4, then 4 * 16 + 1 =
            // 65, the letter A.
            if (value > 0x10FFFF) {
                fail("referencia a un carácter no válido: " + std::to_string(value));
                return false;
            }
        }
        // Zero counts as a control, so "&#x;", which has no digits and leaves `value` at 0, is
        // refused here. Tab, newline and carriage return pass.
        const bool control = value < 32 && value != 9 && value != 10 && value != 13;
        if (control || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) {
            fail("referencia a un carácter no válido: " + std::to_string(value));
            return false;
        }
        core::appendUtf8(out, static_cast<char32_t>(value));
    }
    return true;
}

}  // namespace lumicel::io
