#pragma once

// Escaping of texts on their way into XML element content and attribute values.

#include <string>
#include <string_view>

namespace lumicel::io::xml {

// Element content or a quoted attribute value: the five markup characters become
// references, CR becomes "&#13;" (a raw one would read back as LF), control
// characters XML forbids are dropped, and so are U+FFFE and U+FFFF. TAB and LF
// stay raw. Invalid UTF-8 is first repaired to U+FFFD. DEL is dropped only
// with `dropDel`.
std::string escape(std::string_view text, bool dropDel);
// `escape` written at the end of `out`.
void appendEscaped(std::string& out, std::string_view text, bool dropDel);

// `escape` plus TAB as "&#9;" and LF as "&#10;", which attribute-value
// normalisation would otherwise turn into spaces.
std::string escapeAttribute(std::string_view text, bool dropDel = false);

// True when the text is not empty and begins or ends with NUL, TAB, LF, VT, CR or space.
bool needsSpacePreserve(std::string_view text);

}  // namespace lumicel::io::xml
