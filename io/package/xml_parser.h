#pragma once

// The guarded XML parser: untrusted text to an element tree with namespaces
// resolved, or a status saying why not.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "io/package/xml_document.h"

namespace lumicel::io::xml {

struct ParseOptions {
    std::uint64_t maxDepth = 512;  // simultaneously open, non-self-closing elements
    bool keepBlankText = true;     // keep whitespace-only element content as text
    std::uint64_t maxNodes = 0;    // 0: no limit
    // A declared encoding that is neither UTF-8, UTF-16 nor a single-byte
    // family fails the parse instead of being read as UTF-8.
    bool refuseOtherEncodings = false;
};

enum class ParseStatus : std::int32_t {
    Ok = 0,
    Empty = 1,
    Doctype = 2,
    BadReference = 3,
    TooDeep = 4,
    Malformed = 5,
    TooManyAttributes = 6,  // an element over kMaxAttributesPerElement
};

struct ParseResult {
    std::unique_ptr<Document> document;  // owns the tree
    const Node* root = nullptr;          // set exactly when the status is Ok
    ParseStatus status = ParseStatus::Malformed;
    std::string message;                 // only for Malformed
};

// The blank rule for one run of character data, shared with the streamed readers:
// whitespace-only text stays only as an element's whole content or when written
// as references, and then only with `keepBlankText`.
bool keepsTextRun(std::string_view run, bool keepBlankText, bool hasReference, bool wholeContent);

// Never throws for bad input; only allocation failures propagate.
ParseResult parse(std::string_view text, const ParseOptions& options);

}  // namespace lumicel::io::xml
