#pragma once

// The causes expat gives for a document it cannot read, as a user is told
// them: in Spanish, with the line and the column (both from 1).

#include <cstdint>
#include <string>

#include <expat.h>

namespace lumicel::io::xml {

std::string xmlErrorText(XML_Error code, std::uint64_t line, std::uint64_t zeroBasedColumn);

}  // namespace lumicel::io::xml
