#pragma once

// What the first bytes of a delimited-text file say: that it is text at all,
// its encoding and byte-order mark, its field delimiter and whether a first
// "sep=" line names that delimiter.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "io/text/delimiter_detection.h"

namespace lumicel::io {

inline constexpr std::size_t kDelimitedHeadSize = 65536;

enum class TextEncoding : int { Utf8 = 0, Utf16Le = 1, Utf16Be = 2, Windows1252 = 3 };

std::string_view textEncodingName(TextEncoding encoding);

struct DelimitedHead {
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t bomLength = 0;
    char delimiter = ',';
    bool hasSepLine = false;  // the first line names the delimiter and is not data
    bool hasBareCr = false;   // a CR not followed by LF in the decoded head
};

// Examines the first 65536 bytes; the text is the refusal.
std::variant<DelimitedHead, std::string> checkDelimitedHead(std::string_view bytes);

// The encoding and the length of its byte-order mark.
std::pair<TextEncoding, std::size_t> detectTextEncoding(std::string_view head);

}  // namespace lumicel::io
