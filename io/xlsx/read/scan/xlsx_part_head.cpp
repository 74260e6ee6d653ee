/*
 * Walks the opening bytes of an XML part block by block and finds the byte just past a chosen
 * start tag, or gives up. scan is a state machine whose state, kept markup and depth live between
 * calls, so markup may be split across blocks. A finished tag goes to tagEnded, which reads the
 * root's namespaces and then looks for the wanted child; a finished comment, CDATA section or
 * instruction goes to markupEnded, which checks the declared encoding. Blocks must come in order,
 * and calls stop at Found or GiveUp, since neither resets the state.
 */
#include "io/xlsx/read/scan/xlsx_part_head.h"

#include <cstring>

namespace lumicel::io::xlsx {
namespace {

// The root and its children's tags are kept to be read; a longer one is not worth following.
constexpr std::size_t kKeptMarkup = std::size_t{1} << 16;
constexpr std::string_view kComment = "<!--";
constexpr std::string_view kCdata = "<![CDATA[";

// Folds only the ASCII letters of `text`, whatever the locale; `lower` has to be in lower case
// already, as a capital in it could never match.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// The declaration's encoding, when it names one: "<?xml version="1.0" encoding="UTF-8"?>".
bool declaresUtf8OrNothing(std::string_view declaration) {
    const std::size_t at = declaration.find("encoding");
    // XML without a declared encoding or a byte order mark is UTF-8, so silence is accepted.
    if (at == std::string_view::npos) return true;
    std::size_t p = at + 8;
    while (p < declaration.size() && markup::isBlank(declaration[p])) ++p;
    if (p == declaration.size() || declaration[p] != '=') return false;
    ++p;
    while (p < declaration.size() && markup::isBlank(declaration[p])) ++p;
    if (p == declaration.size() || (declaration[p] != '"' && declaration[p] != '\'')) return false;
    // The value ends at the same kind of quote that opened it. With the opening quote of "UTF-8"
    // at p, close is p + 6 and the name is the 5 bytes from p + 1.
    const std::size_t close = declaration.find(declaration[p], p + 1);
    if (close == std::string_view::npos) return false;
    const std::string_view name = declaration.substr(p + 1, close - p - 1);
    return equalsIgnoringCase(name, "utf-8") || equalsIgnoringCase(name, "utf8");
}

}  // namespace

PartHead::Scan PartHead::scan(std::string_view block, std::size_t& offset) {
    const char* p = block.data();
    const char* end = p + block.size();
    while (p < end) {
        switch (state_) {
            case State::Start: {
                // The byte order mark is looked for within one block, so a first block of one or
                // two bytes gives up even if more would follow. An empty block never enters the
                // loop and leaves the state at Start.
                if (block.size() < 3) return Scan::GiveUp;
                const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(block[i]); };
                if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)) return Scan::GiveUp;
                if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) p += 3;
                state_ = State::Text;
                break;
            }
            case State::Text: {
                const auto* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
                if (lt == nullptr) return Scan::Searching;
                p = lt + 1;
                markup_.assign("<");
                state_ = State::Open;
                break;
            }
            case State::Open: {
                const char c = *p;
                // Cleared so that bytes of earlier markup cannot help close this one. Bang does
                // not set them either, so the two dashes that open a comment are not taken for the
                // two that must come before its closing bracket.
                last_ = beforeLast_ = '\0';
                quote_ = '\0';
                if (c == '!' || c == '?') {
                    markup_ += c;
                    ++p;
                    state_ = c == '!' ? State::Bang : State::Instruction;
                    keep_ = c == '?';
                    break;
                }
                endTag_ = c == '/';
                if (endTag_) ++p;
                // Only the root's tag (depth 0) and its children's (depth 1) are kept; deeper tags
                // are followed for their quotes and last byte alone, and have no size limit.
                keep_ = !endTag_ && depth_ <= 1;
                state_ = State::Tag;
                break;
            }
            case State::Bang: {
                markup_ += *p++;
                if (markup_ == kComment) state_ = State::Comment;
                else if (markup_ == kCdata) state_ = State::Cdata;
                else if (!kComment.starts_with(markup_) && !kCdata.starts_with(markup_)) return Scan::GiveUp;
                break;
            }
            case State::Comment:
            case State::Cdata:
            case State::Instruction: {
                const char closing = state_ == State::Comment ? '-' : state_ == State::Cdata ? ']' : '?';
                const bool pair = state_ != State::Instruction;
                for (; p < end; ++p) {
                    const char c = *p;
                    if (c == '>' && last_ == closing && (!pair || beforeLast_ == closing)) break;
                    // Reaching the limit does not give up here, unlike in a tag: the rest is
                    // dropped, and markupEnded refuses the full buffer only if it is an XML
                    // declaration.
                    if (keep_ && markup_.size() < kKeptMarkup) markup_ += c;
                    beforeLast_ = last_;
                    last_ = c;
                }
                if (p == end) return Scan::Searching;
                ++p;
                if (const Scan ended = markupEnded(); ended != Scan::Searching) return ended;
                state_ = State::Text;
                break;
            }
            case State::Tag: {
                for (; p < end; ++p) {
                    const char c = *p;
                    // A closing bracket inside a quoted value does not end the tag, and a quote of
                    // the other kind inside it is plain text. quote_ is a member because a value
                    // may run into the next block.
                    if (quote_ != '\0') {
                        if (c == quote_) quote_ = '\0';
                    } else if (c == '"' || c == '\'') {
                        quote_ = c;
                    } else if (c == '>') {
                        break;
                    }
                    if (keep_) {
                        if (markup_.size() >= kKeptMarkup) return Scan::GiveUp;
                        markup_ += c;
                    }
                    last_ = c;
                }
                if (p == end) return Scan::Searching;
                ++p;
                const Scan ended = tagEnded();
                // Counted from the start of this block, not of the part, and left untouched for
                // the other results.
                if (ended == Scan::Found) offset = static_cast<std::size_t>(p - block.data());
                if (ended != Scan::Searching) return ended;
                state_ = State::Text;
                break;
            }
        }
    }
    return Scan::Searching;
}

