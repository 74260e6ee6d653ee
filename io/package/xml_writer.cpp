/*
 * Builds XML by appending to one string. A start tag stays open after startElement so that
 * attributes can still be added; the next child, text or raw piece closes it, and endElement turns
 * a tag that is still open into the short form. While startTagOpen_ is true, the tag belongs to
 * the last name in openElements_.
 */
#include "io/package/xml_writer.h"

#include "io/package/xml_escape.h"

namespace lumicel::io::xml {

Writer::Writer(bool withDeclaration) {
    if (withDeclaration) text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

void Writer::closeStartTag() {
    if (!startTagOpen_) return;
    text_ += '>';
    startTagOpen_ = false;
}

void Writer::startElement(std::string_view name) {
    closeStartTag();
    text_ += '<';
    text_ += name;
    openElements_.emplace_back(name);
    startTagOpen_ = true;
}

void Writer::attribute(std::string_view name, std::string_view value) {
    if (!startTagOpen_) return;
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    text_ += escapeAttribute(value);
    text_ += '"';
}

void Writer::attribute(std::string_view name, std::int64_t value) { attribute(name, std::to_string(value)); }

void Writer::text(std::string_view value) {
    closeStartTag();
    // Even an empty value has closed the start tag by now, which is what makes textElement write
    // "<b></b>" rather than "<b/>".
    text_ += escape(value, false);
}

void Writer::raw(std::string_view text) {
    closeStartTag();
    text_ += text;
}

void Writer::endElement() {
    if (openElements_.empty()) return;
    if (startTagOpen_) {
        text_ += "/>";
        startTagOpen_ = false;
    } else {
        text_ += "</";
        text_ += openElements_.back();
        text_ += '>';
    }
    openElements_.pop_back();
}

void Writer::textElement(std::string_view name, std::string_view value) {
    startElement(name);
    text(value);
    endElement();
}

std::string Writer::finish() {
    while (!openElements_.empty()) endElement();
    std::string result = std::move(text_);
    // A moved-from string has no specified content, so it is cleared to let a second finish return
    // an empty text.
    text_.clear();
    return result;
}

}  // namespace lumicel::io::xml
