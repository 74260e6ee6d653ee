#pragma once

// Package parts read whole into element trees, with the reader's parse limits.

#include <cstdint>
#include <string>
#include <string_view>

#include "io/package/xml_parser.h"
#include "io/package/zip_archive.h"

namespace lumicel::io::xlsx {

// A parsed part; the root is null when it could not be had.
struct ParsedPart {
    xml::ParseResult parsed;
    const xml::Node* root() const { return parsed.root; }
};

inline constexpr std::uint64_t kPartMaxDepth = 512;

// Nesting kPartMaxDepth, blank text kept and other encodings than the package
// readers take refused; maxNodes 0 leaves the node count unbounded.
xml::ParseOptions partOptions(std::uint64_t maxNodes);

// A part name with its "." segments dropped and each ".." taking the segment
// before it away (none left: nothing); one pass.
std::string collapseDotSegments(std::string_view path);

// Null when the part is missing, over the budget, holds a DOCTYPE or does not parse.
ParsedPart readPart(zip::Archive& archive, std::string_view name, std::uint64_t maxNodes);
// A part's text read as readPart reads it: null when it holds a DOCTYPE or does not parse.
ParsedPart parsePartText(std::string_view text, std::uint64_t maxNodes);

}  // namespace lumicel::io::xlsx
