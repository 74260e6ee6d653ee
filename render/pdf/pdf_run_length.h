#pragma once

#include <string>
#include <string_view>

namespace lumicel::render {

// Appends `data` in the RunLengthDecode form, end marker included: runs of
// three to 128 like bytes as a count and the byte, the rest as literals of
// up to 128 bytes after their count.
void appendRunLength(std::string_view data, std::string& out);

}  // namespace lumicel::render
