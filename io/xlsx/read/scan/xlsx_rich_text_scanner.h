#pragma once

// The elements the cell and shared string scanners have in common: a text
// element ("v", "f", "t"), and an "is" or "si" with its runs, read as expat's
// readers read them — the first "t", else the first "t" of each run, kept up
// to the streamed bound. Nodes are counted as expat's stream counts them.

#include <cstdint>
#include <string>
#include <string_view>

#include "io/xlsx/read/scan/xlsx_markup_lexer.h"

namespace lumicel::io::xlsx {

class RichTextScanner {
public:
    using Lex = markup::Lex;

    // Where an element's text goes, how much of it is kept and the flag of more.
    struct Kept {
        std::string& into;
        std::size_t maxBytes;
        bool& cut;
    };

    explicit RichTextScanner(const markup::Namespaces& namespaces) : namespaces_(namespaces) {}

    // `p` at character data before a child: the child's name past its "<", or the end tag of
    // `open` (then `ended`). Only blanks may come first, and only the spreadsheet's elements.
    Lex nextChild(const char*& p, const char* end, std::string_view open, markup::Name& child, bool& ended);

    // `p` just past the name of an element of text only, whose attributes `visit` accepts.
    template <class Visit>
    Lex scanTextElement(const char*& p, const char* end, std::string_view name, Kept kept, Visit&& visit);

    // `p` just past the name of an "is" or "si": `text` gets its text, escapes undone.
    Lex scanRichText(const char*& p, const char* end, std::string_view name, std::string& text, bool& cut);

    // Counted in the unit being read; the owner keeps them once the unit is whole.
    std::uint64_t unitNodes = 0;
    // The last "is" or "si" read has a run with formatting of its own, which its text alone does not keep.
    bool formatted = false;

private:
    Lex scanRun(const char*& p, const char* end, std::string_view name, bool& cut);
    Lex scanRunProperties(const char*& p, const char* end, std::string_view name);
    Lex scanEmptyElement(const char*& p, const char* end);
    Lex scanSpacedText(const char*& p, const char* end, std::string_view name, Kept kept);

    const markup::Namespaces& namespaces_;
    std::string text_;  // the first "t"
    std::string runs_;  // the runs' texts
};

template <class Visit>
markup::Lex RichTextScanner::scanTextElement(const char*& p, const char* end, std::string_view name, Kept kept,
                                             Visit&& visit) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, visit); read != Lex::Ok) return read;
    ++unitNodes;
    if (selfClosing) return Lex::Ok;
    const std::size_t before = kept.into.size();
    bool blank = false;
    if (const Lex text = markup::readText(p, end, &kept.into, blank); text != Lex::Ok) return text;
    // Expat's reader keeps an element's whole text, blank or not, as one node.
    if (kept.into.size() != before) ++unitNodes;
    if (kept.into.size() > kept.maxBytes) {
        kept.into.resize(kept.maxBytes);
        kept.cut = true;
    }
    if (end - p < 2) return Lex::More;
    if (p[1] != '/') return Lex::Decline;
    p += 2;
    return markup::readEndTag(p, end, name);
}

}  // namespace lumicel::io::xlsx
