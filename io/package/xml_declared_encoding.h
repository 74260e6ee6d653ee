#pragma once

// The encoding an 8-bit package part declares: the single-byte families the
// XML data importer converts are read as declared, UTF-8 (or nothing) as it
// is, and any other is named so the part can be refused.

#include <string>
#include <string_view>

#include "io/text/xml_encodings.h"

namespace lumicel::io::xml {

// Enough for any declaration a writer puts first.
inline constexpr std::size_t kLongestDeclaration = 1024;

struct DeclaredTextEncoding {
    XmlEncodingFamily family = XmlEncodingFamily::Utf8;
    std::string name;  // lower-cased as declared; empty when nothing is
};

// From the text's start, past a byte order mark. A UTF-16 name on 8-bit text
// counts as UTF-8: the bytes tell the encoding before the name does.
DeclaredTextEncoding declaredTextEncoding(std::string_view head);

// Whether the head holds as much as declaredTextEncoding needs: the whole
// declaration, or enough to know that there is none.
bool holdsDeclaration(std::string_view head);

}  // namespace lumicel::io::xml