// Only the declaration at the start is read: its encoding must be the one scanned.
PartHead::Scan PartHead::markupEnded() {
    // Relies on scan calling this before it moves state_ back to Text.
    if (state_ != State::Instruction) return Scan::Searching;
    const std::string_view text = markup_;
    // The byte after the name must be a blank or "?", so that an instruction such as
    // xml-stylesheet, with "-" there, passes unread.
    if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !(markup::isBlank(text[5]) || text[5] == '?'))
        return Scan::Searching;
    const bool allowed = markup_.size() < kKeptMarkup && depth_ == 0 && declaresUtf8OrNothing(markup_);
    return allowed ? Scan::Searching : Scan::GiveUp;
}

PartHead::Scan PartHead::tagEnded() {
    // The root's own end tag takes depth_ from 1 to 0: the wanted child never came. Names of end
    // tags are not compared here.
    if (endTag_) return --depth_ <= 0 ? Scan::GiveUp : Scan::Searching;
    const bool selfClosing = last_ == '/';
    if (depth_ == 0) {
        if (selfClosing || !readRoot(markup_ + '>')) return Scan::GiveUp;
        depth_ = 1;
        return element_.empty() ? Scan::Found : Scan::Searching;
    }
    if (depth_ == 1) {
        const std::string tag = markup_ + '>';
        const char* p = tag.data() + 1;
        markup::Name name;
        if (markup::readName(p, tag.data() + tag.size(), name) != markup::Lex::Ok) return Scan::GiveUp;
        // The local name is compared first, so a child of the right name in another namespace
        // gives up instead of being passed over.
        if (name.local == element_) {
            const std::string_view rest(p, static_cast<std::size_t>(tag.data() + tag.size() - p));
            if (selfClosing || !namespaces_.isSheet(name) || !readElementTag(rest)) return Scan::GiveUp;
            return Scan::Found;
        }
    }
    // A passed child with content raises the depth until its end tag: cols takes it from 1 to 2, a
    // self-closing col inside leaves it at 2, and the end of cols restores 1.
    if (!selfClosing) ++depth_;
    return Scan::Searching;
}

bool PartHead::readRoot(std::string_view tag) {
    const char* p = tag.data() + 1;
    const char* end = tag.data() + tag.size();
    markup::Name name;
    if (markup::readName(p, end, name) != markup::Lex::Ok) return false;
    bool selfClosing = false;
    const markup::Lex read = markup::readAttributes(p, end, selfClosing, [&](const markup::Attribute& attribute) {
        const bool declares = attribute.name.qualified == "xmlns" || attribute.name.prefix == "xmlns";
        if (!declares) return true;
        if (attribute.hasReference) return false;
        // The default declaration is added under an empty prefix, and xmlns:x under "x".
        return namespaces_.add(attribute.name.prefix.empty() ? std::string_view() : attribute.name.local, attribute.raw);
    });
    return read == markup::Lex::Ok && p == end;
}

// Writers give "sheetData" no attributes; one with any is left to expat.
bool PartHead::readElementTag(std::string_view afterName) {
    std::size_t p = 0;
    while (p < afterName.size() && markup::isBlank(afterName[p])) ++p;
    return afterName.substr(p) == ">";
}

}  // namespace lumicel::io::xlsx
