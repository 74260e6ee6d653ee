#pragma once

// A UTF-16 document read as UTF-8, a piece at a time, so that a large one can
// be streamed instead of held whole. The byte order mark is left out.

#include <cstddef>
#include <string>

#include "io/text/byte_source.h"

namespace lumicel::io {

class Utf16ToUtf8Source : public ByteSource {
public:
    // `inner` starts with the byte order mark and must outlive this source.
    Utf16ToUtf8Source(ByteSource* inner, bool bigEndian) : inner_(inner), bigEndian_(bigEndian) {}

    std::size_t read(char* destination, std::size_t count) override;
    bool rewind() override;

private:
    bool decodeMore();

    ByteSource* inner_;
    bool bigEndian_;
    std::string raw_;      // bytes read and not yet decoded: an odd byte or a high surrogate
    std::string decoded_;  // UTF-8 not yet handed out
    std::size_t handedOut_ = 0;
    bool markSeen_ = false;
    bool atEnd_ = false;
};

}  // namespace lumicel::io
