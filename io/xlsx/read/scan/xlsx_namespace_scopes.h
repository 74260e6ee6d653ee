#pragma once

// The namespace declarations of a streamed part, followed element by element:
// expat runs without namespace processing, so which names are the
// spreadsheet's is told here, as the tree parser and the scanners tell it.

#include <cstdint>
#include <string>
#include <vector>

namespace lumicel::io::xlsx {

class NamespaceScopes {
public:
    // At each start tag, with expat's null-ended array of name, value pairs.
    void open(const char** attributes);
    // At each end tag, self-closing ones included.
    void close();
    // True when the element's prefix (or, without one, the default namespace)
    // is bound to a spreadsheet namespace; no default declared counts as the
    // spreadsheet's, an undeclared prefix does not.
    bool isSheet(const char* qualifiedName) const;

private:
    struct Binding {
        std::string prefix;  // empty for the default namespace
        bool sheet;
        bool previousDefault;  // the default's state before, for the default's own bindings
        std::uint64_t depth;
    };

    std::vector<Binding> bindings_;
    bool defaultIsSheet_ = true;
    std::uint64_t depth_ = 0;
};

}  // namespace lumicel::io::xlsx
