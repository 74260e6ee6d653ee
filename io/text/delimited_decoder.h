#pragma once

// Decodes delimited text piece by piece into UTF-8 with LF line ends,
// dropping the byte-order mark and a "sep=" line.

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "io/text/delimited_head.h"

namespace lumicel::io {

inline constexpr std::size_t kDelimitedChunkSize = 262144;

class DelimitedDecoder {
public:
    explicit DelimitedDecoder(const DelimitedHead& head);

    // Appends the decoded text of the next piece of input.
    void decode(std::string_view bytes, std::string& out);
    // After the last piece: undecoded UTF-16 bytes and a held-back CR.
    void finish(std::string& out);

private:
    void emit(std::string_view utf8, std::string& out);

    TextEncoding encoding;
    std::size_t skipBytes;
    bool skipFirstLine;
    bool pendingCr = false;
    std::string carry;  // at most three UTF-16 bytes
    std::u16string units;
    std::string piece;
};

// The head and the whole decoded text, or the head check's refusal.
std::variant<std::pair<DelimitedHead, std::string>, std::string> decodeDelimitedText(std::string_view bytes);
// The decoded text goes to `sink` block by block.
std::variant<DelimitedHead, std::string> decodeDelimitedStream(std::istream& in,
                                                              const std::function<void(std::string_view)>& sink);

}  // namespace lumicel::io
