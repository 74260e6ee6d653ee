#pragma once

// PDF's run-length coding of image data, put in front of Deflate where it
// halves the data.

#include <string>
#include <string_view>

namespace lumicel::render {

// Appends `data` in the RunLengthDecode form, end marker included: runs of
// three to 128 like bytes as a count and the byte, the rest as literals of
// up to 128 bytes after their count.
void appendRunLength(std::string_view data, std::string& out);

// The run-length form of `data` when it is at most half as long, else empty:
// flat pixels cost Deflate a step per byte of a run, this coding far less.
std::string halvingRunLength(std::string_view data);

}  // namespace lumicel::render
