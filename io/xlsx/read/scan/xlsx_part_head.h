#pragma once

// The head of a part up to where the content of the root's first child of a
// name (or of the root itself) begins, followed block by block as it is
// inflated: the root's namespace declarations and the byte after the start tag. Expat reads
// the head as always; only what follows can be scanned apart. Anything this
// does not follow plainly (a declaration, a foreign encoding, an odd tag)
// gives up, and the whole part stays with expat.

#include <cstddef>
#include <string>
#include <string_view>

#include "io/xlsx/read/scan/xlsx_markup_lexer.h"

namespace lumicel::io::xlsx {

class PartHead {
public:
    enum class Scan { Searching, Found, GiveUp };

    // An empty `element` finds the root's own content.
    explicit PartHead(std::string_view element) : element_(element) {}

    // `offset` gets the place just past the start tag in this block, when Found.
    Scan scan(std::string_view block, std::size_t& offset);
    const markup::Namespaces& namespaces() const { return namespaces_; }

private:
    enum class State { Start, Text, Open, Bang, Tag, Comment, Cdata, Instruction };

    Scan markupEnded();
    Scan tagEnded();
    bool readRoot(std::string_view tag);
    bool readElementTag(std::string_view afterName);

    std::string element_;
    State state_ = State::Start;
    std::string markup_;  // the tag or declaration being read, while it is kept
    bool keep_ = false;
    char quote_ = '\0';
    char last_ = '\0';  // the two bytes before, across blocks, for "-->", "]]>" and "?>"
    char beforeLast_ = '\0';
    bool endTag_ = false;
    int depth_ = 0;
    markup::Namespaces namespaces_;
};

}  // namespace lumicel::io::xlsx
