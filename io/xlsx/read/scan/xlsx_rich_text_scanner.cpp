/*
 * Reads one rich text element from a buffer in memory, moving `p` past the markup it accepts.
 * scanRichText drives the work: nextChild gives each child or the end tag, a text child goes to
 * scanSpacedText, and a run to scanRun, which gathers into a second buffer and passes its
 * properties to scanRunProperties. A result other than Ok goes straight up with `p`, unitNodes and
 * the buffers left partway, so a caller that tries again must restore the position and the count
 * itself.
 */
#include "io/xlsx/read/scan/xlsx_rich_text_scanner.h"

#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/xlsx_worksheet.h"

namespace lumicel::io::xlsx {

using markup::Attribute;
using markup::Name;

markup::Lex RichTextScanner::nextChild(const char*& p, const char* end, std::string_view open, Name& child,
                                       bool& ended) {
    bool blank = false;
    if (const Lex text = markup::readText(p, end, nullptr, blank); text != Lex::Ok) return text;
    if (!blank) return Lex::Decline;
    // Two bytes are needed to tell an end tag from a child's start tag.
    if (end - p < 2) return Lex::More;
    if (p[1] == '/') {
        p += 2;
        ended = true;
        return markup::readEndTag(p, end, open);
    }
    ++p;
    if (const Lex read = markup::readName(p, end, child); read != Lex::Ok) return read;
    return namespaces_.isSheet(child) ? Lex::Ok : Lex::Decline;
}

markup::Lex RichTextScanner::scanRichText(const char*& p, const char* end, std::string_view name, std::string& text,
                                          bool& cut) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, markup::noAttributes); read != Lex::Ok)
        return read;
    ++unitNodes;
    formatted = false;
    text_.clear();
    runs_.clear();
    bool hasText = false;
    while (!selfClosing) {
        Name child;
        bool ended = false;
        Lex read = nextChild(p, end, name, child, ended);
        if (read != Lex::Ok) return read;
        if (ended) break;
        // A second "t" matches no branch and so ends in Decline.
        if (child.local == "t" && !hasText) {
            hasText = true;
            read = scanSpacedText(p, end, child.qualified, Kept{text_, kMaxKeptTextBytes, cut});
        } else if (child.local == "r") {
            read = scanRun(p, end, child.qualified, cut);
        } else if (child.local == "phoneticPr") {
            read = scanEmptyElement(p, end);
        } else {
            return Lex::Decline;
        }
        if (read != Lex::Ok) return read;
    }
    // A direct "t" wins even when it is empty: with an empty "t" and a run holding "b", the result
    // is empty, not "b".
    text = decodeEscapes(hasText ? text_ : runs_);
    return Lex::Ok;
}

markup::Lex RichTextScanner::scanRun(const char*& p, const char* end, std::string_view name, bool& cut) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, markup::noAttributes); read != Lex::Ok)
        return read;
    ++unitNodes;
    bool hasProperties = false;
    bool hasText = false;
    while (!selfClosing) {
        Name child;
        bool ended = false;
        Lex read = nextChild(p, end, name, child, ended);
        if (read != Lex::Ok || ended) return read;
        if (child.local == "rPr" && !hasProperties) {
            hasProperties = true;
            read = scanRunProperties(p, end, child.qualified);
        } else if (child.local == "t" && !hasText) {
            hasText = true;
            // All runs append to runs_, so the limit bounds their joined length, not each run's.
            read = scanSpacedText(p, end, child.qualified, Kept{runs_, kMaxKeptTextBytes, cut});
        } else {
            return Lex::Decline;
        }
        if (read != Lex::Ok) return read;
    }
    return Lex::Ok;
}

markup::Lex RichTextScanner::scanSpacedText(const char*& p, const char* end, std::string_view name, Kept kept) {
    bool spaced = false;
    return scanTextElement(p, end, name, kept, [&](const Attribute& attribute) {
        const bool space = attribute.name.prefix == "xml" && attribute.name.local == "space" && !spaced;
        // Set by whichever attribute comes first, so one xml:space is accepted and a second
        // attribute of any kind is not.
        spaced = true;
        return space;
    });
}

markup::Lex RichTextScanner::scanRunProperties(const char*& p, const char* end, std::string_view name) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, markup::noAttributes); read != Lex::Ok)
        return read;
    ++unitNodes;
    while (!selfClosing) {
        Name child;
        bool ended = false;
        Lex read = nextChild(p, end, name, child, ended);
        if (read != Lex::Ok || ended) return read;
        // Any child counts, whatever it sets; properties without children leave the flag as it
        // was.
        formatted = true;
        read = scanEmptyElement(p, end);
        if (read != Lex::Ok) return read;
    }
    return Lex::Ok;
}

// `p` just past the name of a formatting element written empty, such as <b/> or <sz val="11"/>.
markup::Lex RichTextScanner::scanEmptyElement(const char*& p, const char* end) {
    markup::SeenNames seen;
    bool selfClosing = false;
    const Lex read = markup::readAttributes(p, end, selfClosing, [&](const Attribute& attribute) {
        // Namespace declarations are refused because names are resolved with the root's alone, and
        // one made here could change what a prefix means.
        return attribute.name.qualified != "xmlns" && attribute.name.prefix != "xmlns" &&
               seen.add(attribute.name.qualified);
    });
    if (read != Lex::Ok) return read;
    if (!selfClosing) return Lex::Decline;
    ++unitNodes;
    return Lex::Ok;
}

}  // namespace lumicel::io::xlsx
